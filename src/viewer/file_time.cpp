#include "viewer/file_time.h"

#include <cstdio>

namespace zem {
namespace {

constexpr std::size_t OffsetLength = 5;  // "+hhmm", as %z writes it

bool endsInOffset(const std::string& text) {
    if (text.size() < OffsetLength) return false;
    const std::size_t sign = text.size() - OffsetLength;
    if (text[sign] != '+' && text[sign] != '-') return false;
    for (std::size_t i = sign + 1; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    return true;
}

}  // namespace

std::string isoLocalTime(std::time_t seconds) {
    // localtime_r need not look at TZ by itself. tzset rereads the zone only when TZ has changed.
    ::tzset();
    std::tm local{};
    if (::localtime_r(&seconds, &local) == nullptr) return {};
    char text[64];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
    std::string written(text, length);
    // %z is "+hhmm"; ISO 8601's extended form, which the rest of the stamp is in, wants "+hh:mm".
    if (endsInOffset(written)) written.insert(written.size() - 2, 1, ':');
    return written;
}

std::string isoLocalTime(const ModifiedTime& modified) { return modified ? isoLocalTime(*modified) : std::string(); }

}  // namespace zem
