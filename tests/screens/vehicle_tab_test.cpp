/*
 * Tests VehicleTab, which builds the vehicle fields, radio pairs, list, name edit, buttons and
 * open dialog on a window. It moves profiles between those controls and a VehicleStore file. A
 * click loads the chosen section into the fields and calls onProfileLoaded, and a double click
 * then also calls onSelectVehicle. Save, Delete, Export and Import check their input, rewrite the
 * store or an export file, and refresh the list. Each test writes the store bytes itself before
 * refilling the list.
 */
#include "screens/vehicle_tab.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/errors.h"
#include "common/number_text.h"
#include "common/program_folder.h"
#include "common/system_error_text.h"
#include "common/windows1252.h"
#include "file_bytes.h"
#include "form/manual_services.h"
#include "form/page_controls.h"
#include "support/temp_folder.h"
#include "vehicle/vehicle_messages.h"
#include "vehicle/vehicle_profile.h"

namespace kelvra::screens {
namespace {

using namespace vehicle;

using test::FileExists;
using test::ReadBytes;
using test::WriteBytes;

// The names are listed out of order: clio carries every kind of key, Twingo only a mass, and
// Alpine has no section at all.
const char* const kStore =
    "[liste]\r\nTwingo=Twingo\r\nclio=clio\r\nAlpine=Alpine\r\n"
    "[clio]\r\njante=15\r\naspect=55\r\nlargeur=195\r\nSCX=0,61\r\nt\xB0=12\r\ncylindree=1598\r\n"
    "masse=1050\r\ndiesel=1\r\nmaf=0\r\nclv=0\r\nnbcoeff=1\r\ncoeff0=2\r\n"
    "[Twingo]\r\nmasse=820\r\n";

class VehicleTabTest : public ::testing::Test {
 protected:
  // Each event records the name field as it stands when the callback runs, which shows the vehicle
  // involved.
  VehicleTabTest() {
    tab.onProfileLoaded = [this] { events.push_back("chargé " + tab.nameField.Text()); };
    tab.onSelectVehicle = [this] { events.push_back("sélectionné " + tab.nameField.Text()); };
  }

  void UseStore(const std::string& bytes) {
    WriteBytes(store.Path(), bytes);
    tab.FillList();
  }
  void Click(const std::string& name) { tab.vehicleList.UserClickItem(Index(name)); }
  int Index(const std::string& name) const { return tab.vehicleList.IndexOf(name); }
  // The store is written in Windows-1252, and the tests compare its UTF-8 form.
  std::string StoreText() const { return Cp1252ToUtf8(ReadBytes(store.Path())); }

  testing::TempProgramFolder folder;
  form::ManualServices env;
  form::Window window{env.services, "Form1", "Kelvra", 800, 600};
  form::TabPage& page = window.Add<form::TabPage>("tsVehicules", nullptr, "Configuration voitures");
  VehicleStore store;
  // These options put every control on the page; other tests pass an open dialog or a placement
  // function instead.
  VehicleTab tab{window, store, {.parent = &page}};
  std::vector<std::string> events;
};

TEST_F(VehicleTabTest, ControlsWithTheirCaptionsAndInitialState) {
  EXPECT_EQ(window.Get<form::Label>("Label2").Caption(), "Liste des véhicules :");
  EXPECT_EQ(window.Get<form::Label>("Label3").Caption(),
            "Enregistrer nouveau / modifications de :");
  EXPECT_TRUE(window.Get<form::ListBox>("lbVeh").Sorted());
  EXPECT_EQ(window.Get<form::Edit>("edVehName").Text(), "");
  EXPECT_EQ(window.Get<form::Button>("btWmodifs").Caption(), "Enregistrer");
  EXPECT_EQ(window.Get<form::Button>("Button7").Caption(), "Supprimer");
  EXPECT_EQ(window.Get<form::Button>("Button22").Caption(), "Exporter");
  EXPECT_EQ(window.Get<form::Button>("Button23").Caption(), "Importer");
  EXPECT_EQ(window.Get<form::FileDialog>("OpenDialog1").Filter(), VehicleTab::kOpenDialogFilter);

  EXPECT_EQ(window.Get<form::Edit>("edRcc").Text(), "1");
  EXPECT_EQ(window.Get<form::Edit>("edSCX").Text(), "0,63");
  EXPECT_EQ(window.Get<form::Edit>("edInertieT").Text(), "0,16");
  EXPECT_EQ(window.Get<form::Edit>("edTemp").Text(), "20");
  EXPECT_EQ(window.Get<form::Edit>("edRTcyl").Text(), "1000");
  EXPECT_EQ(window.Get<form::Edit>("edRTmolE").Text(), "120");
  const std::map<std::string, bool> radios{{"rbRTdiesel", false}, {"rbRTess", true},
                                           {"rbRTMAF", true},     {"rbRTnoMAF", false},
                                           {"rbRTCLV", true},     {"rbRTATP", false}};
  for (const auto& [name, checked] : radios)
    EXPECT_EQ(window.Get<form::RadioButton>(name).Checked(), checked) << name;

  // On the page, and laid out by the window, not here.
  for (const auto& control : window.Controls()) {
    if (control.get() == &page)
      continue;
    // Empty bounds show that the tab sets no positions.
    EXPECT_EQ(control->GetBounds(), form::Bounds{}) << control->Name();
    if (control->IsVisual()) {
      EXPECT_EQ(control->Parent(), &page) << control->Name();
    }
  }
  // This counts the page, the eight controls checked by name above, 34 more, the six radio buttons
  // and one more control.
  EXPECT_EQ(window.Controls().size(), 1u + 8u + 34u + 6u + 1u);
}

TEST_F(VehicleTabTest, InitialTextsFollowTheDecimalSeparator) {
  SetDecimalSeparator('.');
  form::Window other{env.services, "Form1", "Kelvra", 800, 600};
  form::FileDialog& shared =
      other.Add<form::FileDialog>("OpenDialog1", nullptr, form::FileDialog::Mode::Open);
  // Given an open dialog, the tab uses it and does not add its own.
  VehicleTab pointTab{other, store, {.openDialog = &shared}};
  SetDecimalSeparator(',');
  // The separator is read at construction, so texts built under '.' keep it after ',' is restored.
  EXPECT_EQ(pointTab.Field(19).Text(), "0.63");
  EXPECT_EQ(&pointTab.openDialog, &shared);
}

TEST_F(VehicleTabTest, FieldsCanGoOnTheirOwnPagesWithEachRadioPairTogether) {
  form::Window other{env.services, "Form1", "Kelvra", 800, 600};
  form::TabPage& rt = other.Add<form::TabPage>("TabSheet4");
  VehicleTab placed{
      other, store, {nullptr, [&](std::string_view name) -> form::Container* {
                       return name.starts_with("edRT") || name.starts_with("rbRT") ? &rt : nullptr;
                     }}};
  EXPECT_EQ(other.Get<form::Edit>("edRTcyl").Parent(), &rt);
  EXPECT_EQ(other.Get<form::RadioButton>("rbRTess").Parent(), &rt);
  EXPECT_EQ(other.Get<form::Edit>("edCyl").Parent(), &other);
  // Diesel and petrol exclude each other, while the MAF pair on the same page is untouched: each
  // pair is its own group.
  other.Get<form::RadioButton>("rbRTdiesel").UserSelect();
  EXPECT_FALSE(other.Get<form::RadioButton>("rbRTess").Checked());
  EXPECT_TRUE(other.Get<form::RadioButton>("rbRTMAF").Checked());
}

TEST_F(VehicleTabTest, ListIsFilledSortedFromTheStore) {
  UseStore(kStore);
  // Sorting ignores case: the order is Alpine, clio, Twingo, where byte order would put clio last.
  EXPECT_EQ(tab.vehicleList.Items(), (std::vector<std::string>{"Alpine", "clio", "Twingo"}));
}

TEST_F(VehicleTabTest, ClickLoadsTheVehicleSettingOnlyTheFieldsThatChange) {
  UseStore(kStore);
  std::vector<std::string> changed;
  for (std::size_t field = 0; field < kFieldCount; ++field) {
    tab.Field(field).onChange = [&](form::Control& sender) { changed.push_back(sender.Name()); };
  }
  Click("clio");

  EXPECT_EQ(tab.nameField.Text(), "clio");
  // Only the eight fields whose text differs fire onChange, and the single cylindree key fills
  // both edCyl and edRTcyl.
  EXPECT_EQ(changed, (std::vector<std::string>{"edJante", "edAspect", "edLargeur", "edSCX",
                                               "edTemp", "edMasse", "edCyl", "edRTcyl"}));
  EXPECT_EQ(window.Get<form::Edit>("edTemp").Text(), "12");
  EXPECT_EQ(window.Get<form::Edit>("edRTcyl").Text(), "1598");
  // diesel=1, maf=0 and clv=0 check rbRTdiesel, rbRTnoMAF and rbRTATP, the other button of each
  // pair.
  EXPECT_TRUE(window.Get<form::RadioButton>("rbRTdiesel").Checked());
  EXPECT_FALSE(window.Get<form::RadioButton>("rbRTess").Checked());
  EXPECT_FALSE(window.Get<form::RadioButton>("rbRTMAF").Checked());
  EXPECT_TRUE(window.Get<form::RadioButton>("rbRTnoMAF").Checked());
  EXPECT_TRUE(window.Get<form::RadioButton>("rbRTATP").Checked());
  // A single click fires onProfileLoaded only.
  EXPECT_EQ(events, std::vector<std::string>{"chargé clio"});

  // Keys the next vehicle lacks keep the previous vehicle's texts; its switches become true.
  Click("Twingo");
  EXPECT_EQ(window.Get<form::Edit>("edMasse").Text(), "820");
  EXPECT_EQ(window.Get<form::Edit>("edJante").Text(), "15");
  EXPECT_TRUE(window.Get<form::RadioButton>("rbRTMAF").Checked());
  EXPECT_TRUE(window.Get<form::RadioButton>("rbRTCLV").Checked());
}

TEST_F(VehicleTabTest, DoubleClickLoadsThenSelects) {
  UseStore(kStore);
  tab.vehicleList.UserDoubleClickItem(Index("Twingo"));
  EXPECT_EQ(events, (std::vector<std::string>{"chargé Twingo", "sélectionné Twingo"}));
}

TEST_F(VehicleTabTest, AFieldReactionThatFailsEndsTheLoad) {
  UseStore(kStore);
  // A throw from a field's change handler stops the load at that field.
  window.Get<form::Edit>("edJante").onChange = [](form::Control&) {
    throw ConversionError("« 15 » n'est pas un nombre valide");
  };
  Click("clio");
  EXPECT_EQ(env.dialogs.errors, std::vector<std::string>{"« 15 » n'est pas un nombre valide"});
  // The failing field already holds its new text, the next field still has its initial 60, and no
  // load event fires.
  EXPECT_EQ(window.Get<form::Edit>("edJante").Text(), "15");
  EXPECT_EQ(window.Get<form::Edit>("edAspect").Text(), "60");
  EXPECT_TRUE(events.empty());
}

TEST_F(VehicleTabTest, SaveNeedsANameAndListsTheVehicleOnce) {
  // With no name, nothing is written, not even an empty store.
  tab.saveButton.UserClick();
  EXPECT_EQ(env.dialogs.messages, std::vector<std::string>{std::string(kNoNameMessage)});
  EXPECT_FALSE(FileExists(store.Path()));

  tab.nameField.SetText("Clio");
  window.Get<form::Edit>("edMasse").SetText("1050");
  tab.saveButton.UserClick();
  // Saving twice under one name lists it once.
  tab.saveButton.UserClick();
  EXPECT_EQ(tab.vehicleList.Items(), std::vector<std::string>{"Clio"});
  EXPECT_EQ(store.ListVehicles(), std::vector<std::string>{"Clio"});
  EXPECT_NE(StoreText().find("\r\nmasse=1050\r\n"), std::string::npos);

  // Another letter case is another entry of the list, but the same vehicle in the file.
  tab.nameField.SetText("CLIO");
  tab.saveButton.UserClick();
  EXPECT_EQ(tab.vehicleList.Items(), (std::vector<std::string>{"Clio", "CLIO"}));
  EXPECT_EQ(store.ListVehicles(), std::vector<std::string>{"Clio"});
  // No new message appears: the second name is saved without asking.
  EXPECT_EQ(env.dialogs.messages.size(), 1u);
}

TEST_F(VehicleTabTest, ASaveWithAFieldThatIsNoNumberNamesItAndWritesNothing) {
  UseStore(kStore);
  const std::string before = StoreText();
  tab.nameField.SetText("clio");
  const struct {
    const char* field;
    const char* text;
    const char* title;
  } cases[] = {
      {"edMasse", "abc", "Masse à vide (kg)"},
      {"edRv3", "", "Vitesse à 1000tr en troisième (km/h)"},
      {"edSCX", "0,6x", "SCx (m²)"},
      {"edRTmolE", "1e999", "Masse molaire Essence (g/mol)"},
  };
  // Each case compares the store with its bytes before the save, then puts the good text back so
  // only one field is wrong at a time.
  for (const auto& c : cases) {
    auto& field = window.Get<form::Edit>(c.field);
    const std::string good = field.Text();
    field.SetText(c.text);
    env.dialogs.messages.clear();
    tab.saveButton.UserClick();
    EXPECT_EQ(env.dialogs.messages,
              std::vector<std::string>{std::string("Données non enregistrées : « ") + c.title +
                                       " » ne contient pas un nombre (« " + c.text +
                                       " »). Corrigez ce champ puis enregistrez."});
    EXPECT_EQ(StoreText(), before) << c.field;
    field.SetText(good);
  }
  env.dialogs.messages.clear();
  window.Get<form::Edit>("edMasse").SetText("1 050");  // a blank inside is no number either
  tab.saveButton.UserClick();
  EXPECT_EQ(env.dialogs.messages.size(), 1u);
  window.Get<form::Edit>("edMasse").SetText("1050,5");
  // A decimal comma is accepted and written back as typed.
  tab.saveButton.UserClick();
  EXPECT_NE(StoreText().find("\r\nmasse=1050,5\r\n"), std::string::npos);
}

TEST_F(VehicleTabTest, DeleteAsksAndRemovesTheSelectedVehicle) {
  UseStore(kStore);
  // With nothing selected there is a message and no confirmation.
  tab.deleteButton.UserClick();
  EXPECT_EQ(env.dialogs.messages, std::vector<std::string>{std::string(kNothingSelectedMessage)});
  EXPECT_TRUE(env.dialogs.confirms.empty());

  Click("clio");
  env.dialogs.confirmAnswers = {false};
  tab.deleteButton.UserClick();
  EXPECT_EQ(env.dialogs.confirms,
            std::vector<std::string>{"Attention: Confirmer la suppression du véhicule ?"});
  // A declined confirmation leaves the file byte for byte as it was written.
  EXPECT_EQ(StoreText(), Cp1252ToUtf8(kStore));

  env.dialogs.confirmAnswers = {true};
  // clio leaves both the list section and its own section of the file, and the list loses its
  // selection.
  tab.deleteButton.UserClick();
  EXPECT_EQ(tab.vehicleList.Items(), (std::vector<std::string>{"Alpine", "Twingo"}));
  EXPECT_EQ(tab.vehicleList.ItemIndex(), -1);
  EXPECT_EQ(StoreText(), "[liste]\r\nTwingo=Twingo\r\nAlpine=Alpine\r\n[Twingo]\r\nmasse=820\r\n");
  // The editor keeps what it shows.
  EXPECT_EQ(tab.nameField.Text(), "clio");
  EXPECT_EQ(window.Get<form::Edit>("edMasse").Text(), "1050");
}

TEST_F(VehicleTabTest, ExportWritesTheFileListsTheNameAndSaysSo) {
  tab.exportButton.UserClick();  // no name: nothing at all
  EXPECT_TRUE(env.dialogs.messages.empty());

  UseStore(kStore);
  Click("clio");
  tab.nameField.SetText("Clio export");
  // The export goes into the program folder as the name field's text plus .ini, and that name
  // joins the list.
  tab.exportButton.UserClick();
  EXPECT_EQ(env.dialogs.messages,
            std::vector<std::string>{"Exporté avec succès : " + folder.File("Clio export.ini")});
  EXPECT_NE(tab.vehicleList.IndexOf("Clio export"), -1);
  // Not stored under the new name, so no curve goes with it.
  const std::string exported = Cp1252ToUtf8(ReadBytes(folder.File("Clio export.ini")));
  // The 47 characters cover the export header, the nom key, the section header and the start of
  // its first key.
  EXPECT_EQ(exported.substr(0, 47), "[export]\r\nnom=Clio export\r\n[Clio export]\r\ncoupl");
  EXPECT_EQ(exported.find("nbcoeff"), std::string::npos);
}

TEST_F(VehicleTabTest, ImportAsksForAFileThenLoadsSavesAndLists) {
  UseStore(kStore);
  WriteBytes(
      folder.File("ami.ini"),
      "[export]\r\nnom=Golf\r\n[Golf]\r\nmasse=1250\r\ndiesel=1\r\nnbcoeff=1\r\ncoeff0=3\r\n");
  // The first request is cancelled and the second is answered.
  env.dialogs.openAnswers = {std::nullopt, folder.File("ami.ini")};

  tab.importButton.UserClick();  // cancelled
  ASSERT_EQ(env.dialogs.fileRequests.size(), 1u);
  EXPECT_EQ(env.dialogs.fileRequests[0].fileName, "*.ini");
  EXPECT_EQ(env.dialogs.fileRequests[0].filter, VehicleTab::kOpenDialogFilter);
  EXPECT_TRUE(events.empty());

  tab.importButton.UserClick();
  EXPECT_EQ(env.dialogs.fileRequests.at(1).fileName, "*.ini");
  EXPECT_EQ(tab.nameField.Text(), "Golf");
  EXPECT_EQ(window.Get<form::Edit>("edMasse").Text(), "1250");
  EXPECT_TRUE(window.Get<form::RadioButton>("rbRTdiesel").Checked());
  EXPECT_EQ(tab.vehicleList.Items(),
            (std::vector<std::string>{"Alpine", "clio", "Golf", "Twingo"}));
  // coeff0=3 is saved as the Golf curve's only coefficient.
  EXPECT_EQ(store.ReadStoredCurve("Golf"), (StoredCurve{{3.0}, 0, 32000}));
  // An import loads and saves but does not select.
  EXPECT_EQ(events, std::vector<std::string>{"chargé Golf"});
  EXPECT_EQ(env.dialogs.messages,
            std::vector<std::string>{"Véhicule « Golf » importé de " + folder.File("ami.ini") +
                                     " et enregistré dans " + store.Path()});
  // The dialog opens in the data folder, not in the process's working folder.
  EXPECT_EQ(env.dialogs.fileRequests.at(1).initialDir, ProgramFolder());
}

TEST_F(VehicleTabTest, ImportErrorsStillRecomputeButSaveNothing) {
  WriteBytes(folder.File("sans nom.ini"), "[Golf]\r\nmasse=1250\r\n");
  WriteBytes(folder.File("nom vide.ini"), "[export]\r\nnom=\r\n");
  env.dialogs.openAnswers = {folder.File("sans nom.ini"), folder.File("nom vide.ini")};

  // With no export section, the name becomes Erreur import and no message is shown.
  tab.importButton.UserClick();
  EXPECT_EQ(tab.nameField.Text(), "Erreur import");
  EXPECT_TRUE(env.dialogs.messages.empty());
  tab.importButton.UserClick();
  // An empty nom still loads, but the save that follows stops at the missing name.
  EXPECT_EQ(env.dialogs.messages, std::vector<std::string>{std::string(kNoNameMessage)});

  // Both imports loaded the fields and fired onProfileLoaded, yet neither wrote the store.
  EXPECT_EQ(events, (std::vector<std::string>{"chargé Erreur import", "chargé "}));
  EXPECT_TRUE(tab.vehicleList.Items().empty());
  EXPECT_FALSE(FileExists(store.Path()));
}

TEST_F(VehicleTabTest, AFailedWriteIsShownAndLeavesTheFileAsItWas) {
  UseStore(kStore);
  // The replacement file cannot be created where a folder stands in its way.
  std::filesystem::create_directory(store.Path() + ".tmp" + std::to_string(getpid()));
  tab.nameField.SetText("Nouvelle");
  tab.saveButton.UserClick();
  Click("clio");
  env.dialogs.confirmAnswers = {true};
  tab.deleteButton.UserClick();

  // The save and the delete both fail with the same message.
  EXPECT_EQ(env.dialogs.errors,
            std::vector<std::string>(2, WriteErrorMessage(store.Path(), EISDIR)));
  EXPECT_EQ(ReadBytes(store.Path()), kStore);
  // The list changes only after a write succeeds: Nouvelle is not added and clio stays.
  EXPECT_EQ(tab.vehicleList.Items(), (std::vector<std::string>{"Alpine", "clio", "Twingo"}));
}

}  // namespace
}  // namespace kelvra::screens
