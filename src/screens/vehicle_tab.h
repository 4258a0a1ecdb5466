#pragma once

#include <array>
#include <functional>
#include <string_view>

#include "form/button_controls.h"
#include "form/file_dialog.h"
#include "form/list_controls.h"
#include "form/text_controls.h"
#include "form/window.h"
#include "screens/editor_profile.h"
#include "vehicle/vehicle_store.h"

namespace kelvra::screens {

// The vehicle list of the tab "Configuration voitures", its name field and buttons, and the editor
// fields the store fills: the controls with their names, captions and initial texts, and the
// handlers of their events. The controls get no bounds here: the window lays them out.
class VehicleTab {
 public:
  struct Placement {
    form::Container* parent = nullptr;  // the tab page; null for the window itself
    // Where an editor field or radio button goes (a page of the editor), by control name; null or
    // unset puts it on parent.
    std::function<form::Container*(std::string_view controlName)> fieldParent = {};
    // The window's shared open dialog; when null, the tab creates "OpenDialog1".
    form::FileDialog* openDialog = nullptr;
  };

  static constexpr std::string_view kOpenDialogFilter =
      "Fichier texte (*.txt)|*.txt|Fichier CSV (*.csv)|*.csv|Fichier RPM (*.rpm)|*.rpm|"
      "Tous les fichiers (*.*)|*.*";

  VehicleTab(form::Window& window, vehicle::VehicleStore& store, const Placement& placement);
  VehicleTab(const VehicleTab&) = delete;
  VehicleTab& operator=(const VehicleTab&) = delete;

  // Start-up: the list box shows the store's vehicles (it keeps them sorted).
  void FillList();
  // Follows a store that another program changed: the list takes the names the file now holds,
  // and the selected entry stays selected while its name is listed. A store that cannot be read
  // right now leaves the list as it is; the next operation on it reports why.
  void ReloadList();

  // The editor's vehicle: the name field, the editor fields and the switches.
  vehicle::ProfileFields& Profile() { return profile_; }
  form::Edit& Field(std::size_t field) const { return *fields_.at(field); }
  form::RadioButton& SwitchButton(std::size_t index, bool on) const;
  // A load or an import is filling the editor fields.
  bool Loading() const { return loading_; }

  // lbVeh's click: the selected vehicle's stored fields into the editor.
  void LoadSelectedVehicle();
  // Button23: a vehicle from an export file, saved in the store and loaded into the editor.
  void ImportVehicle();
  // btWmodifs: the editor's vehicle into the store, once every stored field holds a number.
  void SaveVehicle();
  // Button7: the selected vehicle out of the store and the list, after confirmation.
  void DeleteSelectedVehicle();
  // Button22: the editor's vehicle and its stored curve into an export file.
  void ExportVehicle();

  // After a load or an import: recompute the derived constants and their labels.
  std::function<void()> onProfileLoaded;
  // A double click on the list, after its load: select the vehicle for the rest of the program.
  std::function<void()> onSelectVehicle;

  form::Label& listLabel;      // Label2
  form::ListBox& vehicleList;  // lbVeh
  form::Label& nameLabel;      // Label3
  form::Edit& nameField;       // edVehName
  form::Button& saveButton;    // btWmodifs
  form::Button& deleteButton;  // Button7
  form::Button& exportButton;  // Button22
  form::Button& importButton;  // Button23
  form::FileDialog& openDialog;

 private:
  void Loaded();
  void Show(const std::string& message);
  void AddToList(const std::string& name);

  form::Window& window_;
  vehicle::VehicleStore& store_;
  std::array<form::Edit*, vehicle::kFieldCount> fields_{};
  std::array<EditorProfile::RadioPair, vehicle::kSwitchCount> switches_{};
  EditorProfile profile_;
  bool loading_ = false;
};

}  // namespace kelvra::screens
