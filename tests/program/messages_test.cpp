// zemapp's messages for standard error, each as a user reads it after the program: every line
// its own, naming the program, and nothing in it a terminal would act on, whatever the text
// from outside (an argument, TERM) holds. Their exact words are checked where the built
// program says them (command_line_test.cpp, file_faults_test.cpp, unusable_terminal_test.cpp).

#include "program/messages.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <ostream>
#include <string>

#include "support/case_names.h"

namespace zem {
namespace {

// A table of messages, each built by a function from program/messages.h, goes through one
// parameterized test of their form: the closing newline, the program's name at the start of each
// line, and no control byte but the newline. The text below stands in several rows for words from
// outside. It holds ESC, BEL and DEL, so a message that passed one of them through would fail the
// byte check. A last test covers the outcome that has no message.
constexpr const char* Hostile = "\x1B]0;owned\x07\x1B[2J\x7F";

struct MessageCase {
    const char* what;
    std::string message;

    // GoogleTest finds this by argument-dependent lookup and shows the case's name where it would
    // otherwise dump the struct's bytes.
    friend void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.what; }
};

// The runOutcomeMessage rows dereference an optional, so they may only use outcomes that have a
// message.
const MessageCase MessageCases[] = {
    {"an unknown option", unknownArgumentMessage(Hostile)},
    {"an encoding not known", unknownEncodingMessage(Hostile)},
    {"no encoding named", unknownEncodingMessage("")},
    {"standard output failed", standardOutputFailedMessage(ENOSPC)},
    {"no null device", nullDeviceFailedMessage(EMFILE)},
    {"a terminal of no known kind", terminalRefusalMessage(TerminalRefusal::kindUnknown, "")},
    {"a terminal that cannot move its cursor", terminalRefusalMessage(TerminalRefusal::cannotMoveTheCursor, Hostile)},
    {"no controlling terminal", controllingTerminalFailedMessage(ENXIO)},
    {"a file not made", *runOutcomeMessage({RunOutcome::Kind::fileNotCreated, "Is a directory"})},
    {"a file left incomplete", *runOutcomeMessage({RunOutcome::Kind::fileIncomplete, "File too large"})},
    {"out of memory", outOfMemoryMessage()},
    {"ended early, the file whole", unfinishedRunMessage(SIGINT, true)},
    {"ended early, the file not whole", unfinishedRunMessage(SIGTERM, false)},
    {"ended early by a signal without a name here", unfinishedRunMessage(SIGUSR1, true)},
    {"the previous application kept", previousKeptMessage("ZEM.APP.~12~")},
    {"where the application is", whereTheApplicationIsMessage("zemview")},
    {"where the application is, zemview by a strange path", whereTheApplicationIsMessage(Hostile)},
    {"standard input that cannot be read", unreadableInputMessage()},
    {"no signal pipe", signalWatchFailedMessage(EMFILE)},
    {"a file another run holds", fileRefusalMessage({EWOULDBLOCK, FileFailure::Stage::inUse})},
    {"a previous application not kept", fileRefusalMessage({ENOSPC, FileFailure::Stage::keepingPrevious})},
    {"a file not emptied, its copy not taken back",
     fileRefusalMessage({EIO, FileFailure::Stage::emptying, std::string(Hostile)})},
    {"ended before the run", endedBeforeTheRunMessage(SIGTERM)},
};

class Messages : public ::testing::TestWithParam<MessageCase> {};

TEST_P(Messages, AreWholeLinesNamingTheProgramWithNothingATerminalActsOn) {
    const std::string& message = GetParam().message;
    // Fatal, because the loop below relies on it: with no final newline, find would return npos,
    // npos + 1 wraps to 0, and the walk would start again for ever.
    ASSERT_TRUE(message.ends_with('\n')) << message;
    // Each step lands just after the next newline. With two lines of ten bytes the starts are 0
    // and 10, and 20 is the size, which ends the loop.
    for (std::size_t line = 0; line < message.size(); line = message.find('\n', line) + 1) {
        EXPECT_EQ(message.compare(line, 8, "zemapp: "), 0) << message.substr(line);
    }
    for (const char c : message) {
        // Where char is signed, bytes from 0x80 up are negative and would fail the comparison with
        // 0x20.
        const auto byte = static_cast<unsigned char>(c);
        EXPECT_TRUE(c == '\n' || (byte >= 0x20 && byte != 0x7F)) << "byte " << int{byte} << " in " << message;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Messages, ::testing::ValuesIn(MessageCases),
                         test_support::NamedAfter<&MessageCase::what>{});

TEST(RunOutcomeMessage, NoneForACompleteRun) { EXPECT_FALSE(runOutcomeMessage({}).has_value()); }

}  // namespace
}  // namespace zem
