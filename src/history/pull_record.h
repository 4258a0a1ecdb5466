#pragma once

#include <string>
#include <vector>

namespace kelvra::history {

// One recorded pull as the history index keeps it: one line per pull, its run beside it.
struct PullRecord {
  int id = 0;               // given by the store, never reused while the pull is in the bin
  std::string date;         // local time, "2026-12-13 04:45:12"
  std::string vehicle;      // the selected vehicle's name, empty when none was
  int gear = 0;             // from 1
  double startRpm = 0;      // tr/mn, the thresholds of the recording
  double stopRpm = 0;       // tr/mn, 0 for a manual stop
  double pressureHpa = 0;   // the vehicle's weather when the pull was made
  double temperatureC = 0;  // °C
  double humidityMbar = 0;  // vapour pressure, mBar
  std::string correction;   // the correction standard's key ("none", "sae1990")
  double peakPowerCv = 0;   // 0 when no curve could be computed
  int peakPowerRpm = 0;
  double peakTorqueNm = 0;
  int peakTorqueRpm = 0;
  int samples = 0;
  std::string note;  // free text ("après filtre à air")
};

// The index line of a record (without its end), and back. Fields are separated by ";"; the texts
// a user types have ";", "%" and line ends written as %3B, %25, %0A and %0D so that a line stays
// one record. Numbers are written with a point, whatever the locale.
std::string IndexLine(const PullRecord& record);
// False for a line that is no record (a header, a cut line): it is left out of the list.
bool ParseIndexLine(const std::string& line, PullRecord& record);

// The first line of the index, naming its fields.
inline constexpr const char* kIndexHeader =
    "id;date;vehicule;rapport;debut_trmn;fin_trmn;pression_hpa;temperature_c;humidite_mbar;"
    "correction;puissance_cv;puissance_trmn;couple_nm;couple_trmn;echantillons;note";

}  // namespace kelvra::history
