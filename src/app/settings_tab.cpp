/*
 * Builds the hidden serial-port settings page. A column of six combo boxes (flow control, baud
 * rate, data bits, parity, port, stop bits) starts each on its first item, and beside it sit the
 * sync method, buffer size and debug controls, with two wide check boxes underneath. Only the
 * controls bound in the constructor's initializer list are kept as members; the six port combos
 * are not. The tab is hidden as the last step.
 */
#include "app/settings_tab.h"

#include "form/layout.h"

namespace kelvra::app {

using form::Caption;

namespace {

// Places the combo at x 10 and the given top, 120 wide, with its first item selected; the calls
// below step top by 26, as in 28, 54, 80.
form::ComboBox& Setting(form::Window& window, const char* name, form::Container* parent,
                        std::vector<std::string> items, int top) {
  auto& combo = window.Add<form::ComboBox>(name, parent);
  combo.SetItems(std::move(items));
  combo.SetItemIndex(0);
  combo.SetBounds(10, top, 120, 22);
  return combo;
}

}  // namespace

SettingsTab::SettingsTab(form::Window& window, form::PageControl& pages)
    : page(window.Add<form::TabPage>("TabSheet8", &pages, "TabSheet8")),
      discardNull(window.Add<form::CheckBox>("cbDiscardNull", &page, "Discard Null")),
      syncMethod(window.Add<form::ComboBox>("cbSyncMeth", &page)),
      bufferSize(window.Add<form::Edit>("edBufSize", &page, "1024")),
      debugConnected(window.Add<form::CheckBox>("cbDebugConn", &page, "Connecté")),
      responseCount(window.Add<form::CheckBox>(
          "cbRespCount", &page, "ELM327 : nombre de réponses attendues et timing adaptatif", true)),
      firstFormInertia(
          window.Add<form::CheckBox>("cbInertieAncienne", &page,
                                     "Puissance : ancien calcul des inerties (comparer aux courbes "
                                     "des versions précédentes)")) {
  window
      .Add<form::Label>("Label102", &page,
                        "Flow control, baud rate, data bits, parity, port, stopbits")
      .SetBounds(10, 8, 0, 0);
  Setting(window, "cbFlowControl", &page, {"None", "Hardware", "Software"}, 28);
  Setting(window, "cbBaudRate", &page, {"38400", "9600"}, 54);
  Setting(window, "cbDataBits", &page, {"8", "7"}, 80);
  Setting(window, "cbParity", &page, {"None", "Odd", "Even"}, 106);
  Setting(window, "cbPortName", &page, {"COM1"}, 132);
  Setting(window, "cbStopBits", &page, {"1", "2"}, 158);
  discardNull.SetBounds(150, 28, 120, 20);
  Caption(window, "Label103", &page, "SyncMethod", 150, 58);
  syncMethod.SetItems({"smThreadSync", "smNone", "smWindowSync"});
  syncMethod.SetItemIndex(0);
  syncMethod.SetBounds(230, 54, 120, 22);
  Caption(window, "Label104", &page, "Buffer Size", 150, 84);
  bufferSize.SetBounds(230, 80, 70, 22);
  debugConnected.SetBounds(150, 108, 120, 20);
  // The two long check boxes start at 190, below the last combo, which ends at 158 + 22 = 180.
  responseCount.SetBounds(10, 190, 360, 20);
  firstFormInertia.SetBounds(10, 214, 520, 20);
  page.SetTabVisible(false);
}

}  // namespace kelvra::app
