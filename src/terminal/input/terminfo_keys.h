#pragma once
// The keys of the terminal's own description, whether it can place the cursor at all and how
// many colours it has: its compiled terminfo entry, looked for where the environment says and
// read here without a library, in the legacy format (magic 0432) and the one with 32-bit numbers (01036), with the
// extended names that may follow (term(5)). The entry is outside input: every count and offset
// is checked against the bytes, and a file that cannot be read whole or made sense of gives no
// keys.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "terminal/input/described_key.h"

namespace zem {

// Where compiled entries are looked for, as the environment gives them; empty is unset.
struct TerminfoPlaces {
    std::string term{};          // TERM: the entry's name
    std::string terminfo{};      // TERMINFO: a directory looked in first
    std::string home{};          // HOME: its .terminfo next
    std::string terminfoDirs{};  // TERMINFO_DIRS: directories between colons, an empty one the system's

    static TerminfoPlaces fromProcess();
};

// Larger than any entry the compiler writes.
inline constexpr std::size_t MaxTerminfoEntrySize = 32768;

// The directories in the order they are looked in: TERMINFO, ~/.terminfo, TERMINFO_DIRS,
// then /etc/terminfo, /lib/terminfo and /usr/share/terminfo.
std::vector<std::string> terminfoDirectories(const TerminfoPlaces& places);

// The cursor, editing and function keys of a compiled entry, the plain keys first; none when
// the bytes are no whole entry.
std::optional<std::vector<DescribedKey>> keysOfTerminfoEntry(std::span<const std::uint8_t> entry);

// The keys of TERM's entry: the first file of that name in the directories (under its first
// letter, or that letter's code in hexadecimal) that reads as an entry. None when there is none.
std::vector<DescribedKey> terminfoKeys(const TerminfoPlaces& places);

// Whether an entry says how to place the cursor (cup), which drawing a screen needs; none when
// the bytes are no whole entry.
std::optional<bool> entryPlacesTheCursor(std::span<const std::uint8_t> entry);
// The same of TERM's entry, found as for its keys; none when there is none.
std::optional<bool> terminfoPlacesTheCursor(const TerminfoPlaces& places);

// How many colours an entry says the terminal has (colors); none when it says nothing, or the
// bytes are no whole entry.
std::optional<int> entryColours(std::span<const std::uint8_t> entry);
// The same of TERM's entry, found as for its keys.
std::optional<int> terminfoColours(const TerminfoPlaces& places);

}  // namespace zem
