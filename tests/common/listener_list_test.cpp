#include "common/listener_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace kelvra {
namespace {

struct Told {
  std::string name;
  std::string* seen;
  std::function<void()> whenTold;
  void Tell() {
    *seen += name;
    if (whenTold)
      whenTold();
  }
};

// The link tells its listeners of every answer, and a listener often leaves or another arrives
// in the middle of a telling (a command that ends, a window that closes).
TEST(ListenerList, ChangesMadeWhileTellingTakeEffectAtTheRightTurn) {
  std::string seen;
  ListenerList<Told> list;
  Told a{"a", &seen, nullptr};
  Told b{"b", &seen, nullptr};
  Told c{"c", &seen, nullptr};
  Told late{"l", &seen, nullptr};
  list.Add(&a);
  list.Add(&b);
  list.Add(&c);
  // a takes c away before its turn and adds a newcomer; b takes itself away.
  a.whenTold = [&] {
    list.Remove(&c);
    list.Add(&late);
  };
  b.whenTold = [&] { list.Remove(&b); };
  list.Notify([](Told& told) { told.Tell(); });
  EXPECT_EQ(seen, "ab");

  seen.clear();
  a.whenTold = nullptr;
  list.Notify([](Told& told) { told.Tell(); });
  EXPECT_EQ(seen, "al");

  // A telling inside a telling: the inner one leaves the outer one's order alone.
  seen.clear();
  a.whenTold = [&] {
    a.whenTold = nullptr;
    list.Remove(&a);
    list.Notify([](Told& told) { told.Tell(); });
  };
  list.Notify([](Told& told) { told.Tell(); });
  EXPECT_EQ(seen, "all");
}

}  // namespace
}  // namespace kelvra
