#pragma once
// zemview's arguments: one way of showing, then the files; or a request for the help or the
// version, which reads no file. They are read as zemapp reads its own
// (options/argument_reader.h); the table of options and the words are zemview's.

#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zem {

enum class OutputFormat { text, asTyped, json, csv, csvExact, list };

// The order the files are shown in: as given, by their time (oldest first, standard input and
// files whose time cannot be told last), or by their names' bytes.
enum class FileOrder { given, time, name };

enum class ViewerRequest { view, help, version };

struct ViewerOptions {
    OutputFormat format = OutputFormat::text;
    bool bannerShown = true;  // in the text views; --no-banner
    FileOrder order = FileOrder::given;
    ViewerRequest request = ViewerRequest::view;
    std::vector<std::string> files;
};

struct UsageError {
    std::string message;
};

// The file name that stands for standard input.
inline constexpr std::string_view StandardInputName = "-";

inline constexpr std::string_view ViewerUsageLine =
    "usage: zemview [--as-typed | --json | --csv | --csv-exact | --list] [--no-banner]\n"
    "               [--sort time|name] FILE...\n";

// What --help shows after the usage line.
inline constexpr std::string_view ViewerHelp =
    "Shows ZEM applications as zemapp wrote them; a FILE of - is standard input.\n"
    "zemapp keeps each earlier application as ZEM.APP.~1~, ZEM.APP.~2~, ...:\n"
    "zemview --csv ZEM.APP.~*~ ZEM.APP shows them all, oldest first.\n"
    "  (no option)   the banner, every label with its final answer, the comments\n"
    "  --as-typed    each answer as the DOS console shows the file, and the keys typed\n"
    "  --json        one JSON record per line and application, with the exact bytes\n"
    "  --csv         a header row, then one row per application; a cell that begins\n"
    "                with = + - or @ gets a leading ' so that no spreadsheet runs it\n"
    "  --csv-exact   the same table with every cell exactly as the text view shows it\n"
    "  --list        one line per application: file, time, complete or incomplete,\n"
    "                handle, real name, position, affils; aligned on a terminal,\n"
    "                cells parted by TAB elsewhere\n"
    "  --no-banner   the text views without the banner\n"
    "  --sort time   the oldest file first (without --sort: in the order given)\n"
    "  --sort name   by file name\n"
    "  -h, --help    this help\n"
    "  --version     the version\n"
    "Exit status: 0 all read whole, 1 a file is not an application or cannot be read,\n"
    "2 wrong arguments, 3 a file stops before the application ends.\n"
    "The manual: man zemview\n";

// "zemview 1.0\n", the version of the project that built it.
std::string versionLine();

// The arguments after the program's name. "--" ends the options.
std::variant<ViewerOptions, UsageError> parseCommandLine(std::span<const std::string_view> arguments);

}  // namespace zem
