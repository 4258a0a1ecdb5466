/*
 * Assembles a separate diagnostics window over a LinkCore. It creates the window, an edGPatm edit
 * and a one-second timer, then the panel's controls (handed that edit so none is created twice),
 * the vehicle fields and a two-series chart, and finally the LiveDiagnostics and the
 * DiagnosticsScreen joining them. The initialisers pass later members references to earlier ones.
 * The station writes barometric readings from the link handler into edGPatm and enables the
 * visualisation button only while online.
 */
#include "screens/diagnostics_station.h"

#include "common/number_text.h"

namespace kelvra::screens {

namespace {

// Each pair shares a group name, so only one of its two buttons is checked; the defaults are
// petrol, air-flow meter present and CLV. Only one button of each pair is kept: the unchecked
// rbRTdiesel for fuel, but the checked one for maf and clv. The settings read the kept button's
// Checked() as diesel, air flow and CLV.
VehicleRtControls AddVehicleRtControls(form::Window& w) {
  return VehicleRtControls{
      [&]() -> form::RadioButton& {
        w.Add<form::RadioButton>("rbRTess", nullptr, "Moteur Essence", true, "fuel");
        return w.Add<form::RadioButton>("rbRTdiesel", nullptr, "Moteur Diesel", false, "fuel");
      }(),
      [&]() -> form::RadioButton& {
        auto& present =
            w.Add<form::RadioButton>("rbRTMAF", nullptr, "Présence débitmètre", true, "maf");
        w.Add<form::RadioButton>("rbRTnoMAF", nullptr, "Absence débitmètre", false, "maf");
        return present;
      }(),
      [&]() -> form::RadioButton& {
        auto& clv =
            w.Add<form::RadioButton>("rbRTCLV", nullptr, "Charge calculée (CLV)", true, "clv");
        w.Add<form::RadioButton>("rbRTATP", nullptr, "Position absolue du papillon (ATP)", false,
                                 "clv");
        return clv;
      }(),
      w.Add<form::Edit>("edRTsto", nullptr, "16"),
      w.Add<form::Edit>("edRTrhoD", nullptr, "900"),
      w.Add<form::Edit>("edRTmolD", nullptr, "150"),
      w.Add<form::Edit>("edRTrhoE", nullptr, "700"),
      w.Add<form::Edit>("edRTrempl", nullptr, "90"),
      w.Add<form::Edit>("edRTmolE", nullptr, "120"),
      w.Add<form::Edit>("edCyl", nullptr, "1000")};
}

// AttachChart takes series 0 as RPM and series 1 as mBar, so the order in which they are added
// here matters.
form::Chart& AddLiveChart(form::Window& w) {
  auto& chart = w.Add<form::Chart>("Chart1");
  chart.AddSeries("RPM", form::kRed).SetAxis(form::AxisSide::Left);
  chart.AddSeries("mBar", form::kGreen).SetAxis(form::AxisSide::Right);
  return chart;
}

}  // namespace

DiagnosticsStation::DiagnosticsStation(link::LinkCore& station)
    : window(station.services, "Form1", "Kelvra", 855, 538),
      atmosphere(window.Add<form::Edit>("edGPatm", nullptr, "1013")),
      accTimer(window.Add<form::Timer>("accTimer", nullptr, 1000)),
      panel(window, nullptr, &atmosphere),
      vehicle(AddVehicleRtControls(window)),
      chart(AddLiveChart(window)),
      live(station.engine, station.handler, accTimer, station.services),
      screen(live, panel.display, panel.modes, panel.performance, vehicle),
      station_(station),
      online_(station.engine) {
  live.AttachChart(diagnostics::LiveChartSeries{chart.Series(0), chart.Series(1)}, nullptr);
  panel.FillFromPidTable();
  // The visualisation button only online, as on the main window.
  panel.display.visualise.SetEnabled(station.state.online);
  online_.onStatus = [this](link::LinkStatus status) {
    if (status != link::LinkStatus::Connecting)
      panel.display.visualise.SetEnabled(status == link::LinkStatus::Online);
  };
  // This replaces the handler's callback and captures this, which is why the destructor sets it
  // back to null.
  station.handler.onAtmosphericPressure = [this](int mbar) {
    atmosphere.SetText(FormatInteger(mbar));
  };
}

DiagnosticsStation::~DiagnosticsStation() {
  station_.handler.onAtmosphericPressure = nullptr;
}

}  // namespace kelvra::screens
