#pragma once
// The two things every file operation here needs: a descriptor that is closed however its
// scope is left, and a write that hands over everything or says why it could not.

#include <cstddef>
#include <cstdint>

namespace zem {

class ScopedDescriptor {
public:
    ScopedDescriptor() = default;
    explicit ScopedDescriptor(int fd) : fd_(fd) {}
    ScopedDescriptor(ScopedDescriptor&& other) noexcept : fd_(other.release()) {}
    ScopedDescriptor& operator=(ScopedDescriptor&& other) noexcept;
    ~ScopedDescriptor();

    int get() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }
    // The descriptor is the caller's from now on.
    int release();

private:
    int fd_ = -1;
};

// Writes every byte, going on after a partial write or an interrupted one; 0, or the errno.
int writeAll(int fd, const std::uint8_t* bytes, std::size_t length);

}  // namespace zem
