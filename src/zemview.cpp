#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "viewer/command_line.h"
#include "viewer/view_files.h"

namespace {

void writeAll(std::FILE* stream, std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream); }

// The exit status, once all the output is out.
int finish(int status) {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        writeAll(stderr, "zemview: cannot write the output\n");
        return zem::ExitNotAnApplication;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const auto parsed = zem::parseCommandLine(arguments);
    if (const auto* usage = std::get_if<zem::UsageError>(&parsed)) {
        writeAll(stderr, "zemview: " + usage->message + "\n");
        writeAll(stderr, zem::ViewerUsageLine);
        return zem::ExitUsage;
    }
    const auto& options = std::get<zem::ViewerOptions>(parsed);
    switch (options.request) {
        case zem::ViewerRequest::help:
            writeAll(stdout, zem::ViewerUsageLine);
            writeAll(stdout, zem::ViewerHelp);
            return finish(zem::ExitAllComplete);
        case zem::ViewerRequest::version:
            writeAll(stdout, zem::versionLine());
            return finish(zem::ExitAllComplete);
        case zem::ViewerRequest::view:
            break;
    }
    // Reverse video tells a control byte shown as "^[" from the two characters typed, where a
    // terminal is looking, and columns line up for the eye; a file or a pipe gets the plain
    // tokens, and a list its tools can cut by TAB.
    zem::ViewerTerminal terminal;
    if (::isatty(STDOUT_FILENO)) terminal = {zem::TokenMarking::reverseVideo, zem::ListLayout::aligned};
    const zem::ViewerStreams streams{[](std::string_view text) { writeAll(stdout, text); },
                                     [](std::string_view text) { writeAll(stderr, text); }};
    return finish(zem::viewFiles(options, terminal, streams));
}
