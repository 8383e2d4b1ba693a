#pragma once
// Reads the bytes of a ZEM.APP back into its entries: the banner, then for each of the 27
// entries the text the form wrote before it and the keystrokes it recorded.
//
// A file can also stop early, as a full disk or a stopped run leaves it; it is then read as
// far as it goes. A file cut inside the last comment line cannot be told from a whole one.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zem {

struct RecordedAnswer {
    // The bytes as the entry recorded them: LF for a typed line end (CR LF in the file), BS for
    // each erase.
    std::string keystrokes;
    // The file stops inside this answer, so more may have been typed.
    bool cutShort = false;
};

enum class StopPart { banner, label, answer };

// Where an incomplete file stops.
struct FileStop {
    StopPart part;
    std::size_t entry = 0;  // the entry whose label or answer was being written
    std::size_t line = 1;   // the file's line that holds its last byte
};

struct Application {
    std::size_t bannerBytesRead = 0;      // of the banner as written, LF line ends
    std::vector<RecordedAnswer> answers;  // the entries reached, in the order of the form
    std::optional<FileStop> stop;         // set when the file ends before the application does

    bool complete() const { return !stop.has_value(); }
    // Not a byte: a run stopped before the form began leaves its file so.
    bool emptyFile() const { return stop.has_value() && stop->part == StopPart::banner && bannerBytesRead == 0; }
};

struct NotAnApplication {
    std::size_t line;
    std::string reason;
};

using ReadResult = std::variant<Application, NotAnApplication>;

ReadResult readApplication(std::string_view fileBytes);

}  // namespace zem
