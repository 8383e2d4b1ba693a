#pragma once
// The application that a new run is about to empty, kept first under a numbered name of its
// own: ZEM.APP.~1~, ZEM.APP.~2~, ..., the next one past the highest already there. No finished
// application is ever replaced or emptied by this: a name that exists is passed over, so even a
// name that reaches ZEM.APP itself (a link either way, a hard link) keeps what it held.
//
// The copy is made without a name (O_TMPFILE) and linked in only once it is whole and on the
// disk, so that a run ended at any moment, even by SIGKILL, leaves no part of a copy behind.
// Where the file system cannot make a file without a name, the copy is made as ZEM.APP.partial,
// which the next run removes (it holds the lock by then, so no run is still writing it). The
// name ZEM.APP~ that earlier versions kept a single copy under is left alone.

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "appfile/file_steps.h"

namespace zem {

inline constexpr std::string_view PartialCopyFileName = "ZEM.APP.partial";

// "ZEM.APP.~n~".
std::string numberedCopyName(unsigned long number);

struct KeptCopy {
    std::string name;  // the copy's name once it is whole and on the disk
    int error = 0;     // otherwise the errno of what failed: then nothing is left of the copy,
                       // unless `name` says where a copy stayed that could not be taken back
};

// Copies ZEM.APP in the directory, the file that `application` describes, with the same
// permissions, to the next numbered name. `directoryFd` is an open descriptor of the directory.
KeptCopy keepPreviousApplication(int directoryFd, const struct stat& application, StepGate& gate);

// Takes back a copy just kept, for when ZEM.APP could not be emptied after all; 0 or the errno.
int forgetKeptCopy(int directoryFd, const std::string& name);

// Removes what a run ended in the middle of a copy left: ZEM.APP.partial, and the copies under
// way of earlier versions (ZEM.APP~.<pid>.<n>). Only to be called while holding the lock.
void removeAbandonedCopies(int directoryFd);

}  // namespace zem
