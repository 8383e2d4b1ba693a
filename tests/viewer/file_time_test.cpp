// A file's time as the views write it: the local zone's wall clock and its offset, with the
// colon ISO 8601 puts in it, whatever the zone.

#include "viewer/file_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "support/case_names.h"

namespace zem {
namespace {

struct TimeCase {
    std::string_view what;
    const char* zone;  // TZ, in the POSIX form, which needs no zone files
    std::time_t seconds;
    std::string_view shown;
};

void PrintTo(const TimeCase& c, std::ostream* os) { *os << c.what; }

const TimeCase TimeCases[] = {
    {"UTC", "UTC0", 1772357400, "2026-03-01T09:30:00+00:00"},
    {"west of Greenwich", "EST5", 1772357400, "2026-03-01T04:30:00-05:00"},
    {"half an hour off", "<+0530>-5:30", 1772357400, "2026-03-01T15:00:00+05:30"},
    {"behind by a half hour", "<-0330>3:30", 1772357400, "2026-03-01T06:00:00-03:30"},
    {"into the next year", "<+0530>-5:30", 1798759800, "2027-01-01T05:00:00+05:30"},
    {"summer time", "CET-1CEST,M3.5.0,M10.5.0/3", 1782907200, "2026-07-01T14:00:00+02:00"},
    {"winter time", "CET-1CEST,M3.5.0,M10.5.0/3", 1798759800, "2027-01-01T00:30:00+01:00"},
};

class FileTime : public ::testing::TestWithParam<TimeCase> {
protected:
    void SetUp() override {
        if (const char* zone = std::getenv("TZ")) saved_ = zone;
    }
    void TearDown() override {
        if (saved_) {
            ::setenv("TZ", saved_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

private:
    std::optional<std::string> saved_;
};

TEST_P(FileTime, IsTheLocalTimeWithTheZonesOffset) {
    const TimeCase& c = GetParam();
    ASSERT_EQ(::setenv("TZ", c.zone, 1), 0);
    EXPECT_EQ(isoLocalTime(c.seconds), c.shown);
    EXPECT_EQ(isoLocalTime(ModifiedTime{c.seconds}), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Zones, FileTime, ::testing::ValuesIn(TimeCases), test_support::NamedAfter<&TimeCase::what>{});

TEST(FileTimeOfStandardInput, IsNothing) { EXPECT_EQ(isoLocalTime(ModifiedTime{}), ""); }

}  // namespace
}  // namespace zem
