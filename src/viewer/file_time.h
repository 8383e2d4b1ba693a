#pragma once
// When a file was last written, as the reviewer and the group's tools are told it: ISO 8601 in
// the local time zone, with the zone's offset, to the second ("2026-12-31T04:05:06+00:00").
// Standard input has no such time.

#include <ctime>
#include <optional>
#include <string>

namespace zem {

using ModifiedTime = std::optional<std::time_t>;

// The time in the zone TZ names (or the system's), its offset written with a colon.
std::string isoLocalTime(std::time_t seconds);

// The same, or "" for no time.
std::string isoLocalTime(const ModifiedTime& modified);

}  // namespace zem
