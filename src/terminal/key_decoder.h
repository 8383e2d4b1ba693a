#pragma once
// Turns the keys a terminal sends, as the input reader finds them, into the bytes a DOS
// keyboard gives: characters and control bytes as they are, named keys as 00h and a scan
// code, UTF-8 characters as code page 437. Which sequence stands for which key is one
// constant table of key forms (key_decoder.cpp). It holds nothing between calls: what is
// still coming is the reader's to hold.

#include <cstdint>
#include <vector>

#include "terminal/input_sequence_reader.h"

namespace zem {

class KeyDecoder {
public:
    void typedByte(std::uint8_t byte, std::vector<std::uint8_t>& keys) const;
    void typedCharacter(char32_t character, std::vector<std::uint8_t>& keys) const;
    void escapeAlone(std::vector<std::uint8_t>& keys) const;
    // Alt with the key that types the byte.
    void escaped(std::uint8_t byte, std::vector<std::uint8_t>& keys) const;
    // A sequence no key form holds gives nothing.
    void controlSequence(const InputControlSequence& sequence, std::vector<std::uint8_t>& keys) const;
};

}  // namespace zem
