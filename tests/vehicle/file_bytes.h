#pragma once

#include <string>
#include <vector>

namespace kelvra::test {

// Files as the vehicle store's tests read and write them.
bool FileExists(const std::string& path);
// The bytes of a file, "" when it is missing.
std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
// Lines split at CR LF.
std::vector<std::string> Lines(const std::string& bytes);
// Whether every line of before is still in after, in the same order.
bool KeepsAllLines(const std::string& before, const std::string& after);

}  // namespace kelvra::test
