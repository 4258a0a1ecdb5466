/*
 * Checks the INI store from the outside: each test writes raw bytes into a file in a fresh
 * temporary folder, opens an IniFile on it, reads or writes through it, and compares the bytes on
 * disk with what the store should have written. The fixture pins the decimal separator to a comma
 * for every test, so typed writes give the same text on any machine. Each write saves at once
 * unless a Batch is open, in which case the outermost Batch saves when it ends, even when an
 * exception ends it. A save goes through a temporary file named after the store and the process
 * id, and any rewrite turns line ends into CR LF.
 */
#include "common/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "common/errors.h"
#include "common/number_text.h"
#include "common/system_error_text.h"
#include "support/temp_folder.h"
#include "support/thrown_message.h"

namespace kelvra {
namespace {

namespace fs = std::filesystem;

class IniFileTest : public ::testing::Test {
 protected:
  // The comma pin is what makes WriteFloat produce "16,6666666666667" further down; TearDown
  // resets it so the pin does not leak into later tests.
  void SetUp() override { SetDecimalSeparator(','); }
  void TearDown() override { ResetDecimalSeparator(); }

  // Binary mode writes the bytes as given, with no line ending translated, which the LF, CR and
  // mixed cases rely on; the temporary stream truncates the file and closes it before the next
  // statement.
  void WriteRaw(const std::string& bytes) const { std::ofstream(path_, std::ios::binary) << bytes; }
  std::string ReadRaw() const {
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Not counting the lock file that saves leave in the folder.
  std::size_t EntriesInDir() const {
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator(dir_))
      count += entry.path().filename() != ".kelvra.lock";
    return count;
  }

  // dir_ and path_ are built from folder_, so folder_ must stay declared first: members are
  // initialised in declaration order.
  testing::TempFolder folder_{"ini"};
  fs::path dir_ = folder_;
  std::string path_ = folder_.File("vehicules.ini");
};

// A missing file is an empty store, not an error.
TEST_F(IniFileTest, MissingFileReadsEmpty) {
  EXPECT_EQ(IniFile(path_).ToText(), "");
  EXPECT_FALSE(fs::exists(path_));  // reading creates nothing
}

// Something that exists but is no readable file must never pass for an empty store, which the
// next save would write over; a fifo must not block the reading.
TEST_F(IniFileTest, PathThatIsNoRegularFileIsAnError) {
  // The store path itself becomes a directory, a fifo sits beside it and /dev/zero stands for a
  // device; all three get the same message with the path quoted as given.
  const std::string fifo = (dir_ / "fifo.ini").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  fs::create_directory(path_);
  for (const std::string& path : {path_, fifo, std::string("/dev/zero")}) {
    // The lambda only constructs the object, so the error must come from opening, before any read
    // or write.
    EXPECT_EQ(testing::ThrownMessage<FileError>([&] { IniFile ini(path); }),
              "Le chemin " + path +
                  " ne désigne pas un fichier ordinaire (dossier, tube ou périphérique) : "
                  "choisissez un fichier ordinaire.")
        << path;
  }
}

TEST_F(IniFileTest, ByteOrderMarkIsSkipped) {
  // Marks at the head are dropped on reading and never written back: the save after adding B gives
  // the lines without them.
  WriteRaw("\xEF\xBB\xBF[liste]\r\nA=A\r\n");
  IniFile ini(path_);
  EXPECT_EQ(ini.SectionKeys("liste"), std::vector<std::string>{"A"});
  ini.WriteString("liste", "B", "B");
  EXPECT_EQ(ReadRaw(), "[liste]\r\nA=A\r\nB=B\r\n");
  // Marks repeated at the head all go: one kept would be dropped by the next reading.
  WriteRaw("\xEF\xBB\xBF\xEF\xBB\xBF\x9D");
  IniFile twice(path_);
  twice.WriteString("S", "k", "v");
  // The stray byte after the marks is no header, so it stays as a line of its own ahead of the new
  // section and gains a CR LF.
  EXPECT_EQ(ReadRaw(), "\x9D\r\n[S]\r\nk=v\r\n");
  // Reading the saved file again must give exactly the text held by the object that saved it.
  EXPECT_EQ(IniFile(path_).ToText(), twice.ToText());
}

// A store kept elsewhere through a link stays a link, and its target gets the new content.
TEST_F(IniFileTest, SymbolicLinkIsWrittenThrough) {
  fs::create_directory(dir_ / "real");
  const fs::path target = dir_ / "real" / "store.ini";
  fs::create_symlink(target, path_);  // dangling until the first save
  // Each write uses a fresh object, so the second one reads what the first saved through the link.
  IniFile(path_).WriteString("A", "k", "1");
  IniFile(path_).WriteString("A", "k", "2");
  EXPECT_TRUE(fs::is_symlink(path_));
  EXPECT_EQ(ReadRaw(), "[A]\r\nk=2\r\n");
}

// Two objects on one file stand for two processes that read it before either saved.
TEST_F(IniFileTest, SaveMergesWhatAnotherWriterSavedMeanwhile) {
  // first and second both read this content before either of them saves.
  WriteRaw("[liste]\r\nOld=Old\r\n[Old]\r\nk=1\r\n");
  IniFile first(path_);
  IniFile second(path_);
  first.WriteString("liste", "A", "A");
  {
    // second's three changes save together when the batch ends, on top of what first saved, not
    // over it: A stays and Old goes.
    IniFile::Batch batch(second);
    second.WriteString("liste", "B", "B");
    second.EraseSection("Old");
    second.DeleteKey("liste", "Old");
  }
  // first's next save must keep second's changes too, and first's in-memory key list now shows B
  // as well.
  first.WriteString("A", "k", "2");
  EXPECT_EQ(ReadRaw(), "[liste]\r\nA=A\r\nB=B\r\n[A]\r\nk=2\r\n");
  EXPECT_EQ(first.SectionKeys("liste"), (std::vector<std::string>{"A", "B"}));
}

TEST_F(IniFileTest, ReadsEveryLineEnding) {
  // CR LF, LF with no final end, CR alone, and a mix: each reads as the same two keys and renders
  // with CR LF.
  for (const char* raw :
       {"[S]\r\na=1\r\nb=2\r\n", "[S]\na=1\nb=2", "[S]\ra=1\rb=2\r", "[S]\r\na=1\rb=2\n"}) {
    WriteRaw(raw);
    IniFile ini(path_);
    EXPECT_EQ(ini.ToText(), "[S]\r\na=1\r\nb=2\r\n") << raw;
    EXPECT_EQ(ini.ReadString("S", "b", ""), "2") << raw;
  }
}

TEST_F(IniFileTest, LookupRules) {
  WriteRaw(
      "orphan=before any section\r\n"
      "  [ Moteur ]  \r\n"
      "  Puissance =  120 kW  \r\n"
      ";Couple=999\r\n"
      "=empty key\r\n"
      "puissance=duplicate\r\n"
      "[MOTEUR]\r\n"
      "Couple=second section\r\n"
      "[Bo\xEEte]\r\n"
      "Rapport=a=b\r\n");
  IniFile ini(path_);
  EXPECT_EQ(ini.ReadString("moteur", "PUISSANCE", "x"), "120 kW");  // trimmed, first key wins
  EXPECT_EQ(ini.ReadString("Moteur", "Couple", "x"), "x");  // comment; later duplicate section
  // An empty key name never matches, not even the "=empty key" line.
  EXPECT_EQ(ini.ReadString("Moteur", "", "x"), "x");
  // Lines before the first header belong to no section, not even to the empty name.
  EXPECT_EQ(ini.ReadString("", "orphan", "x"), "x");
  // Section and key names compare without case, accented letters included; the value keeps
  // everything after the first '='.
  EXPECT_EQ(ini.ReadString("BOÎTE", "rapport", "x"), "a=b");
  EXPECT_TRUE(ini.SectionExists("boîte"));
  EXPECT_FALSE(ini.SectionExists("Boite"));
  EXPECT_TRUE(ini.ValueExists("MOTEUR", "puissance"));
  EXPECT_FALSE(ini.ValueExists("Moteur", "Couple"));
  // Each name is listed once, spelled as first met: the later [MOTEUR] is the same section and
  // does not appear again.
  EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"Moteur", "Boîte"}));
}

TEST_F(IniFileTest, TypedReads) {
  WriteRaw(
      "[N]\r\nhex=0x1F\r\nneg=-12\r\ncomma=14,5\r\nreal=0,63\r\npoint=0.63\r\nexp=1,5E-6\r\n"
      "text=abc\r\nzero=0\r\ntwo=2\r\n");
  IniFile ini(path_);
  EXPECT_EQ(ini.ReadInteger("N", "hex", 0), 31);
  EXPECT_EQ(ini.ReadInteger("N", "neg", 0), -12);
  // A decimal value is no integer, so the default comes back rather than 14.
  EXPECT_EQ(ini.ReadInteger("N", "comma", 7), 7);
  EXPECT_EQ(ini.ReadInteger("N", "absent", 7), 7);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("N", "real", 0), 0.63);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("N", "point", 0), 0.63);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("N", "exp", 0), 1.5e-6);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("N", "text", -1), -1);
  // 0 reads false and any other integer true; text that is no integer gives the default, so
  // "comma" (14,5) yields the false passed in.
  EXPECT_FALSE(ini.ReadBool("N", "zero", true));
  EXPECT_TRUE(ini.ReadBool("N", "two", false));
  EXPECT_TRUE(ini.ReadBool("N", "text", true));
  EXPECT_FALSE(ini.ReadBool("N", "comma", false));
}

TEST_F(IniFileTest, WritesKeepTheFileOrder) {
  // LF line ends, a comment before any section, a comment and a blank line inside A, and a
  // trailing blank line after B.
  WriteRaw("; Kelvra\n[A]\nKey=1\n; note\n\n[B]\nx=1\n\n");
  IniFile ini(path_);
  ini.WriteString("a", "KEY", "2");  // in place, spelling kept
  ini.WriteString("A", "New", "3");  // after A's last key, before B
  ini.WriteString("B", "y", "4");    // before B's trailing blank line
  ini.WriteString("C", "z", "5");    // new section at the end
  // Written with 15 significant digits and the comma; reading it back is only near the original
  // value, hence EXPECT_NEAR below.
  ini.WriteFloat("C", "f", 50.0 * 1000 / 3000);
  ini.WriteBool("C", "on", true);
  ini.WriteInteger("C", "n", -42);
  const std::string expected =
      "; Kelvra\r\n[A]\r\nKey=2\r\nNew=3\r\n; note\r\n\r\n[B]\r\nx=1\r\ny=4\r\n\r\n"
      "[C]\r\nz=5\r\nf=16,6666666666667\r\non=1\r\nn=-42\r\n";
  // The whole file comes back with CR LF ends and every comment and blank line where it was.
  EXPECT_EQ(ini.ToText(), expected);
  EXPECT_EQ(ReadRaw(), expected);
  EXPECT_NEAR(IniFile(path_).ReadFloat("C", "f", 0), 50.0 * 1000 / 3000, 1e-12);
}

TEST_F(IniFileTest, NewKeyInSectionWithoutKeysFollowsTheHeader) {
  WriteRaw("[A]\r\n; only a comment\r\n[B]\r\n");
  IniFile ini(path_);
  // With no key to follow, the new key goes right under the header, ahead of the comment.
  ini.WriteString("A", "k", "v");
  EXPECT_EQ(ReadRaw(), "[A]\r\nk=v\r\n; only a comment\r\n[B]\r\n");
}

TEST_F(IniFileTest, Windows1252OnDisk) {
  // The file holds single-byte Windows-1252 text while names and values pass in and out as UTF-8.
  WriteRaw("[V\xE9hicule]\r\nt\xB0=20\r\n");
  IniFile ini(path_);
  EXPECT_EQ(ini.ReadString("Véhicule", "t°", ""), "20");
  EXPECT_EQ(ini.ReadString("VÉHICULE", "T°", ""), "20");
  ini.WriteString("Véhicule", "t°", "21");
  ini.WriteString("Véhicule", "Modèle", "Série €");
  // Every new character is stored as one byte, like the existing line.
  EXPECT_EQ(ReadRaw(), "[V\xE9hicule]\r\nt\xB0=21\r\nMod\xE8le=S\xE9rie \x80\r\n");
  EXPECT_EQ(IniFile(path_).ReadString("véhicule", "modèle", ""), "Série €");
}

TEST_F(IniFileTest, OddLinesAndBytesAreKept) {
  const std::string longLine(1 << 20, 'x');
  // The explicit length keeps the NUL inside the value.
  const std::string head("[S]\r\nnul=a\0b\r\n", 14);
  const std::string raw =
      head + "\xFF\xFE garbage\r\n[unclosed\r\n" + longLine + "\r\n[=]\r\n   \t\r\n";
  WriteRaw(raw);
  IniFile ini(path_);
  EXPECT_EQ(ini.ReadString("S", "nul", ""), std::string("a\0b", 3));
  ini.WriteString("S", "k", "v");
  // EXPECT_TRUE keeps a megabyte of text out of the failure message.
  EXPECT_TRUE(ReadRaw() == head + "k=v\r\n" + raw.substr(head.size()))
      << "every odd line kept byte for byte";
  // "[=]" counts as a section; "[unclosed" does not.
  EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"S", "="}));
}

TEST_F(IniFileTest, EraseSectionDeleteKeyAndSectionKeys) {
  WriteRaw("[A]\r\nz=1\r\nA=2\r\n;c\r\nm=3\r\na=dup\r\n\r\n[B]\r\nb=1\r\n");
  IniFile ini(path_);
  // Keys come in file order as spelled; the later "a" is a duplicate of "A" and is not listed
  // again.
  EXPECT_EQ(ini.SectionKeys("a"), (std::vector<std::string>{"z", "A", "m"}));
  EXPECT_TRUE(ini.SectionKeys("none").empty());
  // Only the first matching line goes; "a=dup" stays.
  ini.DeleteKey("A", "a");
  EXPECT_EQ(ReadRaw(), "[A]\r\nz=1\r\n;c\r\nm=3\r\na=dup\r\n\r\n[B]\r\nb=1\r\n");
  // The header goes with all its lines, comment and blank line included, up to the next header.
  ini.EraseSection("a");
  EXPECT_EQ(ReadRaw(), "[B]\r\nb=1\r\n");
  EXPECT_FALSE(ini.SectionExists("A"));
}

TEST_F(IniFileTest, RemovingSomethingAbsentLeavesTheFileAlone) {
  WriteRaw("[A]\nk=1\n");  // LF only: any rewrite would turn it into CR LF
  IniFile ini(path_);
  // None of these finds anything, so no save happens.
  ini.EraseSection("B");
  ini.DeleteKey("A", "x");
  ini.DeleteKey("B", "k");
  EXPECT_EQ(ReadRaw(), "[A]\nk=1\n");
}

TEST_F(IniFileTest, SavingLeavesNoTemporaryBehind) {
  IniFile ini(path_);
  for (int i = 0; i < 5; ++i)
    ini.WriteInteger("S", "k" + std::to_string(i), i);
  // The one entry is the store: five saves left no temporary file.
  EXPECT_EQ(EntriesInDir(), 1u);
}

TEST_F(IniFileTest, FailedWriteThrowsAndKeepsTheOldFile) {
  WriteRaw("[A]\r\nk=old\r\n");
  IniFile ini(path_);
  // A directory where the temporary file should go makes the write fail before the rename.
  const fs::path blocker = path_ + ".tmp" + std::to_string(getpid());
  fs::create_directory(blocker);
  EXPECT_EQ(testing::ThrownMessage<FileError>([&] { ini.WriteString("A", "k", "new"); }),
            WriteErrorMessage(path_, EISDIR));
  EXPECT_EQ(ReadRaw(), "[A]\r\nk=old\r\n");
  EXPECT_EQ(ini.ReadString("A", "k", ""), "new");  // kept in memory for the next save
  fs::remove(blocker);
  // With the directory gone, this save also carries the change whose save failed.
  ini.WriteString("A", "other", "1");
  EXPECT_EQ(ReadRaw(), "[A]\r\nk=new\r\nother=1\r\n");
  EXPECT_EQ(EntriesInDir(), 1u);
}

TEST_F(IniFileTest, UnwritablePaths) {
  // An empty store at path_ makes path_ + "/x.ini" fail with ENOTDIR, while the missing folder
  // gives ENOENT.
  WriteRaw("");
  for (const auto& [path, reason] : {std::pair{(dir_ / "missing" / "x.ini").string(), ENOENT},
                                     std::pair{path_ + "/x.ini", ENOTDIR}}) {
    // Opening succeeds since the files are missing; only the save fails.
    IniFile ini(path);
    EXPECT_EQ(testing::ThrownMessage<FileError>([&] { ini.WriteString("A", "k", "v"); }),
              WriteErrorMessage(path, reason))
        << path;
  }
  // Only the empty store remains: the failed saves left nothing in the folder.
  EXPECT_EQ(EntriesInDir(), 1u);
}

TEST_F(IniFileTest, BatchWritesOnceAtTheOutermostEnd) {
  WriteRaw("[A]\r\nk=0\r\n");
  IniFile ini(path_);
  {
    IniFile::Batch outer(ini);
    for (int i = 0; i < 100; ++i)
      ini.WriteInteger("A", "k" + std::to_string(i), i);
    {
      IniFile::Batch inner(ini);
      ini.EraseSection("A");
      ini.WriteString("B", "x", "1");
    }
    // The inner batch ended without a save: only the outermost end writes.
    EXPECT_EQ(ReadRaw(), "[A]\r\nk=0\r\n");
  }
  // One save with the net result: A is gone with all its keys and B is new.
  EXPECT_EQ(ReadRaw(), "[B]\r\nx=1\r\n");
}

TEST_F(IniFileTest, BatchWithoutChangesDoesNotWrite) {
  IniFile ini(path_);
  { IniFile::Batch batch(ini); }
  EXPECT_FALSE(fs::exists(path_));
}

TEST_F(IniFileTest, BatchEndedByAnExceptionStillSaves) {
  IniFile ini(path_);
  EXPECT_THROW(
      {
        IniFile::Batch batch(ini);
        ini.WriteString("A", "k", "kept");
        throw std::runtime_error("operation failed");
      },
      std::runtime_error);
  // The batch saved during unwinding.
  EXPECT_EQ(ReadRaw(), "[A]\r\nk=kept\r\n");
}

TEST_F(IniFileTest, BatchSaveFailure) {
  // The folder does not exist, so every save here fails.
  IniFile ini((dir_ / "missing" / "x.ini").string());
  // Ended normally: the failure is reported.
  EXPECT_THROW(
      {
        IniFile::Batch batch(ini);
        ini.WriteString("A", "k", "v");
      },
      FileError);
  // Ended by an exception: the original exception arrives and the program goes on.
  EXPECT_THROW(
      {
        IniFile::Batch batch(ini);
        ini.WriteString("A", "k", "w");
        throw std::logic_error("first");
      },
      std::logic_error);
}

}  // namespace
}  // namespace kelvra
