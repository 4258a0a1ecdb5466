/*
 * Runs the kelvra-cli executable as a child process and checks its top-level command line: the
 * version and help texts in each spelling, help for one command, usage errors, numeric options out
 * of range, and where the data folder comes from. Each test calls RunCli, which starts the program
 * with the test's own environment minus KELVRA_DATA_DIR, plus any variables the test adds.
 * Parameterized suites share KelvraCliTest's argument-list parameter, and CaseName turns each list
 * into a distinct test name. The tests compare exit status, stdout and stderr.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include <cctype>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "cli_command.h"
#include "common/version.h"

namespace kelvra::test {
namespace {

// The test's own environment without the variables that would steer the program, plus extra.
std::vector<std::string> Environment(const std::vector<std::string>& extra = {}) {
  // Only KELVRA_DATA_DIR is dropped, so a value set where the tests run cannot change which folder
  // the program reports. The extra entries are appended after it, which is how
  // EnvironmentSetsTheFolder supplies its own value.
  std::vector<std::string> environment = testing::EnvironmentWithout("KELVRA_DATA_DIR=");
  environment.insert(environment.end(), extra.begin(), extra.end());
  return environment;
}

ProcessResult RunCli(const std::vector<std::string>& arguments,
                     const std::vector<std::string>& extraEnvironment = {}) {
  return RunProcess(KELVRA_CLI_PATH, arguments, Environment(extraEnvironment));
}

// A readable test name for a command line: {"--data-dir=x", "folder"} gives
// "opt_data_dir_x_folder".
std::string CaseName(const std::vector<std::string>& arguments) {
  // Leading dashes become an "opt_" prefix and every other non-alphanumeric byte becomes '_'. So
  // {"help"}, {"--help"} and {"-h"} give "help", "opt_help" and "opt_h", distinct names within one
  // instantiation.
  std::string name;
  for (const std::string& argument : arguments) {
    std::string_view word = argument;
    if (!name.empty())
      name += '_';
    if (word.starts_with('-'))
      name += "opt_";
    while (word.starts_with('-'))
      word.remove_prefix(1);
    for (char c : word)
      name += std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
    // Trailing underscores are trimmed after each word, so "--data-dir=" gives "opt_data_dir" and
    // the next separator does not double up.
    while (name.ends_with('_'))
      name.pop_back();
  }
  // The empty argument list used by HelpTest would otherwise give an empty name.
  return name.empty() ? "no_arguments" : name;
}

std::string ParamName(const ::testing::TestParamInfo<std::vector<std::string>>& info) {
  return CaseName(info.param);
}

// Shared parameterized fixture whose parameter is a whole argument list; VersionTest and HelpTest
// derive from it to run one body per spelling.
class KelvraCliTest : public ::testing::TestWithParam<std::vector<std::string>> {};

class VersionTest : public KelvraCliTest {};

TEST_P(VersionTest, PrintsNameVersionAndBuild) {
  const ProcessResult result = RunCli(GetParam());
  EXPECT_EQ(result.exitCode, 0);
  // The whole stdout is compared exactly, including the name, kVersion, the text in parentheses
  // and the final newline, and stderr must stay empty.
  EXPECT_EQ(result.out, std::string("kelvra-cli ") + kVersion + " (022g)\n");
  EXPECT_EQ(result.err, "");
}

INSTANTIATE_TEST_SUITE_P(Spellings, VersionTest,
                         ::testing::Values(std::vector<std::string>{"--version"},
                                           std::vector<std::string>{"version"}),
                         ParamName);

class HelpTest : public KelvraCliTest {};

TEST_P(HelpTest, ListsEveryCommandAndTheDataDirOption) {
  const ProcessResult result = RunCli(GetParam());
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err, "");
  // kVersion must appear in the general help too, not only in the output of version.
  for (const char* word : {"help", "version", "folder", "--data-dir", kVersion})
    EXPECT_NE(result.out.find(word), std::string::npos) << word << " missing from:\n" << result.out;
  // Within an 80-column terminal, counting characters rather than bytes.
  std::istringstream lines(result.out);
  for (std::string line; std::getline(lines, line);) {
    // In UTF-8 every byte that is not of the form 10xxxxxx starts a character, so "é" (two bytes)
    // counts as one. A line of 80 characters holding accents may therefore exceed 80 bytes and
    // still pass.
    const auto characters = std::count_if(line.begin(), line.end(), [](char c) {
      return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    });
    EXPECT_LE(characters, 80) << line;
  }
}

INSTANTIATE_TEST_SUITE_P(Spellings, HelpTest,
                         ::testing::Values(std::vector<std::string>{},
                                           std::vector<std::string>{"help"},
                                           std::vector<std::string>{"--help"},
                                           std::vector<std::string>{"-h"}),
                         ParamName);

TEST(KelvraCli, HelpOnOneCommandShowsItsUsage) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"help", "folder"}, std::vector<std::string>{"folder", "--help"}}) {
    const ProcessResult result = RunCli(arguments);
    // Both the "help folder" and the "folder --help" spellings must exit 0.
    EXPECT_EQ(result.exitCode, 0) << arguments.front();
    EXPECT_NE(result.out.find("kelvra-cli [--data-dir DOSSIER] folder\n"), std::string::npos)
        << result.out;
    // The absence of "version" shows that only the folder command's usage was printed, not the
    // general list.
    EXPECT_EQ(result.out.find("version"), std::string::npos) << "the full list was printed";
    std::istringstream lines(result.out);
    for (std::string line; std::getline(lines, line);)
      EXPECT_LE(line.size(), 80u) << line;
  }
}

// Each of these lines is a usage error: status 2, nothing on stdout, a message naming the fault.
struct UsageErrorCase {
  std::vector<std::string> arguments;
  std::string messagePart;
};

class UsageErrorTest : public ::testing::TestWithParam<UsageErrorCase> {};

// Usage errors must leave stdout empty, so the explanation reaches only stderr, and exit with 2,
// not the 1 the commands use for run-time failures.
TEST_P(UsageErrorTest, ExitsWithTwoAndExplainsOnStderr) {
  const ProcessResult result = RunCli(GetParam().arguments);
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find(GetParam().messagePart), std::string::npos) << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, UsageErrorTest,
    ::testing::Values(UsageErrorCase{{"frobnicate"}, "Commande inconnue : frobnicate"},
                      UsageErrorCase{{"--verbose"}, "Option inconnue : --verbose"},
                      UsageErrorCase{{"help", "frobnicate"}, "Commande inconnue : frobnicate"},
                      UsageErrorCase{{"folder", "--data-dir"}, "--data-dir"},
                      UsageErrorCase{{"--data-dir", "--version"}, "--data-dir"},
                      UsageErrorCase{{"--data-dir=", "folder"}, "--data-dir"},
                      UsageErrorCase{{"version", "extra"}, "extra"},
                      UsageErrorCase{{"folder", "extra"}, "extra"}),
    [](const ::testing::TestParamInfo<UsageErrorCase>& info) {
      // The names come from the argument lists, for example {"folder", "--data-dir"} gives
      // "folder_opt_data_dir" and {"--data-dir=", "folder"} gives "opt_data_dir_folder".
      return CaseName(info.param.arguments);
    });

// Numeric options out of range, above all the values whose thousandfold (seconds turned into
// milliseconds) leaves a 32-bit integer: refused before anything starts.
INSTANTIATE_TEST_SUITE_P(
    NumericOptions, UsageErrorTest,
    ::testing::Values(
        UsageErrorCase{{"connect", "--port", "/dev/null", "--timeout", "2147483"},
                       "Valeur invalide pour --timeout : 2147483 (un entier de 1 à 86400)"},
        UsageErrorCase{{"connect", "--port", "/dev/null", "--timeout", "2147484"},
                       "Valeur invalide pour --timeout : 2147484"},
        UsageErrorCase{{"connect", "--port", "/dev/null", "--timeout", "4294967"},
                       "Valeur invalide pour --timeout : 4294967"},
        UsageErrorCase{{"connect", "--port", "/dev/null", "--timeout", "4294968"},
                       "Valeur invalide pour --timeout : 4294968"},
        UsageErrorCase{{"connect", "--port", "/dev/null", "--timeout", "86401"},
                       "Valeur invalide pour --timeout : 86401"},
        UsageErrorCase{{"connect", "--port", "/dev/null", "--timeout", "0"},
                       "Valeur invalide pour --timeout : 0"},
        UsageErrorCase{{"connect", "--port", "/dev/null", "--timeout", "99999999999"},
                       "Valeur invalide pour --timeout : 99999999999"},
        UsageErrorCase{{"connect", "--port", "/dev/null", "--poll", "-1"},
                       "Valeur invalide pour --poll : -1"},
        UsageErrorCase{{"poll", "--port", "/dev/null", "--pids", "010C", "--seconds", "2147484"},
                       "Valeur invalide pour --seconds : 2147484"},
        UsageErrorCase{{"poll", "--port", "/dev/null", "--pids", "010C", "--seconds", "4294968"},
                       "Valeur invalide pour --seconds : 4294968"},
        UsageErrorCase{{"record", "--port", "/dev/null", "--out", "x.txt", "--stop", "nan"},
                       "Valeur invalide pour --stop : nan"},
        UsageErrorCase{{"record", "--port", "/dev/null", "--out", "x.txt", "--start", "1e9"},
                       "Valeur invalide pour --start : 1e9 (un nombre de 0 à 20000)"},
        UsageErrorCase{{"simulate", "--latency", "2147484"},
                       "Valeur invalide pour --latency : 2147484"}),
    [](const ::testing::TestParamInfo<UsageErrorCase>& info) {
      // Worked values: 2147483 s is 2147483000 ms, just below 2^31 − 1 = 2147483647, and 2147484
      // gives 2147484000, just above it. 4294967 and 4294968 straddle 2^32 = 4294967296 in the
      // same way. All of them are refused like 86401, since the accepted range stops at 86400.
      return CaseName(info.param.arguments);
    });

// Where the data folder comes from, in order of precedence.
class FolderTest : public ::testing::Test {
 protected:
  // The space in this path checks that the folder passes through as a single argument and is
  // printed unchanged.
  const std::string optionDir = "/tmp/kelvra cli option";
  const std::string environmentDir = "/tmp/kelvra-cli-environment";
};

TEST_F(FolderTest, DataDirOptionSetsTheFolder) {
  // The option may come before or after the command, and in either the two-word or the "=" form.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--data-dir", optionDir, "folder"},
        std::vector<std::string>{"folder", "--data-dir", optionDir},
        std::vector<std::string>{"--data-dir=" + optionDir, "folder"}}) {
    const ProcessResult result = RunCli(arguments);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, optionDir + "\n") << arguments.front();
  }
}

TEST_F(FolderTest, EnvironmentSetsTheFolder) {
  const ProcessResult result = RunCli({"folder"}, {"KELVRA_DATA_DIR=" + environmentDir});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, environmentDir + "\n");
}

// Both sources are set, and the option must win.
TEST_F(FolderTest, DataDirOptionWinsOverEnvironment) {
  const ProcessResult result =
      RunCli({"--data-dir", optionDir, "folder"}, {"KELVRA_DATA_DIR=" + environmentDir});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, optionDir + "\n");
}

TEST_F(FolderTest, DefaultsToTheExecutablesFolder) {
  const ProcessResult result = RunCli({"folder"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // canonical resolves links and relative parts of the executable's path, so the expected folder
  // is compared in its resolved form.
  const std::filesystem::path expected = std::filesystem::canonical(KELVRA_CLI_PATH).parent_path();
  EXPECT_EQ(result.out, expected.string() + "\n");
}

}  // namespace
}  // namespace kelvra::test
