// A flood of terminal input, on a clock of the test's own: the keyboard never holds more than
// its capacity, what does not fit stays where the terminal put it, every key arrives in order
// once the run reads them, and a sequence's parameters cannot grow without end.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <string>

#include "console/real_time_console.h"
#include "support/test_pipe.h"
#include "support/virtual_waiter.h"
#include "terminal/input/input_decoder.h"
#include "terminal/session.h"

namespace zem {
namespace {

using test_support::TestPipe;

std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string decodedAtOnce(const std::string& input) {
    TerminalInputDecoder decoder;
    DecodedInput out;
    decoder.feed(bytesOf(input), std::chrono::milliseconds(0), out);
    decoder.expire(std::chrono::milliseconds(1000), out);
    return std::string(out.keys.begin(), out.keys.end());
}

// The Linux console by its name, its encoding given: asked nothing, its keys decoded at once.
TerminalSessionSetup linuxConsole(const TestPipe& terminal, const TestPipe& typed) {
    return {.outputFd = terminal.writeEnd(),
            .keyboardFd = typed.readEnd(),
            .chosenEncoding = TextEncoding::utf8,
            .localeEncoding = TextEncoding::utf8,
            .environment = {.term = "linux"}};
}

TEST(InputFlood, APasteLargerThanTheKeyboardWaitsWhereItIsAndArrivesWholeAndInOrder) {
    SignalInbox signals;
    TestPipe terminal;
    TestPipe typed;
    // Lines with corrections, arrows, accented letters and NULs (two key bytes each): 200 KB,
    // fifty keyboards' worth, all there before the run looks.
    ASSERT_GE(::fcntl(typed.writeEnd(), F_SETPIPE_SZ, 1 << 20), 1 << 20);
    std::string paste;
    for (int line = 0; paste.size() < 200'000; ++line) {
        paste += "caf\xC3\xA9 na\xC3\xAFve\x7F\x1B[A \x1B[1;5C " + std::string(static_cast<std::size_t>(line % 7), 'x');
        paste.push_back('\0');
        paste += "\r";
    }
    ASSERT_TRUE(typed.write(paste));

    test_support::VirtualWaiter waiter;
    TerminalSession session(linuxConsole(terminal, typed), signals);
    RealTimeConsole console(session.keys(), session.screen(), signals, waiter);
    waiter.beforePoll = [&](auto) { terminal.readAvailable(); };
    // The run takes keys a few thousand at a time, with time passing between, longer than the
    // Escape timeout: the terminal is read whenever the keyboard has room, never beyond it.
    const auto timePasses = [&] {
        console.delayMs(60);
        console.moveCursor(1, 1);  // the clock catches up: the run sleeps, and reads the terminal
        ASSERT_LE(console.machine().keyboard().size(), KeyboardQueue::Capacity);
    };
    timePasses();
    int waiting = 0;
    ASSERT_EQ(::ioctl(typed.readEnd(), FIONREAD, &waiting), 0);
    EXPECT_GT(waiting, 190'000) << "what the keyboard has no room for waits where the terminal put it";

    const std::string expected = decodedAtOnce(paste);
    std::string read;
    while (read.size() < expected.size()) {
        for (int key = 0; key < 3000 && read.size() < expected.size(); ++key) {
            read.push_back(static_cast<char>(console.readKey()));
        }
        timePasses();
    }
    EXPECT_EQ(read, expected) << "every key, in order";
    console.finish();
}

TEST(InputFlood, ASequenceThatAFullKeyboardSplitIsDecodedWholeHoweverLongTheRestWaits) {
    SignalInbox signals;
    TestPipe terminal;
    TestPipe typed;
    ASSERT_TRUE(typed.write(std::string("\0\x1B[A", 4)));
    TerminalSession session(linuxConsole(terminal, typed), signals);
    KeySource& keys = session.keys();
    KeyboardQueue keyboard;
    while (keyboard.room() > 5) keyboard.push('k');
    std::string got;
    const auto take = [&] {
        while (!keyboard.empty()) got.push_back(static_cast<char>(keyboard.pop()));
        keyboard.push('k');  // some room again, little of it
        keyboard.push('k');
    };
    // Room for the keys of two bytes: NUL, and the Escape that starts the arrow.
    keys.read(std::chrono::milliseconds(0), keyboard);
    take();
    // The rest of the arrow comes to be read long after the Escape timeout.
    for (int ms = 100; ms <= 400; ms += 100) {
        keys.giveDueKeys(std::chrono::milliseconds(ms), false, keyboard);
        take();
    }
    got.erase(std::remove(got.begin(), got.end(), 'k'), got.end());
    EXPECT_EQ(got, std::string("\0\x03\0\x48", 4)) << "NUL, then Up: the arrow was not cut into Escape, [ and A";
}

TEST(InputFlood, ASequenceWhoseParametersRunPastAnyAnswerIsDroppedAndWhatFollowsIsKept) {
    const std::string digits(100'000, '1');
    EXPECT_EQ(decodedAtOnce("\x1B[" + digits + "Az"), "z");
    EXPECT_EQ(decodedAtOnce("\x1B[" + std::string(InputSequenceReader::MaxStringLength - 2, '0') + "1Az"),
              std::string("\0\x48z", 3))
        << "as long as an answer may be, still a key";
}

}  // namespace
}  // namespace zem
