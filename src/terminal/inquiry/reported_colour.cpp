/*
 * Tells whether a text is a colour in one of two forms: the prefix picks the form, and the checker
 * for it must accept all that follows. Text with neither prefix is refused.
 */
#include "terminal/inquiry/reported_colour.h"

#include <algorithm>
#include <cctype>

namespace zem {
namespace {

constexpr std::string_view ChannelsPrefix = "rgb:";
constexpr std::string_view HashPrefix = "#";
constexpr std::size_t ChannelCount = 3;
constexpr std::size_t MaxChannelDigits = 4;

bool isHexDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// "r/g/b", each one to four digits.
bool isChannels(std::string_view text) {
    for (std::size_t channel = 0; channel < ChannelCount; ++channel) {
        const std::size_t slash = text.find('/');
        const bool last = channel + 1 == ChannelCount;
        // A slash must follow the first two channels and not the third: "ff/ff" fails at the
        // second channel, "f/f/f/f" at the third.
        if (last != (slash == std::string_view::npos)) return false;
        const std::string_view digits = text.substr(0, slash);
        if (digits.empty() || digits.size() > MaxChannelDigits || !isHexDigits(digits)) return false;
        if (!last) text.remove_prefix(slash + 1);
    }
    return true;
}

// Three channels of one to four digits each, run together.
bool isRunTogether(std::string_view digits) {
    // Empty text needs its own test: its size divides by three and all_of holds for an empty
    // range, so a bare "#" would pass.
    return !digits.empty() && digits.size() % ChannelCount == 0 && digits.size() <= ChannelCount * MaxChannelDigits &&
           isHexDigits(digits);
}

}  // namespace

bool isReportedColour(std::string_view text) {
    if (text.starts_with(ChannelsPrefix)) return isChannels(text.substr(ChannelsPrefix.size()));
    if (text.starts_with(HashPrefix)) return isRunTogether(text.substr(HashPrefix.size()));
    return false;
}

}  // namespace zem
