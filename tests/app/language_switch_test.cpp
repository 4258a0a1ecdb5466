/*
 * Tests the switch between French and English wording on the main window. Controls keep their
 * French text; the wording service maps it for display through Shown(control, text), so a switch
 * changes only what is read, never what is held. Rows of TranslationTable and AddedTranslations
 * tie one control to one English text, and TextTranslations rows tie a French text to its English
 * one. EnglishOf looks a text up by its control, then by the text alone, then by patterns whose
 * places (MatchPattern, FillPattern) carry the parts that vary, such as names and numbers, into
 * the English text.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/english_texts.h"
#include "app/language_switch.h"
#include "app/text_pattern.h"
#include "app/translation_table.h"
#include "main_window_rig.h"

namespace kelvra::app {
namespace {

// What the user reads on a control of the window.
std::string Shown(const MainWindow& w, std::string_view name) {
  const form::Control* control = w.Find(name);
  // The control's own text stays French; the English one is derived here each time from the
  // current wording.
  return w.services().wording.Shown(name, control->Text());
}

TEST(LanguageSwitch, EveryRowOfTheTableShowsItsEnglishTextAndItsFrenchOneAgainAfter) {
  MainWindowRig rig;
  MainWindow& w = rig.window;
  // Rows for controls the window does not hold are skipped, not failed.
  for (auto table : {TranslationTable(), AddedTranslations()}) {
    for (const Translation& row : table) {
      const form::Control* control = w.Find(row.control);
      if (control == nullptr)
        continue;  // "Voiture simulée" holds the others
      EXPECT_EQ(control->Text(), row.french) << row.control;
    }
  }
  // Traced in French before the switch, so the check after it can show that held lines are kept
  // and not rewritten.
  w.acquisition.stateTrace.AddLine("ligne tracée avant");

  ASSERT_TRUE(w.home.englishButton.Visible());
  w.home.englishButton.UserClick();
  ASSERT_TRUE(w.services().wording.English());
  for (const Translation& row : TranslationTable())
    EXPECT_EQ(Shown(w, row.control), row.english) << row.control;
  EXPECT_EQ(Shown(w, "Label1"), "Triple interface, diagnosis and calculation version");
  // The switch button reads in French while the window is in English, offering the way back.
  EXPECT_EQ(Shown(w, "Button20"), "Afficher en français");
  const form::Wording& wording = w.services().wording;
  // Texts the program wrote at start are found by matching the text itself under the control name
  // given to Shown.
  EXPECT_EQ(wording.Shown("StatusBar", w.status.PanelText(0)), "No vehicle selected");
  EXPECT_EQ(wording.Shown("Memo5", w.acquisition.stateTrace.Lines().front()),
            "Kelvra >> status tracking");
  EXPECT_EQ(wording.Shown("meData", w.acquisition.dataTrace.Lines().front()),
            "Kelvra >> data tracking");
  // Nothing the program holds changed: the lines traced before are all there.
  EXPECT_EQ(w.acquisition.stateTrace.Lines().back(), "ligne tracée avant");
  // The held text is still the French one although the English one is displayed.
  EXPECT_EQ(w.Find("Label1")->Text(),
            "Version test triple interface, diagnostique et calcul expérimental");

  // A second click toggles back: every row reads French again.
  w.home.englishButton.UserClick();
  EXPECT_FALSE(w.services().wording.English());
  for (const Translation& row : TranslationTable())
    EXPECT_EQ(Shown(w, row.control), row.french) << row.control;
}

TEST(LanguageSwitch, TextsTheProgramWritesLaterAreShownInEnglishToo) {
  MainWindowRig rig;
  MainWindow& w = rig.window;
  w.home.englishButton.UserClick();
  w.vehicles.nameField.SetText("Couple");
  // The status text is built from a pattern, and its place takes the name, so the name reaches the
  // English text unchanged.
  w.SelectVehicle();
  // The words change, the vehicle's name stays.
  EXPECT_EQ(w.services().wording.Shown("StatusBar", w.status.PanelText(0)),
            "Selected vehicle : Couple");
  // Set after the switch yet still shown in English, since the lookup happens at display time.
  w.Get<form::Button>("btVisDiag").SetText("Désactiver");
  EXPECT_EQ(Shown(w, "btVisDiag"), "Deactivate");
  EXPECT_EQ(Shown(w, "Button15"), "Activate");
}

TEST(LanguageSwitch, TheTableKeepsItsRunsOfSpacesAndGivesEachControlOneEnglishText) {
  auto english = [](std::string_view name) {
    for (const Translation& row : TranslationTable()) {
      if (name == row.control)
        return std::string(row.english);
    }
    return std::string();
  };
  // Pins the row count, so a row dropped or added is noticed.
  EXPECT_EQ(TranslationTable().size(), 139u);
  // Runs of spaces inside English texts must survive exactly as written.
  EXPECT_EQ(english("rbDea"), "From          to");
  EXPECT_EQ(english("rbLance"), "           m from");
  EXPECT_EQ(english("Label71"), "==>   Fill rate (%) :");
  std::set<std::string> controls;
  for (auto table : {TranslationTable(), AddedTranslations()}) {
    for (const Translation& row : table)
      EXPECT_TRUE(controls.insert(row.control).second) << row.control;
  }
  // A text of any control reads one way only.
  std::map<std::string, std::string> texts;
  for (const Translation& row : TextTranslations()) {
    EXPECT_EQ(row.control, nullptr);
    // A French text may repeat only with the same English: emplace either adds it or finds the one
    // already there.
    const auto [it, added] = texts.emplace(row.french, row.english);
    EXPECT_TRUE(added || it->second == row.english) << row.french;
  }
}

TEST(LanguageSwitch, ATextIsFoundByItsControlThenByItselfThenByItsPattern) {
  struct Case {
    const char* control;
    const char* french;
    const char* english;  // nullptr: none
  };
  // Label14 is found by its control, lbAutre with the same French by the text alone, the rest by
  // patterns; a leading CRLF is kept, and unknown or blank text gives nothing.
  const Case cases[] = {
      {"Label14", "Première :", "First"},
      {"lbAutre", "Première :", "First"},
      {"", "Véhicule sélectionné : Clio 1.2", "Selected vehicle : Clio 1.2"},
      {"Memo5", "\r\nAucun véhicule sélectionné", "\r\nNo vehicle selected"},
      {"lb010C", "Régime (tr/mn) : 850", "Engine (rpm) : 850"},
      {"lb010C", "Inconnu : 850", nullptr},
      {"",
       "Connexion refusée par 192.168.0.10:35000 : rien n'écoute sur ce port. Vérifiez l'adresse "
       "et le port de l'adaptateur Wi-Fi.",
       "Connection refused by 192.168.0.10:35000 : nothing listens on this port. Check the Wi-Fi "
       "adapter's address and port."},
      {"", "Texte inconnu", nullptr},
      {"", "   ", nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> english = EnglishOf(c.control, c.french);
    if (c.english == nullptr)
      EXPECT_FALSE(english.has_value()) << c.french;
    else
      EXPECT_EQ(english.value_or("<rien>"), c.english) << c.french;
  }
}

TEST(TextPattern, PlacesTakeWhatVariesAndGiveItBack) {
  struct Case {
    const char* pattern;
    const char* text;
    std::optional<std::vector<std::string>> parts;
  };
  using Parts = std::vector<std::string>;
  // {} takes any text, even empty, {n} only a signed number with a comma; literal parts must match
  // exactly, so "a{}a" needs two a's and fails on "a", and a pattern without places gives no
  // parts.
  const Case cases[] = {
      {"Véhicule : {}", "Véhicule : Clio", Parts{"Clio"}},
      {"Véhicule : {}", "Véhicule : ", Parts{""}},
      {"{} de {} km/h", "0 de 100 km/h", Parts{"0", "100"}},
      {"{} de {} km/h", "0 à 100 km/h", std::nullopt},
      {"a{}a", "a", std::nullopt},
      {"{n}km/h", "-12,5km/h", Parts{"-12,5"}},
      {"{n}km/h", "vite km/h", std::nullopt},
      {"{n}s -> {n}s", "0,8s -> 13,9s", Parts{"0,8", "13,9"}},
      {"sans place", "sans place", Parts{}},
      {"sans place", "autre", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchPattern(c.pattern, c.text), c.parts) << c.pattern << " / " << c.text;
  // Parts are filled into the places in order.
  EXPECT_EQ(FillPattern("{} from {} kph", {"0", "100"}), "0 from 100 kph");
}

}  // namespace
}  // namespace kelvra::app
