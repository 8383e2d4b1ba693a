#include "console/verbatim_keys.h"

#include "machine/dos_keys.h"

namespace zem {

void VerbatimKeys::read(Nanoseconds /*now*/, KeyboardQueue& keyboard) {
    const InputChunk chunk = reader_.read();
    if (chunk.kind == InputChunk::Kind::bytes) keyboard.push(chunk.bytes);
    if (chunk.kind == InputChunk::Kind::ended) ended_ = true;
}

void VerbatimKeys::giveDueKeys(Nanoseconds /*now*/, bool keyWanted, KeyboardQueue& keyboard) {
    if (keyWanted && ended_) keyboard.push(EnterKey);
}

}  // namespace zem
