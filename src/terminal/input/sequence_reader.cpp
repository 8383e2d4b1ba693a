#include "terminal/input/sequence_reader.h"

#include <array>

#include "parsing/transition_table.h"

namespace zem {
namespace {

using State = InputSequenceReader::State;
constexpr std::size_t StateCount = static_cast<std::size_t>(State::stringEscape) + 1;

enum class Action : std::uint8_t {
    none,                     // the byte only moves the state
    drop,                     // the byte, and the sequence it ends, mean nothing
    typed,                    // the byte stands for itself
    escapeAlone,              // ESC after ESC ESC: the first stood alone
    escapeAloneThenReread,    // the first of two ESCs stood alone; the byte is read after the second
    escaped,                  // ESC and this byte
    startControlSequence,     // parameters afresh
    startAltSequence,         // parameters afresh, of a sequence an extra ESC came before
    startCommandString,       // OSC
    startDeviceControl,       // DCS
    parameterDigit,           // 0-9
    parameterSeparator,       // ;
    privateMarker,            // < = > ? ahead of the parameters
    intermediate,             // $, in a private sequence: a mode report's
    malformed,                // bytes no key or answer holds: the sequence will be dropped
    dispatchControlSequence,  // the final byte of CSI
    dispatchSingleShift,      // the final byte of SS3
    dispatchLinuxFunction,    // the final byte of ESC [ [
    reread,                   // read the byte again in the next state; what was held goes unless it goes on there
    typeHeldThenReread,       // the character's bytes so far are keys of the code page; the byte is read anew
    startCharacter,           // a UTF-8 lead byte
    continueCharacter,        // a continuation byte, more to come
    finishCharacter,          // the character's last byte
    collect,                  // a byte of a string's body
    endString,                // BEL or ST
    endStringByEscape,        // the ESC after the body; this byte starts anew
};

using Transition = parsing::Transition<State, Action>;

// Every sequence ends at `home`, the ground state of the input's encoding. Within a state the
// first row that holds the byte decides it. The names are ECMA-48's (5.4 control sequences,
// 5.6 control strings).
consteval auto transitionsReturningTo(State home) {
    // A UTF-8 character cut short is dropped in UTF-8 input; in a code page's input its bytes
    // are the code page's characters, as a lone Latin-1 é (E9h) is.
    const Action cutShort = home == State::ground ? Action::reread : Action::typeHeldThenReread;
    return std::to_array<Transition>({
        {State::ground, 0x1B, 0x1B, Action::none, State::escape},                   // ESC
        {State::ground, 0x00, 0x7F, Action::typed, home},                           // ASCII, C0 and DEL included
        {State::ground, 0xC2, 0xDF, Action::startCharacter, State::utf8OneMore},    // lead of two bytes
        {State::ground, 0xE0, 0xEF, Action::startCharacter, State::utf8TwoMore},    // lead of three
        {State::ground, 0xF0, 0xF4, Action::startCharacter, State::utf8ThreeMore},  // lead of four
        {State::ground, 0x80, 0xFF, Action::drop, home},                            // stray, or never in UTF-8

        // A terminal that draws one byte a cell may still send its keys in UTF-8 (Eterm's é is
        // C3h A9h): a whole UTF-8 character is that character.
        {State::groundCodePage, 0x1B, 0x1B, Action::none, State::escape},                   // ESC
        {State::groundCodePage, 0xC2, 0xDF, Action::startCharacter, State::utf8OneMore},    // lead of two bytes
        {State::groundCodePage, 0xE0, 0xEF, Action::startCharacter, State::utf8TwoMore},    // lead of three
        {State::groundCodePage, 0xF0, 0xF4, Action::startCharacter, State::utf8ThreeMore},  // lead of four
        {State::groundCodePage, 0x00, 0xFF, Action::typed, home},  // every other byte is a character

        {State::escape, 0x1B, 0x1B, Action::none, State::escapeEscape},                 // ESC ESC
        {State::escape, '[', '[', Action::startControlSequence, State::sequenceEntry},  // CSI
        {State::escape, 'O', 'O', Action::startControlSequence, State::singleShift},    // SS3
        {State::escape, ']', ']', Action::startCommandString, State::commandString},    // OSC
        {State::escape, 'P', 'P', Action::startDeviceControl, State::commandString},    // DCS
        {State::escape, 0x00, 0x7F, Action::escaped, home},                             // Alt and a key
        {State::escape, 0x80, 0xFF, Action::drop, home},                                // no key

        // rxvt's Alt: an ESC ahead of the key's own. A byte that starts no key's sequence
        // shows the first ESC was the Escape key.
        {State::escapeEscape, '[', '[', Action::startAltSequence, State::sequenceEntry},  // Alt and a CSI key
        {State::escapeEscape, 'O', 'O', Action::startAltSequence, State::singleShift},    // Alt and an SS3 key
        {State::escapeEscape, 0x1B, 0x1B, Action::escapeAlone, State::escapeEscape},      // a third ESC
        {State::escapeEscape, 0x00, 0xFF, Action::escapeAloneThenReread, State::escape},  // ESC, then ESC and a byte

        {State::sequenceEntry, '[', '[', Action::none, State::linuxFunction},  // ESC [ [, the Linux console's
        {State::sequenceEntry, '<', '?', Action::privateMarker, State::privateSequence},  // an answer's or a report's
        {State::sequenceEntry, 0x00, 0xFF, Action::reread, State::sequence},              // the first byte of a CSI

        // $ ends a sequence here: rxvt's Shift on a ~ key. The answers that carry $ as an
        // intermediate (mode reports) come only when asked, and for the private modes with ?.
        {State::sequence, 0x1B, 0x1B, Action::none, State::escape},                // ESC: dropped, another starts
        {State::sequence, 0x00, 0x1F, Action::reread, home},                       // C0 cuts it short: a key
        {State::sequence, '0', '9', Action::parameterDigit, State::sequence},      // parameter digit
        {State::sequence, ';', ';', Action::parameterSeparator, State::sequence},  // parameter separator
        {State::sequence, '$', '$', Action::dispatchControlSequence, home},        // rxvt's final for Shift
        {State::sequence, 0x20, 0x3F, Action::malformed, State::sequence},  // intermediate, sub-parameter, late marker
        {State::sequence, 0x40, 0x7E, Action::dispatchControlSequence, home},  // final
        {State::sequence, 0x7F, 0xFF, Action::reread, home},                   // DEL, 8-bit: cut short

        {State::privateSequence, 0x1B, 0x1B, Action::none, State::escape},                       // ESC: dropped
        {State::privateSequence, 0x00, 0x1F, Action::reread, home},                              // C0 cuts it short
        {State::privateSequence, '0', '9', Action::parameterDigit, State::privateSequence},      // parameter digit
        {State::privateSequence, ';', ';', Action::parameterSeparator, State::privateSequence},  // separator
        {State::privateSequence, '$', '$', Action::intermediate, State::privateSequence},        // a mode report's
        {State::privateSequence, 0x20, 0x3F, Action::malformed, State::privateSequence},         // intermediate ...
        {State::privateSequence, 0x40, 0x7E, Action::dispatchControlSequence, home},             // final
        {State::privateSequence, 0x7F, 0xFF, Action::reread, home},                              // DEL, 8-bit

        {State::linuxFunction, 0x1B, 0x1B, Action::none, State::escape},          // ESC: dropped, another starts
        {State::linuxFunction, 0x00, 0x1F, Action::reread, home},                 // C0 cuts it short: a key
        {State::linuxFunction, 0x40, 0x7E, Action::dispatchLinuxFunction, home},  // final
        {State::linuxFunction, 0x20, 0x3F, Action::drop, home},                   // no such key
        {State::linuxFunction, 0x7F, 0xFF, Action::reread, home},                 // DEL, 8-bit: cut short

        {State::singleShift, 0x1B, 0x1B, Action::none, State::escape},               // ESC: dropped, another starts
        {State::singleShift, 0x00, 0x1F, Action::reread, home},                      // C0 cuts it short: a key
        {State::singleShift, '0', '9', Action::parameterDigit, State::singleShift},  // older terminals' modifiers
        {State::singleShift, 0x40, 0x7E, Action::dispatchSingleShift, home},         // final
        {State::singleShift, 0x20, 0x3F, Action::drop, home},                        // no such key
        {State::singleShift, 0x7F, 0xFF, Action::reread, home},                      // DEL, 8-bit: cut short

        {State::utf8ThreeMore, 0x80, 0xBF, Action::continueCharacter, State::utf8TwoMore},  // continuation
        {State::utf8ThreeMore, 0x00, 0xFF, cutShort, home},                                 // cut short
        {State::utf8TwoMore, 0x80, 0xBF, Action::continueCharacter, State::utf8OneMore},    // continuation
        {State::utf8TwoMore, 0x00, 0xFF, cutShort, home},                                   // cut short
        {State::utf8OneMore, 0x80, 0xBF, Action::finishCharacter, home},                    // the last byte
        {State::utf8OneMore, 0x00, 0xFF, cutShort, home},                                   // cut short

        // A control byte inside a string is a key typed after Alt+] or Alt+P, not an answer.
        {State::commandString, 0x07, 0x07, Action::endString, home},                // BEL
        {State::commandString, 0x1B, 0x1B, Action::none, State::stringEscape},      // ST, or a cut
        {State::commandString, 0x00, 0x1F, Action::reread, home},                   // other C0: dropped, a key
        {State::commandString, 0x7F, 0x7F, Action::reread, home},                   // DEL: dropped, a key
        {State::commandString, 0x20, 0xFF, Action::collect, State::commandString},  // the string

        // rxvt-unicode ends each answer in ESC alone, the next answer's ESC right after it.
        {State::stringEscape, '\\', '\\', Action::endString, home},                   // ST
        {State::stringEscape, 0x1B, 0x1B, Action::endStringByEscape, State::escape},  // ended; this ESC starts anew
        {State::stringEscape, 0x00, 0xFF, Action::reread, State::escape},             // dropped; the ESC starts anew
    });
}

constexpr auto Utf8Steps = parsing::buildTransitionTable<StateCount>(transitionsReturningTo(State::ground));
constexpr auto CodePageSteps = parsing::buildTransitionTable<StateCount>(transitionsReturningTo(State::groundCodePage));

bool isValidScalar(char32_t character, int length) {
    constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    return character >= Smallest[length] && character <= 0x10FFFF && (character < 0xD800 || character > 0xDFFF);
}

// A control sequence's parameter text is kept as far as a string is: no answer is longer, and
// a flood of digits must not make it grow.
void collectParameterText(std::string& text, bool& malformed, std::uint8_t byte) {
    if (text.size() < InputSequenceReader::MaxStringLength) {
        text.push_back(static_cast<char>(byte));
    } else {
        malformed = true;
    }
}

}  // namespace

InputSequenceReader::InputSequenceReader(TextEncoding encoding)
    : home_(encoding == TextEncoding::utf8 ? State::ground : State::groundCodePage), state_(home_) {}

void InputSequenceReader::read(std::uint8_t byte, InputSequenceSink& sink) {
    const auto& step = (home_ == State::ground ? Utf8Steps : CodePageSteps)(state_, byte);
    state_ = step.next;
    switch (step.action) {
        case Action::none:
        case Action::drop:
            break;
        case Action::typed:
            sink.typedByte(byte);
            break;
        case Action::escapeAlone:
            sink.escapeAlone();
            break;
        case Action::escapeAloneThenReread:
            sink.escapeAlone();
            read(byte, sink);
            break;
        case Action::escaped:
            sink.escaped(byte);
            break;
        case Action::startControlSequence:
            startSequence(false);
            break;
        case Action::startAltSequence:
            startSequence(true);
            break;
        case Action::startCommandString:
            startSequence(false);
            stringKind_ = CommandStringKind::operatingSystemCommand;
            break;
        case Action::startDeviceControl:
            startSequence(false);
            stringKind_ = CommandStringKind::deviceControlString;
            break;
        case Action::parameterDigit:
            // Parameters come before the intermediate, never after it.
            if (intermediate_ != 0) malformed_ = true;
            parameters_.digit(byte);
            collectParameterText(text_, malformed_, byte);
            break;
        case Action::parameterSeparator:
            if (intermediate_ != 0) malformed_ = true;
            parameters_.separator();
            collectParameterText(text_, malformed_, byte);
            break;
        case Action::privateMarker:
            privateMarker_ = byte;
            break;
        case Action::intermediate:
            // No key has one; the answers to a mode request (DECRQM) come with ? and $ only.
            if (privateMarker_ != '?' || intermediate_ != 0) malformed_ = true;
            intermediate_ = byte;
            break;
        case Action::malformed:
            malformed_ = true;
            break;
        case Action::dispatchControlSequence:
            dispatch(SequenceIntroducer::controlSequence, byte, sink);
            break;
        case Action::dispatchSingleShift:
            dispatch(SequenceIntroducer::singleShift, byte, sink);
            break;
        case Action::dispatchLinuxFunction:
            dispatch(SequenceIntroducer::linuxFunction, byte, sink);
            break;
        case Action::reread:
            read(byte, sink);
            break;
        case Action::typeHeldThenReread:
            typeHeldCharacterBytes(sink);
            read(byte, sink);
            break;
        case Action::startCharacter:
            startCharacter(byte);
            break;
        case Action::continueCharacter:
            continueCharacter(byte);
            break;
        case Action::finishCharacter:
            finishCharacter(byte, sink);
            break;
        case Action::collect:
            if (text_.size() < MaxStringLength) {
                text_.push_back(static_cast<char>(byte));
            } else {
                malformed_ = true;
            }
            break;
        case Action::endString:
            if (!malformed_) sink.commandString(stringKind_, text_);
            break;
        case Action::endStringByEscape:
            endStringByEscape(sink);
            break;
    }
}

void InputSequenceReader::settle(InputSequenceSink& sink) {
    switch (state_) {
        case State::escape:
            sink.escapeAlone();
            break;
        case State::escapeEscape:
            sink.escapeAlone();
            sink.escapeAlone();
            break;
        case State::sequenceEntry:
            introducerAlone('[', sink);
            break;
        case State::singleShift:
            if (parameters_.nothingRead()) introducerAlone('O', sink);
            break;
        case State::commandString:
            if (text_.empty()) introducerAlone(stringIntroducer(), sink);
            break;
        case State::stringEscape:
            endStringByEscape(sink);
            break;
        case State::utf8ThreeMore:
        case State::utf8TwoMore:
        case State::utf8OneMore:
            if (home_ == State::groundCodePage) typeHeldCharacterBytes(sink);
            break;
        default:
            break;
    }
    state_ = home_;
}

void InputSequenceReader::startSequence(bool escapePrefixed) {
    parameters_.clear();
    privateMarker_ = 0;
    intermediate_ = 0;
    escapePrefixed_ = escapePrefixed;
    malformed_ = false;
    text_.clear();
}

std::uint8_t InputSequenceReader::stringIntroducer() const {
    return stringKind_ == CommandStringKind::deviceControlString ? 'P' : ']';
}

void InputSequenceReader::introducerAlone(std::uint8_t introducer, InputSequenceSink& sink) {
    if (escapePrefixed_) sink.escapeAlone();
    sink.escaped(introducer);
}

void InputSequenceReader::endStringByEscape(InputSequenceSink& sink) {
    // No terminal answers with nothing: ESC ] or ESC P and then ESC were typed.
    if (text_.empty()) {
        introducerAlone(stringIntroducer(), sink);
        sink.escapeAlone();
    } else if (!malformed_) {
        sink.commandString(stringKind_, text_);
    }
}

void InputSequenceReader::dispatch(SequenceIntroducer introducer, std::uint8_t final, InputSequenceSink& sink) {
    // Too many parameters is malformed here: no key has them, and an answer cut short would mislead.
    if (malformed_ || parameters_.overflowed()) return;
    sink.controlSequence(
        {introducer, privateMarker_, parameters_.values(), text_, final, escapePrefixed_, intermediate_});
}

void InputSequenceReader::startCharacter(std::uint8_t lead) {
    constexpr std::uint8_t PayloadMask[] = {0, 0, 0x1F, 0x0F, 0x07};
    characterLength_ = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    character_ = lead & PayloadMask[characterLength_];
    characterBytes_[0] = lead;
    characterBytesHeld_ = 1;
}

void InputSequenceReader::continueCharacter(std::uint8_t continuation) {
    character_ = (character_ << 6) | (continuation & 0x3F);
    characterBytes_[static_cast<std::size_t>(characterBytesHeld_++)] = continuation;
}

void InputSequenceReader::finishCharacter(std::uint8_t continuation, InputSequenceSink& sink) {
    continueCharacter(continuation);
    // Overlong forms, surrogates and values past U+10FFFF are no characters.
    if (isValidScalar(character_, characterLength_)) {
        sink.typedCharacter(character_);
    } else if (home_ == State::groundCodePage) {
        typeHeldCharacterBytes(sink);
    }
}

void InputSequenceReader::typeHeldCharacterBytes(InputSequenceSink& sink) {
    for (int i = 0; i < characterBytesHeld_; ++i) sink.typedByte(characterBytes_[static_cast<std::size_t>(i)]);
    characterBytesHeld_ = 0;
}

}  // namespace zem
