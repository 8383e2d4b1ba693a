#pragma once
// A pipe that a test writes to or reads from beside the code under test; both ends are
// non-blocking, so a look at what arrived never waits.

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "testbed/terminal_io.h"

namespace zem::test_support {

class TestPipe {
public:
    TestPipe() {
        if (::pipe2(ends_, O_NONBLOCK | O_CLOEXEC) != 0) ends_[0] = ends_[1] = -1;
    }
    ~TestPipe() {
        closeReadEnd();
        closeWriteEnd();
    }
    TestPipe(const TestPipe&) = delete;
    TestPipe& operator=(const TestPipe&) = delete;

    int readEnd() const { return ends_[0]; }
    int writeEnd() const { return ends_[1]; }
    void closeReadEnd() { closeEnd(0); }
    void closeWriteEnd() { closeEnd(1); }

    // True when all of the bytes went in.
    bool write(std::string_view bytes) const {
        return ::write(ends_[1], bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }
    // Everything that arrived since the last look.
    std::string readAvailable() const {
        std::string text;
        testbed::readWhatIsWaiting(ends_[0], text);
        return text;
    }

private:
    void closeEnd(int end) {
        if (ends_[end] >= 0) ::close(ends_[end]);
        ends_[end] = -1;
    }

    int ends_[2] = {-1, -1};
};

}  // namespace zem::test_support
