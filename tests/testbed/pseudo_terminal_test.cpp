// A pseudo-terminal opens with the window asked, and its far side becomes a child's controlling
// terminal and standard streams, whose end is then seen on the near side.

#include "testbed/pseudo_terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "testbed/terminal_io.h"

namespace zem::testbed {
namespace {

TEST(PseudoTerminalTest, OpensBothSidesWithTheWindowAsked) {
    const std::optional<PseudoTerminal> terminal = PseudoTerminal::open(132, 43);
    ASSERT_TRUE(terminal);
    winsize size{};
    ASSERT_EQ(::ioctl(terminal->slave(), TIOCGWINSZ, &size), 0);
    EXPECT_EQ(size.ws_col, 132);
    EXPECT_EQ(size.ws_row, 43);
    // The name must lead to the same far side as the descriptor does. O_NOCTTY keeps this open
    // from making it the test process's own controlling terminal.
    const int byName = ::open(terminal->slaveName().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    EXPECT_TRUE(::isatty(byName)) << terminal->slaveName();
    ::close(byName);
}

TEST(PseudoTerminalTest, TheFarSideTakenIsTheChildsControllingTerminalAndItsEndIsSeen) {
    std::optional<PseudoTerminal> terminal = PseudoTerminal::open(80, 25);
    ASSERT_TRUE(terminal);
    const pid_t child = ::fork();
    if (child == 0) {
        // A status of its own lets the parent's check of the exit status tell a failed take from a
        // finished child.
        if (!takeTheTerminal(terminal->slave())) ::_exit(126);
        // tcgetsid gives the session that the terminal on standard input controls, so it equals
        // the child's own session only if the take worked.
        const bool controlling = ::tcgetsid(STDIN_FILENO) == ::getsid(0) && ::isatty(STDOUT_FILENO);
        writeAll(STDERR_FILENO, controlling ? "controlling" : "not controlling");
        ::_exit(0);
    }
    // The parent's copy has to go too: while any descriptor of the far side is open, the near side
    // sees no end.
    terminal->closeSlave();
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(status, 0);
    ::fcntl(terminal->master(), F_SETFL, ::fcntl(terminal->master(), F_GETFL) | O_NONBLOCK);
    std::string written;
    readWhatIsWaiting(terminal->master(), written);
    EXPECT_EQ(written, "controlling");
    errno = 0;
    char byte;
    // With the waiting output drained and no far side open, Linux fails this read with EIO instead
    // of returning 0.
    EXPECT_EQ(::read(terminal->master(), &byte, 1), -1);
    EXPECT_EQ(errno, EIO) << "the far side closed with the child";
}

}  // namespace
}  // namespace zem::testbed
