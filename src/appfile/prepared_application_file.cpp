#include "appfile/prepared_application_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "appfile/previous_application.h"

namespace zem {
namespace {

constexpr mode_t AnyWritePermission = S_IWUSR | S_IWGRP | S_IWOTH;

}  // namespace

std::string FileFailure::describe() const {
    if (!happened()) return {};
    const std::string reason = std::strerror(error);
    if (!whileKeepingPrevious) return reason;
    return "the previous application cannot be kept as " + std::string(PreviousApplicationFileName) + ": " + reason;
}

PreparedApplicationFile prepareApplicationFile(int directoryFd) {
    PreparedApplicationFile prepared;
    const auto refuse = [&prepared](int error, bool whileKeepingPrevious = false) {
        prepared.failure_ = {error, whileKeepingPrevious};
        return std::move(prepared);
    };
    const std::string name(ApplicationFileName);
    // No O_TRUNC here: a file marked read-only is kept whole even when the user could force it,
    // and a previous application is emptied only once it is kept.
    ScopedDescriptor fd(::openat(directoryFd, name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK,
                                 ApplicationFilePermission));
    if (!fd.isOpen()) return refuse(errno);
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0) return refuse(errno);
    if (S_ISREG(status.st_mode)) {
        if ((status.st_mode & AnyWritePermission) == 0) return refuse(EACCES);
        if (status.st_size > 0) {
            if (const int error = keepPreviousApplication(directoryFd, status); error != 0) return refuse(error, true);
            prepared.previousKept_ = true;
        }
        if (::ftruncate(fd.get(), 0) != 0) return refuse(errno);
    }
    // Only the open must not wait: the writes wait for a FIFO's reader as they always did.
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return refuse(errno);
    prepared.fd_ = std::move(fd);
    return prepared;
}

}  // namespace zem
