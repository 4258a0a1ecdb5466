/*
 * Writes run files into a RunFiles folder and builds the "time;rpm" lines they hold, each time
 * being the line's index times the step.
 */
#include "run_files.h"

#include <fstream>

#include "common/number_text.h"

namespace kelvra::power::test {

std::string RunFiles::Write(const std::vector<std::string>& lines) {
  const std::string path = Path("run" + std::to_string(next_++) + ".txt");
  // Binary mode keeps each CR LF exactly as written, with no newline translation by the stream.
  std::ofstream out(path, std::ios::binary);
  for (const std::string& line : lines)
    out << line << "\r\n";
  return path;
}

std::vector<std::string> RunLines(const std::vector<double>& rpms, double step) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < rpms.size(); ++i)
    lines.push_back(FormatGeneral(static_cast<double>(i) * step) + ";" + FormatGeneral(rpms[i]));
  return lines;
}

}  // namespace kelvra::power::test
