#include "vehicle/vehicle.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"
#include "common/number_text.h"
#include "common/windows1252.h"
#include "file_bytes.h"
#include "support/temp_folder.h"
#include "vehicle/derived_constants.h"
#include "vehicle/vehicle_store.h"

namespace kelvra::vehicle {
namespace {

using test::ReadBytes;
using test::WriteBytes;

// A store as the program writes it, in Windows-1252: every key of "Mégane" in table order, a text
// the user typed with a point, a consumption field that is no number, a key of another program,
// a stored curve, and a vehicle after it.
const std::string kStore = Utf8ToCp1252(
    "[liste]\r\nMégane=Mégane\r\nTwingo=Twingo\r\n"
    "[Mégane]\r\ncouple conique=4,2\r\n1e=3.73\r\n2e=2,05\r\n3e=0\r\n4e=0\r\n5e=0\r\n6e=0\r\n"
    "v1e=7,25\r\nv2e=0\r\nv3e=19\r\nv4e=0\r\nv5e=0\r\nv6e=0\r\njante=15\r\naspect=55\r\n"
    "largeur=195\r\nPT=12,5\r\ninertieR=16\r\ninertieT=0,18\r\nSCX=0,61\r\naltitude=1013\r\n"
    "t°=12\r\nhumidite=40\r\nmasse=1050\r\nmasseeqpt=80\r\ncylindree=1598\r\nnbcyl=4\r\n"
    "maxrich=16\r\nrhodiesel=900\r\nrhoess=700\r\ntxrempl=90\r\nmolD=150\r\nmolE=cent vingt\r\n"
    "diesel=1\r\nmaf=0\r\nclv=1\r\ncommentaire=réglée à l'atelier\r\nnbcoeff=2\r\nr0=1500\r\n"
    "rfin=6500\r\ncoeff0=12,5\r\ncoeff1=-0,000125\r\n"
    "[Twingo]\r\nmasse=820\r\n");

class VehicleTest : public ::testing::Test {
 protected:
  VehicleTest() {
    SetDecimalSeparator(',');
    WriteBytes(store.Path(), kStore);
  }
  ~VehicleTest() override { ResetDecimalSeparator(); }

  testing::TempProgramFolder folder;
  VehicleStore store;
};

TEST_F(VehicleTest, EveryNumberIsReadOnceWithItsUnit) {
  const Vehicle v = store.ReadVehicle("Mégane");
  EXPECT_EQ(v.name, "Mégane");
  EXPECT_EQ(v.finalDriveRatio.Value(), 4.2);
  EXPECT_EQ(v.gearRatios[0].Value(), 3.73);
  EXPECT_TRUE(v.gearRatios[2].Unknown());
  EXPECT_EQ(v.kmhPer1000Rpm[0].Value(), 7.25);
  EXPECT_TRUE(v.kmhPer1000Rpm[1].Unknown());
  EXPECT_EQ(v.tyre.rimInches, 15);
  EXPECT_EQ(v.tyre.aspectPercent, 55);
  EXPECT_EQ(v.tyre.widthMm, 195);
  EXPECT_NEAR(v.tyre.CircumferenceM(), (15 * 2.54 + 2 * 0.55 * 19.5) * 3.14159265358979 / 100,
              1e-12);
  EXPECT_EQ(v.transmissionLossPercent.Value(), 12.5);
  EXPECT_EQ(v.wheelMassKg.Value(), 16);
  EXPECT_EQ(v.rotatingInertiaKgM2.Value(), 0.18);
  EXPECT_EQ(v.dragAreaM2.Value(), 0.61);
  EXPECT_EQ(v.pressureMbar.Value(), 1013);
  EXPECT_EQ(v.temperatureC.Value(), 12);
  EXPECT_EQ(v.vapourPressureMbar.Value(), 40);
  EXPECT_EQ(v.massKg.Value(), 1050);
  EXPECT_EQ(v.extraMassKg.Value(), 80);
  EXPECT_EQ(v.displacementCm3.Value(), 1598);
  EXPECT_EQ(v.cylinderCount.Value(), 4);
  EXPECT_TRUE(v.diesel);
  EXPECT_FALSE(v.airFlowMeter);
  EXPECT_TRUE(v.calculatedLoad);
  // An absent key keeps the start-up text, as a click in the window does.
  const Vehicle twingo = store.ReadVehicle("Twingo");
  EXPECT_EQ(twingo.massKg.Value(), 820);
  EXPECT_EQ(twingo.dragAreaM2.Text(), "0,63");
}

// A field that is no number is kept with its text; it fails where a computation needs it, with a
// message naming the field and the text, and the other fields serve meanwhile.
TEST_F(VehicleTest, EachFieldThatIsNotANumberIsReportedByItsName) {
  struct BadField {
    std::string_view key, text, message;  // the message's start
  };
  const BadField cases[] = {
      {"masse", "lourd", "Masse à vide (kg) : « lourd » n'est pas un nombre valide"},
      {"SCX", "", "SCx (m²) : «  » n'est pas un nombre valide"},
      {"v3e", "19 km/h", "Vitesse à 1000tr en troisième (km/h) : « 19 km/h » n'est pas un nombre"},
      {"inertieT", "0,18,2", "Moment d'inertie transmission+moteur (kg.m²) : « 0,18,2 » n'est pas"},
  };
  std::string bytes = Cp1252ToUtf8(kStore);
  for (const BadField& c : cases) {
    const std::string line = "\r\n" + std::string(c.key) + "=";
    const std::size_t at = bytes.find(line) + line.size();
    bytes.replace(at, bytes.find('\r', at) - at, std::string(c.text));
  }
  WriteBytes(store.Path(), Utf8ToCp1252(bytes));

  const Vehicle v = store.ReadVehicle("Mégane");
  const std::vector<FieldError> errors = v.Errors();
  // In file order, the consumption field that was already no number among them.
  ASSERT_EQ(errors.size(), 5u);
  const std::size_t order[] = {2, 3, 1, 0};  // v3e, inertieT, SCX, masse
  for (std::size_t i = 0; i < 4; ++i) {
    const BadField& c = cases[order[i]];
    EXPECT_EQ(errors[i].text, c.text);
    EXPECT_TRUE(errors[i].message.starts_with(c.message)) << errors[i].message;
    EXPECT_EQ(kTextKeys[errors[i].field].key, c.key);
  }
  EXPECT_EQ(errors[4].message,
            "Masse molaire Essence (g/mol) : " + NotANumberMessage("cent vingt"));

  try {
    v.massKg.Value();
    FAIL() << "no error";
  } catch (const ConversionError& error) {
    EXPECT_EQ(std::string(error.what()), errors[3].message);
  }
  EXPECT_EQ(v.pressureMbar.Value(), 1013);
  // The constants stop at the first field they need that is no number.
  DerivedConstants constants;
  EXPECT_THROW(ComputeDerivedConstants(v, "0,015", constants), ConversionError);
  EXPECT_EQ(constants.dragArea, 0.63f);
}

// The texts stay the source of truth: a vehicle read and saved unchanged leaves every byte of the
// file as it was, its point, its key of another program and its curve included.
TEST_F(VehicleTest, ReadAndSavedUnchangedTheFileKeepsItsBytes) {
  const Vehicle v = store.ReadVehicle("Mégane");
  ASSERT_TRUE(store.SaveVehicle(v).done);
  EXPECT_EQ(ReadBytes(store.Path()), kStore);
  ASSERT_TRUE(store.SaveVehicle(v, store.ReadStoredCurve("Mégane")).done);
  EXPECT_EQ(ReadBytes(store.Path()), kStore);
}

}  // namespace
}  // namespace kelvra::vehicle
