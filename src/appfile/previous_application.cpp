#include "appfile/previous_application.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <string>

#include "appfile/descriptor_io.h"
#include "appfile/prepared_application_file.h"

namespace zem {
namespace {

constexpr std::size_t CopyChunkSize = 16 * 1024;
// A name taken by another run's copy is passed over; this many are enough for any directory.
constexpr int CopyNameAttempts = 100;
constexpr mode_t PermissionBits = 0777;

int copyContents(int from, int to) {
    std::array<std::uint8_t, CopyChunkSize> chunk;
    for (;;) {
        const ssize_t got = ::read(from, chunk.data(), chunk.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (got == 0) return 0;
        if (const int error = writeAll(to, chunk.data(), static_cast<std::size_t>(got)); error != 0) return error;
    }
}

// The copy's own name, made for this copy alone.
struct CopyUnderWay {
    ScopedDescriptor fd;
    std::string name;
    int error = 0;
};

CopyUnderWay createCopy(int directoryFd) {
    CopyUnderWay copy;
    for (int attempt = 0; attempt < CopyNameAttempts; ++attempt) {
        copy.name =
            std::string(PreviousApplicationFileName) + "." + std::to_string(::getpid()) + "." + std::to_string(attempt);
        copy.fd = ScopedDescriptor(::openat(directoryFd, copy.name.c_str(),
                                            O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY,
                                            ApplicationFilePermission));
        if (copy.fd.isOpen()) return copy;
        if (errno != EEXIST) break;
    }
    copy.error = errno;
    return copy;
}

}  // namespace

int keepPreviousApplication(int directoryFd, const struct stat& application) {
    const std::string applicationName(ApplicationFileName);
    const ScopedDescriptor source(
        ::openat(directoryFd, applicationName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!source.isOpen()) return errno;
    struct stat status {};
    if (::fstat(source.get(), &status) != 0) return errno;
    // Another name put in its place since it was opened for writing: keep nothing rather than
    // the wrong file, and let the run be tried again.
    if (status.st_dev != application.st_dev || status.st_ino != application.st_ino) return EAGAIN;

    CopyUnderWay copy = createCopy(directoryFd);
    if (!copy.fd.isOpen()) return copy.error;
    int error = copyContents(source.get(), copy.fd.get());
    if (error == 0 && ::fchmod(copy.fd.get(), application.st_mode & PermissionBits) != 0) error = errno;
    // On the disk before the old name is emptied, so that not even a crash of the system loses it.
    if (error == 0 && ::fsync(copy.fd.get()) != 0) error = errno;
    if (error == 0 && ::close(copy.fd.release()) != 0) error = errno;
    if (error == 0 && ::renameat(directoryFd, copy.name.c_str(), directoryFd,
                                 std::string(PreviousApplicationFileName).c_str()) != 0) {
        error = errno;
    }
    if (error != 0) ::unlinkat(directoryFd, copy.name.c_str(), 0);
    return error;
}

}  // namespace zem
