#pragma once
// Splits what a program writes to its terminal into text, control bytes and complete escape
// sequences, the way a VT-style terminal reads them, so that a test or the benchmark can answer
// queries, see echoes and replay the screen. Bytes may arrive split anywhere; a state table
// drives it.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zem::testbed {

enum class SequenceKind : std::uint8_t {
    escape,                  // ESC, intermediates, final
    controlSequence,         // CSI: ESC [ parameters intermediates final
    operatingSystemCommand,  // OSC: ESC ] ... BEL or ST
    deviceControlString,     // DCS: ESC P ... ST
    otherString,             // SOS, PM, APC: ESC X, ESC ^, ESC _ ... ST
};

struct EscapeSequence {
    SequenceKind kind = SequenceKind::escape;
    // Between the introducer and the final byte or terminator.
    std::string body;
    // The final byte of an ESC or CSI sequence; 0 for strings.
    char final = 0;
    // How a string ended: BEL or ESC \; a reply to a query ends the same way.
    std::string_view terminator;
};

class ScannerSink {
public:
    virtual ~ScannerSink() = default;
    virtual void text(std::uint8_t byte) = 0;
    virtual void control(std::uint8_t byte) = 0;
    virtual void sequence(const EscapeSequence& sequence) = 0;
};

class OutputScanner {
public:
    // Past this many bytes a sequence is no longer collected, and it is dropped when it ends.
    static constexpr std::size_t MaxSequenceBody = 4096;

    enum class State : std::uint8_t {
        ground,
        escape,
        escapeIntermediate,
        controlSequence,
        commandString,
        otherString,
        stringEscape,
    };

    explicit OutputScanner(ScannerSink& sink) : sink_(sink) {}

    void scan(std::span<const std::uint8_t> bytes);
    void scan(std::string_view bytes);
    // Where the bytes so far have left the terminal: anything but ground is inside a sequence.
    State state() const { return state_; }

private:
    void step(std::uint8_t byte);
    void begin(SequenceKind kind);
    void collect(std::uint8_t byte);
    void finish(char final, std::string_view terminator);

    ScannerSink& sink_;
    State state_ = State::ground;
    EscapeSequence current_;
    bool overlong_ = false;
};

}  // namespace zem::testbed
