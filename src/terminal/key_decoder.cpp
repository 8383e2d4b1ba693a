#include "terminal/key_decoder.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "machine/dos_keys.h"
#include "text/cp437.h"

namespace zem {
namespace {

constexpr std::uint8_t EscapeByte = 0x1B;
constexpr std::uint8_t BackspaceKey = 0x08;
constexpr std::uint8_t DeleteByte = 0x7F;
constexpr std::uint8_t EnterKey = 0x0D;
// Ctrl+@ (what a terminal sends for Ctrl+Space) is 00h 03h on the PC; a bare 00h would
// swallow the next key as its scan code.
constexpr std::uint8_t ControlAtScanCode = 0x03;

// What a key form stands for: a named key, or a character (the keypad in application mode).
struct KeyMeaning {
    std::optional<NamedKey> key;
    std::uint8_t character = 0;
};

constexpr KeyMeaning named(NamedKey key) { return {key, 0}; }
constexpr KeyMeaning typing(std::uint8_t character) { return {std::nullopt, character}; }

// The first parameter of the forms that a number names, as in ESC [ 5 ~; the forms that
// their final byte names take any.
constexpr int AnyNumber = -2;

struct KeyForm {
    SequenceIntroducer introducer;
    std::uint8_t final;
    int number;
    KeyMeaning meaning;
    // The modifiers the form itself stands for, beside those its modifier parameter gives.
    KeyModifiers modifiers{};
};

constexpr auto Csi = SequenceIntroducer::controlSequence;
constexpr auto Ss3 = SequenceIntroducer::singleShift;
constexpr auto LinuxConsole = SequenceIntroducer::linuxFunction;

// The first form that matches a sequence gives its key.
constexpr KeyForm KeyForms[] = {
    // ESC [ <modifiers> final, as xterm and its kin send the cursor keys and F1-F4.
    {Csi, 'A', AnyNumber, named(NamedKey::up)},
    {Csi, 'B', AnyNumber, named(NamedKey::down)},
    {Csi, 'C', AnyNumber, named(NamedKey::right)},
    {Csi, 'D', AnyNumber, named(NamedKey::left)},
    {Csi, 'H', AnyNumber, named(NamedKey::home)},
    {Csi, 'F', AnyNumber, named(NamedKey::end)},
    {Csi, 'P', AnyNumber, named(NamedKey::f1)},
    {Csi, 'Q', AnyNumber, named(NamedKey::f2)},
    {Csi, 'R', AnyNumber, named(NamedKey::f3)},
    {Csi, 'S', AnyNumber, named(NamedKey::f4)},
    {Csi, 'Z', AnyNumber, named(NamedKey::backTab)},  // CBT

    // ESC [ <number> ; <modifiers> ~: the VT220 editing keys and F5-F12. 1/4 and 7/8 are
    // Home/End on different terminals.
    {Csi, '~', 1, named(NamedKey::home)},
    {Csi, '~', 2, named(NamedKey::insert)},
    {Csi, '~', 3, named(NamedKey::deleteKey)},
    {Csi, '~', 4, named(NamedKey::end)},
    {Csi, '~', 5, named(NamedKey::pageUp)},
    {Csi, '~', 6, named(NamedKey::pageDown)},
    {Csi, '~', 7, named(NamedKey::home)},
    {Csi, '~', 8, named(NamedKey::end)},
    {Csi, '~', 11, named(NamedKey::f1)},
    {Csi, '~', 12, named(NamedKey::f2)},
    {Csi, '~', 13, named(NamedKey::f3)},
    {Csi, '~', 14, named(NamedKey::f4)},
    {Csi, '~', 15, named(NamedKey::f5)},
    {Csi, '~', 17, named(NamedKey::f6)},
    {Csi, '~', 18, named(NamedKey::f7)},
    {Csi, '~', 19, named(NamedKey::f8)},
    {Csi, '~', 20, named(NamedKey::f9)},
    {Csi, '~', 21, named(NamedKey::f10)},
    {Csi, '~', 23, named(NamedKey::f11)},
    {Csi, '~', 24, named(NamedKey::f12)},

    // ESC O final: the same keys in application mode, and the application keypad.
    {Ss3, 'A', AnyNumber, named(NamedKey::up)},
    {Ss3, 'B', AnyNumber, named(NamedKey::down)},
    {Ss3, 'C', AnyNumber, named(NamedKey::right)},
    {Ss3, 'D', AnyNumber, named(NamedKey::left)},
    {Ss3, 'H', AnyNumber, named(NamedKey::home)},
    {Ss3, 'F', AnyNumber, named(NamedKey::end)},
    {Ss3, 'P', AnyNumber, named(NamedKey::f1)},
    {Ss3, 'Q', AnyNumber, named(NamedKey::f2)},
    {Ss3, 'R', AnyNumber, named(NamedKey::f3)},
    {Ss3, 'S', AnyNumber, named(NamedKey::f4)},
    {Ss3, 'M', AnyNumber, typing(EnterKey)},
    {Ss3, 'X', AnyNumber, typing('=')},
    {Ss3, 'j', AnyNumber, typing('*')},
    {Ss3, 'k', AnyNumber, typing('+')},
    {Ss3, 'l', AnyNumber, typing(',')},
    {Ss3, 'm', AnyNumber, typing('-')},
    {Ss3, 'n', AnyNumber, typing('.')},
    {Ss3, 'o', AnyNumber, typing('/')},
    {Ss3, 'p', AnyNumber, typing('0')},
    {Ss3, 'q', AnyNumber, typing('1')},
    {Ss3, 'r', AnyNumber, typing('2')},
    {Ss3, 's', AnyNumber, typing('3')},
    {Ss3, 't', AnyNumber, typing('4')},
    {Ss3, 'u', AnyNumber, typing('5')},
    {Ss3, 'v', AnyNumber, typing('6')},
    {Ss3, 'w', AnyNumber, typing('7')},
    {Ss3, 'x', AnyNumber, typing('8')},
    {Ss3, 'y', AnyNumber, typing('9')},

    // ESC [ [ final: the Linux console's F1-F5.
    {LinuxConsole, 'A', AnyNumber, named(NamedKey::f1)},
    {LinuxConsole, 'B', AnyNumber, named(NamedKey::f2)},
    {LinuxConsole, 'C', AnyNumber, named(NamedKey::f3)},
    {LinuxConsole, 'D', AnyNumber, named(NamedKey::f4)},
    {LinuxConsole, 'E', AnyNumber, named(NamedKey::f5)},
};

// Where each introducer carries the modifiers, as 1 + Shift 1, Alt 2, Control 4: xterm's
// ESC [ 1 ; 5 A in the second parameter, older terminals' ESC O 5 A in the first. The Linux
// console's ESC [ [ A carries none. Indexed by SequenceIntroducer.
constexpr std::optional<std::size_t> ModifierParameter[] = {1, 0, std::nullopt};
static_assert(std::size(ModifierParameter) == static_cast<std::size_t>(SequenceIntroducer::linuxFunction) + 1);

KeyModifiers modifiersOf(const InputControlSequence& sequence) {
    const std::optional<std::size_t> index = ModifierParameter[static_cast<std::size_t>(sequence.introducer)];
    if (!index) return {};
    return KeyModifiers::fromParameter(parsing::parameterOr(sequence.parameters, *index, 1));
}

KeyModifiers combined(KeyModifiers a, KeyModifiers b) {
    return {.shift = a.shift || b.shift, .alt = a.alt || b.alt, .control = a.control || b.control};
}

const KeyForm* formOf(const InputControlSequence& sequence) {
    const int number = parsing::parameterOr(sequence.parameters, 0, 0);
    const auto* found = std::find_if(std::begin(KeyForms), std::end(KeyForms), [&](const KeyForm& form) {
        return form.introducer == sequence.introducer && form.final == sequence.final &&
               (form.number == AnyNumber || form.number == number);
    });
    return found == std::end(KeyForms) ? nullptr : found;
}

void pushExtendedKey(std::uint8_t scanCode, std::vector<std::uint8_t>& keys) {
    keys.push_back(ExtendedKeyPrefix);
    keys.push_back(scanCode);
}

}  // namespace

void KeyDecoder::typedByte(std::uint8_t byte, std::vector<std::uint8_t>& keys) const {
    switch (byte) {
        case 0x00:  // NUL: Ctrl+@ or Ctrl+Space
            pushExtendedKey(ControlAtScanCode, keys);
            break;
        case DeleteByte:  // what most terminals send for Backspace; others send BS itself
            keys.push_back(BackspaceKey);
            break;
        default:
            keys.push_back(byte);
            break;
    }
}

void KeyDecoder::typedCharacter(char32_t character, std::vector<std::uint8_t>& keys) const {
    // A character that code page 437 lacks cannot be typed on the PC: it is ignored.
    if (const auto byte = cp437ForUnicode(character)) keys.push_back(*byte);
}

void KeyDecoder::escapeAlone(std::vector<std::uint8_t>& keys) const { keys.push_back(EscapeByte); }

void KeyDecoder::escaped(std::uint8_t byte, std::vector<std::uint8_t>& keys) const {
    if (const auto code = altScanCodeFor(byte)) pushExtendedKey(*code, keys);
}

void KeyDecoder::controlSequence(const InputControlSequence& sequence, std::vector<std::uint8_t>& keys) const {
    // Keys carry no private marker; mouse reports and answers do.
    if (sequence.privateMarker != 0) return;
    const KeyForm* form = formOf(sequence);
    if (form == nullptr) return;
    if (form->meaning.key) {
        pushExtendedKey(scanCodeFor(*form->meaning.key, combined(form->modifiers, modifiersOf(sequence))), keys);
    } else {
        keys.push_back(form->meaning.character);
    }
}

}  // namespace zem
