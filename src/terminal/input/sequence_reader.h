#pragma once
// Splits what a terminal sends into what it sent: bytes that stand for themselves, UTF-8
// characters, ESC with one byte, control sequences (CSI, SS3 and the Linux console's ESC [ [)
// with their parameters, and the strings of its answers (OSC, DCS). An incomplete sequence is
// held until more comes or it is settled; a malformed one is dropped. Bytes may arrive split
// anywhere. The states and transitions are one constant row list (sequence_reader.cpp),
// built into a table for each input encoding.
//
// Two ESC bytes are read for what follows them: ESC ESC and a sequence is Alt with a key as
// rxvt sends it, and an ESC right after a string's body ends the string, as rxvt-unicode ends
// its answers, when another ESC or nothing follows.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "parsing/control_parameters.h"
#include "text/text_encoding.h"

namespace zem {

enum class SequenceIntroducer : std::uint8_t {
    controlSequence,  // CSI, ESC [
    singleShift,      // SS3, ESC O
    linuxFunction,    // ESC [ [, the Linux console's F1-F5
};

// A whole, well-formed control sequence; it lives as long as the call that hands it on.
struct InputControlSequence {
    SequenceIntroducer introducer;
    std::uint8_t privateMarker;       // '<' '=' '>' or '?' ahead of the parameters; 0 when none
    std::span<const int> parameters;  // an omitted one is parsing::OmittedParameter
    std::string_view parameterText;   // the digits and separators as they came
    std::uint8_t final;
    // An ESC came right before the sequence's own: Alt with the key, or an Escape typed just
    // before an answer.
    bool escapePrefixed = false;
    std::uint8_t intermediate = 0;  // '$' in a mode report (CSI ? ... $ y); 0 when none
};

enum class CommandStringKind : std::uint8_t {
    operatingSystemCommand,  // OSC, ESC ]
    deviceControlString,     // DCS, ESC P
};

class InputSequenceSink {
public:
    virtual ~InputSequenceSink() = default;
    // A byte outside any sequence that stands for itself: ASCII, controls included, or any
    // byte of code page 437 input.
    virtual void typedByte(std::uint8_t byte) = 0;
    // A whole, valid UTF-8 character beyond ASCII.
    virtual void typedCharacter(char32_t character) = 0;
    // ESC that nothing or no sequence followed.
    virtual void escapeAlone() = 0;
    // ESC and one byte 00h-7Fh that starts no sequence, or that would have started one and
    // nothing followed before it was settled.
    virtual void escaped(std::uint8_t byte) = 0;
    virtual void controlSequence(const InputControlSequence& sequence) = 0;
    // An OSC or DCS ended by BEL, ST or a lone ESC: the text between.
    virtual void commandString(CommandStringKind kind, std::string_view body) = 0;
};

class InputSequenceReader {
public:
    // xterm's device attributes alone carry 12 parameters.
    static constexpr int MaxParameters = 32;
    static constexpr int MaxParameterValue = 9999;
    static constexpr std::size_t MaxStringLength = 512;

    enum class State : std::uint8_t {
        ground,           // UTF-8 input
        groundCodePage,   // code page input: every byte is a character but UTF-8's whole ones
        escape,           // after ESC
        escapeEscape,     // after ESC ESC: two Escapes, or Alt ahead of a sequence
        sequenceEntry,    // after ESC [
        sequence,         // parameters of a control sequence
        privateSequence,  // parameters after a private marker: an answer or a report, no key
        linuxFunction,    // after ESC [ [
        singleShift,      // after ESC O
        utf8ThreeMore,    // a character's continuation bytes still to come
        utf8TwoMore,
        utf8OneMore,
        commandString,  // the body of an OSC or DCS
        stringEscape,   // ESC inside a string: ST, or the start of something else
    };

    explicit InputSequenceReader(TextEncoding encoding);

    void read(std::uint8_t byte, InputSequenceSink& sink);
    // Ends what is held as if nothing more will come: ESC alone is handed on, ESC with the
    // byte that starts a sequence is Alt with that byte, a string its ESC ended is handed on,
    // a character begun in a code page's input is its bytes; anything else is dropped.
    void settle(InputSequenceSink& sink);
    // Part of a sequence has come and the rest may follow.
    bool holding() const { return state_ != home_; }
    State state() const { return state_; }
    // What of the sequence held has come after its introducer: a string's body so far, or a
    // control sequence's parameters so far.
    std::string_view heldText() const { return text_; }
    CommandStringKind heldStringKind() const { return stringKind_; }
    // The byte after ESC that starts the string being held ('P' or ']'), and whether an ESC
    // came ahead of that ESC.
    std::uint8_t stringIntroducer() const;
    bool heldEscapePrefixed() const { return escapePrefixed_; }
    // Forgets what is held, as if it had never come.
    void drop() { state_ = home_; }

private:
    void startSequence(bool escapePrefixed);
    // ESC and the byte that starts a sequence, with nothing of the sequence after it.
    void introducerAlone(std::uint8_t introducer, InputSequenceSink& sink);
    // The ESC after a string's body ended it.
    void endStringByEscape(InputSequenceSink& sink);
    void dispatch(SequenceIntroducer introducer, std::uint8_t final, InputSequenceSink& sink);
    void startCharacter(std::uint8_t lead);
    void continueCharacter(std::uint8_t continuation);
    void finishCharacter(std::uint8_t continuation, InputSequenceSink& sink);
    // The bytes of a character held in a code page's input, as that code page's keys.
    void typeHeldCharacterBytes(InputSequenceSink& sink);

    State home_;
    State state_;
    // The sequence being held.
    parsing::ParameterReader<MaxParameters, MaxParameterValue> parameters_;
    std::uint8_t privateMarker_ = 0;
    std::uint8_t intermediate_ = 0;
    bool escapePrefixed_ = false;
    bool malformed_ = false;
    CommandStringKind stringKind_ = CommandStringKind::operatingSystemCommand;
    std::string text_;  // a control sequence's parameter text, or a string's body
    // The character being held.
    char32_t character_ = 0;
    int characterLength_ = 0;
    std::array<std::uint8_t, 4> characterBytes_{};
    int characterBytesHeld_ = 0;
};

}  // namespace zem
