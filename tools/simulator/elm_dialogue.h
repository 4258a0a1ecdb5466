#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "simulator/adapter_timing.h"
#include "simulator/obd_responder.h"

namespace kelvra::simulator {

// The text dialogue of an ELM327 or ELM323 chip. A command ends with CR; line feeds, spaces and
// case do not matter; a lone CR repeats the previous command. Every answer ends with the prompt
// ">", and while echo is on (after power-up or ATZ, until ATE0) the command line comes back first.
// An ELM327 of version 1.3 or later takes one more hex digit after an OBD request, the number of
// answers to expect ("010C1"), and the lone CR repeats it too; the chip counts the CAN frames it
// receives, so an answer in three frames is awaited with "3". With the timing modelled, an OBD
// answer comes after the computer's latency and the prompt when the chip stops listening.
class ElmDialogue : public Dialogue {
 public:
  ElmDialogue(DialogueContext& context, const ResponderOptions& options);

  std::vector<std::string> Feed(std::string_view bytes) override;
  std::vector<TimedAnswer> FeedTimed(std::string_view bytes) override;
  void PowerUp() override;
  void DropPartialInput() override { line_.clear(); }

 private:
  TimedAnswer Execute(const std::string& received);
  TimedAnswer Run(const std::string& command);
  std::string RunAt(const std::string& command);
  TimedAnswer RunObd(const std::string& command);
  // The answer to an OBD request once the computer's data (or none) is known.
  TimedAnswer ObdAnswer(std::string prefix, const std::optional<DataBytes>& data, std::uint8_t pid,
                        int expected) const;
  // The answer to a request of several mode 01 PIDs: one message, on one line or in frames.
  TimedAnswer PackedAnswer(std::string prefix, const std::vector<std::uint8_t>& pids,
                           int expected) const;
  // The answer's lines (each ended by CR but the last), or none for "NO DATA", timed as the chip
  // sends them: the prompt at once when the count of expected frames is reached.
  TimedAnswer Timed(std::string prefix, const std::optional<std::string>& lines, int expected,
                    int frames = 1) const;
  std::string Identification() const;
  bool TakesResponseCount() const;

  DialogueContext& context_;
  const ResponderOptions& options_;
  std::string line_;  // received since the last CR
  std::string lastCommand_;
  bool echo_ = true;
  bool lineFeeds_ = false;
  bool spaces_ = true;
  bool searchPending_ = false;
  AdapterTiming timing_;
};

}  // namespace kelvra::simulator
