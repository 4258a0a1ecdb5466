#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace kelvra::logimport {

// The lines of a file read in blocks, so that a log of hundreds of megabytes never sits whole in
// memory. Line ends are LF, CR LF or a lone CR. A line longer than kMaxLineBytes is refused
// (LogRefused naming it) without reading it to its end.
class LineSource {
 public:
  static constexpr std::size_t kBlockBytes = 1 << 20;
  static constexpr std::size_t kMaxLineBytes = 1 << 20;

  // Throws FileError when the file cannot be opened or is not a regular file.
  explicit LineSource(const std::string& path);
  ~LineSource();
  LineSource(const LineSource&) = delete;
  LineSource& operator=(const LineSource&) = delete;

  // The next line without its end, valid until the next call; nothing at the end of the file.
  std::optional<std::string_view> Next();
  // The number (from 1) of the line Next last gave.
  std::size_t LineNumber() const { return lineNumber_; }
  std::uint64_t FileBytes() const { return fileBytes_; }
  std::uint64_t BytesRead() const { return bytesRead_; }

 private:
  bool Refill();

  std::FILE* file_ = nullptr;
  std::string path_;
  std::string buffer_;
  std::size_t begin_ = 0;  // first byte of buffer_ not yet given
  bool eof_ = false;
  bool skipLf_ = false;  // the previous line ended in CR: an LF at the start belongs to it
  std::size_t lineNumber_ = 0;
  std::uint64_t fileBytes_ = 0;
  std::uint64_t bytesRead_ = 0;
};

}  // namespace kelvra::logimport
