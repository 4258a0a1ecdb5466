#pragma once

#include "common/date_time.h"

namespace kelvra::link {

// The flags the activities of the program share. All live as long as the main window and are
// touched only from the user-interface thread.
struct SharedState {
  // The link: interface family, online, connection sequence and its step.
  bool elmMode = false;
  bool online = false;
  bool initialising = true;
  int linkState = 0;

  // Answer handling: gear speed capture polling, barometric reading (1) or live chart (2).
  bool captureMode = false;
  bool captureAskRpm = false;
  int auxRequest = 0;

  // Run recorder.
  bool speedViewActive = false;
  bool armed = false;
  bool recording = false;
  float speedPer1000 = 0;
  DateTime runStart = 0;
  // Date-time of the latest complete response minus runStart, stamped once when it completed.
  DateTime receiveElapsed = 0;

  // Live diagnostics: while on, they own the polling (their own state is theirs).
  bool diagDisplayOn = false;
};

}  // namespace kelvra::link
