// The keys of the terminal's own description in the decoder: taken ahead of the built-in key
// forms and only for the very sequence described, Alt with an ESC ahead of them, and a
// description that is no key's sequence (or has the form of an answer) left out.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/input/input_decoder.h"

namespace zem {
namespace {

using std::chrono::milliseconds;

std::string extended(char scanCode) { return std::string(1, '\0') + scanCode; }

std::string decodeWith(const std::vector<DescribedKey>& described, const std::string& sent) {
    TerminalInputDecoder decoder(TextEncoding::utf8, described);
    DecodedInput out;
    decoder.feed(std::span(reinterpret_cast<const std::uint8_t*>(sent.data()), sent.size()), milliseconds(0), out);
    decoder.expire(milliseconds(1000), out);
    return std::string(out.keys.begin(), out.keys.end());
}

constexpr KeyModifiers Plain{};
constexpr KeyModifiers Control{.control = true};
constexpr KeyModifiers ShiftControl{.shift = true, .control = true};

struct DescribedCase {
    const char* what;
    std::vector<DescribedKey> described;
    std::string sent;
    std::string keys;
};

const std::vector<DescribedCase>& describedCases() {
    static const std::vector<DescribedCase> cases = {
        // The Linux console's back tab is ESC and Tab, otherwise Alt+Tab.
        {"ESC and a byte described as a key", {{"\x1B\t", NamedKey::backTab, Plain}}, "\x1B\t", extended('\x0F')},
        {"ESC and another byte is still Alt",
         {{"\x1B\t", NamedKey::backTab, Plain}},
         "\x1B"
         "a",
         extended('\x1E')},
        // rxvt's entry gives ESC O A to Control+Shift+Up, which the built-in forms take for Up.
        {"a described form ahead of the built-in one",
         {{"\x1BOA", NamedKey::up, ShiftControl}},
         "\x1BOA",
         extended('\x8D')},
        {"a sequence the built-in forms lack", {{"\x1B[1;5Y", NamedKey::f1, Control}}, "\x1B[1;5Y", extended('\x5E')},
        {"only the very parameters described", {{"\x1B[1;5Y", NamedKey::f1, Control}}, "\x1B[1;3Y", ""},
        {"the built-in forms for the rest", {{"\x1B[1;5Y", NamedKey::f1, Control}}, "\x1B[1;3A", extended('\x98')},
        {"the first of two descriptions of one sequence",
         {{"\x1B[Y", NamedKey::f1, Plain}, {"\x1B[Y", NamedKey::f2, Plain}},
         "\x1B[Y",
         extended('\x3B')},
        {"Alt with an ESC ahead", {{"\x1B[Y", NamedKey::f1, Plain}}, "\x1B\x1B[Y", extended('\x68')},
        {"an SS3 form", {{"\x1BOy", NamedKey::pageUp, Plain}}, "\x1BOy", extended('\x49')},
        {"a Linux console form", {{"\x1B[[F", NamedKey::f6, Plain}}, "\x1B[[F", extended('\x40')},
    };
    return cases;
}

TEST(DescribedKeys, ADescribedSequenceGivesItsKey) {
    for (const DescribedCase& c : describedCases()) EXPECT_EQ(decodeWith(c.described, c.sent), c.keys) << c.what;
}

TEST(DescribedKeys, ADescriptionThatIsNoKeysSequenceIsLeftOut) {
    // Each stands for Home; none may change what any input gives.
    const std::vector<std::string> noKeySequences = {
        "",
        "\x7F",
        "h",
        "\x1B",
        "\x1B[",
        "\x1B[1",
        "\x1B[A\x1B[B",
        "x\x1B[A",
        "\x1B[?1A",
        "\x1B\x1B[A",
        "\x1B]4;0\x07",
        "\x1B[A\x1B",
        // The encoding probe's report, as a UTF-8 and a one-byte terminal give it.
        "\x1B[2;2R",
        "\x1B[2;3R",
    };
    std::vector<DescribedKey> described;
    for (const std::string& sequence : noKeySequences) described.push_back({sequence, NamedKey::home, Plain});
    for (const std::string& sent : noKeySequences) {
        EXPECT_EQ(decodeWith(described, sent), decodeWith({}, sent)) << ::testing::PrintToString(sent);
    }
}

}  // namespace
}  // namespace zem
