#pragma once
// A served run's application: a new file in the spool directory, one a session, under a name
// the program chooses. It is made at the start without a name (O_TMPFILE), so that a session
// that ends before its first entry leaves nothing, and linked in under its name when that entry
// opens: a link never replaces a name, and the name is sortable by the session's start (UTC)
// and unique by the process and a random part. Its mode is SpoolFilePermission whatever the
// umask: the reviewers' group reads it, nobody else.

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <string>

#include "appfile/file_steps.h"
#include "appfile/prepared_application_file.h"
#include "appfile/spool_place.h"

namespace zem {

// Read and write for the owner, read for the group.
inline constexpr mode_t SpoolFilePermission = 0640;

// "20261231T054700Z-4242-0badf00d.app": the start in UTC, the process, the random part.
std::string spoolFileName(std::time_t started, long process, std::uint32_t unique);

// The file made without a name in the spool directory, with SpoolFilePermission; a directory
// that cannot hold one (not there, not writable, a file system without unnamed files) is
// refused at once, before the terminal is touched.
PreparedApplicationFile prepareSpoolFile(const SpoolPlace& place, StepGate& gate = openGate());

struct SpoolFileNamed {
    int error = 0;     // the errno; 0 once named and the name synced
    std::string name;  // the name it was given; empty where none could be
};

// Links the unnamed file `fd` into the place under a name of its own, another random part
// tried where one is taken.
SpoolFileNamed nameSpoolFile(int fd, const SpoolPlace& place);

}  // namespace zem
