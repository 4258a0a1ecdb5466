#pragma once

#include "support/child_process.h"

namespace kelvra::simulator::test {

// kelvra-cli simulate running beside the test, read line by line.
using CliProcess = testing::ChildProcess;

}  // namespace kelvra::simulator::test
