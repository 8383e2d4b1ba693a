// The terminals the harness plays: xterm's answers but none about the cursor, its primary
// attributes and status alone, or none at all.

#include "harness/played_terminal.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/case_names.h"
#include "testbed/terminal_answerer.h"

namespace zem::bench {
namespace {

using testbed::answersTo;

struct PlayedCase {
    const char* what;
    std::string query;
    std::string likeXterm;       // "" where the harness leaves it unanswered
    std::string onlyAttributes;  // the same, for the terminal drawn in direct colour
};

const PlayedCase PlayedCases[] = {
    {"DA1", "\x1B[c", "\x1B[?64;1;2;6;9;15;16;17;18;21;22;28c", "\x1B[?64;1;2;6;9;15;16;17;18;21;22;28c"},
    {"its status", "\x1B[5n", "\x1B[0n", "\x1B[0n"},
    {"XTVERSION", "\x1B[>q", "\x1BP>|XTerm(379)\x1B\\", ""},
    {"a palette entry", "\x1B]4;1;?\x1B\\", "\x1B]4;1;rgb:cdcd/0000/0000\x1B\\", ""},
    {"default foreground", "\x1B]10;?\a", "\x1B]10;rgb:0000/0000/0000\a", ""},
    {"a cursor report is a query the harness leaves alone", "\x1B[6n", "", ""},
    {"so is the cursor's style", "\x1BP$q q\x1B\\", "", ""},
    {"and its blinking", "\x1B[?12$p", "", ""},
};

class PlayedTerminal : public ::testing::TestWithParam<PlayedCase> {};

TEST_P(PlayedTerminal, AnswersLikeXtermOrNotAtAll) {
    const PlayedCase& c = GetParam();
    EXPECT_EQ(answersTo(playedTerminal(Answering::likeXterm), c.query), c.likeXterm);
    EXPECT_EQ(answersTo(playedTerminal(Answering::onlyAttributes), c.query), c.onlyAttributes);
    EXPECT_EQ(answersTo(playedTerminal(Answering::never), c.query), "");
}

INSTANTIATE_TEST_SUITE_P(Queries, PlayedTerminal, ::testing::ValuesIn(PlayedCases),
                         test_support::NamedAfter<&PlayedCase::what>{});

}  // namespace
}  // namespace zem::bench
