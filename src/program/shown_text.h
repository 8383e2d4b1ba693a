#pragma once
// Text from outside (an argument, TERM) shown in a message: each control byte as '?', so that
// it cannot act on the terminal the message goes to.

#include <string>
#include <string_view>

namespace zem {

inline std::string shownText(std::string_view text) {
    std::string shown(text);
    for (char& c : shown) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) c = '?';
    }
    return shown;
}

}  // namespace zem
