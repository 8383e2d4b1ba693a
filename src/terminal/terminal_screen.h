#pragma once
// The machine's screen on a real terminal: the presenter draws it before every wait and key
// read, in the colour mode chosen once the terminal has answered what it can do (or its time
// to answer is up); a fade's last palette, held for its frame slot, goes out when the slot
// comes or as soon as the run does anything but wait. Standard output's bytes never reach the
// terminal as they stand: the emulated console interprets them and the presenter shows the
// result. Before a stop and at the end, the terminal is left as it was found.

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
#include "terminal/presenter.h"
#include "terminal/terminal_profile.h"
#include "terminal/terminal_reply.h"

namespace zem {

struct TerminalScreenSetup {
    int outputFd;
    // The terminal's input when the run reads its keys from it: put in raw mode and asked what
    // the terminal can do, the answers coming with the keys. -1 when keys come from elsewhere.
    int keyboardFd;
    TextEncoding encoding;
    TerminalEnvironment environment;
};

class TerminalScreen final : public OutputSink {
public:
    static constexpr std::chrono::milliseconds AnswerTimeout{300};

    // The inbox tells a write that a signal broke into whether the run is ending.
    TerminalScreen(const TerminalScreenSetup& setup, const SignalInbox& signals);

    // What the terminal said besides keys: answers (wanted only while it is being asked), and
    // its going away.
    void answered(std::vector<TerminalReply>& replies);
    void wentAway();
    // The keys typed before the terminal was taken (at the start, or before a stop ended),
    // for the keys to take in ahead of what the terminal sends next.
    std::string takeTypedAhead() { return std::exchange(typedAhead_, {}); }

    void start(Nanoseconds now) override;
    void deliver(std::span<const std::uint8_t> /*bytes*/) override {}
    void beforeChange(const TextMachine& machine, Nanoseconds now) override;
    void beforeWait(const TextMachine& machine, Nanoseconds now, WaitKind kind) override;
    bool showDue(const TextMachine& machine, Nanoseconds now) override;
    std::optional<Nanoseconds> deadline() const override;
    int descriptor() const override;
    void writeReady() override { writePending(); }
    bool gone() const override { return gone_; }
    std::optional<Nanoseconds> answerAwaitedUntil() const override;
    void resize(const TextMachine& machine, Nanoseconds now) override;
    void leave(const TextMachine& machine, Nanoseconds now) override;
    void letGo() override { modes_.restore(); }
    void resume(const TextMachine& machine, Nanoseconds now) override;

private:
    TerminalSize querySize() const;
    bool deviceAttributesCame() const;
    // Chooses how to draw once the terminal has answered, or its time to answer is up, or the
    // screen must be shown; false while the answer may still come.
    bool settleProfile(Nanoseconds now, bool mustShow);
    void presentFrame(const TextMachine& machine, Nanoseconds now, Presenter::Urgency urgency);
    void send(std::string_view bytes);
    void writePending();

    TerminalScreenSetup setup_;
    const SignalInbox& signals_;
    TerminalModes modes_;
    PendingOutput pending_;
    std::optional<Presenter> presenter_;
    std::vector<TerminalReply> replies_;
    // Until then the run goes on and nothing is drawn: the run's schedule never waits for the
    // terminal, which keeps its screen as it was for those few milliseconds.
    Nanoseconds answerDeadline_{0};
    bool gone_ = false;
    bool drawn_ = false;
    std::string frame_;
    std::string typedAhead_;
};

}  // namespace zem
