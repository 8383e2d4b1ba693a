#pragma once
// The application that a new run is about to empty, kept first as ZEM.APP~.
//
// The copy is made under a name of its own and renamed over ZEM.APP~ only once it is whole and
// on the disk, so that no existing file is ever written into: an older ZEM.APP~ is replaced,
// never emptied, even when it is another name of ZEM.APP itself (a hard link, which emptying
// ZEM.APP would empty too); a copy cut short leaves both names as they were. ZEM.APP keeps its
// own identity (its links, its owner, its permissions), as it would if nothing were kept.

#include <sys/stat.h>

#include <string_view>

namespace zem {

inline constexpr std::string_view PreviousApplicationFileName = "ZEM.APP~";

// Copies ZEM.APP in the directory, the file that `application` describes, to ZEM.APP~ with the
// same permissions. 0, or the errno of what failed.
int keepPreviousApplication(int directoryFd, const struct stat& application);

}  // namespace zem
