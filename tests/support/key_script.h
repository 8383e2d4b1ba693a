#pragma once
// A key script as stored in a .keys file (tests/data/README.md): the bytes an applicant types,
// written with escapes so that every key can be read.

#include <stdexcept>
#include <string>
#include <string_view>

#include "support/stored_files.h"

namespace zem::test_support {

inline int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The key bytes of a script; a mistake in it is a fault of the test, and says where it is.
inline std::string keysOfScript(std::string_view script) {
    std::string keys;
    std::size_t lineNumber = 0;
    for (const std::string& line : linesOf(script)) {
        ++lineNumber;
        const auto fault = [&](const std::string& what) {
            return std::invalid_argument("key script line " + std::to_string(lineNumber) + ": " + what);
        };
        if (line.starts_with('#')) continue;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (static_cast<unsigned char>(c) >= 0x80 || static_cast<unsigned char>(c) < 0x20)
                throw fault("write the byte " + std::to_string(static_cast<unsigned char>(c)) + " as \\xHH");
            if (c != '\\') {
                keys += c;
                continue;
            }
            if (++i == line.size()) throw fault("a backslash ends the line");
            switch (line[i]) {
                case 'r':
                    keys += '\r';
                    break;
                case 'b':
                    keys += '\b';
                    break;
                case 'n':
                    keys += '\n';
                    break;
                case 't':
                    keys += '\t';
                    break;
                case 'e':
                    keys += '\x1B';
                    break;
                case '0':
                    keys += '\0';
                    break;
                case '\\':
                    keys += '\\';
                    break;
                case 'x': {
                    const int high = i + 1 < line.size() ? hexValue(line[i + 1]) : -1;
                    const int low = i + 2 < line.size() ? hexValue(line[i + 2]) : -1;
                    if (high < 0 || low < 0) throw fault("\\x takes two hex digits");
                    keys += static_cast<char>(high * 16 + low);
                    i += 2;
                    break;
                }
                default:
                    throw fault(std::string("no escape \\") + line[i]);
            }
        }
    }
    return keys;
}

}  // namespace zem::test_support
