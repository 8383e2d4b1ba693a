#pragma once
// Reads what an input descriptor holds, a chunk at a time: the bytes, nothing for now (a
// signal came first, or nothing is there yet), or the end (end of file, or an error that
// will not pass).

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace zem {

struct InputChunk {
    enum class Kind : std::uint8_t { bytes, nothingYet, ended };

    Kind kind;
    std::span<const std::uint8_t> bytes;  // valid until the next read
};

class InputReader {
public:
    static constexpr std::size_t ReadChunk = 4096;

    explicit InputReader(int fd) : fd_(fd) {}

    int descriptor() const { return fd_; }
    // Whether a read would find something now, without waiting (the descriptor may block).
    bool hasSomething() const;
    // At most `most` bytes (and never more than a chunk), so that a reader with little room
    // leaves the rest where it is.
    InputChunk read(std::size_t most = ReadChunk);

private:
    int fd_;
    std::array<std::uint8_t, ReadChunk> chunk_{};
};

}  // namespace zem
