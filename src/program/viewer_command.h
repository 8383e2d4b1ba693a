#pragma once
// How the run's last line names zemview, so that the command it gives works as written: by its
// name where PATH finds it, by its path where it sits only beside zemapp (a build directory not
// on PATH, as after `make run`), and by its name otherwise, as it will be once installed.

#include <functional>
#include <string>
#include <string_view>

namespace zem {

struct ViewerPlaces {
    std::string_view searchPath;        // PATH's value
    std::string_view ownDirectory;      // the directory zemapp runs from; empty when not known
    std::string_view currentDirectory;  // where the prompt comes back; empty when not known
};

// `isExecutable` says whether a path names a program that can be run. zemview beside zemapp is
// named by its path from the current directory where it lies below it (`build/zemview` after
// `make run`), by its whole path otherwise, quoted for the shell where it holds anything but
// the characters a shell takes as they stand.
std::string viewerCommand(const ViewerPlaces& places, const std::function<bool(const std::string&)>& isExecutable);

// The same for this process: PATH from the environment, its directory from /proc/self/exe,
// the current directory from the system.
std::string viewerCommandForThisProcess();

}  // namespace zem
