/*
 * Starts helper programs for tests with posix_spawn and collects their exit codes. RunChild runs a
 * program to its end: stdout and stderr go to unlinked temporary files that are read back after
 * the child is reaped, and a child past its timeout is killed. ChildProcess runs a program beside
 * the test through pipes and reads them line by line, keeping a separate buffer for each stream.
 * Both wait with EndsWithin and collect the status with Reap, which gives the exit code, or 128
 * plus the signal number.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <thread>

// Used as the child's environment when none is given, and read by EnvironmentWithout.
extern char** environ;

namespace kelvra::testing {

namespace {

using std::chrono::milliseconds;

// Unlike a pipe, an unlinked file cannot fill up and stall the child while the parent waits.
int AnonymousFile() {
  // mkstemp rewrites the XXXXXX in place, so the template must be a writable array, not a string
  // literal.
  char name[] = "/tmp/kelvra-child-XXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0)
    throw std::system_error(errno, std::generic_category(), "mkstemp");
  // The open descriptor keeps the file alive after the unlink; it disappears when the last
  // descriptor closes.
  unlink(name);
  return fd;
}

std::string ReadAll(int fd) {
  std::string text;
  // After dup2 the child shares this descriptor's file offset, which it leaves at the end, so
  // reading has to rewind first.
  lseek(fd, 0, SEEK_SET);
  char buffer[4096];
  ssize_t count;
  while ((count = read(fd, buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<std::size_t>(count));
  return text;
}

// The pointers point into the strings, so the vector of strings must outlive the result and must
// not be changed. It is taken by non-const reference so that data() yields char*.
std::vector<char*> NullTerminated(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings)
    pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// The child's standard streams: a descriptor to take, or -1 for /dev/null.
struct Streams {
  int in = -1;
  int out = -1;
  int err = -1;
};

pid_t Spawn(const std::string& program, const std::vector<std::string>& arguments,
            const std::optional<std::vector<std::string>>& environment, Streams streams) {
  std::vector<std::string> argvStrings{program};
  argvStrings.insert(argvStrings.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv = NullTerminated(argvStrings);
  std::vector<std::string> envStrings = environment.value_or(std::vector<std::string>{});
  std::vector<char*> envp = NullTerminated(envStrings);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const auto attach = [&](int fd, int target, int nullFlags) {
    if (fd >= 0)
      posix_spawn_file_actions_adddup2(&actions, fd, target);
    else
      posix_spawn_file_actions_addopen(&actions, target, "/dev/null", nullFlags, 0);
  };
  attach(streams.in, STDIN_FILENO, O_RDONLY);
  attach(streams.out, STDOUT_FILENO, O_WRONLY);
  attach(streams.err, STDERR_FILENO, O_WRONLY);
  pid_t pid = 0;
  // posix_spawn returns its error number instead of setting errno.
  const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(),
                                environment ? envp.data() : environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0)
    throw std::system_error(error, std::generic_category(), "cannot start " + program);
  return pid;
}

int StatusCode(int status) {
  // A child killed by SIGKILL (9) gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Whether the child has ended within the timeout (negative: however long it takes). A pidfd wakes
// up the moment the child ends, where polling waitpid would add its own period to every timing.
bool EndsWithin(pid_t pid, milliseconds timeout) {
  // pidfd_open is called through syscall(); on kernels without it the call fails and the waitid
  // loop below is used instead.
  const int pidFd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (pidFd >= 0) {
    pollfd entry{pidFd, POLLIN, 0};
    int ready;
    do {
      // A negative timeout becomes an unlimited poll. After EINTR the poll starts again with the
      // full timeout.
      ready = poll(&entry, 1, timeout.count() < 0 ? -1 : static_cast<int>(timeout.count()));
    } while (ready < 0 && errno == EINTR);
    close(pidFd);
    // Zero means the timeout passed first; otherwise the child counts as ended.
    return ready != 0;
  }
  // No pidfd on this kernel: look every few milliseconds.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    siginfo_t info{};
    // WNOWAIT leaves the child waitable, so Reap can still collect its status.
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == pid)
      return true;
    // A negative timeout never gives up.
    if (timeout.count() >= 0 && std::chrono::steady_clock::now() >= deadline)
      return false;
    std::this_thread::sleep_for(milliseconds(2));
  }
}

int Reap(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR)
      throw std::system_error(errno, std::generic_category(), "waitpid");
  }
  return StatusCode(status);
}

std::optional<std::string> ReadLineFrom(int fd, std::string& buffer, milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // A complete line already buffered is returned without reading. A buffer holding "a\nb" gives
    // "a" and keeps "b".
    if (const auto end = buffer.find('\n'); end != std::string::npos) {
      std::string line = buffer.substr(0, end);
      buffer.erase(0, end + 1);
      return line;
    }
    const auto left =
        std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd watch{fd, POLLIN, 0};
    // One deadline covers every read needed for the line.
    if (left.count() <= 0 || poll(&watch, 1, static_cast<int>(left.count())) <= 0)
      return std::nullopt;
    char bytes[256];
    const ssize_t count = read(fd, bytes, sizeof bytes);
    // At end of stream a partial line stays in the buffer and nothing is returned.
    if (count <= 0)
      return std::nullopt;
    buffer.append(bytes, static_cast<size_t>(count));
  }
}

}  // namespace

ProcessResult RunChild(const std::string& program, const std::vector<std::string>& arguments,
                       const ProcessOptions& options) {
  const int outFd = options.discardOutput ? -1 : AnonymousFile();
  const int errFd = AnonymousFile();
  const auto closeFiles = [&] {
    if (outFd >= 0)
      close(outFd);
    close(errFd);
  };
  ProcessResult result;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  try {
    // The child's stdin is always /dev/null here.
    pid = Spawn(program, arguments, options.environment, {-1, outFd, errFd});
  } catch (...) {
    closeFiles();
    throw;
  }
  // A zero timeout becomes -1, which waits for the end however long it takes.
  const milliseconds timeout = options.timeout.count() > 0 ? options.timeout : milliseconds(-1);
  result.timedOut = !EndsWithin(pid, timeout);
  // The time is taken before any kill and before reaping, so a killed child's time reflects the
  // timeout.
  result.milliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (result.timedOut)
    kill(pid, SIGKILL);
  result.exitCode = Reap(pid);
  // The files are read only after the reap, when the child can no longer write to them.
  if (outFd >= 0)
    result.out = ReadAll(outFd);
  result.err = ReadAll(errFd);
  closeFiles();
  return result;
}

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment) {
  ProcessOptions options;
  options.environment = environment;
  return RunChild(program, arguments, options);
}

std::vector<std::string> EnvironmentWithout(const std::string& prefix) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable = *entry;
    if (!variable.starts_with(prefix))
      environment.push_back(variable);
  }
  return environment;
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           bool stdinFromTest) {
  int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
  // The stdin pipe exists only when the test writes to the child; otherwise in[0] stays -1 and the
  // child gets /dev/null. O_CLOEXEC keeps the parent's ends out of the child, because dup2 gives
  // the child copies without the flag.
  if ((stdinFromTest && pipe2(in, O_CLOEXEC) != 0) || pipe2(out, O_CLOEXEC) != 0 ||
      pipe2(err, O_CLOEXEC) != 0)
    throw std::system_error(errno, std::generic_category(), "pipe2");
  try {
    pid_ = Spawn(program, arguments, std::nullopt, {in[0], out[1], err[1]});
  } catch (...) {
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
      if (fd >= 0)
        close(fd);
    }
    throw;
  }
  // The child's ends are closed in the parent, so reads on out_ and err_ see end of stream once
  // the child exits.
  for (int fd : {in[0], out[1], err[1]}) {
    if (fd >= 0)
      close(fd);
  }
  in_ = in[1];
  out_ = out[0];
  err_ = err[0];
}

ChildProcess::~ChildProcess() {
  // Wait with a zero timeout reaps a child that has already ended; only one still running is
  // killed.
  if (pid_ > 0 && !Wait(milliseconds(0))) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  for (int fd : {in_, out_, err_}) {
    if (fd >= 0)
      close(fd);
  }
}

bool ChildProcess::WriteLine(const std::string& line) const {
  const std::string text = line + "\n";
  // A single write call; a partial write counts as failure.
  return write(in_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

std::optional<std::string> ChildProcess::ReadLine(milliseconds timeout) {
  return ReadLineFrom(out_, outBuffer_, timeout);
}

std::optional<std::string> ChildProcess::ReadErrorLine(milliseconds timeout) {
  return ReadLineFrom(err_, errBuffer_, timeout);
}

void ChildProcess::Signal(int signal) const {
  kill(pid_, signal);
}

std::optional<int> ChildProcess::Wait(milliseconds timeout) {
  if (pid_ <= 0)
    return std::nullopt;
  if (!EndsWithin(pid_, timeout))
    return std::nullopt;
  const int code = Reap(pid_);
  // Marks the child as reaped, so later Waits return nothing and the destructor leaves it alone.
  pid_ = -1;
  return code;
}

}  // namespace kelvra::testing
