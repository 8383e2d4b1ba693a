#pragma once
// Turns the keys a terminal sends, as the input reader finds them, into the bytes a DOS
// keyboard gives: characters and control bytes as they are, named keys as 00h and a scan
// code, UTF-8 characters as code page 437. Which sequence stands for which key is one
// constant table of key forms (key_decoder.cpp), with the keys of the terminal's own
// description, where it has one, taken ahead of it. It holds nothing between calls: what is
// still coming is the reader's to hold.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "terminal/input/described_key.h"
#include "terminal/input/sequence_reader.h"

namespace zem {

class KeyDecoder {
public:
    KeyDecoder() = default;
    // A described key whose bytes the reader does not find as one key's sequence (a lone
    // byte, two sequences, a private marker) is left out.
    explicit KeyDecoder(std::span<const DescribedKey> described);

    void typedByte(std::uint8_t byte, std::vector<std::uint8_t>& keys) const;
    void typedCharacter(char32_t character, std::vector<std::uint8_t>& keys) const;
    void escapeAlone(std::vector<std::uint8_t>& keys) const;
    // Alt with the key that types the byte.
    void escaped(std::uint8_t byte, std::vector<std::uint8_t>& keys) const;
    // A sequence no key form holds gives nothing, or the Escape key typed before it.
    void controlSequence(const InputControlSequence& sequence, std::vector<std::uint8_t>& keys) const;

private:
    // A described key's sequence as the reader finds it: ESC and the byte `final` when it has
    // no introducer.
    struct DescribedForm {
        std::optional<SequenceIntroducer> introducer;
        std::string parameterText;
        std::uint8_t final;
        NamedKey key;
        KeyModifiers modifiers;
    };

    const DescribedForm* describedFormOf(const InputControlSequence& sequence) const;

    std::vector<DescribedForm> described_;
};

}  // namespace zem
