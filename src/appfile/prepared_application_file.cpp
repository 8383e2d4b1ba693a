#include "appfile/prepared_application_file.h"

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "appfile/previous_application.h"

namespace zem {
namespace {

constexpr mode_t AnyWritePermission = S_IWUSR | S_IWGRP | S_IWOTH;

}  // namespace

std::string FileFailure::describe() const { return happened() ? std::strerror(error) : std::string(); }

PreparedApplicationFile prepareApplicationFile(int directoryFd, StepGate& gate) {
    PreparedApplicationFile prepared;
    const auto refuse = [&prepared](int error, FileFailure::Stage stage, std::string alsoKeptAs = {}) {
        prepared.failure_ = {error, stage, std::move(alsoKeptAs)};
        return std::move(prepared);
    };
    using Stage = FileFailure::Stage;
    if (const int refused = gate.before(FileStep::openApplication); refused != 0)
        return refuse(refused, Stage::opening);
    // Opened first, so that every descriptor preparing needs is had before anything changes.
    const ScopedDescriptor directory(::openat(directoryFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!directory.isOpen()) return refuse(errno, Stage::opening);
    const std::string name(ApplicationFileName);
    // No O_TRUNC here: a file marked read-only is kept whole even when the user could force it,
    // and a previous application is emptied only once it is kept.
    ScopedDescriptor fd(::openat(directoryFd, name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK,
                                 ApplicationFilePermission));
    if (!fd.isOpen()) return refuse(errno, Stage::opening);
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0) return refuse(errno, Stage::opening);
    const bool regular = S_ISREG(status.st_mode);
    if (regular && (status.st_mode & AnyWritePermission) == 0) return refuse(EACCES, Stage::opening);
    // Before anything is kept or emptied: a second run in the same file is refused untouched. A
    // FIFO or a device has nothing to keep or empty, and one such as /dev/null is every
    // program's: it is not locked.
    if (const int refused = gate.before(FileStep::lockApplication); refused != 0)
        return refuse(refused, Stage::opening);
    if (regular && ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        return refuse(errno, errno == EWOULDBLOCK ? Stage::inUse : Stage::opening);
    }
    // Only the open must not wait: the writes wait for a FIFO's reader as they always did.
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return refuse(errno, Stage::opening);
    if (regular) {
        removeAbandonedCopies(directory.get());
        // Read under the lock: another run may have written it since it was looked at.
        if (::fstat(fd.get(), &status) != 0) return refuse(errno, Stage::opening);
        if (status.st_size > 0) {
            KeptCopy kept = keepPreviousApplication(directory.get(), status, gate);
            if (kept.error != 0) return refuse(kept.error, Stage::keepingPrevious, std::move(kept.name));
            prepared.previousKeptAs_ = std::move(kept.name);
        }
        int error = gate.before(FileStep::emptyApplication);
        if (error == 0 && ::ftruncate(fd.get(), 0) != 0) error = errno;
        if (error != 0) {
            // The file still holds its application: the copy just made is taken back, so that
            // the directory is as it was.
            std::string stayed = std::move(prepared.previousKeptAs_);
            if (!stayed.empty() && forgetKeptCopy(directory.get(), stayed) == 0) stayed.clear();
            return refuse(error, Stage::emptying, std::move(stayed));
        }
    }
    prepared.fd_ = std::move(fd);
    prepared.regular_ = regular;
    return prepared;
}

}  // namespace zem
