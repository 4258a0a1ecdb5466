/*
 * Drives the main window's unit converter and About button through a MainWindowRig, then reads
 * back field text and the dialogs the rig's environment collected. Each conversion sets the "from"
 * field, clicks a named button and compares the "to" field. Input that is not a number must add an
 * error message and leave "to" as it was.
 */
#include <gtest/gtest.h>

#include "app/home_tab.h"
#include "common/number_text.h"
#include "common/version.h"
#include "main_window_rig.h"

namespace kelvra::app {
namespace {

struct ConversionCase {
  const char* button;
  const char* input;
  const char* result;
};

TEST(UnitConverter, EachButtonTruncatesItsProductToHundredths) {
  MainWindowRig rig;
  MainWindow& w = rig.window;
  // Results use a decimal comma and drop trailing zeros. For example, "1.5" typed with a point
  // gives 1,5 × 0,7354 = 1,103, which is cut to 1,10 and shown as "1,1".
  const ConversionCase cases[] = {
      {"cv2kw", "100", "73,54"},   {"kw2cv", "100", "135,96"}, {"lbft2nm", "100", "135,58"},
      {"nm2lbft", "100", "73,75"}, {"nm2mkg", "100", "10,2"},  {"mkg2nm", "100", "980"},
      {"cv2kw", "-100", "-73,54"}, {"cv2kw", "1.5", "1,1"},    {"kw2cv", "0", "0"},
  };
  for (const ConversionCase& c : cases) {
    w.converter.from.SetText(c.input);
    w.Get<form::Button>(c.button).UserClick();
    EXPECT_EQ(w.converter.to.Text(), c.result) << c.button << " " << c.input;
  }
  // No case, not even the negative or zero ones, may raise an error dialog.
  EXPECT_TRUE(rig.env.dialogs.errors.empty());
}

TEST(UnitConverter, TextThatIsNotANumberIsReportedAndTheResultKept) {
  MainWindowRig rig;
  MainWindow& w = rig.window;
  w.converter.to.SetText("12,5");
  // Both inputs are refused, so the "12,5" set above must survive both clicks.
  for (const char* input : {"", "abc"}) {
    w.converter.from.SetText(input);
    w.Get<form::Button>("cv2kw").UserClick();
  }
  EXPECT_EQ(rig.env.dialogs.errors,
            (std::vector<std::string>{NotANumberMessage(""), NotANumberMessage("abc")}));
  EXPECT_EQ(w.converter.to.Text(), "12,5");
}

TEST(About, ShowsTheNameAndVersionFirst) {
  MainWindowRig rig;
  rig.window.home.aboutButton.UserClick();
  ASSERT_EQ(rig.env.dialogs.messages.size(), 1u);
  // rfind at position 0 returning 0 means the message starts with "Kelvra <version> - ".
  EXPECT_EQ(rig.env.dialogs.messages[0].rfind(std::string("Kelvra ") + kVersion + " - ", 0), 0u);
  EXPECT_NE(rig.env.dialogs.messages[0].find('\n'), std::string::npos);
}

}  // namespace
}  // namespace kelvra::app
