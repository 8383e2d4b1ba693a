// Reading until a terminal goes quiet ends when what came is enough or the limit passes, and a
// whole write waits where the terminal is full.

#include "testbed/terminal_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "support/test_pipe.h"
#include "testbed/pseudo_terminal.h"

namespace zem::testbed {
namespace {

using std::chrono::milliseconds;
using test_support::TestPipe;

// Long enough that a read which waits for the quiet instead of stopping ends after the writer.
constexpr QuietRead Patient{.firstWait = milliseconds(5000), .quiet = milliseconds(5000)};

// The first reply is in the pipe before the read starts, and the second piece comes 50 ms later. A
// read that went on waiting for its 5 s of quiet would take that piece too.
TEST(ReadUntilQuiet, StopsOnceWhatCameIsEnoughAndLeavesTheRest) {
    TestPipe pipe;
    ASSERT_TRUE(pipe.write("\x1B[?64c"));
    std::thread later([&] {
        std::this_thread::sleep_for(milliseconds(50));
        pipe.write("typed");
    });
    std::string read;
    readUntilQuiet(pipe.readEnd(), read, Patient, [](std::string_view bytes) { return bytes.ends_with('c'); });
    // The writer must be done before the pipe is looked at again, or "typed" might not be there
    // yet.
    later.join();
    EXPECT_EQ(read, "\x1B[?64c");
    EXPECT_EQ(pipe.readAvailable(), "typed");
}

TEST(ReadUntilQuiet, TakesPiecesThatComeBeforeItGoesQuiet) {
    TestPipe pipe;
    std::thread pieces([&] {
        for (const char* piece : {"one ", "two ", "three"}) {
            pipe.write(piece);
            std::this_thread::sleep_for(milliseconds(20));
        }
    });
    std::string read;
    // The pieces come 20 ms apart, far inside the 1000 ms of quiet, so a slow machine does not
    // split them over two reads.
    readUntilQuiet(pipe.readEnd(), read, {.firstWait = milliseconds(5000), .quiet = milliseconds(1000)});
    pieces.join();
    EXPECT_EQ(read, "one two three");
}

TEST(ReadUntilQuiet, EndsAtTheLimitThoughBytesKeepComing) {
    TestPipe pipe;
    std::atomic<bool> stop = false;
    std::thread stream([&] {
        // 500 bytes at 10 ms or more each take at least 5 s. A read that keeps to its 200 ms limit
        // gets about 20 of them, well under the bound checked below.
        for (int i = 0; i < 500 && !stop; ++i) {
            pipe.write("x");
            std::this_thread::sleep_for(milliseconds(10));
        }
    });
    std::string read;
    readUntilQuiet(pipe.readEnd(), read,
                   {.firstWait = milliseconds(5000), .quiet = milliseconds(5000), .limit = milliseconds(200)});
    // Set before the join, which would otherwise wait for the rest of the 500 rounds.
    stop = true;
    stream.join();
    EXPECT_FALSE(read.empty());
    EXPECT_LT(read.size(), 500u) << "read on past the limit";
}

TEST(WriteAll, WaitsWhereTheTerminalIsFullAndSendsEveryByteInOrder) {
    const std::optional<PseudoTerminal> terminal = PseudoTerminal::open(80, 25);
    ASSERT_TRUE(terminal);
    termios raw{};
    ASSERT_EQ(::tcgetattr(terminal->slave(), &raw), 0);
    ::cfmakeraw(&raw);
    // Without raw mode the terminal would hold input back until a line ends, and nothing sent here
    // ends a line, so the reader would wait for good.
    ASSERT_EQ(::tcsetattr(terminal->slave(), TCSANOW, &raw), 0);
    ::fcntl(terminal->master(), F_SETFL, ::fcntl(terminal->master(), F_GETFL) | O_NONBLOCK);
    std::string sent;
    // 256 KiB is more than the terminal holds at once, so the write has to wait for the reader.
    // Counting up makes a lost or swapped piece show.
    for (int i = 0; sent.size() < 256 * 1024; ++i) sent += std::to_string(i) + " ";
    std::string received;
    std::thread reader([&] {
        char buffer[4096];
        // The reader stops by count, because the master stays open and no end of input comes.
        while (received.size() < sent.size()) {
            const ssize_t n = ::read(terminal->slave(), buffer, sizeof buffer);
            if (n <= 0) return;
            received.append(buffer, static_cast<std::size_t>(n));
        }
    });
    EXPECT_TRUE(writeAll(terminal->master(), sent));
    reader.join();
    EXPECT_EQ(received, sent);
}

}  // namespace
}  // namespace zem::testbed
