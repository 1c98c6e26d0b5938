// The cases of a parameterised test, known by their `name` field: the test list and a failure
// report say which case it is.
#pragma once

#include <gtest/gtest.h>

#include <concepts>
#include <ostream>
#include <string>
#include <string_view>

template <class Case>
concept NamedCase = requires(const Case& test) {
  { test.name } -> std::convertible_to<std::string_view>;
};

// The case's name as the test's name.
struct CaseName {
  template <NamedCase Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& param) const {
    return std::string(param.param.name);
  }
};

namespace test_cases {

// The case as a failure report prints it. GoogleTest looks for a PrintTo beside the case's type:
// a test file says `using test_cases::PrintTo;` in the namespace that holds its cases.
template <NamedCase Case>
void PrintTo(const Case& test, std::ostream* out) {
  *out << test.name;
}

}  // namespace test_cases
