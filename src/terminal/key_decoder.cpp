#include "terminal/key_decoder.h"

#include <algorithm>

#include "machine/dos_keys.h"
#include "text/cp437.h"

namespace zem {
namespace {

using State = KeyDecoder::State;

constexpr std::uint8_t EscapeByte = 0x1B;
constexpr std::uint8_t BackspaceKey = 0x08;
constexpr std::uint8_t EnterKey = 0x0D;
// Ctrl+@ (what a terminal sends for Ctrl+Space) is 00h 03h on the PC; a bare 00h would
// swallow the next key as its scan code.
constexpr std::uint8_t ControlAtScanCode = 0x03;

enum class Action : std::uint8_t {
    none,
    key,                 // the byte is the key byte
    nul,                 // 00h: Ctrl+@
    backspace,           // 7Fh or 08h
    escapeKey,           // an ESC after an ESC: the first was the Escape key
    alt,                 // ESC and a character: Alt with that key
    startSequence,       // ESC [ or ESC O
    startCommandString,  // ESC ]
    startDeviceControl,  // ESC P
    parameterDigit,
    parameterSeparator,
    privateMarker,
    malformed,            // bytes no key sequence holds: the sequence will be dropped
    dispatchSequence,     // final byte of ESC [
    dispatchLinux,        // final byte of ESC [ [
    dispatchSingleShift,  // final byte of ESC O
    drop,                 // the sequence ends here, unknown
    restartEscape,        // ESC inside a sequence: drop it, a new one starts
    abandon,              // drop what is held, then take the byte afresh at home
    abandonToEscape,      // ESC then not ST inside a string: drop it, take the byte after an ESC
    utf8Lead2,
    utf8Lead3,
    utf8Lead4,
    utf8Continue,
    ignore,   // a stray byte of no meaning
    collect,  // one byte of a string's body
    endString,
};

// Where a transition goes; `home` is the ground state of the decoder's encoding.
enum class To : std::uint8_t {
    home,
    same,
    escape,
    sequenceEntry,
    sequence,
    linuxFunction,
    singleShift,
    utf8Tail,
    commandString,
    stringEscape
};

struct Transition {
    std::uint8_t first;
    std::uint8_t last;
    Action action;
    To next;
};

// One transition a line.
// clang-format off
// The first transition whose range holds the byte applies.
constexpr Transition GroundUtf8[] = {
    {0x00, 0x00, Action::nul, To::home},           {0x08, 0x08, Action::backspace, To::home},
    {0x1B, 0x1B, Action::none, To::escape},        {0x7F, 0x7F, Action::backspace, To::home},
    {0x01, 0x7E, Action::key, To::home},           {0xC2, 0xDF, Action::utf8Lead2, To::utf8Tail},
    {0xE0, 0xEF, Action::utf8Lead3, To::utf8Tail}, {0xF0, 0xF4, Action::utf8Lead4, To::utf8Tail},
    {0x80, 0xFF, Action::ignore, To::home},
};

constexpr Transition GroundCodePage[] = {
    {0x00, 0x00, Action::nul, To::home},    {0x08, 0x08, Action::backspace, To::home},
    {0x1B, 0x1B, Action::none, To::escape}, {0x7F, 0x7F, Action::backspace, To::home},
    {0x01, 0xFF, Action::key, To::home},
};

constexpr Transition Escape[] = {
    {0x1B, 0x1B, Action::escapeKey, To::escape},
    {'[', '[', Action::startSequence, To::sequenceEntry},
    {'O', 'O', Action::startSequence, To::singleShift},
    {']', ']', Action::startCommandString, To::commandString},
    {'P', 'P', Action::startDeviceControl, To::commandString},
    {0x00, 0x7F, Action::alt, To::home},
    {0x80, 0xFF, Action::ignore, To::home},
};

// ECMA-48 5.4: parameter bytes 30h-3Fh, intermediates 20h-2Fh, final 40h-7Eh.
constexpr Transition Sequence[] = {
    {0x1B, 0x1B, Action::restartEscape, To::escape},
    {0x00, 0x1F, Action::abandon, To::home},
    {'0', '9', Action::parameterDigit, To::sequence},
    {';', ';', Action::parameterSeparator, To::sequence},
    {'<', '?', Action::privateMarker, To::sequence},
    {0x20, 0x3F, Action::malformed, To::sequence},
    {0x40, 0x7E, Action::dispatchSequence, To::home},
    {0x7F, 0xFF, Action::abandon, To::home},
};

// Right after ESC [ one more [ starts the Linux console's F1-F5; anything else is as in Sequence.
constexpr Transition SequenceEntry[] = {
    {'[', '[', Action::none, To::linuxFunction},
};

constexpr Transition LinuxFunction[] = {
    {0x1B, 0x1B, Action::restartEscape, To::escape},
    {0x00, 0x1F, Action::abandon, To::home},
    {0x40, 0x7E, Action::dispatchLinux, To::home},
    {0x20, 0x3F, Action::drop, To::home},
    {0x7F, 0xFF, Action::abandon, To::home},
};

constexpr Transition SingleShift[] = {
    {0x1B, 0x1B, Action::restartEscape, To::escape},
    {0x00, 0x1F, Action::abandon, To::home},
    {'0', '9', Action::parameterDigit, To::singleShift},
    {0x40, 0x7E, Action::dispatchSingleShift, To::home},
    {0x20, 0x3F, Action::drop, To::home},
    {0x7F, 0xFF, Action::abandon, To::home},
};

constexpr Transition Utf8Tail[] = {
    {0x80, 0xBF, Action::utf8Continue, To::same},
    {0x00, 0xFF, Action::abandon, To::home},
};

// A control byte inside a string is a key typed after an Alt+] or Alt+P, not a reply.
constexpr Transition CommandString[] = {
    {0x07, 0x07, Action::endString, To::home}, {0x1B, 0x1B, Action::none, To::stringEscape},
    {0x00, 0x1F, Action::abandon, To::home},   {0x7F, 0x7F, Action::abandon, To::home},
    {0x20, 0xFF, Action::collect, To::same},
};

constexpr Transition StringEscape[] = {
    {'\\', '\\', Action::endString, To::home},
    {0x00, 0xFF, Action::abandonToEscape, To::escape},
};

// clang-format on

struct StateTable {
    const Transition* begin;
    const Transition* end;
    // Where a byte that no row holds is looked up.
    const StateTable* otherwise = nullptr;
};

template <std::size_t N>
constexpr StateTable tableOf(const Transition (&rows)[N], const StateTable* otherwise = nullptr) {
    return {rows, rows + N, otherwise};
}

constexpr StateTable SequenceTable = tableOf(Sequence);

// Indexed by State.
constexpr StateTable Transitions[] = {
    tableOf(GroundUtf8),    tableOf(GroundCodePage), tableOf(Escape),      tableOf(SequenceEntry, &SequenceTable),
    SequenceTable,          tableOf(LinuxFunction),  tableOf(SingleShift), tableOf(Utf8Tail),
    tableOf(CommandString), tableOf(StringEscape),
};

// Every state's rows, with those it falls back on, cover all 256 bytes.
const Transition& transitionFor(State state, std::uint8_t byte) {
    for (const StateTable* table = &Transitions[static_cast<std::size_t>(state)];; table = table->otherwise) {
        const Transition* found = std::find_if(
            table->begin, table->end, [byte](const Transition& t) { return byte >= t.first && byte <= t.last; });
        if (found != table->end) return *found;
    }
}

// What a final byte names: a key, or a character (the keypad in application mode).
struct FinalByteMeaning {
    std::uint8_t final;
    std::optional<NamedKey> key;
    std::uint8_t character = 0;
};

// ESC [ <modifiers> final, as xterm and its kin send the cursor keys and F1-F4.
constexpr FinalByteMeaning SequenceFinals[] = {
    {'A', NamedKey::up},   {'B', NamedKey::down}, {'C', NamedKey::right},   {'D', NamedKey::left},
    {'H', NamedKey::home}, {'F', NamedKey::end},  {'P', NamedKey::f1},      {'Q', NamedKey::f2},
    {'R', NamedKey::f3},   {'S', NamedKey::f4},   {'Z', NamedKey::backTab},
};

// ESC O final: the same keys in application mode, and the application keypad.
constexpr FinalByteMeaning SingleShiftFinals[] = {
    {'A', NamedKey::up},  {'B', NamedKey::down}, {'C', NamedKey::right}, {'D', NamedKey::left}, {'H', NamedKey::home},
    {'F', NamedKey::end}, {'P', NamedKey::f1},   {'Q', NamedKey::f2},    {'R', NamedKey::f3},   {'S', NamedKey::f4},
    {'M', {}, EnterKey},  {'X', {}, '='},        {'j', {}, '*'},         {'k', {}, '+'},        {'l', {}, ','},
    {'m', {}, '-'},       {'n', {}, '.'},        {'o', {}, '/'},         {'p', {}, '0'},        {'q', {}, '1'},
    {'r', {}, '2'},       {'s', {}, '3'},        {'t', {}, '4'},         {'u', {}, '5'},        {'v', {}, '6'},
    {'w', {}, '7'},       {'x', {}, '8'},        {'y', {}, '9'},
};

// ESC [ [ final: the Linux console's F1-F5.
constexpr FinalByteMeaning LinuxFinals[] = {
    {'A', NamedKey::f1}, {'B', NamedKey::f2}, {'C', NamedKey::f3}, {'D', NamedKey::f4}, {'E', NamedKey::f5},
};

// ESC [ <number> ; <modifiers> ~ (VT220 editing keys and F5-F12; 1/4 and 7/8 are Home/End
// on different terminals).
constexpr std::pair<int, NamedKey> TildeNumbers[] = {
    {1, NamedKey::home},   {2, NamedKey::insert},   {3, NamedKey::deleteKey}, {4, NamedKey::end},
    {5, NamedKey::pageUp}, {6, NamedKey::pageDown}, {7, NamedKey::home},      {8, NamedKey::end},
    {11, NamedKey::f1},    {12, NamedKey::f2},      {13, NamedKey::f3},       {14, NamedKey::f4},
    {15, NamedKey::f5},    {17, NamedKey::f6},      {18, NamedKey::f7},       {19, NamedKey::f8},
    {20, NamedKey::f9},    {21, NamedKey::f10},     {23, NamedKey::f11},      {24, NamedKey::f12},
};

template <std::size_t N>
const FinalByteMeaning* meaningOf(const FinalByteMeaning (&table)[N], std::uint8_t final) {
    const auto* found = std::find_if(table, table + N, [final](const FinalByteMeaning& m) { return m.final == final; });
    return found == table + N ? nullptr : found;
}

void emitNamedKey(NamedKey key, KeyModifiers modifiers, DecodedInput& out) {
    out.keys.push_back(ExtendedKeyPrefix);
    out.keys.push_back(scanCodeFor(key, modifiers));
}

void emitMeaning(const FinalByteMeaning& meaning, KeyModifiers modifiers, DecodedInput& out) {
    if (meaning.key) {
        emitNamedKey(*meaning.key, modifiers, out);
    } else {
        out.keys.push_back(meaning.character);
    }
}

bool isValidScalar(char32_t character, int length) {
    constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    return character >= Smallest[length] && character <= 0x10FFFF && (character < 0xD800 || character > 0xDFFF);
}

}  // namespace

// The actions that need the decoder's held sequence.
struct DecoderActions {
    static void startSequence(KeyDecoder& d) {
        d.parameters_.fill(-1);
        d.parameterCount_ = 0;
        d.privateMarker_ = 0;
        d.malformed_ = false;
        d.string_.clear();
    }

    static int parameter(const KeyDecoder& d, int index, int fallback) {
        if (index >= d.parameterCount_ || d.parameters_[static_cast<std::size_t>(index)] < 0) return fallback;
        return d.parameters_[static_cast<std::size_t>(index)];
    }

    static void digit(KeyDecoder& d, std::uint8_t byte) {
        if (d.parameterCount_ == 0) d.parameterCount_ = 1;
        if (d.parameterCount_ > KeyDecoder::MaxParameters) return;
        int& value = d.parameters_[static_cast<std::size_t>(d.parameterCount_ - 1)];
        value = std::min((value < 0 ? 0 : value) * 10 + (byte - '0'), KeyDecoder::MaxParameterValue);
    }

    static void separator(KeyDecoder& d) {
        if (d.parameterCount_ == 0) d.parameterCount_ = 1;
        ++d.parameterCount_;
        if (d.parameterCount_ > KeyDecoder::MaxParameters) d.malformed_ = true;
    }

    static void dispatchSequence(KeyDecoder& d, std::uint8_t final, DecodedInput& out) {
        if (d.privateMarker_ == '?' && final == 'c' && !d.malformed_) {
            out.replies.push_back({TerminalReply::Kind::deviceAttributes, d.string_});
            return;
        }
        if (d.privateMarker_ != 0 || d.malformed_) return;
        const KeyModifiers modifiers = KeyModifiers::fromParameter(parameter(d, 1, 1));
        if (final == '~') {
            const int number = parameter(d, 0, 0);
            const auto* found = std::find_if(std::begin(TildeNumbers), std::end(TildeNumbers),
                                             [number](const auto& entry) { return entry.first == number; });
            if (found != std::end(TildeNumbers)) emitNamedKey(found->second, modifiers, out);
            return;
        }
        if (const FinalByteMeaning* meaning = meaningOf(SequenceFinals, final)) emitMeaning(*meaning, modifiers, out);
    }

    static void dispatchSingleShift(KeyDecoder& d, std::uint8_t final, DecodedInput& out) {
        // Older terminals put the modifier between ESC O and the final byte.
        const KeyModifiers modifiers = KeyModifiers::fromParameter(parameter(d, 0, 1));
        if (const FinalByteMeaning* meaning = meaningOf(SingleShiftFinals, final))
            emitMeaning(*meaning, modifiers, out);
    }

    static void dispatchLinux(std::uint8_t final, DecodedInput& out) {
        if (const FinalByteMeaning* meaning = meaningOf(LinuxFinals, final)) emitMeaning(*meaning, {}, out);
    }

    static void startUtf8(KeyDecoder& d, std::uint8_t byte, int length) {
        constexpr std::uint8_t PayloadMask[] = {0, 0, 0x1F, 0x0F, 0x07};
        d.character_ = byte & PayloadMask[length];
        d.tailLength_ = length;
        d.tailLeft_ = length - 1;
    }

    static void continueUtf8(KeyDecoder& d, std::uint8_t byte, DecodedInput& out) {
        d.character_ = (d.character_ << 6) | (byte & 0x3F);
        if (--d.tailLeft_ > 0) return;
        d.state_ = d.home_;
        if (!isValidScalar(d.character_, d.tailLength_)) return;
        // A character that code page 437 lacks cannot be typed on the PC: it is ignored.
        if (const auto byteFor = cp437ForUnicode(d.character_)) out.keys.push_back(*byteFor);
    }
};

KeyDecoder::KeyDecoder(TextEncoding encoding)
    : home_(encoding == TextEncoding::utf8 ? State::ground : State::groundCodePage), state_(home_) {}

void KeyDecoder::feed(std::span<const std::uint8_t> bytes, std::chrono::milliseconds now, DecodedInput& out) {
    expire(now, out);
    for (const std::uint8_t byte : bytes) step(byte, out);
    lastByte_ = now;
}

void KeyDecoder::expire(std::chrono::milliseconds now, DecodedInput& out) {
    if (state_ == home_ || now - lastByte_ < EscapeTimeout) return;
    if (state_ == State::escape) out.keys.push_back(EscapeByte);
    state_ = home_;
}

std::optional<std::chrono::milliseconds> KeyDecoder::deadline() const {
    if (state_ == home_) return std::nullopt;
    return lastByte_ + EscapeTimeout;
}

void KeyDecoder::step(std::uint8_t byte, DecodedInput& out) {
    const Transition& t = transitionFor(state_, byte);
    switch (t.action) {
        case Action::none:
        case Action::ignore:
        case Action::drop:
            break;
        case Action::key:
            out.keys.push_back(byte);
            break;
        case Action::nul:
            out.keys.push_back(ExtendedKeyPrefix);
            out.keys.push_back(ControlAtScanCode);
            break;
        case Action::backspace:
            out.keys.push_back(BackspaceKey);
            break;
        case Action::escapeKey:
            out.keys.push_back(EscapeByte);
            break;
        case Action::alt:
            if (const auto code = altScanCodeFor(byte)) {
                out.keys.push_back(ExtendedKeyPrefix);
                out.keys.push_back(*code);
            }
            break;
        case Action::startSequence:
            DecoderActions::startSequence(*this);
            break;
        case Action::startCommandString:
        case Action::startDeviceControl:
            DecoderActions::startSequence(*this);
            isDeviceControl_ = t.action == Action::startDeviceControl;
            break;
        case Action::parameterDigit:
            DecoderActions::digit(*this, byte);
            string_.push_back(static_cast<char>(byte));
            break;
        case Action::parameterSeparator:
            DecoderActions::separator(*this);
            string_.push_back(static_cast<char>(byte));
            break;
        case Action::privateMarker:
            if (privateMarker_ != 0 || parameterCount_ != 0) malformed_ = true;
            privateMarker_ = byte;
            break;
        case Action::malformed:
            malformed_ = true;
            break;
        case Action::dispatchSequence:
            DecoderActions::dispatchSequence(*this, byte, out);
            break;
        case Action::dispatchLinux:
            DecoderActions::dispatchLinux(byte, out);
            break;
        case Action::dispatchSingleShift:
            DecoderActions::dispatchSingleShift(*this, byte, out);
            break;
        case Action::restartEscape:
            break;
        case Action::abandon:
            state_ = home_;
            step(byte, out);
            return;
        case Action::abandonToEscape:
            state_ = State::escape;
            step(byte, out);
            return;
        case Action::utf8Lead2:
            DecoderActions::startUtf8(*this, byte, 2);
            break;
        case Action::utf8Lead3:
            DecoderActions::startUtf8(*this, byte, 3);
            break;
        case Action::utf8Lead4:
            DecoderActions::startUtf8(*this, byte, 4);
            break;
        case Action::utf8Continue:
            // Leaves the tail itself once the character is whole.
            DecoderActions::continueUtf8(*this, byte, out);
            return;
        case Action::collect:
            if (string_.size() < MaxStringLength) {
                string_.push_back(static_cast<char>(byte));
            } else {
                malformed_ = true;
            }
            break;
        case Action::endString:
            if (!malformed_) {
                out.replies.push_back({isDeviceControl_ ? TerminalReply::Kind::deviceControlString
                                                        : TerminalReply::Kind::operatingSystemCommand,
                                       string_});
            }
            break;
    }
    switch (t.next) {
        case To::home:
            state_ = home_;
            break;
        case To::same:
            break;
        case To::escape:
            state_ = State::escape;
            break;
        case To::sequenceEntry:
            state_ = State::sequenceEntry;
            break;
        case To::sequence:
            state_ = State::sequence;
            break;
        case To::linuxFunction:
            state_ = State::linuxFunction;
            break;
        case To::singleShift:
            state_ = State::singleShift;
            break;
        case To::utf8Tail:
            state_ = State::utf8Tail;
            break;
        case To::commandString:
            state_ = State::commandString;
            break;
        case To::stringEscape:
            state_ = State::stringEscape;
            break;
    }
}

}  // namespace zem
