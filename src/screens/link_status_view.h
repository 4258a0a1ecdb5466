#pragma once

#include <vector>

#include "form/button_controls.h"
#include "form/page_controls.h"
#include "form/text_controls.h"
#include "link/link_engine.h"

namespace kelvra::screens {

// The controls of the main window that show where the link stands.
struct LinkStatusControls {
  form::StatusBar& statusBar;     // StatusBar: panel 1 shows the link's status
  form::Button& resetButton;      // btReset "Reset"
  form::TabPage& diagnosticsTab;  // tsDiag "Diagnostique", shown while online
  // btRrpm, btWrpm, btVisDiag, btCmd, btActiveDiag: enabled only while online
  std::vector<form::Control*> onlineOnly;
};

// Shows the link's status in the status bar, enables the reset while a port is in use and the
// online-only controls while online, and shows the diagnostics tab while online.
class LinkStatusView : public link::LinkListener {
 public:
  static constexpr int kStatusPanel = 1;

  LinkStatusView(link::LinkEngine& engine, LinkStatusControls controls);
  ~LinkStatusView() override;
  LinkStatusView(const LinkStatusView&) = delete;
  LinkStatusView& operator=(const LinkStatusView&) = delete;

  // A control of another window that is enabled only while online (the gear dialog's capture),
  // enabled at once as the link stands.
  void AddOnlineOnly(form::Control& control);

  // The status bar's text for a status.
  static const char* StatusText(link::LinkStatus status);

  void LinkStatusChanged(link::LinkStatus status) override;
  void LinkResetAvailable(bool available) override;

 private:
  link::LinkEngine& engine_;
  LinkStatusControls controls_;
};

}  // namespace kelvra::screens
