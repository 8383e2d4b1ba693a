#pragma once
// Names for the instances of a parameterised test, made from what each case says of itself, so
// that a test's name stays the same from build to build and tells which case failed.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace zem::test_support {

// A test name may hold only letters, digits and "_": every run of anything else becomes one
// "_", and none is left at either end.
inline std::string caseName(std::string_view description) {
    std::string name;
    bool gap = false;
    for (const char c : description) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            if (gap && !name.empty()) name += '_';
            name += c;
            gap = false;
        } else {
            gap = true;
        }
    }
    return name.empty() ? "nothing" : name;
}

// The generator for INSTANTIATE_TEST_SUITE_P that names each instance after a text member of
// its case: NamedAfter<&Case::what>{}.
template <auto Member>
struct NamedAfter {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return caseName(info.param.*Member);
    }
};

}  // namespace zem::test_support
