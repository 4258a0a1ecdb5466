/*
 * Turns "seconds;km/h" text lines into coast-down readings and refuses any set that cannot be a
 * coast in neutral. ReadCoastRunFile gets the file's lines and their file line numbers from the
 * run text loader and passes them to ReadCoastRun. ReadCoastRun parses every line first and only
 * then hands the whole list to CheckCoastRun, so a malformed line is reported before any problem
 * of order or speed. Each refusal is a CoastRefused whose French message names the file line
 * through LineOf.
 */
#include "roadload/coast_run.h"

#include <algorithm>
#include <cmath>

#include "common/number_text.h"
#include "power/run_text_loader.h"

namespace kelvra::roadload {

namespace {

// A 1 km/h reading flickers by one step around a speed; more than this above the lowest speed
// seen so far is the car speeding up (engine engaged, a downhill stretch, another log's noise).
constexpr double kRiseToleranceKmh = 2;

std::size_t LineOf(std::span<const std::size_t> lineNumbers, std::size_t index) {
  return index < lineNumbers.size() ? lineNumbers[index] : index + 1;
}

// Rounds to three decimals before formatting, so a message shows 12.3456 as 12.346.
std::string Number(double value) {
  return FormatGeneral(std::round(value * 1000) / 1000);
}

}  // namespace

std::vector<CoastSample> ReadCoastRun(const std::vector<std::string>& lines,
                                      std::span<const std::size_t> lineNumbers) {
  std::vector<CoastSample> samples;
  samples.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // Only the first ';' splits the line; everything after it is read as the speed.
    const std::size_t separator = line.find(';');
    CoastSample sample;
    // A missing separator, a non-finite value or a speed outside 0–500 km/h refuses the whole run
    // rather than skipping the line.
    if (separator == std::string::npos ||
        !TryParseReal(line.substr(0, separator), sample.seconds) ||
        !TryParseReal(line.substr(separator + 1), sample.kmh) || !std::isfinite(sample.seconds) ||
        !std::isfinite(sample.kmh) || sample.kmh < 0 || sample.kmh > 500) {
      throw CoastRefused("Ligne " + std::to_string(LineOf(lineNumbers, i)) + " : « " + line +
                         " » n'est pas une ligne « temps;vitesse » (secondes et km/h).");
    }
    samples.push_back(sample);
  }
  CheckCoastRun(samples, lineNumbers);
  return samples;
}

std::vector<CoastSample> ReadCoastRunFile(const std::string& path) {
  const std::optional<power::RunFileText> file = power::ReadRunFileText(path);
  if (!file)
    throw CoastRefused("Fichier de décélération illisible : " + path);
  return ReadCoastRun(file->lines, file->lineNumbers);
}

void CheckCoastRun(std::span<const CoastSample> samples, std::span<const std::size_t> lineNumbers) {
  // An empty list lands here too, with the same message.
  if (samples.size() < 2) {
    throw CoastRefused(
        "Un seul relevé de vitesse : une décélération en roue libre en demande des centaines "
        "(de 110–130 km/h jusqu'à 15 km/h).");
  }
  // lowest is the running minimum, not the previous reading: with the tolerance of 2, readings
  // 100, 99, 101 pass (101 ≤ 99 + 2), but 100, 98, 101 throw (101 > 98 + 2).
  double lowest = samples.front().kmh;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    // Written as a negated comparison so that equal times and a NaN time are both refused.
    if (!(samples[i].seconds > samples[i - 1].seconds)) {
      throw CoastRefused("Ligne " + std::to_string(LineOf(lineNumbers, i)) + " : le temps (" +
                         Number(samples[i].seconds) + " s) ne croît pas après " +
                         Number(samples[i - 1].seconds) +
                         " s ; les relevés doivent être dans l'ordre de leur arrivée.");
    }
    if (samples[i].kmh > lowest + kRiseToleranceKmh) {
      throw CoastRefused("Ligne " + std::to_string(LineOf(lineNumbers, i)) +
                         " : la vitesse remonte (" + Number(samples[i].kmh) + " km/h après " +
                         Number(lowest) +
                         " km/h) : ce n'est pas une décélération en roue libre, point mort "
                         "engagé et pieds levés.");
    }
    lowest = std::min(lowest, samples[i].kmh);
  }
  // Only the first and last readings count: 120 km/h down to 15 covers 105.
  const double covered = samples.front().kmh - samples.back().kmh;
  // The negated test also refuses a NaN difference.
  if (!(covered > 0)) {
    throw CoastRefused("La vitesse ne décroît pas (" + Number(samples.front().kmh) +
                       " km/h au "
                       "début, " +
                       Number(samples.back().kmh) +
                       " km/h à la fin) : ce n'est pas une décélération en roue libre.");
  }
  // A run from 130 down to 95 covers 35 km/h, below kMinCoveredKmh, and is refused.
  if (covered < kMinCoveredKmh) {
    throw CoastRefused("Décélération trop courte : " + Number(covered) +
                       " km/h parcourus, il en faut au moins 40. Lancez la voiture à 110–130 "
                       "km/h et laissez-la descendre au point mort jusqu'à 15 km/h.");
  }
}

}  // namespace kelvra::roadload
