#pragma once
// Key bytes typed ahead, taken in the order they were pressed.

#include <cstdint>
#include <deque>
#include <span>

namespace zem {

class KeyboardQueue {
public:
    void push(std::uint8_t byte) { bytes_.push_back(byte); }
    void push(std::span<const std::uint8_t> bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }
    bool empty() const { return bytes_.empty(); }
    std::size_t size() const { return bytes_.size(); }
    std::uint8_t pop() {
        const std::uint8_t byte = bytes_.front();
        bytes_.pop_front();
        return byte;
    }

private:
    std::deque<std::uint8_t> bytes_;
};

}  // namespace zem
