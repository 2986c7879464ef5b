#include <gtest/gtest.h>

#include <string>

#include "util/FunctionRef.h"

using namespace stub;

namespace {

int Twice(int value) { return 2 * value; }

// What the callbacks of the program look like: called during the call only.
int CallWithSeven(FunctionRef<int(int)> callback) { return callback(7); }
bool IsSet(FunctionRef<void()> callback) { return bool(callback); }

}  // namespace

TEST(FunctionRef, CallsWhatItWasMadeFrom) {
  int calls = 0;
  EXPECT_EQ(CallWithSeven([&calls](int value) { return ++calls + value; }), 8);  // a lambda with state
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(CallWithSeven(Twice), 14);  // a plain function
  int (*pointer)(int) = Twice;
  EXPECT_EQ(CallWithSeven(pointer), 14);  // a function pointer
  const auto constant = [](int value) { return value - 1; };
  EXPECT_EQ(CallWithSeven(constant), 6);  // a const callable
  // Arguments convert as in a direct call: a C string reaches a string parameter.
  const auto size = [](const std::string& text) { return text.size(); };
  const FunctionRef<size_t(const char*)> length = size;
  EXPECT_EQ(length("four"), 4u);
}

TEST(FunctionRef, NullIsNoCallable) {
  EXPECT_FALSE(IsSet(nullptr));
  EXPECT_TRUE(IsSet([] {}));
}
