// Linked into the Google Test executables that run Qt's event loop (real ports, Qt timers): one
// QCoreApplication for the whole run, made before the first test and ended after the last.
#include <errno.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>

namespace {

class CoreApplication : public ::testing::Environment {
 public:
  void SetUp() override { application_ = std::make_unique<QCoreApplication>(argc_, argv_); }
  void TearDown() override { application_.reset(); }

 private:
  int argc_ = 1;
  char* argv_[2] = {program_invocation_name, nullptr};
  std::unique_ptr<QCoreApplication> application_;
};

[[maybe_unused]] const ::testing::Environment* const registered =
    ::testing::AddGlobalTestEnvironment(new CoreApplication);

}  // namespace
