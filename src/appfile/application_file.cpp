#include "appfile/application_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zem {
namespace {

constexpr mode_t AnyWritePermission = S_IWUSR | S_IWGRP | S_IWOTH;

// Writes everything or returns the error.
int writeAll(int fd, const std::uint8_t* bytes, std::size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(fd, bytes, length);
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (written == 0) return ENOSPC;
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
    return 0;
}

}  // namespace

ApplicationFile::~ApplicationFile() {
    if (fd_ >= 0) ::close(fd_);
}

void ApplicationFile::fail(int error) {
    state_ = State::failed;
    if (error_ == 0) error_ = error;
}

std::string ApplicationFile::failure() const { return error_ == 0 ? std::string() : std::strerror(error_); }

void ApplicationFile::writeOutBuffer() {
    if (state_ != State::open || buffered_ == 0) return;
    // LF to CR LF on the way to the disk; the doubled buffer always has room.
    std::uint8_t translated[ApplicationFileBufferSize * 2];
    std::size_t length = 0;
    for (std::size_t i = 0; i < buffered_; ++i) {
        if (buffer_[i] == '\n') translated[length++] = '\r';
        translated[length++] = buffer_[i];
    }
    buffered_ = 0;
    if (const int error = writeAll(fd_, translated, length); error != 0) fail(error);
}

void openApplicationFile(ApplicationFile& file) {
    const std::string name(ApplicationFileName);
    // No O_TRUNC here: a file marked read-only is kept whole even when the user could force it.
    const int fd =
        ::openat(file.directoryFd_, name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, ApplicationFilePermission);
    if (fd < 0) {
        file.fail(errno);
        return;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        file.fail(errno);
        ::close(fd);
        return;
    }
    if (S_ISREG(status.st_mode)) {
        if ((status.st_mode & AnyWritePermission) == 0) {
            file.fail(EACCES);
            ::close(fd);
            return;
        }
        if (::ftruncate(fd, 0) != 0) {
            file.fail(errno);
            ::close(fd);
            return;
        }
    }
    file.fd_ = fd;
    file.state_ = ApplicationFile::State::open;
}

void writeFileText(ApplicationFile& file, std::string_view text) {
    for (const char c : text) writeFileByte(file, static_cast<std::uint8_t>(c));
}

void writeFileByte(ApplicationFile& file, std::uint8_t byte) {
    if (file.state_ != ApplicationFile::State::open) return;
    file.buffer_[file.buffered_++] = byte;
    if (file.buffered_ == file.buffer_.size()) file.writeOutBuffer();
}

void closeApplicationFile(ApplicationFile& file) {
    if (file.state_ != ApplicationFile::State::open) return;
    file.writeOutBuffer();
    const int fd = file.fd_;
    file.fd_ = -1;
    if (::close(fd) != 0 && file.state_ == ApplicationFile::State::open) {
        file.fail(errno);
        return;
    }
    if (file.state_ == ApplicationFile::State::open) file.state_ = ApplicationFile::State::closed;
}

}  // namespace zem
