/*
 * Builds the vehicle tab's controls on the window and wires their events to store operations. The
 * constructor adds the list, the name field and the buttons to the tab page, then the editor
 * fields and the radio-button pairs wherever Placement's callback puts them, and binds an
 * EditorProfile to them. Each button handler calls VehicleStore with that profile and shows the
 * Outcome message through the window's dialogs. Load and import keep loading_ true only while the
 * store writes the fields, and call onProfileLoaded once it is false again.
 */
#include "screens/vehicle_tab.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "common/errors.h"
#include "common/number_text.h"
#include "common/program_folder.h"
#include "vehicle/field_check.h"
#include "vehicle/vehicle_messages.h"

namespace kelvra::screens {

namespace {

using Placement = VehicleTab::Placement;
using vehicle::kFieldCount;
using vehicle::kSwitchCount;

// Marks a load while the store fills the fields, also when it throws.
class LoadingScope {
 public:
  // Sets the referenced flag on construction and clears it in the destructor, so a store call that
  // throws still leaves Loading() false.
  explicit LoadingScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~LoadingScope() { flag_ = false; }
  LoadingScope(const LoadingScope&) = delete;
  LoadingScope& operator=(const LoadingScope&) = delete;

 private:
  bool& flag_;
};

// A fieldParent that is unset, or that returns null for this name, leaves the control on
// placement.parent, which is itself null for the window.
form::Container* ParentOf(const Placement& placement, std::string_view controlName) {
  if (placement.fieldParent) {
    if (form::Container* parent = placement.fieldParent(controlName))
      return parent;
  }
  return placement.parent;
}

std::array<form::Edit*, kFieldCount> CreateFields(form::Window& window,
                                                  const Placement& placement) {
  std::array<form::Edit*, kFieldCount> fields{};
  // fields[i] is the control of stored field i, for i from 0 to kFieldCount - 1; each takes the
  // field's name and its initial text through LocalizeDecimal.
  for (std::size_t field = 0; field < kFieldCount; ++field) {
    const std::string_view name = vehicle::FieldName(field);
    fields[field] = &window.Add<form::Edit>(std::string(name), ParentOf(placement, name),
                                            LocalizeDecimal(vehicle::FieldInitial(field)));
  }
  return fields;
}

// Both buttons of a pair go where the first one goes: radio buttons exclude each other only
// within one parent.
std::array<EditorProfile::RadioPair, kSwitchCount> CreateSwitches(form::Window& window,
                                                                  const Placement& placement) {
  std::array<EditorProfile::RadioPair, kSwitchCount> switches{};
  for (std::size_t index = 0; index < kSwitchCount; ++index) {
    const vehicle::SwitchKey& key = vehicle::kSwitchKeys[index];
    form::Container* parent = ParentOf(placement, key.onButton);
    const std::string group(key.key);
    // The on button starts checked when key.initial is true and the off button starts in the
    // opposite state, so at creation exactly one of the pair is checked; both share key.key as
    // their group.
    switches[index].on = &window.Add<form::RadioButton>(std::string(key.onButton), parent,
                                                        key.onCaption, key.initial, group);
    switches[index].off = &window.Add<form::RadioButton>(std::string(key.offButton), parent,
                                                         key.offCaption, !key.initial, group);
  }
  return switches;
}

form::FileDialog& OpenDialog(form::Window& window, const Placement& placement) {
  // A shared dialog is used as it is; otherwise a new one is added to the window with no parent.
  if (placement.openDialog != nullptr)
    return *placement.openDialog;
  return window.Add<form::FileDialog>("OpenDialog1", nullptr, form::FileDialog::Mode::Open,
                                      VehicleTab::kOpenDialogFilter);
}

}  // namespace

// Members are initialised in declaration order: the public controls, then fields_ and switches_,
// and profile_ last, so the name field, fields and switches that profile_ binds already exist when
// it is built.
VehicleTab::VehicleTab(form::Window& window, vehicle::VehicleStore& store,
                       const Placement& placement)
    : listLabel(window.Add<form::Label>("Label2", placement.parent, "Liste des véhicules :")),
      vehicleList(window.Add<form::ListBox>("lbVeh", placement.parent, true)),
      nameLabel(window.Add<form::Label>("Label3", placement.parent,
                                        "Enregistrer nouveau / modifications de :")),
      nameField(window.Add<form::Edit>("edVehName", placement.parent)),
      saveButton(window.Add<form::Button>("btWmodifs", placement.parent, "Enregistrer")),
      deleteButton(window.Add<form::Button>("Button7", placement.parent, "Supprimer")),
      exportButton(window.Add<form::Button>("Button22", placement.parent, "Exporter")),
      importButton(window.Add<form::Button>("Button23", placement.parent, "Importer")),
      openDialog(OpenDialog(window, placement)),
      window_(window),
      store_(store),
      fields_(CreateFields(window, placement)),
      switches_(CreateSwitches(window, placement)),
      profile_(nameField, fields_, switches_) {
  using Handler = void (VehicleTab::*)();
  // The list box's single click loads the selected vehicle; each of the other entries maps a
  // button to its handler.
  const std::pair<form::Control*, Handler> clicks[] = {
      {&vehicleList, &VehicleTab::LoadSelectedVehicle},
      {&importButton, &VehicleTab::ImportVehicle},
      {&saveButton, &VehicleTab::SaveVehicle},
      {&deleteButton, &VehicleTab::DeleteSelectedVehicle},
      {&exportButton, &VehicleTab::ExportVehicle},
  };
  // The init-capture copies the member-function pointer because a lambda cannot capture a
  // structured binding before C++20; this is captured too, so the tab must outlive these
  // callbacks.
  for (const auto& [control, handler] : clicks)
    control->onClick = [this, handler = handler](form::Control&) { (this->*handler)(); };
  // A double click only forwards to onSelectVehicle when it is set; it does no loading itself.
  vehicleList.onDoubleClick = [this](form::Control&) {
    if (onSelectVehicle)
      onSelectVehicle();
  };
}

void VehicleTab::FillList() {
  vehicleList.Clear();
  for (const std::string& name : store_.ListVehicles())
    vehicleList.AddItem(name);
}

void VehicleTab::ReloadList() {
  std::vector<std::string> names;
  // Only an Error from the store leaves the list untouched; other exception types propagate.
  try {
    names = store_.ListVehicles();
  } catch (const Error&) {
    return;
  }
  // Sorted copies are compared so that a change of order alone does not rebuild the list: a store
  // of {B, A} against a shown {A, B} returns here, while {A, C} against {A, B} rebuilds.
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end());
  std::vector<std::string> shown = vehicleList.Items();
  std::sort(shown.begin(), shown.end());
  if (sorted == shown)
    return;
  // The selection is remembered by its text because the indices shift when the list is rebuilt in
  // the store's order.
  const std::string selected = vehicleList.ItemIndex() >= 0 ? vehicleList.SelectedText() : "";
  vehicleList.Clear();
  for (const std::string& name : names)
    vehicleList.AddItem(name);
  // A remembered name that is no longer listed hands IndexOf's negative result to SetItemIndex.
  if (!selected.empty())
    vehicleList.SetItemIndex(vehicleList.IndexOf(selected));
}

form::RadioButton& VehicleTab::SwitchButton(std::size_t index, bool on) const {
  // at() throws std::out_of_range for an index of kSwitchCount or more.
  const EditorProfile::RadioPair& pair = switches_.at(index);
  return on ? *pair.on : *pair.off;
}

void VehicleTab::SaveVehicle() {
  // The field check runs only for a named vehicle; an empty name goes straight to the store, and
  // its Outcome decides what is shown.
  if (!profile_.Name().empty()) {
    if (const auto invalid = vehicle::InvalidFieldMessage(profile_)) {
      Show(*invalid);
      return;
    }
  }
  const vehicle::Outcome outcome = store_.SaveVehicle(profile_);
  // On success the name is added only when the list lacks it, so saving changes to a listed
  // vehicle does not duplicate its entry.
  if (outcome.done) {
    AddToList(profile_.Name());
  } else {
    Show(outcome.message);
  }
}

void VehicleTab::DeleteSelectedVehicle() {
  // The index is read before the confirmation dialog and used again to remove the entry once the
  // store has deleted the vehicle with that text.
  const int selected = vehicleList.ItemIndex();
  if (selected < 0) {
    Show(std::string(vehicle::kNothingSelectedMessage));
    return;
  }
  if (!window_.services().dialogs.Confirm(std::string(vehicle::kConfirmDeleteMessage),
                                          std::string(vehicle::kConfirmDeleteCaption))) {
    return;
  }
  const vehicle::Outcome outcome = store_.DeleteVehicle(vehicleList.SelectedText());
  if (outcome.done) {
    vehicleList.DeleteItem(selected);
  } else {
    Show(outcome.message);
  }
}

void VehicleTab::ExportVehicle() {
  // On success the name is listed if it is missing, and the message gives the path that ExportPath
  // builds from that name.
  const vehicle::Outcome outcome = store_.ExportVehicle(profile_);
  if (!outcome.done) {
    Show(outcome.message);
    return;
  }
  AddToList(profile_.Name());
  Show(std::string(vehicle::kExportedMessage) + " : " + store_.ExportPath(profile_.Name()));
}

void VehicleTab::LoadSelectedVehicle() {
  if (vehicleList.ItemIndex() < 0)
    return;
  const std::string name = vehicleList.SelectedText();
  nameField.SetText(name);
  {
    // The block ends the scope before Loaded(), so onProfileLoaded runs with Loading() false; if
    // LoadVehicle throws, loading_ is still cleared and Loaded() is skipped.
    const LoadingScope scope(loading_);
    store_.LoadVehicle(name, profile_);
  }
  Loaded();
}

void VehicleTab::ImportVehicle() {
  // The dialog opens in the program folder with the *.ini mask; a cancel returns before anything
  // changes.
  openDialog.SetInitialDir(ProgramFolder());
  openDialog.SetFileName("*.ini");
  if (!openDialog.Execute())
    return;
  vehicle::ImportResult result;
  {
    const LoadingScope scope(loading_);
    result = store_.ImportVehicle(openDialog.FileName(), profile_);
  }
  if (result.save.done) {
    AddToList(result.name);
    Show(vehicle::ImportedMessage(result.name, openDialog.FileName(), store_.Path()));
  } else {
    Show(result.save.message);
  }
  // Runs after a failed save as well as after a successful one, so the derived constants follow
  // whatever the import left in the editor fields.
  Loaded();
}

void VehicleTab::Loaded() {
  if (onProfileLoaded)
    onProfileLoaded();
}

void VehicleTab::Show(const std::string& message) {
  // An Outcome with an empty message produces no dialog.
  if (!message.empty())
    window_.services().dialogs.ShowMessage(message);
}

void VehicleTab::AddToList(const std::string& name) {
  // A negative IndexOf means the name is absent, so a name is never added twice.
  if (vehicleList.IndexOf(name) < 0)
    vehicleList.AddItem(name);
}

}  // namespace kelvra::screens
