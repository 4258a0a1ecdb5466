#pragma once

#include <string>

#include "link/response_token.h"

namespace kelvra::link {

// The activities the answer handling feeds. Each is optional: one that is not attached is skipped.

// The run recorder: gauge, trace, thresholds, live plot and sample storage.
class EngineSpeedSink {
 public:
  virtual ~EngineSpeedSink() = default;
  virtual void OnEngineSpeed(int rpm) = 0;
};

// The live diagnostics, which own the polling while their visualisation is on (diagDisplayOn):
// each answer is theirs to decode, to feed their live modes and chart with, and to follow with the
// next request.
class DiagnosticsSink {
 public:
  virtual ~DiagnosticsSink() = default;
  // An answer handled while diagDisplayOn, after the link's own steps.
  virtual void DiagnosticsAnswer(const std::string& line, Token token) = 0;
  // The answer to the last request was lost: ask again.
  virtual void DiagnosticsRetry() = 0;
};

// The gear speed capture dialog, which sees what the capture polling decodes.
class CaptureSink {
 public:
  virtual ~CaptureSink() = default;
  virtual void CapturedSpeed(int kmh) = 0;
  virtual void CapturedEngineSpeed(int rpm) = 0;
};

}  // namespace kelvra::link
