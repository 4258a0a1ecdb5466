#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

namespace kelvra::fuzz {

// Reads a fuzzer's input as a few option bytes followed by batches of bytes: each batch ends at
// a 0xFF byte (not part of it), so one input also describes how the bytes arrive.
class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size)
      : rest_(reinterpret_cast<const char*>(data), size) {}

  bool Empty() const { return rest_.empty(); }
  // The next byte as an option, 0 when none is left.
  unsigned char Option() {
    if (rest_.empty())
      return 0;
    const auto byte = static_cast<unsigned char>(rest_.front());
    rest_.remove_prefix(1);
    return byte;
  }
  // The bytes up to the next 0xFF or the end.
  std::string_view Batch() {
    const std::size_t end = rest_.find('\xff');
    const std::string_view batch = rest_.substr(0, end);
    rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
    return batch;
  }
  std::string_view Rest() const { return rest_; }

 private:
  std::string_view rest_;
};

// What tells this process's files apart from those of other fuzzing processes: the process id, or
// KELVRA_FUZZ_TAG when set. The deterministic pass sets it, so that the file names, which the
// targets compare and the fuzzer learns from, are the same at every run.
inline std::string ProcessTag() {
  const char* tag = std::getenv("KELVRA_FUZZ_TAG");
  return tag != nullptr ? std::string(tag) : std::to_string(getpid());
}

// kelvra_fuzz_<name>_<tag> in the temporary folder (TMPDIR, or /tmp): a file or folder of this
// process alone.
inline std::string TempPath(std::string_view name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir != nullptr ? dir : "/tmp") + "/kelvra_fuzz_" + std::string(name) + "_" +
         ProcessTag();
}

// The file at path holds these bytes and nothing else: the input as the target then reads it.
inline void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace kelvra::fuzz
