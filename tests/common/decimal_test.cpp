/*
 * Checks the decimal text of 32-bit integers: zero, both signs and the two ends of the range.
 */
#include "decimal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string_view>

namespace {

TEST(DecimalText, DigitsWithALeadingMinusAndNoBlanks) {
  struct Case {
    std::int32_t value;
    std::string_view text;
  };
  // The lowest value is the delicate one: its magnitude, 2147483648, does not fit in the type, so
  // simply negating it would overflow.
  for (const Case& c : {Case{0, "0"}, Case{5, "5"}, Case{-1, "-1"}, Case{1000, "1000"},
                        Case{std::numeric_limits<std::int32_t>::max(), "2147483647"},
                        Case{std::numeric_limits<std::int32_t>::min(), "-2147483648"}}) {
    EXPECT_EQ(DecimalText(c.value).View(), c.text);
  }
}

}  // namespace
