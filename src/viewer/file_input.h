#pragma once
// A file's bytes for the reader, from its path or from standard input, and never more than an
// application can be.

#include <cstddef>
#include <string>
#include <variant>

#include "viewer/file_time.h"

namespace zem {

// The largest file taken for an application. An application is 1131 bytes of the form's own
// text and whatever the applicant typed: every key an entry took, each Backspace too, so
// nothing but patience bounds it. A careful applicant's file is a few kilobytes; to fill
// 16 MiB, a person typing ten keys a second without a break would need nineteen days. A larger
// file is not an application, and refusing it keeps the memory zemview needs within a small
// multiple of this.
inline constexpr std::size_t LargestApplicationFile = std::size_t{16} << 20;

struct InputRefused {
    enum class Why { unreadable, tooLarge };
    Why why;
    std::string reason;  // for unreadable: the system's words
};

using InputBytes = std::variant<std::string, InputRefused>;

struct InputFile {
    std::string bytes;
    ModifiedTime modified;  // the file's, as it was when opened; none for standard input
};

using InputRead = std::variant<InputFile, InputRefused>;

// Every byte the descriptor gives until its end, or tooLarge as soon as there are more than
// `limit`; a regular file larger than that is refused before anything is read.
InputBytes readAllBytes(int fd, std::size_t limit);

// The file at `path`, or standard input when it is "-".
InputRead readInput(const std::string& path, std::size_t limit);

// When the file at `path` was last written, without opening it; none for "-" or a file that
// cannot be looked at (reading it will say why).
ModifiedTime modificationTime(const std::string& path);

}  // namespace zem
