#pragma once
// ZEM.APP made ready for a run's first byte: opened, refused, or emptied once the application it
// held is kept. All that can go wrong with the file at the start goes wrong here, at once: the
// open never waits (a FIFO without a reader, a device without a carrier are refused, not waited
// for), so it may come before the terminal is touched.

#include <fcntl.h>
#include <sys/types.h>

#include <string>
#include <string_view>

#include "appfile/descriptor_io.h"

namespace zem {

inline constexpr std::string_view ApplicationFileName = "ZEM.APP";
// Read and write for the owner: the protection value 0x0180.
inline constexpr mode_t ApplicationFilePermission = 0600;

// Why the file could not be made ready or written.
struct FileFailure {
    int error = 0;  // the errno; 0 while all is well
    bool whileKeepingPrevious = false;

    bool happened() const { return error != 0; }
    // In the system's words, with what was being done when it was not the file's own open or write.
    std::string describe() const;
};

class ApplicationFile;

class PreparedApplicationFile {
public:
    PreparedApplicationFile() = default;

    bool isReady() const { return fd_.isOpen(); }
    // The application that ZEM.APP held has been kept as ZEM.APP~ before ZEM.APP was emptied.
    bool previousKept() const { return previousKept_; }
    const FileFailure& failure() const { return failure_; }

private:
    friend PreparedApplicationFile prepareApplicationFile(int directoryFd);
    friend void openApplicationFile(ApplicationFile& file);

    ScopedDescriptor fd_;
    FileFailure failure_;
    bool previousKept_ = false;
};

// Opens ZEM.APP in the directory for writing at offset 0. A new file is made with
// ApplicationFilePermission. An existing ordinary file marked read-only is refused and left
// alone; one that holds anything is first kept as ZEM.APP~ (refused, both names untouched, when
// that cannot be done); then it is emptied. On a refusal nothing has been changed.
PreparedApplicationFile prepareApplicationFile(int directoryFd = AT_FDCWD);

}  // namespace zem
