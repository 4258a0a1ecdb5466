#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "acceleration/acceleration_diagram.h"
#include "acceleration/data_source.h"
#include "app/simulated_car.h"
#include "app/simulated_car_vehicle.h"
#include "common/number_text.h"
#include "common/program_folder.h"
#include "power/curve_computation.h"
#include "power/vehicle_inputs.h"
#include "simulator/vehicle_model.h"
#include "support/simulated_pull.h"
#include "support/temp_folder.h"
#include "vehicle/derived_constants.h"
#include "vehicle/vehicle_keys.h"
#include "vehicle/vehicle_store.h"

namespace kelvra::app {
namespace {

// The simulated car's own acceleration (m/s²) at full throttle in a gear at an engine speed: the
// speed it gains over its first 20 ms from there.
double ModelAcceleration(const simulator::CarDescription& car, int gear, double rpm) {
  simulator::VehicleModel model(car);
  model.StartPull(gear, rpm);
  const double before = model.SpeedKmh();
  model.Advance(0.02);
  return (model.SpeedKmh() - before) / 3.6 / 0.02;
}

// The curve of a pull in third, kept with the simulated car's vehicle in a real vehicules.ini and
// read back, then the diagram's accelerations from it: the engine's inertia, hundreds of
// kilograms at the wheels in first, and the wheels' spin slow the car as they slow the model.
TEST(SimulatedCarAcceleration, TheDiagramOfItsStoredCurveIsTheCarsOwn) {
  SetDecimalSeparator(',');
  const testing::TempFolder folder("simulated-acceleration");
  SetProgramFolder(folder.Path());
  const simulator::CarDescription car = SimulatedCar();
  const vehicle::VehicleProfile profile = SimulatedCarVehicle(car, kSimulatedVehicleName);

  const std::string run = folder.File("pull.txt");
  {
    std::ofstream out(run, std::ios::binary);
    for (const std::string& line : testing::SimulatedPullLines(car, 3, 1500, 20, 0, 1))
      out << line << "\r\n";
  }
  power::PowerWorkspace pulled;
  const power::PowerInputs inputs =
      power::SelectedVehicleInputs(profile, 3, 12, false, LocalizeDecimal("0,015")).inputs;
  ASSERT_EQ(power::AddCurve(pulled, power::CurveRequest::FromRunFile(run), inputs).status,
            power::AddOutcome::Status::kAdded);
  vehicle::VehicleStore store;
  ASSERT_TRUE(store.SaveVehicle(profile).done);
  store.WriteStoredCurve(kSimulatedVehicleName, *power::NewestStoredCurve(pulled.curves));

  power::PowerWorkspace shown;
  ASSERT_EQ(power::AddCurve(shown,
                            power::CurveRequest::FromVehicle(
                                vehicle::VehicleStore().ReadStoredCurve(kSimulatedVehicleName)),
                            inputs)
                .status,
            power::AddOutcome::Status::kAdded);

  acceleration::DiagramInputs in;
  in.rows = acceleration::RowsFromCurve(shown.curves);
  vehicle::ComputeDerivedConstants(profile, LocalizeDecimal("0,015"), in.constants);
  for (std::size_t g = 0; g < in.gearSpeedTexts.size(); ++g)
    in.gearSpeedTexts[g] = profile.FieldText(vehicle::kFirstSpeedField + g);
  in.rotating = {ParseReal(profile.FieldText(vehicle::kWheelMassField)),
                 ParseReal(profile.FieldText(vehicle::kRotatingInertiaField))};
  acceleration::AccelerationDiagram diagram;
  diagram.Compute(in);

  const auto row = [&](int rpm) {
    for (std::size_t i = 0; i < in.rows.speeds.size(); ++i) {
      if (in.rows.speeds[i] == FormatInteger(rpm))
        return static_cast<int>(i);
    }
    ADD_FAILURE() << "no row at " << rpm;
    return 0;
  };
  const struct {
    int gear;
    int rpm;
  } cases[] = {{1, 2000}, {1, 3500}, {1, 5000}, {3, 2000}, {3, 3500},
               {3, 5000}, {5, 2000}, {5, 3500}, {5, 5000}};
  for (const auto& c : cases) {
    const double expected = ModelAcceleration(car, c.gear, c.rpm);
    const double computed = diagram.GearAccelTable()[row(c.rpm)][c.gear - 1];
    std::printf("rapport %d, %d tr/mn : diagramme %.4f m/s², voiture %.4f m/s² (%+.2f %%)\n",
                c.gear, c.rpm, computed, expected, 100 * (computed / expected - 1));
    EXPECT_NEAR(computed, expected, std::abs(expected) * 0.02)
        << "gear " << c.gear << " at " << c.rpm << " tr/mn ("
        << c.rpm * car.gearSpeedsPer1000[c.gear - 1] / 1000 << " km/h)";
  }
  SetProgramFolder("");
}

}  // namespace
}  // namespace kelvra::app
