/*
 * Serves a file's lines from a buffer refilled in fixed blocks. Next searches the unread part for
 * a line end and returns a view into the buffer; when it finds none, it calls Refill, which moves
 * the unfinished line to the front and appends the next block. begin_, skipLf_ and eof_ carry
 * state between calls, so a CR LF split across two blocks is still one line end.
 */
#include "logimport/line_source.h"

#include <sys/stat.h>

#include <cstring>

#include "common/errors.h"
#include "common/file_access.h"
#include "common/number_text.h"
#include "logimport/log_refused.h"

namespace kelvra::logimport {

LineSource::LineSource(const std::string& path) : path_(path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0)
    throw FileError("Fichier introuvable : " + path);
  if (!S_ISREG(info.st_mode))
    throw FileError(NotARegularFileMessage(path));
  file_ = std::fopen(path.c_str(), "rb");
  if (file_ == nullptr)
    throw FileError("Impossible de lire le fichier : " + path);
  // The size is taken from stat at opening, for progress fractions.
  fileBytes_ = static_cast<std::uint64_t>(info.st_size);
  // Two blocks is the most the buffer holds: Next refuses an unfinished line over kMaxLineBytes
  // before a refill adds one block.
  buffer_.reserve(kBlockBytes * 2);
}

LineSource::~LineSource() {
  if (file_ != nullptr)
    std::fclose(file_);
}

bool LineSource::Refill() {
  if (eof_)
    return false;
  // Keep the unfinished line at the head of the buffer.
  buffer_.erase(0, begin_);
  begin_ = 0;
  const std::size_t kept = buffer_.size();
  buffer_.resize(kept + kBlockBytes);
  const std::size_t got = std::fread(buffer_.data() + kept, 1, kBlockBytes, file_);
  buffer_.resize(kept + got);
  bytesRead_ += got;
  // A short read is an error when ferror says so, otherwise the end of the file; after that,
  // Refill returns false at once.
  if (got < kBlockBytes) {
    if (std::ferror(file_))
      throw FileError("Impossible de lire le fichier : " + path_);
    eof_ = true;
  }
  return got > 0;
}

std::optional<std::string_view> LineSource::Next() {
  std::size_t searchFrom = begin_;
  while (true) {
    if (skipLf_ && begin_ < buffer_.size()) {
      if (buffer_[begin_] == '\n')
        ++begin_;
      skipLf_ = false;
      searchFrom = begin_;
    }
    const char* start = buffer_.data() + searchFrom;
    const std::size_t left = buffer_.size() - searchFrom;
    const void* lf = std::memchr(start, '\n', left);
    // CR is searched only before the first LF, so the earliest end wins: "a\r\nb" ends at the CR,
    // then the LF is skipped just below.
    const void* cr = std::memchr(start, '\r', lf ? static_cast<const char*>(lf) - start : left);
    const char* end = static_cast<const char*>(cr ? cr : lf);
    if (end != nullptr) {
      const std::size_t at = static_cast<std::size_t>(end - buffer_.data());
      if (at - begin_ > kMaxLineBytes)
        throw LogRefused(LineTooLongMessage(lineNumber_ + 1));
      std::string_view line(buffer_.data() + begin_, at - begin_);
      begin_ = at + 1;
      if (*end == '\r') {
        if (begin_ < buffer_.size()) {
          if (buffer_[begin_] == '\n')
            ++begin_;
        } else {
          // The CR was the last byte in the buffer, so a following LF can only appear after the
          // next refill.
          skipLf_ = true;
        }
      }
      ++lineNumber_;
      return line;
    }
    // No line end yet and more than the limit pending: refused without reading further.
    if (buffer_.size() - begin_ > kMaxLineBytes)
      throw LogRefused(LineTooLongMessage(lineNumber_ + 1));
    const std::size_t pending = buffer_.size() - begin_;
    if (!Refill()) {
      if (pending == 0)
        return std::nullopt;
      // The last line, without its end.
      std::string_view line(buffer_.data() + begin_, buffer_.size() - begin_);
      begin_ = buffer_.size();
      ++lineNumber_;
      return line;
    }
    // The buffer was compacted: the unfinished line starts at 0.
    searchFrom = pending;
  }
}

}  // namespace kelvra::logimport
