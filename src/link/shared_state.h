#pragma once

#include "common/date_time.h"

namespace kelvra::link {

// Where the connection sequence stands. The numbers are those the state trace shows after each
// answer ("41 0c ... : PID 3"). Online, the sequence rests on AwaitingFirstAnswer.
enum class LinkStep {
  NotStarted = 0,           // connected, the sequence not begun (or stopped)
  AwaitingReset = 1,        // "atz" (or its start delay): only the chip's identification counts
  AwaitingEchoOff = 2,      // "ate0" sent
  AwaitingFirstAnswer = 3,  // the first engine-speed request (mOByDic: the protocol request)
  AwaitingVersion = 4,      // adapter tuning: "ati"
  AwaitingProtocol = 5,     // adapter tuning: "atdpn"
  AwaitingTiming = 6,       // adapter tuning: "atat1" / "atat2"
};

// The step as the state trace writes it.
inline int StepNumber(LinkStep step) {
  return static_cast<int>(step);
}

// The flags the activities of the program share. All live as long as the main window and are
// touched only from the user-interface thread.
struct SharedState {
  // The link: interface family, online, connection sequence and its step.
  bool elmMode = false;
  bool online = false;
  bool initialising = true;
  LinkStep linkStep = LinkStep::NotStarted;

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
