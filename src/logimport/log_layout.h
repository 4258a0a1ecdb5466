#pragma once

#include <string>
#include <vector>

namespace kelvra::logimport {

enum class TimeUnit { kSeconds, kMilliseconds, kClock };
enum class SpeedUnit { kKmh, kMph };

// The columns the user names when the headers do not tell them (empty: found by the headers).
// A name is a header as the file writes it, or a column's number from 1.
struct ColumnChoice {
  std::string time;
  std::string rpm;
};

// How a log is written, learnt from its first lines.
struct LogLayout {
  char delimiter = ',';
  bool commaDecimal = false;
  bool windows1252 = false;
  std::size_t headerLine = 0;  // from 1; 0 when the file has no header row
  std::size_t firstDataLine = 0;
  std::vector<std::string> headers;  // UTF-8; "Colonne N" when there is no header row
  std::vector<std::string> units;    // the units row, empty when there is none
  int timeColumn = -1;               // from 0; -1 when not found
  int rpmColumn = -1;
  int speedColumn = -1;
  int throttleColumn = -1;
  TimeUnit timeUnit = TimeUnit::kSeconds;
  SpeedUnit speedUnit = SpeedUnit::kKmh;

  std::size_t FieldCount() const { return headers.size(); }
};

// The layout of a log from its first lines (UTF-8 byte-order mark already dropped), numbered from
// 1. Throws LogRefused when no delimited numeric columns can be found, ColumnNotFound when the
// time or engine-speed column is neither chosen nor recognised by its header.
LogLayout LearnLayout(const std::vector<std::string>& headLines, const ColumnChoice& choice);

// "Temps (s) : « Time », régime : « RPM », vitesse : « Speed » (km/h), papillon : aucun".
std::string DescribeColumns(const LogLayout& layout);

}  // namespace kelvra::logimport
