#pragma once
// The machine's screen on a real terminal: the presenter draws it before every wait and key
// read, in the colour mode chosen once the terminal has answered what it can do (or its time
// to answer is up, when the run goes on with what the environment says and takes the answers
// up once they are all in); a fade's last palette, held for its frame slot, goes out when the
// slot comes or as soon as the run does anything but wait. Standard output's bytes never reach the
// terminal as they stand: the emulated console interprets them and the presenter shows the
// result. Before a stop and at the end, the terminal is left as it was found.
//
// The terminal is written through a descriptor of the program's own that never blocks
// (host/terminal_writer.h), and never holds up the run: it is sent one frame at a time, whole,
// as far as it takes it. While it has not taken a frame no other is made; once it has, the
// next frame brings it to the machine's latest state. No backlog grows, and no frame is cut in
// the middle of a sequence or a character.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/output_sink.h"
#include "host/pending_output.h"
#include "host/signal_inbox.h"
#include "host/terminal_modes.h"
#include "host/terminal_writer.h"
#include "terminal/presenter.h"
#include "terminal/terminal_inquiry.h"
#include "terminal/terminal_profile.h"
#include "terminal/terminal_reply.h"

namespace zem {

struct TerminalScreenSetup {
    int outputFd;
    // The terminal's input when the run reads its keys from it: put in raw mode and asked what
    // the terminal can do, the answers coming with the keys. -1 when keys come from elsewhere.
    int keyboardFd;
    // How the terminal encodes characters, where the command line says. Otherwise the terminal
    // is asked, and the locale's is taken until it answers, or where it does not.
    std::optional<TextEncoding> chosenEncoding;
    TextEncoding localeEncoding;
    TerminalEnvironment environment;
};

class TerminalScreen final : public OutputSink {
public:
    static constexpr std::chrono::milliseconds AnswerTimeout{300};

    // The inbox tells a write that a signal broke into whether the run is ending.
    TerminalScreen(const TerminalScreenSetup& setup, const SignalInbox& signals);

    // What the terminal said besides keys: answers, taken where they answer a question still
    // owed at `now`, and its going away.
    void answered(std::vector<TerminalReply>& replies, Nanoseconds now);
    void wentAway();
    // The keys typed before the terminal was taken (at the start, or before a stop ended),
    // for the keys to take in ahead of what the terminal sends next.
    std::string takeTypedAhead() { return std::exchange(typedAhead_, {}); }
    // For the keys: how the terminal encodes them (the locale's until it says), whether that
    // is known at `now`, and the answers it still owes.
    TextEncoding encoding() const;
    bool encodingKnown(Nanoseconds now) const;
    std::optional<AwaitedAnswers> awaitedAnswers() const { return inquiry_.awaited(); }

    void start(Nanoseconds now) override;
    void deliver(std::span<const std::uint8_t> /*bytes*/) override {}
    void beforeChange(const TextMachine& machine, Nanoseconds now) override;
    void beforeWait(const TextMachine& machine, Nanoseconds now, WaitKind kind) override;
    bool showDue(const TextMachine& machine, Nanoseconds now) override;
    std::optional<Nanoseconds> deadline() const override;
    bool followsTheClock() const override;
    // Where the terminal could not be opened anew, writes block and hold the waits as they must.
    bool pendingHoldsWaits() const override { return !writer_.writesNeverBlock(); }
    int descriptor() const override;
    void writeReady() override { writePending(); }
    bool gone() const override { return gone_; }
    std::optional<Nanoseconds> answerAwaitedUntil() const override;
    void resize(const TextMachine& machine, Nanoseconds now) override;
    void leave(const TextMachine& machine, Nanoseconds now) override;
    void letGo() override;
    void resume(const TextMachine& machine, Nanoseconds now) override;

private:
    TerminalSize querySize() const;
    // Chooses how to draw once the terminal has answered, or its time to answer is up, or the
    // screen must be shown; false while the answer may still come. Chooses again once the
    // answers that came later are all in, or given up.
    bool settleProfile(Nanoseconds now, bool mustShow);
    // What the terminal has told so far, for the presenter: for good once it owes nothing more.
    void learn(Nanoseconds now);
    void presentFrame(const TextMachine& machine, Nanoseconds now, Presenter::Urgency urgency);
    // Adds bytes to what is pending; the console writes them once their moment has come.
    void send(std::string_view bytes);
    // One write of what is pending, as far as the terminal takes it.
    void writePending();

    TerminalScreenSetup setup_;
    const SignalInbox& signals_;
    TerminalModes modes_;
    TerminalWriter writer_;
    PendingOutput pending_;
    std::optional<Presenter> presenter_;
    TerminalInquiry inquiry_;
    // Until then the run goes on and nothing is drawn: the run's schedule never waits for the
    // terminal, which keeps its screen as it was for those few milliseconds.
    Nanoseconds answerDeadline_{0};
    bool learnedAll_ = false;  // the presenter has every answer the terminal gave
    bool redrawDue_ = false;   // an answer changed how the terminal is drawn
    bool gone_ = false;
    bool drawn_ = false;
    // A write left bytes that the terminal did not take: no frame is made until it has.
    bool behind_ = false;
    // A frame was due while the terminal was behind: the next one, once it has caught up,
    // shows everything.
    bool frameOwed_ = false;
    // What was pending was dropped, perhaps inside a sequence: the next write cancels it first.
    bool cutShort_ = false;
    std::string frame_;
    std::string typedAhead_;
};

}  // namespace zem
