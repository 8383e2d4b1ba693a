#include "host/input_reader.h"

#include <unistd.h>

#include <cerrno>

namespace zem {

InputChunk InputReader::read() {
    const ssize_t got = ::read(fd_, chunk_.data(), chunk_.size());
    if (got > 0) return {InputChunk::Kind::bytes, {chunk_.data(), static_cast<std::size_t>(got)}};
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return {InputChunk::Kind::nothingYet, {}};
    return {InputChunk::Kind::ended, {}};
}

}  // namespace zem
