#pragma once
// Where a served run's unnamed file is to be given its name once its first entry opens, and
// the session's start that the name tells (appfile/spool_file.h).

#include <ctime>

namespace zem {

struct SpoolPlace {
    int directoryFd = -1;  // the spool directory, open for the rest of the process
    std::time_t started = 0;
};

}  // namespace zem
