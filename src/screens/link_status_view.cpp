/*
 * Keeps the main window in step with the link engine's status. The engine reports a status change
 * or a change in whether a reset is possible; the view writes the status text to panel 1 of the
 * status bar, turns the online-only controls on or off, shows or hides the diagnostics tab, and
 * enables the reset button. The view registers with the engine in its constructor and unregisters
 * in its destructor, so the engine can only call it while it is alive.
 */
#include "screens/link_status_view.h"

namespace kelvra::screens {

LinkStatusView::LinkStatusView(link::LinkEngine& engine, LinkStatusControls controls)
    : engine_(engine), controls_(std::move(controls)) {
  engine_.AddListener(this);
}

LinkStatusView::~LinkStatusView() {
  engine_.RemoveListener(this);
}

void LinkStatusView::AddOnlineOnly(form::Control& control) {
  controls_.onlineOnly.push_back(&control);
  // The control takes the link's present state at once rather than waiting for the next status
  // change.
  control.SetEnabled(engine_.State().online);
}

const char* LinkStatusView::StatusText(link::LinkStatus status) {
  switch (status) {
    case link::LinkStatus::Online:
      return "OBD Online";
    case link::LinkStatus::Connecting:
      return "Connexion OBD";
    case link::LinkStatus::Offline:
      break;
  }
  // Offline, and any value not listed in the switch, falls through to the offline text.
  return "OBD Offline";
}

void LinkStatusView::LinkStatusChanged(link::LinkStatus status) {
  controls_.statusBar.SetPanelText(kStatusPanel, StatusText(status));
  // Connecting only changes the text, so the controls and tab keep the state set by the last
  // Online or Offline.
  if (status == link::LinkStatus::Connecting)
    return;
  const bool online = status == link::LinkStatus::Online;
  for (form::Control* control : controls_.onlineOnly)
    control->SetEnabled(online);
  controls_.diagnosticsTab.SetTabVisible(online);
}

void LinkStatusView::LinkResetAvailable(bool available) {
  controls_.resetButton.SetEnabled(available);
}

}  // namespace kelvra::screens
