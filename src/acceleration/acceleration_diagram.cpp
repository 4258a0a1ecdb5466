#include "acceleration/acceleration_diagram.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/errors.h"
#include "common/number_text.h"
#include "common/truncation.h"

namespace kelvra::acceleration {

namespace {

constexpr double kKmhToMs = 0.2777777777777778;
constexpr double kCvToKw = 0.7352941176470588;
constexpr double kTorqueToCv = 0.0001424298532972511;  // 1/7021, per tr/mn

double EnginePowerKw(ValueKind kind, double value, double rpm) {
  switch (kind) {
    case ValueKind::kPowerCv:
      return value * kCvToKw;
    case ValueKind::kPowerKw:
      return value;
    case ValueKind::kTorqueNm:
      return value * kTorqueToCv * rpm * kCvToKw;
  }
  return value;
}

// The mass the engine accelerates in a gear turning the engine at radPerMetre rad/s per m/s of
// road speed: the vehicle's, its four wheels' spin (uniform discs, 2 m_w) and the engine's own
// inertia seen through the gear, spun up before the transmission takes its share. At a constant
// engine speed (radPerMetre 0) the engine's inertia takes nothing.
double EffectiveMass(const DiagramInputs& in, double radPerMetre) {
  const vehicle::DerivedConstants& c = in.constants;
  return static_cast<double>(c.vehicleMass) + 2 * in.rotating.wheelMassKg +
         (1 - static_cast<double>(c.transmissionLoss)) * in.rotating.rotatingInertiaKgM2 *
             radPerMetre * radPerMetre;
}

// Engine rad/s per m/s of road speed in a gear of per1000 km/h at 1000 tr/mn.
double RadPerMetre(float per1000) {
  return per1000 == 0 ? 0 : 2 * std::numbers::pi / 60 * 1000 / (per1000 * kKmhToMs);
}

// Acceleration at road speed v (m/s) with wheel power w (W): what is left of the traction force
// once the aerodynamic drag and the rolling resistance are paid, over the effective mass.
float Acceleration(const DiagramInputs& in, double w, float v, double effectiveMass) {
  const vehicle::DerivedConstants& c = in.constants;
  if (effectiveMass == 0) {
    throw DivisionByZeroError(
        "Masse du véhicule nulle : tapez la masse à vide (kg) du véhicule, puis sélectionnez-le "
        "à nouveau.");
  }
  if (v == 0) {
    throw DivisionByZeroError(
        "Vitesse nulle : un rapport sans vitesse à 1000 tr/mn, ou un régime de 0 dans la courbe. "
        "Renseignez les vitesses des rapports et vérifiez la courbe.");
  }
  const double rolling = in.tyreFriction ? static_cast<double>(c.rollingFriction) * c.gravity : 0;
  const double vv = v;
  const double m = effectiveMass;
  return static_cast<float>(w / m / vv - vv * vv * c.airDensity * c.dragArea * 0.5 / m -
                            rolling * (c.vehicleMass / m));
}

// The best gear at each speed: each gear from the speed where the previous one was left up to its
// own shift speed; the top gear ends at the top speed.
Points Envelope(const AccelerationDiagram::Table& speed, const AccelerationDiagram::Table& accel,
                const std::array<float, kGears>& shift, int n, int gearCount) {
  Points out;
  double x0 = 0;
  int k = 0;
  int start = 0;
  while (k < gearCount) {
    bool switched = false;
    for (int i = start; i < n; ++i) {
      const double x = static_cast<double>(speed[i][k]) * 3.6;
      if (x < x0)
        continue;
      if (x < shift[k]) {
        out.push_back({x, accel[i][k]});
        if (i == n - 1)
          x0 = shift[k];
      } else {
        x0 = shift[k];
        ++k;
        switched = true;
        break;
      }
    }
    if (switched) {
      // The next gear's scan starts at its second row.
      start = 1;
    } else {
      ++k;
      start = 0;
    }
  }
  return out;
}

using Table = AccelerationDiagram::Table;

// The rows as numbers: engine speed (tr/mn) and the value the kind names.
struct EngineRows {
  std::vector<double> rpms;
  std::vector<double> values;
};

int CheckedRowCount(const DataRows& rows) {
  const std::size_t count = rows.speeds.size();
  if (count > kMaxDataRows)
    throw Error(kTooManyRowsMessage);
  if (rows.values.size() < count)
    throw Error(kMissingValuesMessage);
  return static_cast<int>(count);
}

// A row that does not convert is named: the lists hold a curve file's lines in order.
double RowNumber(const std::string& text, int i) {
  double value = 0;
  if (!TryParseReal(text, value))
    throw ConversionError("Ligne " + FormatInteger(i + 1) + " des données : '" + text +
                          "' n'est pas un nombre valide.");
  return value;
}

EngineRows ParseRows(const DataRows& rows, int n) {
  EngineRows engine{std::vector<double>(n), std::vector<double>(n)};
  for (int i = 0; i < n; ++i) {
    engine.rpms[i] = RowNumber(rows.speeds[i], i);
    engine.values[i] = RowNumber(rows.values[i], i);
  }
  return engine;
}

// The power at the wheels (W) on each row, once the transmission has taken its share.
std::vector<float> WheelPowers(const DiagramInputs& in, const EngineRows& engine) {
  const double loss = in.constants.transmissionLoss;
  std::vector<float> powers(engine.rpms.size());
  for (std::size_t i = 0; i < powers.size(); ++i)
    powers[i] = static_cast<float>(EnginePowerKw(in.kind, engine.values[i], engine.rpms[i]) * 1000 *
                                   (1 - loss));
  return powers;
}

float MaxWheelPower(const std::vector<float>& powers) {
  float top = 0;
  for (float w : powers) {
    if (w > top)
      top = w;
  }
  return top;
}

// Gear g's road speed and acceleration on every row, into its columns of the tables, and the
// points it draws: rows at the start of the list are not drawn while the gear cannot
// accelerate, and the drawn ones are in the chosen unit. Returns the first row drawn, n when
// none is.
int FillGear(const DiagramInputs& in, const EngineRows& engine,
             const std::vector<float>& wheelPower, float per1000, double unitFactor, int g,
             Table& speed, Table& accel, Points& drawn) {
  const int n = static_cast<int>(engine.rpms.size());
  const double mass = EffectiveMass(in, RadPerMetre(per1000));
  int firstDrawn = n;
  for (int i = 0; i < n; ++i) {
    const float v = static_cast<float>(engine.rpms[i] * 0.001 * per1000 * kKmhToMs);
    speed[i][g] = v;
    const float a = Acceleration(in, wheelPower[i], v, mass);
    accel[i][g] = a;
    if (firstDrawn == n && a <= 0)
      continue;
    if (firstDrawn == n)
      firstDrawn = i;
    accel[i][g] = static_cast<float>(a * unitFactor);
    drawn.push_back({v * 3.6, accel[i][g]});
  }
  return firstDrawn;
}

// What the gear above g pulls once it reaches road speed v: its acceleration one row past the
// first row where it does, 0 when that is its first or last row or none. Only this
// computation's rows are searched: older rows belong to other data.
float NextGearPull(const Table& speed, const Table& accel, int g, float v, int n) {
  int found = -1;
  for (int row = 0; row < n; ++row) {
    if (speed[row][g + 1] >= v) {
      found = row;
      break;
    }
  }
  return (found <= 0 || found >= n - 1) ? 0.0f : accel[found + 1][g + 1];
}

// Where to leave gear g (km/h), over its drawn rows: shift up where the gear above pulls harder;
// the top gear ends where it stops accelerating, its top speed. A later row where this no longer
// holds cancels the speed found; without one, the gear's last speed.
float ShiftSpeed(const Table& speed, const Table& accel, int g, int firstDrawn, int n,
                 bool topGear) {
  float shift = 0;
  for (int i = firstDrawn; i < n; ++i) {
    const float v = speed[i][g];
    const float shown = accel[i][g];
    bool leave = false;  // leaving the gear here pays
    bool stay = false;   // keeping it here pays
    if (topGear) {
      leave = shown < 0;
      stay = shown > 0;
    } else {
      const float next = NextGearPull(speed, accel, g, v, n);
      leave = next > shown;
      stay = next < shown;
    }
    if (shift == 0 && leave)
      shift = static_cast<float>(v * 3.6);
    else if (shift != 0 && stay)
      shift = 0;
  }
  if (shift == 0 && n > 0)
    shift = static_cast<float>(speed[n - 1][g] * 3.6);
  return shift;
}

// meDRes: each gear's highest acceleration, truncated to hundredths.
std::vector<std::string> MaxLines(const DiagramResult& r, const std::string& unit) {
  std::vector<std::string> lines;
  for (int g = 0; g < r.gearCount; ++g) {
    double top = r.gears[g].empty() ? 0 : r.gears[g].front().y;
    for (const form::ChartPoint& p : r.gears[g])
      top = std::max(top, p.y);
    lines.push_back(FormatInteger(g + 1) + "°: " +
                    FormatGeneral(static_cast<double>(TruncToInt64(top * 100)) * 0.01) + unit);
  }
  return lines;
}

// Where the car stops gaining speed: the first gear whose shift speed is at or beyond what the top
// gear can reach (an overdrive top gear), at the speed that gear itself reaches; otherwise the top
// gear at its top speed.
struct TopOut {
  int gear = 0;
  float speed = 0;  // km/h
};

TopOut FindTopOut(const DiagramResult& r) {
  if (r.gearCount < 1)
    return {};
  const int top = r.gearCount - 1;
  for (int g = 0; g < top; ++g) {
    if (r.shiftSpeed[g] < r.shiftSpeed[top])
      continue;
    // The gear's own end: where it can no longer accelerate, or its last row.
    double reached = r.gears[g].empty() ? r.shiftSpeed[g] : r.gears[g].back().x;
    for (const form::ChartPoint& p : r.gears[g]) {
      if (p.y < 0) {
        reached = p.x;
        break;
      }
    }
    return {g, static_cast<float>(std::min<double>(reached, r.shiftSpeed[g]))};
  }
  return {top, r.shiftSpeed[top]};
}

std::string GearName(int g) {
  static const char* const kNames[kGears] = {"1ère", "2nde", "3è", "4è", "5è", "6è"};
  return kNames[std::clamp(g, 0, kGears - 1)];
}

// meDpas: each shift speed with the engine speed it is reached at, then the top speed ("Vmax").
// A shift the car would only make beyond its top speed is none: the car tops out in that gear,
// and the longer gears above it are told with the speed they would reach.
std::vector<std::string> ShiftLines(const DiagramResult& r,
                                    const std::array<float, kGears>& per1000) {
  const auto speedText = [&](float kmh, int g) {
    return FormatInteger(TruncToInt64(kmh)) + "km/h (" +
           FormatInteger(TruncToInt64(static_cast<double>(kmh) / per1000[g] * 1000)) + "rpm)";
  };
  std::vector<std::string> lines;
  if (r.gearCount < 1)
    return lines;
  const TopOut topOut = FindTopOut(r);
  for (int g = 0; g < topOut.gear; ++g)
    lines.push_back(FormatInteger(g + 1) + "->" + FormatInteger(g + 2) + " : " +
                    speedText(r.shiftSpeed[g], g));
  if (topOut.gear == r.gearCount - 1) {
    lines.push_back("Vmax : " + speedText(topOut.speed, topOut.gear));
    return lines;
  }
  // Short enough for the memo's width: "Vmax 5è : 195km/h (6093rpm)", "6è : 192km/h au plus".
  lines.push_back("Vmax " + GearName(topOut.gear) + " : " + speedText(topOut.speed, topOut.gear));
  for (int g = topOut.gear + 1; g < r.gearCount; ++g)
    lines.push_back(GearName(g) + " : " + FormatInteger(TruncToInt64(r.shiftSpeed[g])) +
                    "km/h au plus");
  return lines;
}

// "Opti": what the highest wheel power would give at each hundredth of the top speed from the
// low speed up, in a gear that always kept the engine at its peak (so its inertia takes nothing).
Points OptimumCurve(const DiagramInputs& in, float topSpeed, float maxWheelPower,
                    double unitFactor) {
  Points out;
  const double low = ParseIntegerOr(in.optiLowSpeed, 36) / 3.6;
  for (int j = 0; j < 100; ++j) {
    const float v = static_cast<float>(j * static_cast<double>(topSpeed) * 0.01 * kKmhToMs);
    if (low > v)
      continue;
    const float a = Acceleration(in, maxWheelPower, v, EffectiveMass(in, 0));
    out.push_back({v * 3.6, a * unitFactor});
  }
  return out;
}

}  // namespace

int GearCount(const std::array<std::string, kGears>& gearSpeedTexts) {
  for (int g = 0; g < kGears; ++g) {
    if (gearSpeedTexts[g] == "0")
      return g;
  }
  return kGears;
}

DiagramResult AccelerationDiagram::Compute(const DiagramInputs& in) {
  const int n = CheckedRowCount(in.rows);
  const EngineRows engine = ParseRows(in.rows, n);
  const std::vector<float> wheelPower = WheelPowers(in, engine);
  const double unitFactor = in.kmhPerSecond ? 3.6 : 1.0;

  // Work on copies: an error leaves the tables of the previous computation whole.
  auto speed = std::make_unique<Table>(*speed_);
  auto accel = std::make_unique<Table>(*accel_);
  std::array<float, kGears> per1000 = gearSpeedPer1000_;

  DiagramResult r;
  const int gearCount = GearCount(in.gearSpeedTexts);
  r.gearCount = gearCount;
  if (gearCount > 0)
    r.maxWheelPower = MaxWheelPower(wheelPower);
  // From the top gear down: where to leave a gear depends on the gear above it.
  for (int g = gearCount - 1; g >= 0; --g) {
    per1000[g] = static_cast<float>(ParseReal(in.gearSpeedTexts[g]));
    const int firstDrawn =
        FillGear(in, engine, wheelPower, per1000[g], unitFactor, g, *speed, *accel, r.gears[g]);
    r.shiftSpeed[g] = ShiftSpeed(*speed, *accel, g, firstDrawn, n, g == gearCount - 1);
  }
  if (gearCount > 0)
    r.topSpeed = FindTopOut(r).speed;

  if (in.envelope)
    r.envelope = Envelope(*speed, *accel, r.shiftSpeed, n, gearCount);
  if (n == 0) {
    r.maxLines.push_back(kNoDataLine);
    r.shiftLines.push_back(kNoDataLine);
  } else {
    r.maxLines = MaxLines(r, in.kmhPerSecond ? " km/h/s" : "m/s²");
    r.shiftLines = ShiftLines(r, per1000);
  }
  if (in.opti && gearCount > 0)
    r.opti = OptimumCurve(in, r.topSpeed, r.maxWheelPower, unitFactor);

  speed_ = std::move(speed);
  accel_ = std::move(accel);
  gearSpeedPer1000_ = per1000;
  return r;
}

}  // namespace kelvra::acceleration
