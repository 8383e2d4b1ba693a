#pragma once

// A DOS key script as a terminal's keyboard types it: the bytes an applicant's terminal sends for
// each key, so that a client on the far side of a real server can type an application whose file
// is known byte for byte.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zem::server_tier {

struct TypedKey {
    std::string bytes;         // what the terminal sends
    bool endsEntry = false;    // Enter
    bool standsAlone = false;  // Escape: nothing may follow it within the escape timeout
};

struct KeyTranslation {
    std::vector<TypedKey> keys;
    std::optional<std::string> fault;  // the first DOS key no terminal can type, and where
};

enum class LetterEncoding { utf8, codePage437 };

// 00h and a scan code become the key's sequence in xterm's normal cursor mode; code page 437 letters
// become UTF-8 (or stay the code page's own bytes, for a terminal of code page 437); Backspace becomes DEL, as most
// terminals send it. A control byte other than Enter, Backspace and Escape is refused: a telnet client or an SSH
// client's escape character would act on it.
KeyTranslation terminalKeysOf(std::string_view dosKeys, LetterEncoding letters = LetterEncoding::utf8);

}  // namespace zem::server_tier
