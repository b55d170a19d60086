#include "platform/rtl/scoped_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

// Nested scopes left by an exception give each piece of state back as the scope around them
// had it: a flag raised twice is still raised after the inner scope, counts add up, and a
// replaced handler comes back.
TEST(ScopedState, UndoesEachScopeOnEveryWayOut) {
  bool flag = false;
  int count = 0;
  std::function<void()> handler = [] {};
  try {
    TScopedState raised(flag);
    TScopedState counted(count);
    {
      TScopedState again(flag);
      TScopedState nested(count);
      EXPECT_EQ(count, 2);
    }
    EXPECT_TRUE(flag);
    EXPECT_EQ(count, 1);
    TScopedState quiet(handler, nullptr);
    EXPECT_FALSE(handler);
    throw std::runtime_error("handler failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(flag);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(handler);
}

// The exit action runs once on each way out; a failing action is heard on the normal way
// out, while an error already leaving the scope is the one the caller gets.
TEST(ScopedState, ExitActionRunsOnEveryWayOut) {
  struct Case {
    bool bodyFails;
    bool actionFails;
    const char* heard;
  };
  for (const Case& c : {Case{false, false, ""}, Case{true, false, "body"}, Case{false, true, "action"},
                        Case{true, true, "body"}}) {
    int runs = 0;
    std::string heard;
    try {
      TScopeExit ended([&] {
        ++runs;
        if (c.actionFails) throw std::runtime_error("action");
      });
      if (c.bodyFails) throw std::runtime_error("body");
    } catch (const std::runtime_error& e) {
      heard = e.what();
    }
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(heard, c.heard) << c.bodyFails << c.actionFails;
  }
}
