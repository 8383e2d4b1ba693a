// Keys typed after the run's last key read are left where they wait, for the shell, as a DOS
// program leaves the keyboard's buffer to the command line: a whole run on a terminal, in virtual
// time, with keys typed once more during the completion picture.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "console/real_time_console.h"
#include "generator/generate_application.h"
#include "support/interrupted_runs.h"
#include "support/temp_directory.h"
#include "support/test_pipe.h"
#include "support/virtual_waiter.h"
#include "terminal/session.h"

namespace zem {
namespace {

using std::chrono::milliseconds;
using test_support::TestPipe;
using test_support::VirtualWaiter;

struct AfterTheRun {
    std::string leftUnread;
    std::string file;
};

// The whole application typed at once, then `later` typed `at` into the run.
AfterTheRun runTyping(const std::string& later, milliseconds at) {
    SignalInbox signals;
    TestPipe terminal;
    TestPipe keyboard;
    EXPECT_TRUE(keyboard.write(test_support::typedAheadKeys('x')));
    VirtualWaiter waiter;
    bool typed = false;
    waiter.beforePoll = [&](auto now) {
        terminal.readAvailable();
        if (!typed && now >= at) typed = keyboard.write(later);
    };
    TerminalSession session({.outputFd = terminal.writeEnd(),
                             .keyboardFd = keyboard.readEnd(),
                             .chosenEncoding = TextEncoding::utf8,
                             .localeEncoding = TextEncoding::utf8,
                             .environment = {.term = "linux"}},
                            signals);
    test_support::TempDirectory directory;
    {
        RealTimeConsole console(session.keys(), session.screen(), signals, waiter);
        GeneratorRun run{console};
        run.file.setDirectory(directory.fd());
        EXPECT_EQ(generateApplication(run).kind, RunOutcome::Kind::complete);
        console.finish();
    }
    EXPECT_TRUE(typed) << "typed before the run ended";
    return {keyboard.readAvailable(), test_support::readWholeFile(directory.path() / "ZEM.APP")};
}

TEST(ReleasedKeyboard, KeysTypedDuringTheCompletionPictureAreLeftForTheShell) {
    // The completion picture fades in from 12 s on, with every key typed ahead.
    const AfterTheRun after = runTyping("ls\r", milliseconds(13'000));
    EXPECT_EQ(after.leftUnread, "ls\r");
    const AfterTheRun without = runTyping("", milliseconds(13'000));
    EXPECT_EQ(after.file, without.file) << "the application is what it would have been";
}

TEST(ReleasedKeyboard, KeysTypedWhileAFieldIsOpenAreTheFieldsAsEver) {
    // At 5 s the first form's fields are being filled: the keys are read, none left over.
    EXPECT_EQ(runTyping("z", milliseconds(5'000)).leftUnread, "");
}

}  // namespace
}  // namespace zem
