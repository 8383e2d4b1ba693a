#pragma once
// The seed of a test that draws at random: ZEM_TEST_SEED when it is set, so that a failed run
// can be repeated exactly, else a fresh one. Every failure names it through seedNote.

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

namespace zem::test_support {

inline std::uint32_t testSeed() {
    if (const char* given = std::getenv("ZEM_TEST_SEED"))
        return static_cast<std::uint32_t>(std::strtoul(given, nullptr, 10));
    return std::random_device{}();
}

// For SCOPED_TRACE: "seed 1234 (ZEM_TEST_SEED=1234 repeats it)".
inline std::string seedNote(std::uint32_t seed) {
    const std::string number = std::to_string(seed);
    return "seed " + number + " (ZEM_TEST_SEED=" + number + " repeats it)";
}

}  // namespace zem::test_support
