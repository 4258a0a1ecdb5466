/*
 * Plays a scripted ELM327 on the master side of a pseudo-terminal from a thread of its own, while
 * the program opens the slave path that Start returns. Serve splits incoming bytes at carriage
 * returns and answers each command through AnswerTo. It passes the answer through Faulty, then
 * applies the late and delay settings before writing it. Injected bytes are written first on each
 * turn of the loop.
 */
#include "support/scripted_line.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>

namespace kelvra::testing {

ScriptedLine::ScriptedLine() = default;

ScriptedLine::~ScriptedLine() {
  // This is set first so the serving loop and any pending wait end; the thread is joined before
  // the terminal it reads is closed.
  stop_ = true;
  if (thread_.joinable())
    thread_.join();
  pty_.Close();
}

std::string ScriptedLine::Start() {
  pty_.Open();
  thread_ = std::thread([this] { Serve(); });
  return pty_.SlavePath();
}

void ScriptedLine::Inject(const std::string& bytes) {
  // Written by the line's thread: the program reads on the test's thread.
  std::lock_guard lock(injectMutex_);
  injected_ += bytes;
}

void ScriptedLine::WriteAll(const std::string& bytes) {
  std::lock_guard lock(writeMutex_);
  std::size_t done = 0;
  while (done < bytes.size() && !stop_) {
    const ssize_t written = ::write(pty_.Master(), bytes.data() + done, bytes.size() - done);
    if (written > 0) {
      done += static_cast<std::size_t>(written);
      continue;
    }
    // A hard error ends the write. EAGAIN, EINTR or a zero result waits up to 50 ms for room, then
    // tries again.
    if (written < 0 && errno != EAGAIN && errno != EINTR)
      return;
    pollfd out{pty_.Master(), POLLOUT, 0};
    ::poll(&out, 1, 50);
  }
}

std::string ScriptedLine::AnswerTo(const std::string& command) {
  // A lone CR repeats the last command, as the chip does.
  std::string asked = command.empty() ? lastCommand_ : command;
  lastCommand_ = asked;
  // The echo repeats the command as received, so a lone CR echoes an empty line even though the
  // last command is answered.
  const std::string echoed = echo ? command + "\r" : std::string();
  // A request with the number of expected answers ("010c1") is the request.
  if (asked.size() == 5 && asked.starts_with("01") && asked.back() == '1')
    asked.pop_back();
  if (asked == "atz")
    return "ATZ\r\r\rELM327 v1.5\r\r>";
  if (asked == "ate0")
    return "ate0\rOK\r\r>";
  if (asked == "010c") {
    // Answers are counted from 1. A scripted answer for that number replaces the computed one and
    // leaves the rpm counter unchanged.
    const int number = ++speedAnswersSent_;
    if (const auto scripted = speedAnswers.find(number); scripted != speedAnswers.end())
      return echoed + scripted->second;
    // The answer carries rpm times 4 split over two bytes. With rpm at 3000 this gives 12000, sent
    // as "41 0C 2E E0", and rpm then grows by rpmStep.
    const int value = rpm.fetch_add(rpmStep) * 4;
    char text[32];
    std::snprintf(text, sizeof text, "41 0C %02X %02X\r\r>", (value >> 8) & 0xFF, value & 0xFF);
    return echoed + text;
  }
  if (asked == "010d")
    return echoed + "41 0D 32\r\r>";
  return echoed + "?\r\r>";
}

std::string ScriptedLine::Faulty(std::string answer) {
  switch (mode.load()) {
    case Mode::Answer:
      return answer;
    case Mode::Garble: {
      std::uniform_int_distribution<int> perMille(0, 999);
      std::uniform_int_distribution<int> byte(0, 255);
      const std::string clean = answer;
      for (char& c : answer) {
        // Each byte is replaced by a random one with a chance of garblePerMille in 1000; garbled_
        // counts the answers that changed.
        if (perMille(random_) < garblePerMille)
          c = static_cast<char>(byte(random_));
      }
      garbled_ += answer != clean;
      return answer;
    }
    case Mode::WrongBaud: {
      // Read at the wrong speed, each character becomes one or two bytes made of a few bits of
      // it: mostly 0x00, 0x80 and high bytes, never a whole answer and seldom the prompt.
      static constexpr unsigned char kSmears[] = {0x00, 0x80, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE, 0xFF};
      std::string smeared;
      for (unsigned char c : answer) {
        smeared += static_cast<char>(kSmears[c & 7]);
        if ((c & 0x10) != 0)
          smeared += static_cast<char>(kSmears[(c >> 5) & 7]);
      }
      return smeared;
    }
  }
  return answer;
}

void ScriptedLine::Serve() {
  std::string pending;
  while (!stop_) {
    std::string injected;
    {
      std::lock_guard lock(injectMutex_);
      injected.swap(injected_);
    }
    if (!injected.empty())
      WriteAll(injected);
    pollfd in{pty_.Master(), POLLIN, 0};
    if (::poll(&in, 1, 20) <= 0)
      continue;
    char buffer[256];
    const ssize_t count = ::read(pty_.Master(), buffer, sizeof buffer);
    if (count <= 0)
      continue;
    pending.append(buffer, static_cast<std::size_t>(count));
    std::size_t end;
    while ((end = pending.find('\r')) != std::string::npos) {
      const std::string command = pending.substr(0, end);
      pending.erase(0, end + 1);
      ++requests_;
      const std::string answer = Faulty(AnswerTo(command));
      // From lateFromSpeedAnswer on, every answer is late without using up lateAnswers.
      const bool lateFromNow = lateFromSpeedAnswer > 0 && speedAnswersSent_ >= lateFromSpeedAnswer;
      if (lateAnswers > 0 || lateFromNow) {
        if (!lateFromNow)
          --lateAnswers;
        const auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(lateMs);
        while (!stop_ && std::chrono::steady_clock::now() < due)
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      if (const int delay = answerDelayMs; delay > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
      const int gap = byteGapMs;
      if (gap == 0) {
        WriteAll(answer);
      } else {
        for (char c : answer) {
          std::this_thread::sleep_for(std::chrono::milliseconds(gap));
          if (stop_)
            return;
          WriteAll(std::string(1, c));
        }
      }
      ++answers_;
    }
  }
}

}  // namespace kelvra::testing
