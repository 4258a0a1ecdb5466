#pragma once

#include <functional>
#include <string>

#include "form/services.h"
#include "link/answer_sinks.h"
#include "link/link_engine.h"
#include "link/link_settings.h"

namespace kelvra::link {

// Acts on every classified answer: the link's common steps and connection sequence, then the
// activities that are on, in a fixed order: gear speed capture, engine-speed polling, barometric
// reading, live diagnostics. Each activity sends its next request from here, so the polling pace
// is the interface's.
class AnswerHandler : public AnswerSink {
 public:
  AnswerHandler(SharedState& state, LinkEngine& engine, form::Beeper& beeper);
  ~AnswerHandler() override;

  void HandleAnswer(const std::string& line, Token token) override;

  void SetEngineSpeedSink(EngineSpeedSink* sink) { engineSpeed_ = sink; }
  void SetDiagnosticsSink(DiagnosticsSink* sink) { diagnostics_ = sink; }
  void SetCaptureSink(CaptureSink* sink) { capture_ = sink; }
  // Where the handling reads the user's choices, at each answer that needs them (the window reads
  // its controls then). Without one, the defaults of AnswerSettings.
  void SetSettingsSource(std::function<AnswerSettings()> source) { settings_ = std::move(source); }
  AnswerSettings Settings() const { return settings_ ? settings_() : AnswerSettings{}; }

  // The barometric reading's result: the manifold pressure with the engine stopped, in mbar
  // (hPa), which is the atmospheric pressure.
  std::function<void(int mbar)> onAtmosphericPressure;

  // The request of the activity whose answer was lost, sent again.
  void RetryAfterTimeout();

 private:
  void CapturePolling(std::string& line);
  void SendCaptureRequest();
  // Returns false when the answer ends the whole handling.
  bool EngineSpeedPolling(std::string& line, Token token);
  void BarometricReading(const std::string& line);
  void Diagnostics(const std::string& line, Token token);
  // "Alerte régime": a beep for an engine speed above the threshold while the diagnostics poll.
  void ShiftAlert(const std::string& line);
  // A data answer whose digits do not convert: traced as unexpected, and polling goes on.
  void ReportMalformed(const std::string& line);
  // The engine-speed view's request: the vehicle speed when the engine speed follows from it.
  static std::string PollingRequest(const AnswerSettings& settings);

  SharedState& state_;
  LinkEngine& engine_;
  std::function<AnswerSettings()> settings_;
  form::Beeper& beeper_;
  EngineSpeedSink* engineSpeed_ = nullptr;
  DiagnosticsSink* diagnostics_ = nullptr;
  CaptureSink* capture_ = nullptr;
  bool zeroGearReported_ = false;
};

}  // namespace kelvra::link
