/*
 * Reads and writes a torque curve within one section of an INI file: a coefficient count, the
 * engine-speed range, the coefficients by index and, when present, the correction they were
 * computed with. ReadCurve turns a missing or out-of-range count into no curve and fills missing
 * values with defaults. WriteCurve writes its numbers through CoefficientText so they read back as
 * the same doubles.
 */
#include "vehicle/stored_curve.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

#include "common/number_text.h"
#include "common/truncation.h"
#include "vehicle/vehicle_keys.h"

namespace kelvra::vehicle {

namespace {

constexpr std::int32_t kNoCurve = -1;
constexpr std::int32_t kDefaultStart = 0;
constexpr std::int32_t kDefaultEnd = 32000;
// 17 significant digits always read back as the same double; 15 is the shortest form tried.
constexpr int kGeneralDigits = 15;
constexpr int kExactDigits = 17;

std::string CoefficientKey(std::size_t index) {
  return std::string(kCoefficientPrefix) + std::to_string(index);
}

}  // namespace

StoredCurve StoredCurve::FromRange(std::vector<double> coefficients, double startRpm,
                                   double endRpm) {
  // Kept inside the 32 bits the file's integers have.
  return StoredCurve{std::move(coefficients), TruncateTo<std::int32_t>(startRpm),
                     TruncateTo<std::int32_t>(endRpm)};
}

// 15 digits when they give back the very coefficient, else 16 or 17: a curve of 20 coefficients
// read back from 15 digits differs from the computed one by several N.m, while a coefficient like
// 12,5 keeps the text it always had.
std::string CoefficientText(double value) {
  // Tries 15 then 16 digits and returns the first that reads back equal. 12.5 stops at 15, while
  // 0.30000000000000004 reads as 0.3 at both and takes the 17-digit form. A NaN never compares
  // equal, so it also ends at 17.
  for (int digits = kGeneralDigits; digits < kExactDigits; ++digits) {
    std::string text = FormatGeneral(value, digits);
    double readBack = 0.0;
    if (TryParseReal(text, readBack) && readBack == value)
      return text;
  }
  return FormatGeneral(value, kExactDigits);
}

std::optional<StoredCurve> ReadCurve(const IniFile& file, std::string_view section,
                                     const StateTrace& trace) {
  const std::int32_t count = file.ReadInteger(section, kCountKey, kNoCurve);
  // A missing key gives the default -1, as does a stored -1; both mean no curve without a trace
  // line.
  if (count == kNoCurve)
    return std::nullopt;
  if (count < 0 || count > StoredCurve::kMaxCoefficients) {
    // The trace is optional, and an empty one is skipped.
    if (trace) {
      trace("Courbe de « " + std::string(section) + " » ignorée : " + std::to_string(count) +
            " coefficients (au plus " + std::to_string(StoredCurve::kMaxCoefficients) + ")");
    }
    return std::nullopt;
  }
  StoredCurve curve;
  curve.coefficients.reserve(static_cast<std::size_t>(count));
  for (std::size_t index = 0; index < static_cast<std::size_t>(count); ++index)
    curve.coefficients.push_back(file.ReadFloat(section, CoefficientKey(index), 0.0));
  // The defaults 0 and 32000 match StoredCurve's own, so a section without range keys reads as the
  // default range.
  curve.startRpm = file.ReadInteger(section, kStartKey, kDefaultStart);
  curve.endRpm = file.ReadInteger(section, kEndKey, kDefaultEnd);
  // Only the name key decides whether a correction exists; its weather values default to 0 when
  // missing.
  if (file.ValueExists(section, kCorrectionKey)) {
    curve.correction = StoredCorrection{file.ReadString(section, kCorrectionKey, ""),
                                        file.ReadFloat(section, kCorrectionTemperatureKey, 0.0),
                                        file.ReadFloat(section, kCorrectionPressureKey, 0.0),
                                        file.ReadFloat(section, kCorrectionVapourKey, 0.0)};
  }
  return curve;
}

void WriteCurve(IniFile& file, std::string_view section, const StoredCurve& curve) {
  // Checked before the first write, so a curve that is too long leaves the section untouched.
  if (curve.coefficients.size() > static_cast<std::size_t>(StoredCurve::kMaxCoefficients))
    throw std::invalid_argument("a stored curve has at most 20 coefficients");
  IniFile::Batch batch(file);
  file.WriteInteger(section, kCountKey, static_cast<std::int32_t>(curve.coefficients.size()));
  file.WriteInteger(section, kStartKey, curve.startRpm);
  file.WriteInteger(section, kEndKey, curve.endRpm);
  // Only keys below the new count are written. ReadCurve reads no further than the count, so any
  // higher index is ignored on reading.
  for (std::size_t index = 0; index < curve.coefficients.size(); ++index) {
    file.WriteString(section, CoefficientKey(index), CoefficientText(curve.coefficients[index]));
  }
  if (curve.correction) {
    file.WriteString(section, kCorrectionKey, curve.correction->standard);
    file.WriteString(section, kCorrectionTemperatureKey,
                     CoefficientText(curve.correction->temperatureC));
    file.WriteString(section, kCorrectionPressureKey,
                     CoefficientText(curve.correction->pressureHpa));
    file.WriteString(section, kCorrectionVapourKey,
                     CoefficientText(curve.correction->vapourPressureHpa));
  } else {
    // The keys of an earlier curve would pass for this one's.
    for (std::string_view key : {kCorrectionKey, kCorrectionTemperatureKey, kCorrectionPressureKey,
                                 kCorrectionVapourKey}) {
      // Only the keys that are present are deleted.
      if (file.ValueExists(section, key))
        file.DeleteKey(section, key);
    }
  }
}

}  // namespace kelvra::vehicle
