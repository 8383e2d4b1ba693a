#pragma once
// Key bytes typed ahead, taken in the order they were pressed. The queue holds at most Capacity
// bytes in storage of its own: whoever fills it takes only as many as it has room for and
// leaves the rest where they came from (a terminal's bytes in the kernel's buffer), so that
// no paste, however long, makes the program grow.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace zem {

class KeyboardQueue {
public:
    // Some forty lines of typing ahead: far more than anyone types while a picture fades.
    static constexpr std::size_t Capacity = 4096;

    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    std::size_t room() const { return Capacity - size_; }

    // False, and nothing taken, when it is full.
    bool push(std::uint8_t byte) {
        if (size_ == Capacity) return false;
        bytes_[(first_ + size_) % Capacity] = byte;
        ++size_;
        return true;
    }
    // As many as there is room for, in order; how many were taken.
    std::size_t push(std::span<const std::uint8_t> bytes) {
        std::size_t taken = 0;
        while (taken < bytes.size() && push(bytes[taken])) ++taken;
        return taken;
    }
    // Only when it is not empty.
    std::uint8_t pop() {
        const std::uint8_t byte = bytes_[first_];
        first_ = (first_ + 1) % Capacity;
        --size_;
        return byte;
    }

private:
    std::array<std::uint8_t, Capacity> bytes_{};
    std::size_t first_ = 0;
    std::size_t size_ = 0;
};

}  // namespace zem
