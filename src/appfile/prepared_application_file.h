#pragma once
// ZEM.APP made ready for a run's first byte: opened, locked, refused, or emptied once the
// application it held is kept. All that can go wrong with the file at the start goes wrong here,
// at once: the open never waits (a FIFO without a reader, a device without a carrier are
// refused, not waited for), so it may come before the terminal is touched.
//
// The run's lock is an flock on ZEM.APP itself, held by the descriptor the run writes through:
// it covers every name that reaches the same file (a link, another directory's link), the
// kernel lets go of it however the process ends, and it leaves no lock file behind. A FIFO or a
// device is not locked: nothing of it is kept or emptied, and /dev/null is every program's.

#include <fcntl.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "appfile/descriptor_io.h"
#include "appfile/file_steps.h"
#include "appfile/spool_place.h"

namespace zem {

inline constexpr std::string_view ApplicationFileName = "ZEM.APP";
// Read and write for the owner: the protection value 0x0180.
inline constexpr mode_t ApplicationFilePermission = 0600;

// Why the file could not be made ready or written.
struct FileFailure {
    enum class Stage {
        opening,          // ZEM.APP could not be opened, or is refused (read-only)
        inUse,            // another run holds its lock
        keepingPrevious,  // the application it holds could not be kept
        emptying,         // it could not be emptied once its application was kept
        writing,          // a write or a sync during the run
    };
    int error = 0;  // the errno; 0 while all is well
    Stage stage = Stage::opening;
    std::string alsoKeptAs{};  // a copy that stayed although the file was left as it was

    bool happened() const { return error != 0; }
    // The system's words for the error.
    std::string describe() const;
};

class ApplicationFile;

class PreparedApplicationFile {
public:
    PreparedApplicationFile() = default;

    bool isReady() const { return fd_.isOpen(); }
    // The name the application that ZEM.APP held has been kept under before ZEM.APP was
    // emptied; empty when there was nothing to keep.
    const std::string& previousKeptAs() const { return previousKeptAs_; }
    const FileFailure& failure() const { return failure_; }

private:
    friend PreparedApplicationFile prepareApplicationFile(int directoryFd, StepGate& gate);
    friend PreparedApplicationFile prepareSpoolFile(const SpoolPlace& place, StepGate& gate);
    friend void openApplicationFile(ApplicationFile& file);

    ScopedDescriptor fd_;
    FileFailure failure_;
    std::string previousKeptAs_;
    bool regular_ = false;
    // A served run's file, without a name until its first entry opens.
    std::optional<SpoolPlace> unnamedIn_;
};

// Opens ZEM.APP in the directory for writing at offset 0 and takes the run's lock on it; a file
// another run holds is refused. A new file is made with ApplicationFilePermission. An existing
// ordinary file marked read-only is refused and left alone; one that holds anything is first
// kept under the next numbered name (refused, nothing changed, when that cannot be done); then
// it is emptied. On a refusal nothing has been changed, but for a new file left empty. The gate
// is asked before each step (file_steps.h), and a step it refuses fails with its errno.
PreparedApplicationFile prepareApplicationFile(int directoryFd = AT_FDCWD, StepGate& gate = openGate());

}  // namespace zem
