// Arbitrary bytes as a compiled terminfo entry: the reader must stay inside them whatever the
// counts and offsets say, and the keys it finds must be of use to the decoder as they are.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "terminal/input/input_decoder.h"
#include "terminal/input/terminfo_keys.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto keys = zem::keysOfTerminfoEntry(std::span<const std::uint8_t>(data, size));
    if (!keys) return 0;
    for (const zem::DescribedKey& key : *keys) require(!key.sequence.empty());
    zem::TerminalInputDecoder decoder(zem::TextEncoding::utf8, *keys);
    zem::DecodedInput out;
    for (const zem::DescribedKey& key : *keys) {
        decoder.feed(std::span(reinterpret_cast<const std::uint8_t*>(key.sequence.data()), key.sequence.size()),
                     std::chrono::milliseconds(0), out);
    }
    decoder.expire(std::chrono::milliseconds(1000), out);
    require(!decoder.deadline().has_value());
    return 0;
}
