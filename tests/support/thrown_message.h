#pragma once

#include <gtest/gtest.h>

#include <string>

namespace kelvra::testing {

// The message of the E that action throws; a failure of the test, and "", when it throws none.
template <class E, class Action>
std::string ThrownMessage(Action&& action) {
  try {
    action();
  } catch (const E& error) {
    return error.what();
  }
  ADD_FAILURE() << "no error";
  return "";
}

}  // namespace kelvra::testing
