#include "acquisition/run_file.h"

#include <cmath>

#include "common/errors.h"
#include "common/file_access.h"
#include "common/number_text.h"
#include "common/windows1252.h"

namespace kelvra::acquisition {

std::string RunLine(const RunSample& sample, float t0) {
  // The times are stamped to the millisecond: the digits a single adds beyond it are noise.
  const double offset = static_cast<double>(sample.time) - static_cast<double>(t0);
  return FormatGeneral(std::round(offset * 1000) / 1000) + ";" + FormatGeneral(sample.rpm);
}

std::vector<std::string> RunLines(const RunBuffer& buffer, float t0, float t1) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < buffer.count; ++i) {
    const RunSample& sample = buffer.samples[i];
    if (t0 <= sample.time && sample.time <= t1)
      lines.push_back(RunLine(sample, t0));
  }
  return lines;
}

void WriteRunFile(const std::string& path, const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) {
    bytes += Utf8ToCp1252(line);
    bytes += "\r\n";
  }
  // Never over the vehicle store or another file the program reads.
  if (auto refusal = ProtectedFileRefusal(path))
    throw FileError(*refusal);
  ReplaceFileContents(path, bytes);
}

}  // namespace kelvra::acquisition
