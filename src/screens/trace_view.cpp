/*
 * Mirrors the dialogue log's two traces in two memos. The constructor copies the current lines
 * before registering, so lines added later arrive as events. Each event goes to the memo of its
 * channel. The view unregisters in its destructor.
 */
#include "screens/trace_view.h"

namespace kelvra::screens {

TraceView::TraceView(link::DialogueLog& log, form::Memo& stateTrace, form::Memo& dataTrace)
    : log_(log), state_(stateTrace), data_(dataTrace) {
  state_.SetLines(log_.StateLines());
  data_.SetLines(log_.DataLines());
  log_.AddListener(this);
}

TraceView::~TraceView() {
  log_.RemoveListener(this);
}

form::Memo& TraceView::MemoOf(link::TraceChannel channel) const {
  // Any channel other than State goes to the data memo.
  return channel == link::TraceChannel::State ? state_ : data_;
}

void TraceView::TraceLineAdded(const link::TraceLine& line) {
  MemoOf(line.channel).AddLine(line.text);
}

void TraceView::TraceCleared(link::TraceChannel channel, DateTime at) {
  (void)at;
  MemoOf(channel).Clear();
}

}  // namespace kelvra::screens
