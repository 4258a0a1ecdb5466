/*
 * Checks that ReadEngineLog turns the same simulated drive into the same pull whatever way a
 * logger wrote it, and that it reports the layout it found, asks for columns it cannot tell,
 * refuses bad files with a French message naming the line, and carries clock times over midnight.
 * Each test renders a DrivingLog to text through a Dialect, writes it to a temporary folder, reads
 * it back, and for pulls goes on through FindPulls and PullRunLines. Fixed and Clock write numbers
 * and times of day, and TrueRun builds the expected run lines straight from the simulated pull.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "logimport/engine_log.h"
#include "logimport/log_refused.h"
#include "logimport/pull_finder.h"
#include "logimport/pull_run.h"
#include "simulator/car_description.h"
#include "support/driving_log.h"
#include "support/temp_folder.h"

namespace kelvra::logimport {
namespace {

using testing::DrivingLog;
using testing::DrivingSample;

// Writes the value with a fixed number of decimals, then swaps the point for the given character,
// so Fixed(0.15, 3, ',') gives "0,150".
std::string Fixed(double value, int decimals, char point = '.') {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string s = text;
  // Only a '.' is replaced, so this relies on snprintf writing a point for the decimal separator.
  if (point != '.') {
    for (char& c : s)
      if (c == '.')
        c = point;
  }
  return s;
}

// "hh:mm:ss.mmm" of the milliseconds since 14:05:12 (a drive that started in the afternoon).
std::string Clock(std::int64_t ms) {
  // Adds the 14:05:12 offset, 50712 s, so 10500 ms becomes 50722500 ms and prints as
  // "14:05:22.500".
  const std::int64_t at = ms + (14 * 3600 + 5 * 60 + 12) * 1000;
  char text[32];
  // The fields come from division and remainders; the hour is not taken modulo 24.
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%03lld",
                static_cast<long long>(at / 3600000), static_cast<long long>(at / 60000 % 60),
                static_cast<long long>(at / 1000 % 60), static_cast<long long>(at % 1000));
  return text;
}

// A logger's way of writing a drive: lines before the header, the header, a units row, then one
// line per reading.
struct Dialect {
  // Shown through SCOPED_TRACE so a failure names the dialect.
  const char* name;
  std::string head;  // title lines, header and units row, each with its line end
  // Formats one sample without its line end; Render appends lineEnd.
  std::function<std::string(const DrivingSample&)> line;
  const char* lineEnd = "\n";
};

// The head comes first, then each sample's line with its line end, the last line included.
std::string Render(const Dialect& dialect, const DrivingLog& drive) {
  std::string text = dialect.head;
  for (const DrivingSample& s : drive.samples)
    text += dialect.line(s) + dialect.lineEnd;
  return text;
}

// The order matters: the layout test picks dialects 2, 4 and 5 by index.
std::vector<Dialect> Dialects() {
  return {
      {"comma and point", "Time (s),Engine RPM,Vehicle Speed (km/h),Throttle Position (%)\n",
       [](const DrivingSample& s) {
         return Fixed(s.timeMs * 0.001, 3) + "," + Fixed(s.rpm, 0) + "," + Fixed(s.speedKmh, 1) +
                "," + Fixed(s.throttlePercent, 1);
       }},
      {"semicolon and decimal comma", "temps;régime;vitesse;papillon\n",
       [](const DrivingSample& s) {
         // Decimal comma on time, speed and throttle; the engine speed has no decimals, so it
         // needs none, and lines end in CRLF.
         return Fixed(s.timeMs * 0.001, 3, ',') + ";" + Fixed(s.rpm, 0) + ";" +
                Fixed(s.speedKmh, 1, ',') + ";" + Fixed(s.throttlePercent, 1, ',');
       },
       "\r\n"},
      {"tab with title lines and units row",
       "Datalog export\nECU: 0x3C\n\nTime\tThrottle\tEngine Speed\tSpeed\tLambda\n"
       "s\t%\trpm\tmph\t-\n",
       [](const DrivingSample& s) {
         // Columns come in a different order, with the speed converted to mph (1.609344 km to the
         // mile) and a constant extra column.
         return Fixed(s.timeMs * 0.001, 3) + "\t" + Fixed(s.throttlePercent, 1) + "\t" +
                Fixed(s.rpm, 0) + "\t" + Fixed(s.speedKmh / 1.609344, 2) + "\t0.98";
       }},
      {"quoted with a byte-order mark and milliseconds",
       "\xEF\xBB\xBF\"Device Time (ms)\",\"Engine RPM(rpm)\",\"Speed (OBD)(km/h)\",\"Note, "
       "free\"\n",
       [](const DrivingSample& s) {
         // Time in whole milliseconds and every field quoted; the last field holds a comma and
         // doubled quotes, so splitting on commas alone would give too many fields.
         return "\"" + std::to_string(s.timeMs) + "\",\"" + Fixed(s.rpm, 0) + "\",\"" +
                Fixed(s.speedKmh, 0) + "\",\"a, \"\"b\"\"\"";
       },
       "\r\n"},
      {"Windows-1252 headers with accents",
       "Temps;R\xE9gime moteur;Vitesse v\xE9hicule;P\xE9"
       "dale acc\xE9l\xE9rateur\n",
       [](const DrivingSample& s) {
         // Time with two decimals and a decimal comma.
         return Fixed(s.timeMs * 0.001, 2, ',') + ";" + Fixed(s.rpm, 0) + ";" +
                Fixed(s.speedKmh, 0) + ";" + Fixed(s.throttlePercent, 0);
       }},
      {"clock-time stamps", "Time,RPM,Throttle\n",
       [](const DrivingSample& s) {
         // Times of day instead of seconds since the start.
         return Clock(s.timeMs) + "," + Fixed(s.rpm, 0) + "," + Fixed(s.throttlePercent, 0);
       }},
      {"dated clock-time stamps", "Timestamp;Engine Speed [1/min];Gaspedal\n",
       [](const DrivingSample& s) {
         std::string clock = Clock(s.timeMs);
         // Index 8 is the point of "hh:mm:ss.mmm", so the milliseconds follow a comma, after a
         // date field.
         clock[8] = ',';
         return "12.05.2024 " + clock + ";" + Fixed(s.rpm, 0) + ";" + Fixed(s.throttlePercent, 0);
       }},
  };
}

// The run a recorder would have written of the pull: time from its start to the millisecond and
// the whole engine speed.
std::vector<std::string> TrueRun(const DrivingLog& drive) {
  // Uses the first true pull, so the drive must hold at least one; both its bounds are included.
  std::vector<std::string> lines;
  const testing::TruePull& pull = drive.pulls.front();
  for (std::size_t i = pull.first; i <= pull.last; ++i) {
    const DrivingSample& s = drive.samples[i];
    // Seconds from the pull's first sample with a decimal comma; the trailing zeros, then a bare
    // comma, are removed, so 1.250 gives "1,25" and 2.000 gives "2".
    std::string time = Fixed((s.timeMs - drive.samples[pull.first].timeMs) * 0.001, 3, ',');
    while (time.back() == '0')
      time.pop_back();
    if (time.back() == ',')
      time.pop_back();
    lines.push_back(time + ";" + Fixed(s.rpm, 0));
  }
  return lines;
}

void Write(const std::string& path, const std::string& bytes) {
  // Binary mode writes each line end exactly as the dialect chose, with no CR added.
  std::ofstream(path, std::ios::binary) << bytes;
}

// Every dialect overwrites the same file name and must give one pull whose run lines equal
// TrueRun's.
TEST(EngineLog, ReadsTheSamePullToTheSameRunInEveryDialect) {
  const auto car = simulator::DefaultCar();
  const DrivingLog drive = testing::PullAmongCruise(car, 3, 2000);
  const std::vector<std::string> expected = TrueRun(drive);
  testing::TempFolder folder("logimport");
  for (const Dialect& dialect : Dialects()) {
    SCOPED_TRACE(dialect.name);
    const std::string path = folder.File("journal.txt");
    Write(path, Render(dialect, drive));
    const auto log = ReadEngineLog(path);
    ASSERT_TRUE(log);
    const auto pulls = FindPulls(*log, car.gearSpeedsPer1000);
    ASSERT_EQ(pulls.size(), 1u);
    EXPECT_EQ(PullRunLines(*log, pulls.front()), expected);
  }
}

TEST(EngineLog, TellsTheUnitsAndTheColumnsItFound) {
  testing::TempFolder folder("logimport");
  const auto car = simulator::DefaultCar();
  const DrivingLog drive = testing::PullAmongCruise(car, 2, 2500);
  const std::vector<Dialect> dialects = Dialects();
  Write(folder.File("a.tsv"), Render(dialects[2], drive));
  const auto log = ReadEngineLog(folder.File("a.tsv"));
  EXPECT_EQ(log->layout.delimiter, '\t');
  EXPECT_EQ(log->layout.headerLine, 4u);
  // Each role is listed in French with the header found for it, and the speed with the unit read
  // from the units row.
  EXPECT_EQ(DescribeColumns(log->layout),
            "Temps (s) : « Time », régime : « Engine Speed », vitesse : « Speed » (mph), "
            "papillon : « Throttle »");
  // Read in mph, kept in km/h: the gear is matched against the table in km/h.
  EXPECT_NEAR(log->speedKmh[drive.pulls[0].last], drive.samples[drive.pulls[0].last].speedKmh,
              0.02);
  EXPECT_EQ(FindPulls(*log, car.gearSpeedsPer1000).front().gear, 2);

  Write(folder.File("b.csv"), Render(dialects[4], drive));
  const auto accented = ReadEngineLog(folder.File("b.csv"));
  // The headers are compared with a UTF-8 literal, so the accented Windows-1252 bytes come back
  // converted.
  EXPECT_TRUE(accented->layout.windows1252);
  EXPECT_EQ(accented->layout.headers[1], "Régime moteur");
  // Counted from zero: the throttle is the fourth field.
  EXPECT_EQ(accented->layout.throttleColumn, 3);

  Write(folder.File("c.csv"), Render(dialects[5], drive));
  const auto clocked = ReadEngineLog(folder.File("c.csv"));
  const Pull pull = FindPulls(*clocked).front();
  // The pull's start time of day, to the second; the run file name adds it to the log's base name,
  // with h, m and s in place of the colons.
  EXPECT_EQ(PullStartText(*clocked, pull), "14:05:22");
  EXPECT_EQ(PullRunFileName("/home/jo/trajet.csv", *clocked, pull), "trajet.csv 14h05m22s.txt");
}

TEST(EngineLog, AskForTheColumnsItCannotTellAndTakesTheChosenOnes) {
  testing::TempFolder folder("logimport");
  // None of these headers names a time or an engine speed.
  Write(folder.File("x.csv"), "A,B,C\n0.0,900,1\n0.1,950,2\n0.2,1000,3\n");
  try {
    ReadEngineLog(folder.File("x.csv"));
    FAIL() << "read without its columns";
  } catch (const ColumnNotFound& missing) {
    EXPECT_EQ(std::string(missing.what()),
              "Ligne 1 : aucune colonne de temps reconnue parmi les en-têtes « A », « B », « C ». "
              "Choisissez-la.");
    EXPECT_EQ(missing.Headers(), (std::vector<std::string>{"A", "B", "C"}));
  }
  // The chosen columns are the time by header and the engine speed as "2", which picks column B,
  // the second counting from one.
  const auto log = ReadEngineLog(folder.File("x.csv"), {"A", "2"});
  EXPECT_EQ(log->rpm, (std::vector<double>{900, 950, 1000}));
  // A chosen header that the file lacks is refused the same way.
  EXPECT_THROW(ReadEngineLog(folder.File("x.csv"), {"A", "Z"}), ColumnNotFound);
}

TEST(EngineLog, RefusesBadInputWithAMessageNamingTheLine) {
  const struct {
    const char* name;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"empty file", "", "Ligne 1 : le fichier est vide, aucune mesure à lire."},
      {"no numeric column", "Nom,Valeur\nabc,def\nghi,jkl\n",
       "Lignes 1 à 3 : aucune colonne de nombres séparés par des virgules, des points-virgules ou "
       "des tabulations."},
      {"times going backwards", "Time,RPM\n0.0,1000\n0.1,1100\n0.2,1200\n0.15,1300\n",
       "Ligne 5 : le temps recule (0,15 s après 0,2 s)."},
      {"a line with fewer fields", "Time,RPM,Speed\n0.0,1000,10\n0.1,1100,11\n0.2,1200\n",
       "Ligne 4 : 2 champs au lieu de 3 : la ligne est incomplète."},
      {"a 10 MB single line", std::string(10 << 20, '7'),
       "Ligne 1 : ligne de plus d'un mégaoctet, ce n'est pas un journal de mesures lisible."},
      {"a word for an engine speed", "Time;RPM\n0;1000\n0,1;1100\n0,2;erreur\n",
       "Ligne 4 : « erreur » n'est pas un nombre (colonne « RPM »)."},
  };
  testing::TempFolder folder("logimport");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write(folder.File("bad.csv"), c.bytes);
    try {
      ReadEngineLog(folder.File("bad.csv"));
      // ADD_FAILURE rather than FAIL so the loop goes on with the remaining cases.
      ADD_FAILURE() << "accepted";
    } catch (const LogRefused& refused) {
      EXPECT_EQ(std::string(refused.what()), c.message);
    }
  }
}

TEST(EngineLog, CrossesMidnightInALogStampedWithoutTheDate) {
  testing::TempFolder folder("logimport");
  Write(folder.File("n.csv"), "Time,RPM\n23:59:59.900,1000\n00:00:00.100,1100\n");
  const auto log = ReadEngineLog(folder.File("n.csv"));
  ASSERT_EQ(log->timeS.size(), 2u);
  // The second stamp, taken from the first, is 0.2 s later rather than nearly a day earlier.
  EXPECT_NEAR(log->timeS[1], 0.2, 1e-9);
}

}  // namespace
}  // namespace kelvra::logimport
