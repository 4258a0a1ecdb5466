#pragma once

#include "form/button_controls.h"
#include "form/list_controls.h"
#include "form/page_controls.h"
#include "form/text_controls.h"
#include "form/window.h"

namespace kelvra::app {

// TabSheet8, the port settings page kept for diagnosis; hidden at start and never shown.
class SettingsTab {
 public:
  SettingsTab(form::Window& window, form::PageControl& pages);

  form::TabPage& page;
  form::CheckBox& discardNull;     // cbDiscardNull
  form::ComboBox& syncMethod;      // cbSyncMeth
  form::Edit& bufferSize;          // edBufSize
  form::CheckBox& debugConnected;  // cbDebugConn
  // cbRespCount: the adapter tuning (version and protocol asked, adaptive timing, the number of
  // expected answers after each request); unchecked, the link talks as with any ELM chip.
  form::CheckBox& responseCount;
  // cbInertieAncienne: the power of the samples with the rotating parts counted as the first
  // versions did, to compare with the curves they stored; unchecked, as physics counts them.
  form::CheckBox& firstFormInertia;
};

}  // namespace kelvra::app
