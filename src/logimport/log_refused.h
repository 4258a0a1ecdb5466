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
  ColumnNotFound(const std::string& message, std::vector<std::string> headers)
      : LogRefused(message), headers_(std::move(headers)) {}
  const std::vector<std::string>& Headers() const { return headers_; }

 private:
  std::vector<std::string> headers_;
};

std::string LineTooLongMessage(std::size_t line);

}  // namespace kelvra::logimport
