// Another logger's log of about 100 MB (30 columns, 1 million lines, a 20-minute drive of the
// simulated car repeated) read and its pulls listed, against reading the file's bytes once in the
// same run; and the heap's peak during the import against the columns kept.
// Targets: under 5 s on the reference machine; peak memory under 2 × the columns kept.
// Usage: bench_log_import [LINES] (1000000 by default).

#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "logimport/engine_log.h"
#include "logimport/pull_finder.h"
#include "simulator/car_description.h"
#include "support/driving_log.h"
#include "support/temp_folder.h"

namespace {

// Bytes held by blocks from the replaced global new, counted with malloc_usable_size so allocator
// rounding is included; heapPeak is the highest value heapNow has reached since main last reset
// it.
std::atomic<std::size_t> heapNow{0};
std::atomic<std::size_t> heapPeak{0};

void Counted(void* block) {
  const std::size_t now = heapNow += malloc_usable_size(block);
  std::size_t peak = heapPeak.load();
  // Raises heapPeak only while now is larger; a failed compare_exchange_weak reloads peak with the
  // stored value, so a larger peak recorded meanwhile ends the loop.
  while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
  }
}

}  // namespace

void* operator new(std::size_t size) {
  // A zero-byte request still gets a real block, so each new returns a distinct non-null pointer.
  void* block = std::malloc(size ? size : 1);
  if (block == nullptr)
    throw std::bad_alloc();
  Counted(block);
  return block;
}
void operator delete(void* block) noexcept {
  if (block != nullptr) {
    // Subtracts the same usable size that new added, so freeing a block brings heapNow back to
    // where it was before that block.
    heapNow -= malloc_usable_size(block);
    std::free(block);
  }
}
void operator delete(void* block, std::size_t) noexcept {
  // The size argument is ignored, because the counted amount comes from malloc_usable_size.
  operator delete(block);
}

namespace {

using namespace kelvra;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// time, engine speed, speed, throttle among 26 other columns: about 100 bytes a line.
void WriteLog(const std::string& path, long lines) {
  const auto drive = testing::OrdinaryDrive(simulator::DefaultCar(), 20);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  std::fputs("Time (s),Engine RPM,Speed (km/h),Throttle (%)", file);
  for (int c = 5; c <= 30; ++c)
    std::fprintf(file, ",V%d", c);
  std::fputc('\n', file);
  const std::size_t n = drive.samples.size();
  // Each repeat of the drive is shifted by the last sample's time plus 0.05 s, so time keeps
  // rising: with n samples ending at 1200 s, line n + 3 gets 1200.05 s plus sample 3's time.
  const double lap = static_cast<double>(drive.samples.back().timeMs) * 0.001 + 0.05;
  for (long i = 0; i < lines; ++i) {
    const auto& s = drive.samples[static_cast<std::size_t>(i) % n];
    const double t = static_cast<double>(i / static_cast<long>(n)) * lap + s.timeMs * 0.001;
    std::fprintf(file, "%.3f,%.0f,%.0f,%.0f", t, s.rpm, s.speedKmh, s.throttlePercent);
    for (int c = 5; c <= 30; ++c)
      std::fprintf(file, ",%d", static_cast<int>((i + c) % 90 + 10));
    std::fputc('\n', file);
  }
  std::fclose(file);
}

double ReadBytesOnce(const std::string& path, std::size_t& bytes) {
  const auto start = Clock::now();
  std::FILE* file = std::fopen(path.c_str(), "rb");
  std::string block(1 << 20, '\0');
  unsigned sum = 0;
  bytes = 0;
  while (const std::size_t got = std::fread(block.data(), 1, block.size(), file)) {
    bytes += got;
    // One byte per block feeds the sum, and the sum feeds the branch below, so the bytes read are
    // used.
    sum += static_cast<unsigned char>(block[got / 2]);
  }
  std::fclose(file);
  if (sum == 1)
    std::puts("");
  return SecondsSince(start);
}

}  // namespace

int main(int argc, char** argv) {
  const long lines = argc > 1 ? std::atol(argv[1]) : 1000000;
  testing::TempFolder folder("bench-log");
  const std::string path = folder.File("journal.csv");
  WriteLog(path, lines);
  std::size_t bytes = 0;
  double baseline = ReadBytesOnce(path, bytes);
  // The baseline is the faster of two reads of the same file.
  baseline = std::min(baseline, ReadBytesOnce(path, bytes));

  const std::size_t heapBefore = heapNow;
  // Resetting the peak to the current level makes peak below count only the growth during the
  // import and the pull search.
  heapPeak = heapBefore;
  const auto start = Clock::now();
  const auto log = logimport::ReadEngineLog(path);
  const auto pulls = logimport::FindPulls(*log, simulator::DefaultCar().gearSpeedsPer1000);
  const double import = SecondsSince(start);
  const std::size_t peak = heapPeak - heapBefore;
  // The four columns the log keeps, as doubles: the reference for the peak-memory ratio.
  const std::size_t kept =
      (log->timeS.size() + log->rpm.size() + log->speedKmh.size() + log->throttlePercent.size()) *
      sizeof(double);

  std::printf("log: %.1f MB, %zu lines, %zu columns, %zu pulls found\n", bytes / 1e6,
              log->lineCount, log->layout.FieldCount(), pulls.size());
  std::printf(
      "reading the bytes once: %.3f s; import and pull list: %.3f s, ratio %.1f "
      "(target: under 5 s)\n",
      baseline, import, import / baseline);
  std::printf(
      "heap peak during the import: %.1f MB; columns kept: %.1f MB, ratio %.2f "
      "(target: under 2)\n",
      peak / 1e6, kept / 1e6, static_cast<double>(peak) / static_cast<double>(kept));
  return 0;
}
