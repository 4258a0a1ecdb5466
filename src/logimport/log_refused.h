#pragma once

#include <string>
#include <vector>

#include "common/errors.h"

namespace kelvra::logimport {

// A log that cannot be read as it is, with the French message for the user (it names the line).
class LogRefused : public Error {
 public:
  using Error::Error;
};

// The time or engine-speed column cannot be told from the headers: the user chooses among them.
class ColumnNotFound : public LogRefused {
 public:
  // The columns found all the same (from 0, -1 for none) to offer them first.
  ColumnNotFound(const std::string& message, std::vector<std::string> headers, int timeColumn = -1,
                 int rpmColumn = -1)
      : LogRefused(message),
        headers_(std::move(headers)),
        timeColumn_(timeColumn),
        rpmColumn_(rpmColumn) {}
  const std::vector<std::string>& Headers() const { return headers_; }
  int TimeColumn() const { return timeColumn_; }
  int RpmColumn() const { return rpmColumn_; }

 private:
  std::vector<std::string> headers_;
  int timeColumn_;
  int rpmColumn_;
};

std::string LineTooLongMessage(std::size_t line);

}  // namespace kelvra::logimport
