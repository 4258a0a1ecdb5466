#pragma once

#include <QByteArray>

#include "form/services.h"
#include "link/serial_port.h"

namespace kelvra::qt {

// Hands the bytes a port has read to the link: the bytes with their arrival stamp, then the event
// character if they hold it, each on its own turn as the serial component reports them. events is
// read again at each turn, since the one before may have closed the port.
void DeliverReceivedBytes(form::Services& services, link::PortEvents* const& events,
                          const link::PortSettings& settings, const QByteArray& data,
                          double arrival);

}  // namespace kelvra::qt
