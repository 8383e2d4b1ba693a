#pragma once
// What ZEM.APP holds after its banner for a stream of keys, by the keystroke rules alone: the
// title wait takes one byte, each entry takes bytes up to its Enter within its capacity (a
// Backspace only where there is something to erase), and Enter comes for ever once the keys run out.

#include <string>

#include "application/form_field.h"

namespace zem::test_support {

inline constexpr std::size_t BannerBytesOnDisk = 553;

inline std::string answersByTheRules(const std::string& keys) {
    std::string file;
    std::size_t next = keys.empty() ? 0 : 1;
    for (const FormField& field : FormFields) {
        for (const char c : field.fileText) {
            if (c == '\n') file += '\r';
            file += c;
        }
        int held = 0;
        while (next < keys.size() && keys[next] != '\r') {
            const char key = keys[next++];
            if (key == '\b') {
                if (held > 0) {
                    file += '\b';
                    --held;
                }
            } else if (held < field.capacity) {
                if (key == '\n') file += '\r';
                file += key;
                ++held;
            }
        }
        if (next < keys.size()) ++next;  // the Enter
    }
    return file;
}

inline std::string afterBanner(const std::string& file) {
    return file.size() < BannerBytesOnDisk ? std::string() : file.substr(BannerBytesOnDisk);
}

}  // namespace zem::test_support
