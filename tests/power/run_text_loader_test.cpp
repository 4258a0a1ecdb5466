#include "power/run_text_loader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "common/errors.h"
#include "common/number_text.h"
#include "run_files.h"

namespace kelvra::power {
namespace {

TEST(RunTextLoaderTest, RatesByCentralDifferenceAndNoneAtTheEnds) {
  PowerSampleTable table(3000);  // an older, longer run
  LoadRunText({"0;1000", "0,1;1100", "0,3;1500", "0.4;1520"}, table, RateMethod::kCentral);
  ASSERT_EQ(table.size(), 4u);
  EXPECT_FLOAT_EQ(table[2].time, 0.3f);
  EXPECT_FLOAT_EQ(table[3].time, 0.4f);
  EXPECT_FLOAT_EQ(table[3].rpm, 1520);
  EXPECT_EQ(table[0].rpmRate, 0);
  EXPECT_NEAR(table[1].rpmRate, 500 / 0.3, 1e-3);
  EXPECT_NEAR(table[2].rpmRate, 420 / 0.3, 1e-3);
  EXPECT_EQ(table[3].rpmRate, 0);
}

// Files written before the times were rounded to the millisecond read to the same run.
TEST(RunTextLoaderTest, TimesWithTheDigitsOfASingleReadAsRoundedOnes) {
  PowerSampleTable older(16);
  PowerSampleTable newer(16);
  LoadRunText({"0;2500", "0,0219999998062849;2512", "0,51200008392334;2700"}, older);
  LoadRunText({"0;2500", "0,022;2512", "0,512;2700"}, newer);
  ASSERT_EQ(older.size(), 3u);
  ASSERT_EQ(newer.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(older[i].time, newer[i].time);
    EXPECT_FLOAT_EQ(older[i].rpm, newer[i].rpm);
  }
}

// The message of the refusal, or "" when the run loads.
std::string Refusal(const std::vector<std::string>& lines,
                    RateMethod method = RateMethod::kSmooth) {
  PowerSampleTable table;
  try {
    LoadRunText(lines, table, method);
  } catch (const RunRefused& refusal) {
    return refusal.what();
  }
  return "";
}

// A clean run of `count` lines every 0.1 s, engine speed rising by 50 each time.
std::vector<std::string> Clean(int count) {
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i)
    lines.push_back(FormatGeneral(i * 0.1) + ";" + FormatInteger(2000 + 50 * i));
  return lines;
}

TEST(RunTextLoaderTest, BadLinesThrowNamingTheLine) {
  PowerSampleTable table;
  // Later ";" belong to the engine speed.
  EXPECT_THROW(LoadRunText({"0;1000", "0,1;1100;3"}, table), ConversionError);
  EXPECT_THROW(LoadRunText({"0;1000", "0,1 1100"}, table), ConversionError);
  EXPECT_THROW(LoadRunText({"x;1000"}, table), ConversionError);
  try {
    LoadRunText({"0;1000", "0,1;1100", "0,2;12OO"}, table, RateMethod::kSmooth, {{1, 2, 4}});
    ADD_FAILURE();
  } catch (const ConversionError& error) {
    EXPECT_STREQ(error.what(), "Ligne 4 du relevé : '12OO' n'est pas un nombre valide.");
  }
}

TEST(RunTextLoaderTest, AbsurdValuesAnywhereAreRefusedNamingTheLine) {
  // Each would make the chart's range, and the loops over it, as long as the value is large.
  for (const std::string bad :
       {"0,5;1e19", "0,5;-1e19", "0,5;0", "0,5;30001", "1e19;3000", "-1e6;3000"}) {
    for (const std::size_t at : {0u, 5u, 11u}) {
      std::vector<std::string> lines = Clean(12);
      lines[at] = bad;
      const std::string message = Refusal(lines);
      EXPECT_NE(message.find("hors limites à la ligne " + std::to_string(at + 1) + " :"),
                std::string::npos)
          << bad << " at line " << at + 1 << ": " << message;
    }
  }
  EXPECT_EQ(Refusal(Clean(12)), "");
}

TEST(RunTextLoaderTest, RepeatedAndBackwardTimeStamps) {
  // A fast adapter: two readings in the same millisecond. The smooth rate takes both; the central
  // difference would divide by zero and says where.
  std::vector<std::string> lines = Clean(20);
  lines[8] = "0,7;2400";
  EXPECT_EQ(Refusal(lines), "");
  lines[6] = "0,7;2300";
  EXPECT_EQ(Refusal(lines, RateMethod::kCentral),
            "Temps identiques ou inversés avant et après la ligne 8 : la différence centrée est "
            "impossible.");
  // A stamp a few milliseconds early is scatter; a clock set back is not.
  lines = Clean(20);
  lines[10] = "0,895;2500";
  EXPECT_EQ(Refusal(lines), "");
  lines[10] = "0,3;2500";
  EXPECT_EQ(Refusal(lines), "Le temps recule à la ligne 11 (0,3 s après 0,9 s) : relevé refusé.");
  // A link that stopped answering for two seconds.
  lines = Clean(20);
  for (int i = 12; i < 20; ++i)
    lines[static_cast<std::size_t>(i)] = FormatGeneral(i * 0.1 + 2) + ";" + FormatInteger(3000 + i);
  EXPECT_EQ(Refusal(lines),
            "Relevé irrégulier : 2,1 s sans mesure entre les lignes 12 et 13 ; choisissez une "
            "plage sans interruption.");
}

TEST(RunTextLoaderTest, RunTooShortForTheSmoothRateFallsBackAndSaysSo) {
  PowerSampleTable table;
  const std::string note = LoadRunText(Clean(6), table);
  EXPECT_EQ(note,
            "Relevé court (6 lignes) : le régime est dérivé mesure à mesure, la courbe est "
            "approximative.");
  EXPECT_NEAR(table[3].rpmRate, 500, 1e-3);
  EXPECT_EQ(LoadRunText(Clean(kMinLinesForSmoothRate), table), "");
  EXPECT_NEAR(table[3].rpmRate, 500, 1);
}

TEST(RunTextLoaderTest, ReadsLinesOfAFile) {
  test::RunFiles files;
  EXPECT_EQ(ReadRunFile(files.Write({"0;1000", "0,1;1100"})),
            (std::vector<std::string>{"0;1000", "0,1;1100"}));
  EXPECT_EQ(ReadRunFile(files.Missing()), std::nullopt);
  EXPECT_EQ(ReadRunFile(""), std::nullopt);
  // Neither a folder nor a pipe, which would wait for a writer forever.
  const std::string fifo = files.Path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(ReadRunFile(fifo), std::nullopt);
  EXPECT_EQ(ReadRunFile(std::filesystem::path(fifo).parent_path().string()), std::nullopt);
}

TEST(RunTextLoaderTest, ByteOrderMarkAndBlankLinesAreSkippedAndLinesKeepTheirNumbers) {
  test::RunFiles files;
  const std::string path = files.Path("edited.txt");
  {
    std::ofstream out(path, std::ios::binary);
    out << "\xEF\xBB\xBF"
        << "0;1000\r\n\r\n0,1;1100\r\n  \r\n0,2;1150\r\n\r\n";
  }
  const auto text = ReadRunFileText(path);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->lines, (std::vector<std::string>{"0;1000", "0,1;1100", "0,2;1150"}));
  EXPECT_EQ(text->lineNumbers, (std::vector<std::size_t>{1, 3, 5}));
}

}  // namespace
}  // namespace kelvra::power
