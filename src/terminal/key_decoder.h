#pragma once
// Turns what a terminal sends into the bytes a DOS keyboard gives: characters and control
// bytes as they are, named keys as 00h and a scan code, UTF-8 as code page 437. Replies to the
// program's own queries (OSC and DCS strings, device attributes) are handed out apart, never
// as keys. An incomplete sequence is held ("need more"); when nothing follows it for
// EscapeTimeout it is settled: a lone ESC is the Escape key, anything else is dropped.
// The states and transitions are one constant table (key_decoder.cpp); time is an argument.

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "text/text_encoding.h"

namespace zem {

// What a terminal says back to a query.
struct TerminalReply {
    enum class Kind : std::uint8_t {
        operatingSystemCommand,  // ESC ] ... ST, the text between
        deviceControlString,     // ESC P ... ST, the text between
        deviceAttributes,        // ESC [ ? ... c, the parameters
    };
    Kind kind;
    std::string body;

    friend bool operator==(const TerminalReply&, const TerminalReply&) = default;
};

struct DecodedInput {
    std::vector<std::uint8_t> keys;
    std::vector<TerminalReply> replies;
};

class KeyDecoder {
public:
    static constexpr std::chrono::milliseconds EscapeTimeout{50};
    // xterm's device attributes alone carry 12 parameters.
    static constexpr int MaxParameters = 32;
    static constexpr int MaxParameterValue = 9999;
    static constexpr std::size_t MaxStringLength = 512;

    enum class State : std::uint8_t {
        ground,          // UTF-8 input
        groundCodePage,  // code page 437 input: every byte is a character
        escape,          // after ESC
        sequenceEntry,   // after ESC [
        sequence,        // parameters of a control sequence
        linuxFunction,   // after ESC [ [ (the Linux console's F1-F5)
        singleShift,     // after ESC O
        utf8Tail,        // continuation bytes of a character
        commandString,   // the body of an OSC or DCS string
        stringEscape,    // ESC inside a string: ST or the start of something else
    };

    explicit KeyDecoder(TextEncoding encoding = TextEncoding::utf8);

    // Decodes bytes that arrived at `now`. A held sequence older than the timeout is settled
    // first, as if the time had been noticed before they came.
    void feed(std::span<const std::uint8_t> bytes, std::chrono::milliseconds now, DecodedInput& out);
    // Settles a held sequence once its timeout has passed.
    void expire(std::chrono::milliseconds now, DecodedInput& out);
    // When the held sequence times out; none while nothing is held.
    std::optional<std::chrono::milliseconds> deadline() const;
    State state() const { return state_; }

private:
    friend struct DecoderActions;

    void step(std::uint8_t byte, DecodedInput& out);
    State home() const { return home_; }

    State home_;
    State state_;
    std::chrono::milliseconds lastByte_{0};
    // The sequence being held.
    std::array<int, MaxParameters> parameters_{};
    int parameterCount_ = 0;
    std::uint8_t privateMarker_ = 0;
    bool malformed_ = false;
    bool isDeviceControl_ = false;
    std::string string_;
    char32_t character_ = 0;
    int tailLeft_ = 0;
    int tailLength_ = 0;
};

}  // namespace zem
