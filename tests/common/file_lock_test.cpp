// The vehicle store's lock, owner and temporary files, and the files no output may replace.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "common/errors.h"
#include "common/file_access.h"
#include "common/ini_file.h"
#include "common/program_folder.h"
#include "support/temp_folder.h"
#include "support/thrown_message.h"

namespace kelvra {
namespace {

namespace fs = std::filesystem;

// The uid and gid given to files, and taken by the child, in the root-only tests, so that they
// differ from the running root user.
constexpr uid_t kNobody = 65534;

// Time passes only when the lock waits: ten seconds of waiting take no time.
class ManualLockClock : public LockClock {
 public:
  // Installs itself through SetLockClock for its lifetime, and the destructor clears it with
  // nullptr.
  ManualLockClock() { SetLockClock(this); }
  ~ManualLockClock() override { SetLockClock(nullptr); }
  std::int64_t NowMilliseconds() override { return now; }
  // The wait adds its length to now and then runs afterSleep. This lets a test act, such as
  // releasing the lock, at a chosen simulated moment.
  void Sleep(std::int64_t milliseconds) override {
    now += milliseconds;
    if (afterSleep)
      afterSleep();
  }
  std::int64_t now = 0;
  std::function<void()> afterSleep;
};

// Another program holding the folder's lock: a lock of its own open file.
class HeldLock {
 public:
  // Opens the same .kelvra.lock the save locks and holds an exclusive flock on it. flock belongs
  // to the open file description, so it blocks the save's own lock even within this process.
  explicit HeldLock(const std::string& folder)
      : fd_(::open((folder + "/.kelvra.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    EXPECT_EQ(::flock(fd_, LOCK_EX), 0);
  }
  ~HeldLock() { Release(); }
  // Closing the descriptor drops the flock. Setting -1 makes a later Release or the destructor do
  // nothing.
  void Release() {
    if (fd_ >= 0)
      ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // Sorted so the comparisons do not depend on directory order.
  std::sort(names.begin(), names.end());
  return names;
}

class FileLockTest : public ::testing::Test {
 protected:
  // Every test starts with a store that lists only Clio.
  FileLockTest() { std::ofstream(store, std::ios::binary) << "[liste]\r\nClio=Clio\r\n"; }

  // A save of the store that tells what it waited for.
  void Save() {
    // Writing a key into [liste] makes a locked save. notices collects each line the lock code
    // reports while it waits.
    IniFile file(store);
    file.SetLockNotice([this](const std::string& line) { notices.push_back(line); });
    file.WriteString("liste", "Twingo", "Twingo");
  }

  testing::TempFolder folder{"lock"};
  std::string store = folder.File("vehicules.ini");
  std::vector<std::string> notices;
};

// The lock stays held, so the save retries every kLockRetryMilliseconds and gives up once
// kLockPatienceMilliseconds have passed. The clock therefore ends in the range from patience up to
// patience plus one retry. Only one notice is sent, the store is unchanged, and no temporary file
// is left.
TEST_F(FileLockTest, ASaveWaitsTenSecondsWithAMessageThenGivesUpWritingNothing) {
  ManualLockClock clock;
  HeldLock other(folder.Path());
  const std::string message = testing::ThrownMessage<FileError>([&] { Save(); });
  EXPECT_TRUE(message.starts_with("Enregistrement abandonné : " + store +
                                  " est utilisé par un autre programme depuis 10 s"))
      << message;
  EXPECT_NE(message.find("Rien n'a été écrit."), std::string::npos) << message;
  EXPECT_EQ(notices, std::vector<std::string>{kLockBusyMessage});
  EXPECT_GE(clock.now, kLockPatienceMilliseconds);
  EXPECT_LT(clock.now, kLockPatienceMilliseconds + kLockRetryMilliseconds);
  EXPECT_EQ(Read(store), "[liste]\r\nClio=Clio\r\n");
  EXPECT_EQ(Names(folder.Path()), (std::vector<std::string>{".kelvra.lock", "vehicules.ini"}));
}

TEST_F(FileLockTest, ASaveGoesOnOnceTheOtherProgramLetsGo) {
  ManualLockClock clock;
  HeldLock other(folder.Path());
  // Released once the simulated wait reaches 3000 ms. The next attempt gets the lock, and now
  // staying at exactly 3000 shows no wait after success.
  clock.afterSleep = [&] {
    if (clock.now >= 3000)
      other.Release();
  };
  Save();
  EXPECT_EQ(notices, std::vector<std::string>{kLockBusyMessage});
  EXPECT_EQ(clock.now, 3000);
  EXPECT_EQ(Read(store), "[liste]\r\nClio=Clio\r\nTwingo=Twingo\r\n");
}

// An uncontended lock gives neither a sleep nor a notice.
TEST_F(FileLockTest, AFreeLockIsTakenAtOnceWithoutAMessage) {
  ManualLockClock clock;
  Save();
  EXPECT_TRUE(notices.empty());
  EXPECT_EQ(clock.now, 0);
}

// A folder in the lock's place gives an error naming it and leaves the store as it was. Once the
// folder is removed, the save works, so the failure left nothing behind.
TEST_F(FileLockTest, ALockThatIsAFolderNamesItselfAndBlocksNothingElse) {
  fs::create_directory(folder.File(".kelvra.lock"));
  EXPECT_EQ(testing::ThrownMessage<FileError>([&] { Save(); }),
            "Enregistrement impossible de " + store + " : le verrou " +
                folder.File(".kelvra.lock") +
                " est un dossier. Supprimez ce dossier (le verrou est un fichier vide), puis "
                "réessayez.");
  EXPECT_EQ(Read(store), "[liste]\r\nClio=Clio\r\n");
  fs::remove(folder.File(".kelvra.lock"));
  Save();
  EXPECT_EQ(Read(store), "[liste]\r\nClio=Clio\r\nTwingo=Twingo\r\n");
}

// Runs a save as another user in a child; its message comes back through a pipe.
struct SaveAsNobody {
  // -1 if the child did not exit normally. Otherwise 0 means saved, 1 means the save threw
  // (message set), and 3 means the user could not be switched.
  int status = -1;
  std::string message;
};
SaveAsNobody SaveAs(uid_t user, const std::string& store) {
  int pipeFds[2];
  EXPECT_EQ(::pipe(pipeFds), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    int code = 0;
    // The gid is set first, because after setuid drops root the process can no longer change its
    // group.
    if (::setgid(user) != 0 || ::setuid(user) != 0) {
      code = 3;
    } else {
      try {
        IniFile file(store);
        file.WriteString("liste", "Twingo", "Twingo");
      } catch (const std::exception& error) {
        const std::string message = error.what();
        // The message is written only when the save fails, so a success reads back empty.
        [[maybe_unused]] const auto ignored = ::write(pipeFds[1], message.data(), message.size());
        code = 1;
      }
    }
    ::_exit(code);
  }
  ::close(pipeFds[1]);
  SaveAsNobody result;
  char buffer[1024];
  ssize_t count = 0;
  while ((count = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
    result.message.append(buffer, static_cast<std::size_t>(count));
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// A lock file root left behind serves the user as well as his own; one he cannot even read is
// named, with what to do.
TEST_F(FileLockTest, ALockLeftByAnotherUserServesOrIsNamedWithTheReason) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "needs root to leave a file of another user";
  fs::permissions(folder.Path(), fs::perms::all);
  ASSERT_EQ(::chown(store.c_str(), kNobody, kNobody), 0);
  const std::string lock = folder.File(".kelvra.lock");
  std::ofstream(lock) << "";
  ::chmod(lock.c_str(), 0644);
  const SaveAsNobody readable = SaveAs(kNobody, store);
  EXPECT_EQ(readable.status, 0) << readable.message;
  EXPECT_EQ(Read(store), "[liste]\r\nClio=Clio\r\nTwingo=Twingo\r\n");

  ::chmod(lock.c_str(), 0600);
  const SaveAsNobody unreadable = SaveAs(kNobody, store);
  EXPECT_EQ(unreadable.status, 1);
  EXPECT_EQ(unreadable.message, "Enregistrement impossible de " + store + " : le verrou " + lock +
                                    " appartient à un autre utilisateur et ne peut pas être lu "
                                    "(permission refusée). Supprimez ce fichier vide, ou "
                                    "donnez-vous le droit de le lire, puis réessayez.");
}

// Root's save replaces the store but keeps kNobody as its owner and group. The lock it creates
// goes to the folder's owner.
TEST_F(FileLockTest, ASaveByRootKeepsTheOwnerOfTheStoreAndGivesTheLockToTheFolderOwner) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "needs root";
  ASSERT_EQ(::chown(store.c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(::chown(folder.Path().c_str(), kNobody, kNobody), 0);
  Save();
  struct stat info {};
  ASSERT_EQ(::stat(store.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, kNobody);
  EXPECT_EQ(info.st_gid, kNobody);
  ASSERT_EQ(::stat(folder.File(".kelvra.lock").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, kNobody);
}

// The temporary file of a save killed half-way is the size of the store: the next save removes
// those of processes that are gone, and only those.
TEST_F(FileLockTest, ASaveRemovesTheTemporaryFilesOfProcessesThatNoLongerExist) {
  // A child that exits at once and is reaped gives a pid of a process that no longer exists, while
  // getppid gives a live one. Only the tmp file with the gone pid for this store is removed. Files
  // with the live pid, with a non-numeric suffix, or belonging to another store all stay.
  const pid_t gone = ::fork();
  if (gone == 0)
    ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  const std::string alive = std::to_string(::getppid());
  for (const std::string& name :
       {"vehicules.ini.tmp" + std::to_string(gone), "vehicules.ini.tmp" + alive,
        std::string("vehicules.ini.tmpx"), "autre.ini.tmp" + std::to_string(gone)}) {
    std::ofstream(folder.File(name)) << "[liste]\r\n";
  }
  Save();
  EXPECT_EQ(Names(folder.Path()),
            (std::vector<std::string>{".kelvra.lock", "autre.ini.tmp" + std::to_string(gone),
                                      "vehicules.ini", "vehicules.ini.tmp" + alive,
                                      "vehicules.ini.tmpx"}));
}

// No output may replace the store, its lock, its temporary files or the running program, however
// the path reaches them.
TEST(ProtectedFiles, OutputsOverTheFilesTheProgramReadsAreRefused) {
  // Paths are resolved through "..", symlinks and /proc/self/exe before comparing. A backup name,
  // a file of the same name in a subfolder, and one in another folder are allowed.
  const testing::TempProgramFolder data("data");
  const testing::TempFolder elsewhere("elsewhere");
  fs::create_directory(data.File("sous"));
  fs::create_symlink(data.File("vehicules.ini"), elsewhere.File("lien.ini"));
  struct Case {
    std::string path;
    std::string what;  // empty: allowed
  };
  const std::string store = "le fichier des véhicules (" + data.File("vehicules.ini") + ").";
  const std::vector<Case> cases{
      {data.File("vehicules.ini"), store},
      {data.File("sous/../vehicules.ini"), store},
      {elsewhere.File("lien.ini"), store},
      {data.File(".kelvra.lock"), "le verrou du fichier des véhicules."},
      {data.File("vehicules.ini.tmp123"), "un fichier temporaire du fichier des véhicules."},
      {"/proc/self/exe", "le programme en cours d'exécution."},
      {data.File("essai.txt"), ""},
      {data.File("vehicules.ini.bak"), ""},
      {data.File("sous/vehicules.ini"), ""},
      {elsewhere.File("vehicules.ini"), ""},
  };
  for (const Case& c : cases) {
    const auto refusal = ProtectedFileRefusal(c.path);
    if (c.what.empty()) {
      // gtest evaluates the streamed message only when the check fails, and then refusal holds a
      // value, so *refusal is valid there.
      EXPECT_FALSE(refusal) << c.path << " : " << *refusal;
      continue;
    }
    ASSERT_TRUE(refusal) << c.path;
    EXPECT_EQ(*refusal, "Écriture refusée : " + c.path + " est " + c.what +
                            " Choisissez un autre nom de fichier.");
    // Each refused path also makes CheckWritable throw FileError.
    EXPECT_THROW(CheckWritable(c.path), FileError) << c.path;
  }
}

// When the store is a link, its target and a .kelvra.lock beside that target are protected, but
// other files in that folder are not.
TEST(ProtectedFiles, AStoreThatIsALinkProtectsItsTargetAndTheLockBesideIt) {
  const testing::TempProgramFolder data("data");
  const testing::TempFolder real("real");
  fs::create_symlink(real.File("voitures.ini"), data.File("vehicules.ini"));
  EXPECT_TRUE(ProtectedFileRefusal(real.File("voitures.ini")));
  EXPECT_TRUE(ProtectedFileRefusal(real.File(".kelvra.lock")));
  EXPECT_FALSE(ProtectedFileRefusal(real.File("essai.txt")));
}

}  // namespace
}  // namespace kelvra
