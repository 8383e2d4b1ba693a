// The harness answers as xterm 379 does, and knows a query from a setting.

#include "harness/terminal_replies.h"

#include <gtest/gtest.h>

#include <string>

#include "support/case_names.h"
#include "testbed/output_scanner.h"

namespace zem::bench {
namespace {

using testbed::OutputScanner;
using testbed::ScannerSink;

// The one sequence in the bytes.
EscapeSequence sequenceIn(std::string_view bytes) {
    // Text and control bytes are dropped. A later sequence overwrites an earlier one, so a query
    // string should hold exactly one; with none complete, the default-constructed EscapeSequence
    // comes back.
    class Last final : public ScannerSink {
    public:
        void text(std::uint8_t) override {}
        void control(std::uint8_t) override {}
        void sequence(const EscapeSequence& s) override { last = s; }
        EscapeSequence last;
    } sink;
    OutputScanner(sink).scan(bytes);
    return sink.last;
}

struct ReplyCase {
    const char* what;
    std::string query;
    // Kept apart from the reply because a query may go unanswered: the cursor report is a query
    // with no reply, while setting a palette entry is neither asked nor answered.
    bool isQuery;
    std::optional<std::string> reply;
};

// Colour replies write an 8-bit value twice to make 16 bits, so 5c becomes 5c5c. Asking for
// entries 0, 15 and 231 in one sequence expects three whole replies joined together, and the
// terminator of the question, BEL or ST, is the one used in the answer. A \x escape in these
// literals swallows every hex digit after it, so a string where ESC comes before a digit or a
// letter from a to f must be split.
const ReplyCase ReplyCases[] = {
    {"DA1", "\x1B[c", true, "\x1B[?64;1;2;6;9;15;16;17;18;21;22;28c"},
    {"DA1 with its parameter", "\x1B[0c", true, "\x1B[?64;1;2;6;9;15;16;17;18;21;22;28c"},
    {"XTVERSION", "\x1B[>0q", true, "\x1BP>|XTerm(379)\x1B\\"},
    {"one palette entry, 16-bit values, ST as asked", "\x1B]4;1;?\x1B\\", true, "\x1B]4;1;rgb:cdcd/0000/0000\x1B\\"},
    {"BEL as asked", "\x1B]4;12;?\a", true, "\x1B]4;12;rgb:5c5c/5c5c/ffff\a"},
    {"several entries, one reply each", "\x1B]4;0;?;15;?;231;?\x1B\\", true,
     "\x1B]4;0;rgb:0000/0000/0000\x1B\\\x1B]4;15;rgb:ffff/ffff/ffff\x1B\\\x1B]4;231;rgb:ffff/ffff/ffff\x1B\\"},
    {"grey ramp", "\x1B]4;232;?\a", true, "\x1B]4;232;rgb:0808/0808/0808\a"},
    {"an entry past the palette is not answered", "\x1B]4;256;?\a", true, std::nullopt},
    {"default background", "\x1B]11;?\x1B\\", true, "\x1B]11;rgb:ffff/ffff/ffff\x1B\\"},
    {"setting an entry asks nothing", "\x1B]4;1;rgb:aa/00/00\x1B\\", false, std::nullopt},
    {"a cursor report is a query the harness leaves alone", "\x1B[6n", true, std::nullopt},
    {"a cursor move is no query", "\x1B[1;1H", false, std::nullopt},
    {"DECRQM", "\x1B[?2026$p", true, std::nullopt},
};

class TerminalRepliesTest : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(TerminalRepliesTest, AnswersLikeXterm) {
    const ReplyCase& c = GetParam();
    const EscapeSequence sequence = sequenceIn(c.query);
    EXPECT_EQ(isQuery(sequence), c.isQuery) << c.what;
    // The comparison is between optionals, so no reply differs from an empty one.
    EXPECT_EQ(xtermReplyTo(sequence), c.reply) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Queries, TerminalRepliesTest, ::testing::ValuesIn(ReplyCases),
                         test_support::NamedAfter<&ReplyCase::what>{});

}  // namespace
}  // namespace zem::bench
