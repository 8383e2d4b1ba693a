#pragma once
// Bytes on their way to an output descriptor, written as far as it takes them. The descriptor
// is left as it was found: on one shared with the shell, a write blocks until the bytes are
// taken or a signal comes, unless each write is kept to what the descriptor said it has room
// for.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

namespace zem {

class PendingOutput {
public:
    enum class Progress : std::uint8_t {
        wrote,        // some or all of the bytes; what is left stays pending
        wouldBlock,   // the descriptor takes nothing now: wait until it is writable
        interrupted,  // a signal came before anything was written
        failed,       // the reader is gone; the bytes stay pending for the caller to drop
    };

    explicit PendingOutput(int fd) : fd_(fd) {}

    int descriptor() const { return fd_; }
    bool empty() const { return bytes_.empty(); }
    std::size_t size() const { return bytes_.size(); }
    void append(std::span<const std::uint8_t> bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }
    void append(std::string_view bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }
    void drop() { bytes_.clear(); }
    // What is still to be written, first byte first.
    std::span<const std::uint8_t> bytes() const { return bytes_; }
    // Only the first `count` of them stay pending.
    void keepFirst(std::size_t count) {
        if (count < bytes_.size()) bytes_.resize(count);
    }
    // One write of what is pending, `most` bytes at most. Nothing pending: nothing is written.
    Progress writeOnce(std::size_t most = std::numeric_limits<std::size_t>::max());
    // What the last write that wrote anything took.
    std::span<const std::uint8_t> lastTaken() const { return taken_; }

private:
    int fd_;
    std::vector<std::uint8_t> bytes_;
    std::vector<std::uint8_t> taken_;
};

}  // namespace zem
