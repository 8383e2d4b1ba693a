#pragma once
// Key bytes from a pipe or a file, exactly as readKey returns them; Enter for every read once
// the input has ended. The input is read only while a key is wanted, as far as the keyboard
// has room: a byte stream has no time of its own to keep.

#include "console/key_source.h"
#include "host/input_reader.h"

namespace zem {

class VerbatimKeys final : public KeySource {
public:
    explicit VerbatimKeys(int fd) : reader_(fd) {}

    KeyWaits waits(const KeyboardQueue& keyboard, bool keyWanted) const override;
    void read(Nanoseconds now, KeyboardQueue& keyboard) override;
    void giveDueKeys(Nanoseconds now, bool keyWanted, KeyboardQueue& keyboard) override;

private:
    InputReader reader_;
    bool ended_ = false;
};

}  // namespace zem
