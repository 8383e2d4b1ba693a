#include "terminal/input/key_decoder.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string_view>

#include "machine/dos_keys.h"
#include "terminal/input/reply_reader.h"
#include "terminal/inquiry/inquiry.h"
#include "text/cp437.h"

namespace zem {
namespace {

constexpr std::uint8_t DeleteByte = 0x7F;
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

// The first parameter of the forms that a number names, as in ESC [ 5 ~. Of the forms that
// their final byte names, ESC O ones take any (older terminals put the modifiers there), and
// ESC [ ones none or 1, as in ESC [ 1 ; 5 A: a cursor position report (ESC [ row ; column R)
// that comes after its question was given up is then no F3.
constexpr int AnyNumber = -2;
constexpr int NoneOrOne = -3;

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

constexpr KeyModifiers Shift{.shift = true};
constexpr KeyModifiers Control{.control = true};
constexpr KeyModifiers ShiftControl{.shift = true, .control = true};

// The first form that matches a sequence gives its key.
constexpr KeyForm KeyForms[] = {
    // ESC [ <modifiers> final, as xterm and its kin send the cursor keys and F1-F4.
    {Csi, 'A', NoneOrOne, named(NamedKey::up)},
    {Csi, 'B', NoneOrOne, named(NamedKey::down)},
    {Csi, 'C', NoneOrOne, named(NamedKey::right)},
    {Csi, 'D', NoneOrOne, named(NamedKey::left)},
    {Csi, 'H', NoneOrOne, named(NamedKey::home)},
    {Csi, 'F', NoneOrOne, named(NamedKey::end)},
    {Csi, 'P', NoneOrOne, named(NamedKey::f1)},
    {Csi, 'Q', NoneOrOne, named(NamedKey::f2)},
    {Csi, 'R', NoneOrOne, named(NamedKey::f3)},
    {Csi, 'S', NoneOrOne, named(NamedKey::f4)},
    {Csi, 'Z', NoneOrOne, named(NamedKey::backTab)},  // CBT

    // rxvt's Shift on the cursor keys.
    {Csi, 'a', NoneOrOne, named(NamedKey::up), Shift},
    {Csi, 'b', NoneOrOne, named(NamedKey::down), Shift},
    {Csi, 'c', NoneOrOne, named(NamedKey::right), Shift},
    {Csi, 'd', NoneOrOne, named(NamedKey::left), Shift},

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
    // rxvt and the Linux console send Shift+F1-F10 as F11-F20; Shift+F1 and Shift+F2 are then
    // F11 and F12 themselves, which the forms above take.
    {Csi, '~', 25, named(NamedKey::f3), Shift},
    {Csi, '~', 26, named(NamedKey::f4), Shift},
    {Csi, '~', 28, named(NamedKey::f5), Shift},
    {Csi, '~', 29, named(NamedKey::f6), Shift},
    {Csi, '~', 31, named(NamedKey::f7), Shift},
    {Csi, '~', 32, named(NamedKey::f8), Shift},
    {Csi, '~', 33, named(NamedKey::f9), Shift},
    {Csi, '~', 34, named(NamedKey::f10), Shift},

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
    // rxvt's Control on the cursor keys.
    {Ss3, 'a', AnyNumber, named(NamedKey::up), Control},
    {Ss3, 'b', AnyNumber, named(NamedKey::down), Control},
    {Ss3, 'c', AnyNumber, named(NamedKey::right), Control},
    {Ss3, 'd', AnyNumber, named(NamedKey::left), Control},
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

// rxvt ends a ~ key's sequence in another byte for its modifiers: ESC [ 5 ^ is Control+PgUp.
struct TildeVariant {
    std::uint8_t final;
    KeyModifiers modifiers;
};

constexpr std::uint8_t TildeFinal = '~';
constexpr TildeVariant TildeVariants[] = {
    {'$', Shift},
    {'^', Control},
    {'@', ShiftControl},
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

// A key with the modifiers its sequence gives, beside the Alt of an ESC ahead of it.
struct FoundKey {
    KeyMeaning meaning;
    KeyModifiers modifiers;
};

std::optional<FoundKey> builtInKeyOf(const InputControlSequence& sequence) {
    std::uint8_t final = sequence.final;
    KeyModifiers finalModifiers{};
    if (sequence.introducer == Csi) {
        const auto* variant = std::find_if(std::begin(TildeVariants), std::end(TildeVariants),
                                           [&](const TildeVariant& v) { return v.final == final; });
        if (variant != std::end(TildeVariants)) {
            final = TildeFinal;
            finalModifiers = variant->modifiers;
        }
    }
    const int number = parsing::parameterOr(sequence.parameters, 0, 0);
    const auto* form = std::find_if(std::begin(KeyForms), std::end(KeyForms), [&](const KeyForm& f) {
        const bool numberFits =
            f.number == AnyNumber || f.number == number || (f.number == NoneOrOne && (number == 0 || number == 1));
        return f.introducer == sequence.introducer && f.final == final && numberFits;
    });
    if (form == std::end(KeyForms)) return std::nullopt;
    return FoundKey{form->meaning, combined(combined(form->modifiers, finalModifiers), modifiersOf(sequence))};
}

void pushExtendedKey(std::uint8_t scanCode, std::vector<std::uint8_t>& keys) {
    keys.push_back(ExtendedKeyPrefix);
    keys.push_back(scanCode);
}

// What the reader finds in a described key's bytes; only one sequence or ESC and one byte,
// and nothing else, is a key's form. A sequence with the form of an answer the program asks
// for is none, whatever the description says: the probe's report, come after its question was
// given up, must never become a key.
class FormFinder final : public InputSequenceSink {
public:
    void typedByte(std::uint8_t) override { ++found_; }
    void typedCharacter(char32_t) override { ++found_; }
    void escapeAlone() override { ++found_; }
    void escaped(std::uint8_t byte) override {
        ++found_;
        final_ = byte;
        introducer_.reset();
        isForm_ = true;
    }
    void controlSequence(const InputControlSequence& sequence) override {
        ++found_;
        introducer_ = sequence.introducer;
        parameterText_ = sequence.parameterText;
        final_ = sequence.final;
        isForm_ =
            sequence.privateMarker == 0 && !sequence.escapePrefixed && !replyIn(sequence, TerminalInquiry::ProbeRow);
    }
    void commandString(CommandStringKind, std::string_view) override { ++found_; }

    bool foundOneForm() const { return found_ == 1 && isForm_; }
    std::optional<SequenceIntroducer> introducer() const { return introducer_; }
    const std::string& parameterText() const { return parameterText_; }
    std::uint8_t final() const { return final_; }

private:
    int found_ = 0;
    bool isForm_ = false;
    std::optional<SequenceIntroducer> introducer_;
    std::string parameterText_;
    std::uint8_t final_ = 0;
};

}  // namespace

KeyDecoder::KeyDecoder(std::span<const DescribedKey> described) {
    for (const DescribedKey& key : described) {
        InputSequenceReader reader(TextEncoding::utf8);
        FormFinder finder;
        for (const char byte : key.sequence) reader.read(static_cast<std::uint8_t>(byte), finder);
        if (reader.holding() || !finder.foundOneForm()) continue;
        described_.push_back({finder.introducer(), finder.parameterText(), finder.final(), key.key, key.modifiers});
    }
}

const KeyDecoder::DescribedForm* KeyDecoder::describedFormOf(const InputControlSequence& sequence) const {
    const auto found = std::find_if(described_.begin(), described_.end(), [&](const DescribedForm& form) {
        return form.introducer == sequence.introducer && form.final == sequence.final &&
               form.parameterText == sequence.parameterText;
    });
    return found == described_.end() ? nullptr : &*found;
}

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

void KeyDecoder::escapeAlone(std::vector<std::uint8_t>& keys) const { keys.push_back(EscapeKey); }

void KeyDecoder::escaped(std::uint8_t byte, std::vector<std::uint8_t>& keys) const {
    const auto described = std::find_if(described_.begin(), described_.end(), [&](const DescribedForm& form) {
        return !form.introducer && form.final == byte;
    });
    if (described != described_.end()) {
        pushExtendedKey(scanCodeFor(described->key, described->modifiers), keys);
    } else if (const auto code = altScanCodeFor(byte)) {
        pushExtendedKey(*code, keys);
    }
}

void KeyDecoder::controlSequence(const InputControlSequence& sequence, std::vector<std::uint8_t>& keys) const {
    std::optional<FoundKey> found;
    // Keys carry no private marker; mouse reports and answers do.
    if (sequence.privateMarker == 0) {
        if (const DescribedForm* form = describedFormOf(sequence)) {
            found = FoundKey{named(form->key), form->modifiers};
        } else {
            found = builtInKeyOf(sequence);
        }
    }
    if (!found) {
        // The ESC ahead of a sequence that is no key was the Escape key.
        if (sequence.escapePrefixed) escapeAlone(keys);
        return;
    }
    if (!found->meaning.key) {
        if (!sequence.escapePrefixed) {
            keys.push_back(found->meaning.character);
        } else if (const auto code = altScanCodeFor(found->meaning.character)) {
            pushExtendedKey(*code, keys);
        }
        return;
    }
    const KeyModifiers alt{.alt = sequence.escapePrefixed};
    pushExtendedKey(scanCodeFor(*found->meaning.key, combined(found->modifiers, alt)), keys);
}

}  // namespace zem
