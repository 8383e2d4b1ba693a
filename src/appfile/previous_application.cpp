#include "appfile/previous_application.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "appfile/descriptor_io.h"
#include "appfile/prepared_application_file.h"

namespace zem {
namespace {

constexpr std::size_t CopyChunkSize = 64 * 1024;
// A number taken by a name made since the directory was read is passed over; this many are
// enough for anything but a directory someone is filling on purpose.
constexpr int NameAttempts = 1000;
constexpr mode_t PermissionBits = 0777;
constexpr std::string_view NumberedPrefix = "ZEM.APP.~";
constexpr std::string_view LegacyCopyPrefix = "ZEM.APP~.";

bool allDigits(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// The n of "ZEM.APP.~n~".
std::optional<unsigned long> copyNumber(std::string_view name) {
    if (!name.starts_with(NumberedPrefix) || !name.ends_with('~')) return std::nullopt;
    const std::string_view digits = name.substr(NumberedPrefix.size(), name.size() - NumberedPrefix.size() - 1);
    if (!allDigits(digits)) return std::nullopt;
    unsigned long number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return number;
}

// "ZEM.APP~.<pid>.<n>", what earlier versions made their copy under before renaming it.
bool isLegacyCopyUnderWay(std::string_view name) {
    if (!name.starts_with(LegacyCopyPrefix)) return false;
    const std::string_view rest = name.substr(LegacyCopyPrefix.size());
    const std::size_t dot = rest.find('.');
    return dot != std::string_view::npos && allDigits(rest.substr(0, dot)) && allDigits(rest.substr(dot + 1));
}

// The names in the directory; empty where it cannot be read (the links then find the next free
// number themselves).
std::vector<std::string> namesIn(int directoryFd) {
    std::vector<std::string> names;
    const int fd = ::openat(directoryFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return names;
    DIR* directory = ::fdopendir(fd);
    if (directory == nullptr) {
        ::close(fd);
        return names;
    }
    while (const dirent* entry = ::readdir(directory)) names.emplace_back(entry->d_name);
    ::closedir(directory);
    return names;
}

unsigned long nextCopyNumber(int directoryFd) {
    unsigned long highest = 0;
    for (const std::string& name : namesIn(directoryFd)) {
        if (const std::optional<unsigned long> number = copyNumber(name); number && *number > highest)
            highest = *number;
    }
    return highest + 1;
}

int copyContents(int from, int to, StepGate& gate) {
    std::vector<std::uint8_t> chunk(CopyChunkSize);
    for (off_t offset = 0;;) {
        if (const int refused = gate.before(FileStep::copyChunk); refused != 0) return refused;
        const ssize_t got = ::pread(from, chunk.data(), chunk.size(), offset);
        if (got < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (got == 0) return 0;
        if (const int error = writeAll(to, chunk.data(), static_cast<std::size_t>(got)); error != 0) return error;
        offset += got;
    }
}

// A copy under way: without a name, or (where the file system cannot) as ZEM.APP.partial.
struct CopyUnderWay {
    ScopedDescriptor fd;
    bool named = false;
    int error = 0;
};

bool cannotMakeUnnamed(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

CopyUnderWay beginCopy(int directoryFd, StepGate& gate) {
    CopyUnderWay copy;
    int error = gate.before(FileStep::openCopy);
    if (error == 0) {
        copy.fd =
            ScopedDescriptor(::openat(directoryFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, ApplicationFilePermission));
        if (copy.fd.isOpen()) return copy;
        error = errno;
    }
    if (!cannotMakeUnnamed(error)) {
        copy.error = error;
        return copy;
    }
    if (const int refused = gate.before(FileStep::openPartialCopy); refused != 0) {
        copy.error = refused;
        return copy;
    }
    const std::string partial(PartialCopyFileName);
    copy.fd = ScopedDescriptor(::openat(directoryFd, partial.c_str(),
                                        O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY,
                                        ApplicationFilePermission));
    copy.named = copy.fd.isOpen();
    if (!copy.named) copy.error = errno;
    return copy;
}

// Gives the whole copy `name`, never in place of anything: 0, EEXIST when the name is taken,
// or the errno.
int linkCopy(int directoryFd, const CopyUnderWay& copy, const std::string& name) {
    if (copy.named) {
        const std::string partial(PartialCopyFileName);
        if (::renameat2(directoryFd, partial.c_str(), directoryFd, name.c_str(), RENAME_NOREPLACE) == 0) return 0;
        if (errno != EINVAL) return errno;
        // A file system that cannot rename without replacing: a second link, then the first let go.
        if (::linkat(directoryFd, partial.c_str(), directoryFd, name.c_str(), 0) != 0) return errno;
        ::unlinkat(directoryFd, partial.c_str(), 0);
        return 0;
    }
    const std::string self = "/proc/self/fd/" + std::to_string(copy.fd.get());
    if (::linkat(AT_FDCWD, self.c_str(), directoryFd, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno != ENOENT) return errno;
    // No /proc: the descriptor itself, which needs a privilege the user may not have.
    if (::linkat(copy.fd.get(), "", directoryFd, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
    return errno;
}

KeptCopy nameCopy(int directoryFd, const CopyUnderWay& copy, StepGate& gate) {
    KeptCopy kept;
    if (const int refused = gate.before(FileStep::nameCopy); refused != 0) {
        kept.error = refused;
        return kept;
    }
    unsigned long number = nextCopyNumber(directoryFd);
    for (int attempt = 0; attempt < NameAttempts; ++attempt, ++number) {
        const std::string name = numberedCopyName(number);
        const int error = linkCopy(directoryFd, copy, name);
        if (error == 0) {
            kept.name = name;
            return kept;
        }
        if (error != EEXIST) {
            kept.error = error;
            return kept;
        }
    }
    kept.error = EEXIST;
    return kept;
}

}  // namespace

std::string numberedCopyName(unsigned long number) {
    return std::string(NumberedPrefix) + std::to_string(number) + "~";
}

KeptCopy keepPreviousApplication(int directoryFd, const struct stat& application, StepGate& gate) {
    KeptCopy failed;
    const auto fail = [&failed](int error) {
        failed.error = error;
        return failed;
    };
    const std::string applicationName(ApplicationFileName);
    const ScopedDescriptor source(
        ::openat(directoryFd, applicationName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!source.isOpen()) return fail(errno);
    struct stat status {};
    if (::fstat(source.get(), &status) != 0) return fail(errno);
    // Another name put in its place since it was opened for writing: keep nothing rather than
    // the wrong file, and let the run be tried again.
    if (status.st_dev != application.st_dev || status.st_ino != application.st_ino) return fail(EAGAIN);

    CopyUnderWay copy = beginCopy(directoryFd, gate);
    if (!copy.fd.isOpen()) return fail(copy.error);
    const auto abandon = [&](int error) {
        if (copy.named) ::unlinkat(directoryFd, std::string(PartialCopyFileName).c_str(), 0);
        return fail(error);
    };
    if (const int error = copyContents(source.get(), copy.fd.get(), gate); error != 0) return abandon(error);
    if (::fchmod(copy.fd.get(), application.st_mode & PermissionBits) != 0) return abandon(errno);
    // On the disk before it has a name, and the name before ZEM.APP is emptied, so that not even
    // a crash of the system loses the application.
    if (const int refused = gate.before(FileStep::syncCopy); refused != 0) return abandon(refused);
    if (::fsync(copy.fd.get()) != 0) return abandon(errno);
    KeptCopy kept = nameCopy(directoryFd, copy, gate);
    if (kept.error != 0) return abandon(kept.error);
    int error = gate.before(FileStep::syncDirectory);
    if (error == 0 && ::fsync(directoryFd) != 0) error = errno;
    if (error != 0) {
        kept.error = error;
        if (forgetKeptCopy(directoryFd, kept.name) == 0) kept.name.clear();
    }
    return kept;
}

int forgetKeptCopy(int directoryFd, const std::string& name) {
    return ::unlinkat(directoryFd, name.c_str(), 0) == 0 ? 0 : errno;
}

void removeAbandonedCopies(int directoryFd) {
    for (const std::string& name : namesIn(directoryFd)) {
        if (name == PartialCopyFileName || isLegacyCopyUnderWay(name)) ::unlinkat(directoryFd, name.c_str(), 0);
    }
}

}  // namespace zem
