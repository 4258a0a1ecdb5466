/*
 * Passes one read batch to the port's listener in up to two dispatches: first the stamped bytes,
 * then the event-character notice.
 */
#include "qt/received_bytes.h"

#include <string_view>

namespace kelvra::qt {

void DeliverReceivedBytes(form::Services& services, link::PortEvents* const& events,
                          const link::PortSettings& settings, const QByteArray& data,
                          double arrival) {
  services.DispatchSeparate([&] {
    if (events != nullptr)
      events->BytesReceivedAt(std::string_view(data.constData(), data.size()), arrival);
  });
  // The whole batch is checked at once, so several event characters in one read give a single
  // notification.
  if (settings.eventCharEnabled && data.contains(settings.eventChar)) {
    services.DispatchSeparate([&] {
      if (events != nullptr)
        events->EventCharReceived();
    });
  }
}

}  // namespace kelvra::qt
