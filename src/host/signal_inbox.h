#pragma once
// The signals that the console answers: SIGTERM, SIGHUP, SIGINT and SIGQUIT end the run,
// SIGTSTP stops it, SIGCONT takes it up again, SIGWINCH resizes it. The handlers only note the
// signal and wake the console through a pipe; the console acts on it at its next wait or key
// read, where the file and the screen are in a state to be put right.
//
// A handler can reach nothing but static storage, so the inbox keeps one registration point:
// the pipe's write end and the set of signals noted. Hence only one inbox may exist at a time.

#include <csignal>
#include <cstdint>
#include <optional>

namespace zem {

// The signals that end the run.
inline constexpr int EndingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

class SignalInbox {
public:
    // Where its pipe cannot be made (no descriptor left), the inbox watches nothing and says why
    // in failure(); the program then ends before anything is touched.
    SignalInbox();
    ~SignalInbox();
    SignalInbox(const SignalInbox&) = delete;
    SignalInbox& operator=(const SignalInbox&) = delete;

    // 0, or the errno of the pipe that could not be made.
    int failure() const { return failure_; }
    // Readable once a signal has come.
    int wakeDescriptor() const { return wakeRead_; }
    // The signals noted since the last call, bit n for signal n; empties the pipe.
    std::uint64_t take();
    // The signals noted and not yet taken.
    std::uint64_t peek() const;

    static bool has(std::uint64_t signals, int signal) { return (signals >> signal) & 1u; }
    // The first of the ending signals among those noted, if any.
    static std::optional<int> endingSignalIn(std::uint64_t signals);

    // Stops the process as SIGTSTP's default would, and returns once it is continued (at once
    // where the system discards the stop, in an orphaned process group).
    void stopProcess();

private:
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    int failure_ = 0;
};

}  // namespace zem
