#include "qt/qt_serial_port.h"

#include <QDir>
#include <QSerialPortInfo>
#include <algorithm>

#include "common/errors.h"
#include "link/tcp_address.h"
#include "qt/received_bytes.h"

namespace kelvra::qt {

namespace {

// Qt's texts are the system's, in English ("No such file or directory", "Inappropriate ioctl for
// device", "Permission error while locking the device"): the user reads why in French, and what
// to do.
std::string SerialErrorText(QSerialPort::SerialPortError error, const std::string& name) {
  switch (error) {
    case QSerialPort::DeviceNotFoundError:
      return name + " n'existe pas : branchez l'adaptateur ou choisissez un autre port.";
    case QSerialPort::PermissionError:
      return "accès refusé à " + name +
             " : il est utilisé par un autre programme, ou vous n'avez pas le droit d'ouvrir les "
             "ports série (groupe dialout). Fermez l'autre programme ou demandez ce droit.";
    case QSerialPort::OpenError:
      return name + " est déjà ouvert.";
    case QSerialPort::UnsupportedOperationError:
      return name + " n'est pas un port série : choisissez le port de l'adaptateur OBD.";
    case QSerialPort::ResourceError:
      return "l'adaptateur de " + name +
             " a été débranché ou ne répond plus : rebranchez-le, puis reconnectez-vous.";
    case QSerialPort::ReadError:
      return "erreur de lecture sur " + name + " : vérifiez l'adaptateur, puis reconnectez-vous.";
    case QSerialPort::WriteError:
      return "erreur d'écriture sur " + name + " : vérifiez l'adaptateur, puis reconnectez-vous.";
    case QSerialPort::TimeoutError:
      return name + " ne répond pas : vérifiez l'adaptateur.";
    default:
      return "erreur du port " + name +
             " (ce n'est peut-être pas un port série) : vérifiez l'adaptateur et le nom du port.";
  }
}

}  // namespace

QtSerialPort::QtSerialPort(form::Services& services) : services_(services) {
  QObject::connect(&port_, &QSerialPort::readyRead, [this] { BytesArrived(); });
  QObject::connect(&port_, &QSerialPort::errorOccurred,
                   [this](QSerialPort::SerialPortError error) { ErrorOccurred(error); });
}

QtSerialPort::~QtSerialPort() {
  events_ = nullptr;
  port_.close();
}

void QtSerialPort::Open(const link::PortSettings& settings) {
  if (IsOpen())
    return;
  if (link::IsTcpPortName(settings.name)) {
    tcp_.Open(settings);
    return;
  }
  settings_ = settings;
  port_.setPortName(QString::fromStdString(settings.name));
  port_.setBaudRate(settings.baudRate);
  port_.setDataBits(QSerialPort::Data8);
  port_.setParity(QSerialPort::NoParity);
  port_.setStopBits(QSerialPort::OneStop);
  port_.setFlowControl(QSerialPort::NoFlowControl);
  reporting_ = false;
  if (!port_.open(QIODevice::ReadWrite)) {
    const std::string why = SerialErrorText(port_.error(), settings.name);
    port_.clearError();
    throw Error("Impossible d'ouvrir le port " + settings.name + " : " + why);
  }
  // Pseudo-terminals and some adapters have no modem lines: a refusal here is no line error.
  port_.setDataTerminalReady(false);
  port_.setRequestToSend(false);
  // What waited on the line was sent to an earlier session.
  port_.clear(QSerialPort::Input);
  port_.clearError();
  reporting_ = true;
  if (events_ != nullptr)
    events_->PortOpened();
}

void QtSerialPort::Close() {
  tcp_.Close();
  if (!port_.isOpen())
    return;
  reporting_ = false;
  port_.close();
  if (events_ != nullptr)
    events_->PortClosed();
}

void QtSerialPort::Write(std::string_view bytes) {
  if (tcp_.IsOpen()) {
    tcp_.Write(bytes);
    return;
  }
  if (!port_.isOpen() || bytes.empty())
    return;
  port_.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

void QtSerialPort::DiscardInput() {
  tcp_.DiscardInput();
  if (port_.isOpen())
    port_.clear(QSerialPort::Input);  // the driver's queue and what Qt has buffered
}

void QtSerialPort::BytesArrived() {
  // Stamped as soon as the component says data arrived, before anything else runs.
  const double arrival = services_.clock.MonotonicSeconds();
  const QByteArray data = port_.readAll();
  if (data.isEmpty() || events_ == nullptr)
    return;
  DeliverReceivedBytes(services_, events_, settings_, data, arrival);
}

namespace {

// Errors after which the device cannot be used any more: a line that hung up (EIO, ENXIO), a
// device unplugged, a descriptor the driver no longer accepts ("Inappropriate ioctl for device").
// Left open, such a port reports the same error again at every turn of the event loop.
bool DeviceGone(QSerialPort::SerialPortError error) {
  switch (error) {
    case QSerialPort::ResourceError:
    case QSerialPort::DeviceNotFoundError:
    case QSerialPort::PermissionError:
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
    case QSerialPort::UnsupportedOperationError:
    case QSerialPort::UnknownError:
      return true;
    default:
      return false;
  }
}

}  // namespace

void QtSerialPort::ErrorOccurred(QSerialPort::SerialPortError error) {
  if (error == QSerialPort::NoError || !reporting_)
    return;
  const std::string why = SerialErrorText(error, settings_.name);
  const bool gone = DeviceGone(error);
  // Reported once: a port that is being closed says nothing more.
  if (gone)
    reporting_ = false;
  port_.clearError();
  services_.DispatchSeparate([&] {
    if (events_ != nullptr)
      events_->PortError(why);
  });
  if (gone)
    services_.DispatchSeparate([&] { Close(); });
}

std::vector<std::string> ListSerialPorts() {
  std::vector<std::string> ports;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    ports.push_back(info.systemLocation().toStdString());
  }
  // Bluetooth serial links are not always enumerated.
  for (const QString& name :
       QDir(QStringLiteral("/dev")).entryList({QStringLiteral("rfcomm*")}, QDir::System)) {
    ports.push_back(("/dev/" + name).toStdString());
  }
  std::sort(ports.begin(), ports.end());
  ports.erase(std::unique(ports.begin(), ports.end()), ports.end());
  return ports;
}

}  // namespace kelvra::qt
