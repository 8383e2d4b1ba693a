#pragma once
// A real terminal for the length of a run, in one owner: its line modes, the questions put to
// it and the answers it gives, the keys read from it, and the frames written to it. The
// real-time console sees two thin faces of it, keys in and frames out; what one side learns
// that the other needs (the answers come with the keys, the encoding the keys are decoded in is
// learned from them, a terminal that goes away stops the drawing) passes here and nowhere else.
//
// The machine's screen is drawn before every wait and key read, in the colour mode chosen once
// the terminal has answered what it can do (or its time to answer is up, when the run goes on
// with what the environment says and takes the answers up once they are all in); a fade's last
// palette, held for its frame slot, goes out when the slot comes or as soon as the run does
// anything but wait. Standard output's bytes never reach the terminal as they stand: the
// emulated console interprets them and the presenter shows the result. Before a stop and at the
// end, the terminal is left as it was found.

#include <chrono>
#include <optional>
#include <span>
#include <string>

#include "console/key_source.h"
#include "console/output_sink.h"
#include "host/signal_inbox.h"
#include "host/terminal_modes.h"
#include "terminal/input/described_key.h"
#include "terminal/input/key_intake.h"
#include "terminal/inquiry/negotiation.h"
#include "terminal/output/frame_pacer.h"
#include "terminal/output/frame_sender.h"
#include "terminal/output/presenter.h"

namespace zem {

struct TerminalSessionSetup {
    int outputFd;
    // The terminal's input when the run reads its keys from it: put in raw mode and asked what
    // the terminal can do, the answers coming with the keys. -1 when keys come from elsewhere.
    int keyboardFd;
    // How the terminal encodes characters, where the command line says. Otherwise the terminal
    // is asked, and the locale's is taken until it answers, or where it does not.
    std::optional<TextEncoding> chosenEncoding;
    TextEncoding localeEncoding;
    TerminalEnvironment environment;
    // The keys are read from the terminal drawn on. Where they come from another one, the drawn
    // terminal's answers would come back where nobody reads them, and be left to its shell: it
    // is asked nothing.
    bool keysFromTheDrawnTerminal = true;
};

class TerminalSession {
public:
    using Nanoseconds = std::chrono::nanoseconds;
    static constexpr std::chrono::milliseconds AnswerTimeout = Negotiation::AnswerTimeout;

    // The inbox tells a write that a signal broke into whether the run is ending. The keys the
    // terminal's own description names come ahead of the built-in key forms.
    TerminalSession(const TerminalSessionSetup& setup, const SignalInbox& signals,
                    std::span<const DescribedKey> describedKeys = {});
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // The terminal's keys; only where the run reads them from it (a keyboard descriptor given).
    KeySource& keys() { return keys_; }
    OutputSink& screen() { return screen_; }

private:
    friend class Keys;
    class Keys final : public KeySource {
    public:
        explicit Keys(TerminalSession& session) : session_(session) {}
        KeyWaits waits(const KeyboardQueue& keyboard, bool /*keyWanted*/) const override {
            return session_.keyWaits(keyboard);
        }
        void read(Nanoseconds now, KeyboardQueue& keyboard) override { session_.readKeys(now, keyboard); }
        void giveDueKeys(Nanoseconds now, bool /*keyWanted*/, KeyboardQueue& keyboard) override {
            session_.giveDueKeys(now, keyboard);
        }
        void release() override { session_.keysReleased_ = true; }

    private:
        TerminalSession& session_;
    };

    class Screen final : public OutputSink {
    public:
        explicit Screen(TerminalSession& session) : session_(session) {}
        void start(Nanoseconds now) override { session_.start(now); }
        void deliver(std::span<const std::uint8_t> /*bytes*/) override {}
        void beforeChange(const TextMachine& machine, Nanoseconds now) override { session_.beforeChange(machine, now); }
        void beforeWait(const TextMachine& machine, Nanoseconds now, WaitKind kind) override {
            session_.beforeWait(machine, now, kind);
        }
        bool showDue(const TextMachine& machine, Nanoseconds now) override { return session_.showDue(machine, now); }
        OutputWaits waits() const override { return session_.outputWaits(); }
        void writeReady() override { session_.writePending(); }
        void resize(const TextMachine& machine, Nanoseconds now) override { session_.resize(machine, now); }
        void leave(const TextMachine& machine, Nanoseconds now) override { session_.leave(machine, now); }
        void letGo() override { session_.letGo(); }
        void resume(const TextMachine& machine, Nanoseconds now) override { session_.resume(machine, now); }

    private:
        TerminalSession& session_;
    };

    // Keys in.
    KeyWaits keyWaits(const KeyboardQueue& keyboard) const;
    void readKeys(Nanoseconds now, KeyboardQueue& keyboard);
    void giveDueKeys(Nanoseconds now, KeyboardQueue& keyboard);
    // The answers among what was read taken in, the early keys decoded once the encoding is
    // known, and the keys into the keyboard.
    void handOverKeys(Nanoseconds now, KeyboardQueue& keyboard);
    // The receipts among the answers taken out: any primary attributes once the start's came.
    void takeReceipts(Nanoseconds now);
    void wentAway();

    // Frames out.
    void start(Nanoseconds now);
    void beforeChange(const TextMachine& machine, Nanoseconds now);
    void beforeWait(const TextMachine& machine, Nanoseconds now, WaitKind kind);
    bool showDue(const TextMachine& machine, Nanoseconds now);
    OutputWaits outputWaits() const;
    std::optional<Nanoseconds> due() const;
    bool followsTheClock() const;
    void resize(const TextMachine& machine, Nanoseconds now);
    void leave(const TextMachine& machine, Nanoseconds now);
    void letGo();
    void resume(const TextMachine& machine, Nanoseconds now);

    TerminalSize querySize() const;
    // Chooses how to draw once the terminal has answered, or its time to answer is up, or the
    // screen must be shown; false while the answer may still come. Chooses again once the
    // answers that came later are all in, or given up.
    bool settleProfile(Nanoseconds now, bool mustShow);
    // What the terminal has told so far, for the presenter: for good once it owes nothing more.
    void learn(Nanoseconds now);
    void presentFrame(const TextMachine& machine, Nanoseconds now, Presenter::Urgency urgency, bool evenBehind = false);
    // The machine has shown what it shows now for HeldStateSettled, as far as the frames held
    // for their length saw it.
    bool stateSettled(const TextMachine& machine, Nanoseconds now);
    // Adds bytes to what is pending; the console writes them once their moment has come.
    void send(std::string_view bytes);
    void writePending();

    TerminalSessionSetup setup_;
    TerminalModes modes_;
    Negotiation negotiation_;
    std::optional<KeyIntake> intake_;  // where the keys are read from the terminal
    FrameSender sender_;
    FramePacer pacer_;
    std::optional<Presenter> presenter_;
    Nanoseconds startedAt_{0};
    bool roundTripSeen_ = false;
    // The keys typed before the terminal was taken (at the start, or before a stop ended), for
    // the keys to take in ahead of what the terminal sends next.
    std::string typedAhead_;
    // The run reads no more keys; the terminal is read from then on only for answers still owed,
    // and what is typed is left for the shell.
    bool keysReleased_ = false;
    bool readsOnlyAnswers_ = false;
    bool learnedAll_ = false;  // the presenter has every answer the terminal gave
    bool redrawDue_ = false;   // an answer changed how the terminal is drawn
    bool gone_ = false;
    bool drawn_ = false;
    // A frame was due while the terminal was behind: the next one, once it has caught up,
    // shows everything.
    bool frameOwed_ = false;
    // A fade's end went behind a frame the terminal had not taken.
    bool endQueued_ = false;
    // What the machine showed when a frame was held for its length, and since when: once it has
    // shown the same for a while nothing newer is on its way (a fade moves some colour every few
    // milliseconds), and the frame goes, whatever its length.
    struct HeldState {
        std::uint64_t screenChange;
        TextPalette palette;

        friend bool operator==(const HeldState&, const HeldState&) = default;
    };
    static constexpr std::chrono::milliseconds HeldStateSettled{100};
    std::optional<HeldState> heldForLength_;
    Nanoseconds heldSince_{0};
    std::string frame_;
    Keys keys_{*this};
    Screen screen_{*this};
};

}  // namespace zem
