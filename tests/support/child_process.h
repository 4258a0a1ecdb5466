#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace kelvra::testing {

struct ProcessResult {
  int exitCode = -1;  // 128 + signal number when the child was killed
  std::string out;    // empty when the options discard it
  std::string err;
  bool timedOut = false;
  double milliseconds =
      0;  // wall time on the monotonic clock, from just before the start to the end
};

struct ProcessOptions {
  // Exactly these "NAME=value" entries; nothing: the caller's own environment.
  std::optional<std::vector<std::string>> environment;
  // Standard output to /dev/null, for a child being timed that would only print.
  bool discardOutput = false;
  // A child still running after this long is killed; zero waits for its end however long.
  std::chrono::milliseconds timeout{0};
};

// Runs a program to its end and collects what it wrote and how long it took.
ProcessResult RunChild(const std::string& program, const std::vector<std::string>& arguments,
                       const ProcessOptions& options = {});

// Runs a program to its end with exactly the given environment ("NAME=value" entries).
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment);

// The caller's environment without the variables whose names start with prefix.
std::vector<std::string> EnvironmentWithout(const std::string& prefix);

// A program running beside the test, its standard output and error read back line by line, its
// standard input either a pipe the test writes to or /dev/null.
class ChildProcess {
 public:
  ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
               bool stdinFromTest);
  ~ChildProcess();  // kills the program if it still runs
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool WriteLine(const std::string& line) const;
  // The next line of stdout (or stderr), without its end; nothing after the timeout or at the end.
  std::optional<std::string> ReadLine(std::chrono::milliseconds timeout = std::chrono::seconds(5));
  std::optional<std::string> ReadErrorLine(
      std::chrono::milliseconds timeout = std::chrono::seconds(5));
  void Signal(int signal) const;
  // The exit status (128 + signal when killed), or nothing if it runs on past the timeout.
  std::optional<int> Wait(std::chrono::milliseconds timeout = std::chrono::seconds(5));

 private:
  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  int err_ = -1;
  std::string outBuffer_;
  std::string errBuffer_;
};

}  // namespace kelvra::testing
