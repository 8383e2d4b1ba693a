#pragma once
// The link between the program and the terminal that shows its output, as the harness plays it:
// unlimited (the pseudo-terminal read as fast as it fills), the pseudo-terminal read at a fixed
// rate (a serial line: the program's writes back up once the terminal's buffers are full), or a
// network path behind the pseudo-terminal (a remote shell: the bytes are taken at once into a
// buffer of its own, which goes out at the link's rate and arrives a latency later, and what the
// terminal sends back arrives a latency later too). Time is an argument: plain values in, plain
// values out.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace zem::bench {

struct LinkPlan {
    enum class Kind : std::uint8_t { unlimited, ptyReadAtRate, bufferedPath };
    Kind kind = Kind::unlimited;
    std::int64_t bitsPerSecond = 0;
    std::size_t bufferBytes = 0;  // bufferedPath: what the path holds before the far side reads
    std::int64_t latencyNs = 0;   // bufferedPath: one way, each way
};

class LinkModel {
public:
    explicit LinkModel(const LinkPlan& plan) : plan_(plan) {}

    // How many bytes the harness may take from the pseudo-terminal at `nowNs`.
    std::size_t mayTake(std::int64_t nowNs) const;
    // When it may next take some, once it may take none now.
    std::int64_t nextTakeNs(std::int64_t nowNs) const;
    // Bytes taken from the pseudo-terminal at `nowNs`: the program wrote them by then.
    void take(std::int64_t nowNs, std::string_view bytes);

    // What reaches the terminal's screen by `nowNs`, in the order written; each piece with the
    // moment it arrives and the moment it was taken from the pseudo-terminal.
    struct Piece {
        std::int64_t arrivesNs = 0;
        std::int64_t takenNs = 0;
        std::string bytes;
    };
    bool arrivalDue(std::int64_t nowNs) const { return !onTheWay_.empty() && onTheWay_.front().arrivesNs <= nowNs; }
    Piece nextArrival();
    // None on the way: -1.
    std::int64_t nextArrivalNs() const { return onTheWay_.empty() ? -1 : onTheWay_.front().arrivesNs; }
    bool empty() const { return onTheWay_.empty(); }

    // What the terminal sends back at `nowNs` reaches the program then.
    std::int64_t backAtNs(std::int64_t nowNs) const {
        return plan_.kind == LinkPlan::Kind::bufferedPath ? nowNs + plan_.latencyNs : nowNs;
    }

private:
    // The time `bytes` take on the wire at the link's rate.
    std::int64_t wireNs(std::size_t bytes) const;

    LinkPlan plan_;
    std::deque<Piece> onTheWay_;
    std::size_t bytesOnTheWay_ = 0;
    // ptyReadAtRate: the bytes the rate has allowed since the first take, and when that was.
    std::int64_t firstTakeNs_ = -1;
    std::size_t taken_ = 0;
    // bufferedPath: when the last byte in the buffer has gone out onto the wire.
    std::int64_t wireFreeNs_ = 0;
};

}  // namespace zem::bench
