#pragma once
// How the run's last line names zemview, so that the command it gives works as written: by its
// name where PATH finds it, by its path where it sits only beside zemapp (a build directory not
// on PATH, as after `make run`), and by its name otherwise, as it will be once installed.

#include <functional>
#include <string>
#include <string_view>

namespace zem {

// `searchPath` is PATH's value, `ownDirectory` the directory zemapp runs from (empty when it is
// not known); `isExecutable` says whether a path names a program that can be run. A path is
// quoted for the shell where it holds anything but the characters a shell takes as they stand.
std::string viewerCommand(std::string_view searchPath, std::string_view ownDirectory,
                          const std::function<bool(const std::string&)>& isExecutable);

// The same for this process: PATH from the environment, its directory from /proc/self/exe.
std::string viewerCommandForThisProcess();

}  // namespace zem
