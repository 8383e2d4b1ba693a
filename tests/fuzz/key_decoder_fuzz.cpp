// Arbitrary terminal input, whole and in pieces: however the bytes are split on their way in,
// the decoder must give the same keys and replies, and it must hold nothing once its timeout
// has passed.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "terminal/input/input_decoder.h"

namespace {

using std::chrono::milliseconds;

void require(bool condition) {
    if (!condition) std::abort();
}

zem::DecodedInput decodeInPieces(std::span<const std::uint8_t> bytes, zem::TextEncoding encoding,
                                 std::uint8_t pieceSeed) {
    zem::TerminalInputDecoder decoder(encoding);
    zem::DecodedInput out;
    std::size_t at = 0;
    std::size_t piece = 1 + pieceSeed % 7;
    while (at < bytes.size()) {
        const std::size_t length = std::min(piece, bytes.size() - at);
        decoder.feed(bytes.subspan(at, length), milliseconds(0), out);
        require(decoder.deadline().has_value() ==
                (decoder.state() != zem::TerminalInputDecoder::State::ground &&
                 decoder.state() != zem::TerminalInputDecoder::State::groundCodePage));
        at += length;
        piece = 1 + (piece * 5 + 3) % 11;
    }
    decoder.expire(milliseconds(1000), out);
    require(!decoder.deadline().has_value());
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const auto encoding = (data[0] & 1) ? zem::TextEncoding::codePage437 : zem::TextEncoding::utf8;
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);

    zem::TerminalInputDecoder whole(encoding);
    zem::DecodedInput once;
    whole.feed(bytes, milliseconds(0), once);
    whole.expire(milliseconds(1000), once);

    const zem::DecodedInput pieces = decodeInPieces(bytes, encoding, data[0]);
    require(pieces.keys == once.keys);
    require(pieces.replies == once.replies);
    return 0;
}
