#include "harness/link_model.h"

#include <algorithm>
#include <limits>

namespace zem::bench {
namespace {

constexpr std::int64_t NsPerSecond = 1'000'000'000;
// A path's pieces: what arrives at once, small enough that the terminal sees its bytes in the
// order and at about the moment the wire brings them.
constexpr std::size_t PieceBytes = 256;
// A serial line read at its rate may take this much ahead, as a UART's FIFO does.
constexpr std::size_t ReadAheadBytes = 16;

}  // namespace

std::int64_t LinkModel::wireNs(std::size_t bytes) const {
    return static_cast<std::int64_t>(bytes) * 8 * NsPerSecond / plan_.bitsPerSecond;
}

std::size_t LinkModel::mayTake(std::int64_t nowNs) const {
    switch (plan_.kind) {
        case LinkPlan::Kind::unlimited:
            return std::numeric_limits<std::size_t>::max();
        case LinkPlan::Kind::ptyReadAtRate: {
            if (firstTakeNs_ < 0) return ReadAheadBytes;
            const auto allowed =
                static_cast<std::size_t>((nowNs - firstTakeNs_) * plan_.bitsPerSecond / 8 / NsPerSecond);
            return allowed + ReadAheadBytes > taken_ ? allowed + ReadAheadBytes - taken_ : 0;
        }
        case LinkPlan::Kind::bufferedPath:
            return plan_.bufferBytes > bytesOnTheWay_ ? plan_.bufferBytes - bytesOnTheWay_ : 0;
    }
    return 0;
}

std::int64_t LinkModel::nextTakeNs(std::int64_t nowNs) const {
    switch (plan_.kind) {
        case LinkPlan::Kind::unlimited:
            return nowNs;
        case LinkPlan::Kind::ptyReadAtRate:
            // The moment one more byte is allowed.
            return firstTakeNs_ +
                   static_cast<std::int64_t>(taken_ + 1 - ReadAheadBytes) * 8 * NsPerSecond / plan_.bitsPerSecond + 1;
        case LinkPlan::Kind::bufferedPath:
            // Room comes as the oldest piece leaves the buffer for the wire.
            return onTheWay_.empty() ? nowNs : std::max(nowNs, onTheWay_.front().arrivesNs - plan_.latencyNs);
    }
    return nowNs;
}

void LinkModel::take(std::int64_t nowNs, std::string_view bytes) {
    if (bytes.empty()) return;
    switch (plan_.kind) {
        case LinkPlan::Kind::unlimited:
            onTheWay_.push_back({nowNs, nowNs, std::string(bytes)});
            break;
        case LinkPlan::Kind::ptyReadAtRate:
            if (firstTakeNs_ < 0) firstTakeNs_ = nowNs;
            taken_ += bytes.size();
            onTheWay_.push_back({nowNs, nowNs, std::string(bytes)});
            break;
        case LinkPlan::Kind::bufferedPath:
            for (std::size_t at = 0; at < bytes.size(); at += PieceBytes) {
                const std::string_view piece = bytes.substr(at, PieceBytes);
                wireFreeNs_ = std::max(wireFreeNs_, nowNs) + wireNs(piece.size());
                onTheWay_.push_back({wireFreeNs_ + plan_.latencyNs, nowNs, std::string(piece)});
            }
            break;
    }
    bytesOnTheWay_ += bytes.size();
}

LinkModel::Piece LinkModel::nextArrival() {
    Piece piece = std::move(onTheWay_.front());
    onTheWay_.pop_front();
    bytesOnTheWay_ -= piece.bytes.size();
    return piece;
}

}  // namespace zem::bench
