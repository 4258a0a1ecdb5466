#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "app/simulated_car.h"
#include "app/simulated_car_vehicle.h"
#include "common/number_text.h"
#include "power/curve_computation.h"
#include "power/vehicle_inputs.h"
#include "support/simulated_pull.h"
#include "support/temp_folder.h"

namespace kelvra::app {
namespace {

// A pull of the car read without jitter, computed with its vehicle: the road load of the vehicle
// and the car's physics agree, wheels and engine inertia included, so the curve lands on the
// car's own peak in every gear.
TEST(SimulatedCarVehicle, APullComputedWithItGivesTheCarsPeak) {
  SetDecimalSeparator(',');
  const simulator::CarDescription car = SimulatedCar();
  const CarFigures figures = FiguresOf(car);
  const vehicle::VehicleProfile profile = SimulatedCarVehicle(car, kSimulatedVehicleName);
  const testing::TempFolder folder("simulated-vehicle");
  const std::string path = folder.File("pull.txt");
  for (int gear : {2, 3, 4}) {
    {
      std::ofstream out(path, std::ios::binary);
      for (const std::string& line : testing::SimulatedPullLines(car, gear, 1500, 30, 0, 1))
        out << line << "\r\n";
    }
    const power::VehicleInputs inputs =
        power::SelectedVehicleInputs(profile, gear, 12, false, LocalizeDecimal("0,015"));
    power::PowerWorkspace workspace;
    const power::AddOutcome outcome =
        power::AddCurve(workspace, power::CurveRequest::FromRunFile(path), inputs.inputs);
    ASSERT_EQ(outcome.status, power::AddOutcome::Status::kAdded) << outcome.message;
    const double peak = workspace.curves.peaks.power10 * 0.1;
    EXPECT_NEAR(peak, figures.peakPowerCv, figures.peakPowerCv * 0.001) << "gear " << gear;
  }
}

TEST(SimulatedCarVehicle, FieldsAreTheCarsAndTheNameIsFree) {
  SetDecimalSeparator(',');
  const vehicle::VehicleProfile profile =
      SimulatedCarVehicle(SimulatedCar(), kSimulatedVehicleName);
  const auto text = [&](std::string_view field) {
    for (std::size_t i = 0; i < vehicle::kFieldCount; ++i) {
      if (vehicle::FieldName(i) == field)
        return profile.FieldText(i);
    }
    return std::string("?");
  };
  EXPECT_EQ(profile.Name(), "Voiture simulée");
  EXPECT_EQ(text("edMasse"), "1200");
  EXPECT_EQ(text("edSCX"), "0,66");
  EXPECT_EQ(text("edRv1"), "7,5");
  EXPECT_EQ(text("edRv6"), "38");
  EXPECT_EQ(text("edPT"), "12");
  // The car's wheels and engine turn: their weight and inertia are the vehicle's.
  EXPECT_EQ(text("edInertieR"), "17");
  EXPECT_EQ(text("edInertieT"), "0,15");
  EXPECT_EQ(text("edCyl"), "1400");
  EXPECT_EQ(text("edRTcyl"), "1400");
}

}  // namespace
}  // namespace kelvra::app
