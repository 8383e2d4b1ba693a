#include "appfile/spool_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "appfile/descriptor_io.h"

namespace zem {
namespace {

constexpr int NameAttempts = 16;

}  // namespace

std::string spoolFileName(std::time_t started, long process, std::uint32_t unique) {
    std::tm utc{};
    ::gmtime_r(&started, &utc);
    char time[32];
    std::strftime(time, sizeof time, "%Y%m%dT%H%M%SZ", &utc);
    char name[96];
    std::snprintf(name, sizeof name, "%s-%ld-%08x.app", time, process, static_cast<unsigned>(unique));
    return name;
}

PreparedApplicationFile prepareSpoolFile(const SpoolPlace& place, StepGate& gate) {
    PreparedApplicationFile prepared;
    const auto refuse = [&prepared](int error) {
        prepared.failure_ = {error, FileFailure::Stage::opening};
        return std::move(prepared);
    };
    if (const int refused = gate.before(FileStep::openApplication); refused != 0) return refuse(refused);
    ScopedDescriptor fd(::openat(place.directoryFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, SpoolFilePermission));
    if (!fd.isOpen()) return refuse(errno);
    // The umask took its part of the mode at the open; the reviewers' group must still read it.
    if (::fchmod(fd.get(), SpoolFilePermission) != 0) return refuse(errno);
    prepared.fd_ = std::move(fd);
    prepared.regular_ = true;
    prepared.unnamedIn_ = place;
    return prepared;
}

SpoolFileNamed nameSpoolFile(int fd, const SpoolPlace& place) {
    std::random_device random;
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    int error = EEXIST;
    for (int attempt = 0; attempt < NameAttempts && error == EEXIST; ++attempt) {
        std::string name = spoolFileName(place.started, static_cast<long>(::getpid()), random());
        error = ::linkat(AT_FDCWD, self.c_str(), place.directoryFd, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
        // No /proc: the descriptor itself, which needs a privilege the user may not have.
        if (error == ENOENT) error = ::linkat(fd, "", place.directoryFd, name.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
        if (error == 0) {
            // The name on the disk too: a crash of the system after the first entry keeps the file.
            if (::fsync(place.directoryFd) != 0 && errno != EINVAL) return {errno, std::move(name)};
            return {0, std::move(name)};
        }
    }
    return {error, {}};
}

}  // namespace zem
