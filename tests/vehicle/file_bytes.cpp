/*
 * Reads and writes files as raw bytes and compares their CR LF lines, so the tests see exactly
 * what the vehicle store stored.
 */
#include "file_bytes.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace kelvra::test {

bool FileExists(const std::string& path) {
  return std::filesystem::exists(path);
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing file leaves the stream failed and the range empty.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out)
    throw std::runtime_error("cannot write " + path);
}

std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    // A trailing CR LF adds no empty last line, and a lone LF stays inside its line.
    const std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(bytes.substr(start));
      break;
    }
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

bool KeepsAllLines(const std::string& before, const std::string& after) {
  const std::vector<std::string> old = Lines(before);
  const std::vector<std::string> now = Lines(after);
  std::size_t next = 0;
  // Greedy matching suffices: taking each old line at its first later occurrence finds the order
  // if any match does. Before {a, b} and after {a, x, b} give true.
  for (const std::string& line : now) {
    if (next < old.size() && line == old[next])
      ++next;
  }
  return next == old.size();
}

}  // namespace kelvra::test
