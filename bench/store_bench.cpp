// The vehicle store with many vehicles: listing, showing (loading) and saving one, on a store of
// 20 000 vehicles and on a baseline of 2 000 measured in the same run. Each line prints the time
// and its ratio per vehicle to the baseline: about 1 when the time grows with the count, about 10
// when it grows with its square. Usage: bench_store [COUNT] (20000 by default).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>

#include "support/temp_folder.h"
#include "vehicle/vehicle_keys.h"
#include "vehicle/vehicle_profile.h"
#include "vehicle/vehicle_store.h"

namespace {

using namespace kelvra;
using Clock = std::chrono::steady_clock;

struct Figures {
  double list = 0;
  double show = 0;
  double save = 0;
};

template <class F>
double Milliseconds(F&& work) {
  const auto start = Clock::now();
  work();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A store of count vehicles with every text key, as the window writes them.
void WriteStore(const std::filesystem::path& path, int count) {
  std::string text = "[liste]\r\n";
  for (int i = 0; i < count; ++i)
    text += "Vehicule " + std::to_string(i) + "=Vehicule " + std::to_string(i) + "\r\n";
  for (int i = 0; i < count; ++i) {
    text += "[Vehicule " + std::to_string(i) + "]\r\n";
    for (const auto& key : vehicle::kTextKeys)
      text += std::string(key.key) + "=" + std::to_string(i % 97) + "\r\n";
    text += "diesel=0\r\nmaf=1\r\nclv=1\r\n";
  }
  std::ofstream(path, std::ios::binary) << text;
}

Figures Measure(const std::filesystem::path& folder, int count) {
  WriteStore(folder / "vehicules.ini", count);
  vehicle::VehicleStore store;
  Figures figures;
  std::size_t listed = 0;
  figures.list = Milliseconds([&] { listed = store.ListVehicles().size(); });
  if (listed != static_cast<std::size_t>(count))
    std::fprintf(stderr, "listed %zu of %d\n", listed, count);
  vehicle::VehicleProfile profile = vehicle::VehicleProfile::Initial();
  const std::string last = "Vehicule " + std::to_string(count - 1);
  figures.show = Milliseconds([&] { store.LoadVehicle(last, profile); });
  profile.name = "Nouvelle";
  figures.save = Milliseconds([&] { store.SaveVehicle(profile); });
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 20000;
  const int baseline = count / 10;
  const testing::TempProgramFolder temp("store-bench");
  const std::filesystem::path folder = temp;
  const Figures small = Measure(folder, baseline);
  const Figures large = Measure(folder, count);
  const double scale = static_cast<double>(baseline) / count;
  for (const auto& [name, a, b] :
       {std::tuple<const char*, double, double>{"list", small.list, large.list},
        {"show", small.show, large.show},
        {"save", small.save, large.save}}) {
    std::printf("%s: %d vehicles %.1f ms, %d vehicles %.1f ms, ratio per vehicle %.2f\n", name,
                count, b, baseline, a, b / a * scale);
  }
  return 0;
}
