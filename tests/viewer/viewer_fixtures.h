#pragma once
// Applications made by real runs of the generator on the headless console, in a scratch
// directory of their own.

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "console/headless_console.h"
#include "generator/generate_application.h"
#include "support/temp_directory.h"

namespace zem::viewer_test {

inline constexpr char Enter = '\r';
inline constexpr char Erase = '\b';

// The project's own temporary directory and whole-file helpers, under the names these tests use.
using ScratchDirectory = test_support::TempDirectory;
using test_support::readWholeFile;
using test_support::writeWholeFile;
inline std::string readBytes(const std::filesystem::path& path) { return readWholeFile(path); }
inline void writeBytes(const std::filesystem::path& path, std::string_view bytes) { writeWholeFile(path, bytes); }

// The keys of a whole run: one for the title wait, then each entry's keys and Enter. Entries
// left out at the end get Enter alone from the console.
inline std::string runKeys(std::initializer_list<std::string_view> entries) {
    std::string keys = " ";
    for (const std::string_view entry : entries) (keys += entry) += Enter;
    return keys;
}

inline void runGenerator(std::string_view keys, int directoryFd) {
    HeadlessConsole console{keys, {}, HeadlessConsole::Recording::off};
    GeneratorRun run{console};
    run.file.setDirectory(directoryFd);
    generateApplication(run);
}

// ZEM.APP as a whole run with these keys leaves it.
inline std::string applicationFromRun(std::string_view keys) {
    ScratchDirectory directory;
    runGenerator(keys, directory.fd());
    return readBytes(directory / "ZEM.APP");
}

// ZEM.APP as a run leaves it when the disk takes no more than `limit` bytes: the run goes on
// in a child process whose file size limit makes the write that crosses it stop there.
inline std::string applicationFromFullDisk(std::string_view keys, rlim_t limit) {
    ScratchDirectory directory;
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit fileSize{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &fileSize);
        runGenerator(keys, directory.fd());
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return readBytes(directory / "ZEM.APP");
}

// The characters of well-formed UTF-8 (the Unicode standard's table of well-formed byte
// sequences: no overlong form, no surrogate, nothing past U+10FFFF), or nothing when a byte
// falls outside it.
inline std::optional<std::u32string> strictUtf8(std::string_view text) {
    std::u32string characters;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;  // the second byte's range
        if (lead < 0x80) {
            length = 1;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return std::nullopt;
        }
        if (at + length > text.size()) return std::nullopt;
        char32_t c = length == 1 ? lead : lead & (0xFF >> (length + 1));
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[at + k]);
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return std::nullopt;
            c = (c << 6) | (next & 0x3F);
        }
        characters.push_back(c);
        at += length;
    }
    return characters;
}

// What a terminal may act on: the C0 controls, DEL and the C1 controls.
inline bool actsOnTerminal(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

inline std::string zemviewPath() {
    const char* path = std::getenv("ZEMVIEW");
    return path == nullptr ? std::string() : std::string(path);
}

// The layout's worked example, with the rest of the first form answered.
inline std::string workedExampleKeys() {
    return runKeys({"quilk\bl",
                    "qu",
                    "",
                    "Quentin Ilk",
                    "555-0100",
                    "555-0101",
                    "Springfield, IL",
                    "usa",
                    "19",
                    "4",
                    "none",
                    "486dx2",
                    "vga",
                    "14400",
                    "y",
                    "c, pascal",
                    "n",
                    "",
                    "",
                    "coder",
                    "3",
                    "time",
                    "",
                    "ok\b\b",
                    "",
                    "",
                    "bye"});
}

}  // namespace zem::viewer_test
