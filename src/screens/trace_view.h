#pragma once

#include "form/text_controls.h"
#include "link/dialogue_log.h"

namespace kelvra::screens {

// The two memos of "Suivi données" showing the traces of the link's dialogue: each line the log
// adds is added to its memo, each clearing clears it.
class TraceView : public link::TraceListener {
 public:
  // The memos take the traces as they stand.
  TraceView(link::DialogueLog& log, form::Memo& stateTrace, form::Memo& dataTrace);
  ~TraceView() override;
  TraceView(const TraceView&) = delete;
  TraceView& operator=(const TraceView&) = delete;

  void TraceLineAdded(const link::TraceLine& line) override;
  void TraceCleared(link::TraceChannel channel, DateTime at) override;

 private:
  form::Memo& MemoOf(link::TraceChannel channel) const;

  link::DialogueLog& log_;
  form::Memo& state_;
  form::Memo& data_;
};

}  // namespace kelvra::screens
