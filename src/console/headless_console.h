#pragma once
// A console for tests and tools: keys from a script (Enter for every read once it is used up),
// a virtual clock that a wait moves on without sleeping, and a record of everything the
// program did to the console, in order.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/machine_console.h"

namespace zem {

struct ConsoleEvent {
    enum class Kind : std::uint8_t { output, portOut, portIn, wait, keyRead };

    Kind kind;
    std::uint8_t value = 0;  // port value or key byte
    std::uint16_t port = 0;
    std::int32_t milliseconds = 0;
    std::uint32_t outputOffset = 0;  // output: where its bytes start in outputBytes()
    std::uint32_t outputLength = 0;
};

struct PortAccess {
    bool isWrite;
    std::uint16_t port;
    std::uint8_t value;

    friend bool operator==(const PortAccess&, const PortAccess&) = default;
};

class HeadlessConsole final : public MachineConsole {
public:
    enum class Recording { on, off };

    explicit HeadlessConsole(std::string_view keys = {}, const MachineStart& start = {},
                             Recording recording = Recording::on);

    std::uint8_t readKey() override;
    void portOut(std::uint16_t port, std::uint8_t value) override;
    std::uint8_t portIn(std::uint16_t port) override;

    std::int64_t virtualTimeMs() const { return virtualTimeMs_; }
    // Script bytes not read yet.
    std::size_t keysLeft() const { return keys_.size() - nextKey_; }

    const std::vector<ConsoleEvent>& events() const { return events_; }
    // Every byte standard output delivered to the console, CR LF and all.
    const std::vector<std::uint8_t>& outputBytes() const { return output_; }
    std::span<const std::uint8_t> outputOf(const ConsoleEvent& event) const {
        return {output_.data() + event.outputOffset, event.outputLength};
    }
    std::vector<PortAccess> portTrace() const;
    std::vector<int> waits() const;
    void clearRecords();

protected:
    void awaitKey() override;
    void wait(int milliseconds) override;
    void delivered(std::span<const std::uint8_t> bytes) override;

private:
    void record(ConsoleEvent event) {
        if (recording_ == Recording::on) events_.push_back(event);
    }

    std::string keys_;
    std::size_t nextKey_ = 0;
    Recording recording_;
    std::int64_t virtualTimeMs_ = 0;
    std::vector<ConsoleEvent> events_;
    std::vector<std::uint8_t> output_;
};

}  // namespace zem
