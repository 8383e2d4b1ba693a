/*
 * Works out the command that starts the viewer, as text for a shell. viewerCommandForThisProcess
 * gathers the places from the system, and viewerCommand decides from those and its predicate
 * alone, without touching the file system itself. The bare name is both the first choice and the
 * fallback: a path is given only when the search fails and the program's own directory holds the
 * viewer.
 */
#include "program/viewer_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace zem {
namespace {

constexpr std::string_view ViewerName = "zemview";

bool standsAsItIs(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '.' ||
           c == '_' || c == '-' || c == '+' || c == ',' || c == ':' || c == '@' || c == '%';
}

std::string quotedForTheShell(const std::string& path) {
    bool plain = !path.empty();
    for (const char c : path) plain = plain && standsAsItIs(c);
    if (plain) return path;
    std::string quoted = "'";
    // Nothing can be escaped inside single quotes, so a quote in the path closes them, adds an
    // escaped one and opens them again: it's becomes 'it'\''s'.
    for (const char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string besideIn(std::string_view directory) {
    std::string path(directory);
    // An empty directory would come out as /zemview, so callers replace it or rule it out first.
    if (path.empty() || path.back() != '/') path += '/';
    return path + std::string(ViewerName);
}

// The path from `currentDirectory` where `path` lies below it, with a slash in it so that the
// shell runs it rather than searching PATH; `path` itself otherwise.
std::string fromTheCurrentDirectory(const std::string& path, std::string_view currentDirectory) {
    if (currentDirectory.empty() || currentDirectory == "/") return path;
    std::string prefix(currentDirectory);
    // The slash keeps /home/a from matching /home/ab/zemview.
    if (prefix.back() != '/') prefix += '/';
    if (!path.starts_with(prefix)) return path;
    const std::string below = path.substr(prefix.size());
    return below.find('/') == std::string::npos ? "./" + below : below;
}

}  // namespace

std::string viewerCommand(const ViewerPlaces& places, const std::function<bool(const std::string&)>& isExecutable) {
    // As the shell searches: every entry in turn, an empty one meaning the current directory,
    // where the prompt comes back.
    const std::string_view searchPath = places.searchPath;
    // The <= gives an empty PATH, or one ending in a colon, its last empty entry: for "/bin:" of
    // size 5, start 5 yields "" and start 6 ends the loop.
    for (std::size_t start = 0; start <= searchPath.size();) {
        std::size_t end = searchPath.find(':', start);
        if (end == std::string_view::npos) end = searchPath.size();
        const std::string_view entry = searchPath.substr(start, end - start);
        if (isExecutable(besideIn(entry.empty() ? std::string_view(".") : entry))) return std::string(ViewerName);
        start = end + 1;
    }
    if (places.ownDirectory.empty()) return std::string(ViewerName);
    const std::string beside = besideIn(places.ownDirectory);
    if (!isExecutable(beside)) return std::string(ViewerName);
    return quotedForTheShell(fromTheCurrentDirectory(beside, places.currentDirectory));
}

std::string viewerCommandForThisProcess() {
    const char* path = std::getenv("PATH");
    std::string ownDirectory;
    char buffer[4096];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink cuts a long path without an error, so a length that fills the buffer leaves the
    // directory unknown.
    if (length > 0 && static_cast<std::size_t>(length) < sizeof buffer) {
        const std::string own(buffer, static_cast<std::size_t>(length));
        const std::size_t slash = own.rfind('/');
        // For a program in the root the slash itself is kept, since an empty string means not
        // known.
        if (slash != std::string::npos) ownDirectory = own.substr(0, slash == 0 ? 1 : slash);
    }
    char current[4096];
    const char* currentDirectory = ::getcwd(current, sizeof current);
    return viewerCommand({.searchPath = path != nullptr ? path : "",
                          .ownDirectory = ownDirectory,
                          .currentDirectory = currentDirectory != nullptr ? currentDirectory : ""},
                         [](const std::string& candidate) {
                             // A directory can pass access with X_OK too, hence the test for a
                             // regular file.
                             struct stat status {};
                             return ::stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
                                    ::access(candidate.c_str(), X_OK) == 0;
                         });
}

}  // namespace zem
