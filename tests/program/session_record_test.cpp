// The sysop's line for a served session: its fields in their order and form, and the peer as
// the server gave it, with nothing in it that could act on a terminal or split the line.

#include "program/session_record.h"

#include <gtest/gtest.h>

#include <string>

#include "program/messages.h"
#include "support/case_names.h"

namespace zem {
namespace {

// 2026-12-31 05:47:00 and 05:52:13 UTC.
constexpr std::time_t Started = 1798696020;
constexpr std::time_t Ended = 1798696333;

TEST(SessionRecordLine, GivesEveryFieldInItsPlace) {
    EXPECT_EQ(sessionRecordLine({.started = Started,
                                 .ended = Ended,
                                 .fileName = "20261231T054700Z-4242-0badf00d.app",
                                 .bytes = 1834,
                                 .howItEnded = "complete",
                                 .peer = "192.0.2.7",
                                 .user = 1001}),
              "session start=20261231T054700Z end=20261231T055213Z file=20261231T054700Z-4242-0badf00d.app "
              "bytes=1834 ended=complete peer=192.0.2.7 uid=1001");
    EXPECT_EQ(sessionRecordLine({.started = Started, .ended = Started, .howItEnded = "SIGHUP", .user = 0}),
              "session start=20261231T054700Z end=20261231T054700Z file=- bytes=0 ended=SIGHUP peer=- uid=0");
    EXPECT_EQ(sessionRecordMessage("session x"), "zemapp: session x\n");
}

const std::string LongName(300, 'a');

struct PeerCase {
    const char* what;
    const char* sshConnection;
    const char* remoteHost;
    std::string peer;
};

class PeerOfASession : public ::testing::TestWithParam<PeerCase> {};

TEST_P(PeerOfASession, IsWhatTheServerSaysAndNothingThatActsOnATerminal) {
    const PeerCase& c = GetParam();
    EXPECT_EQ(peerFrom(c.sshConnection, c.remoteHost), c.peer);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PeerOfASession,
    ::testing::Values(PeerCase{"an SSH client", "192.0.2.7 51234 192.0.2.1 22", nullptr, "192.0.2.7"},
                      PeerCase{"an SSH client over IPv6", "2001:db8::7 51234 2001:db8::1 22", nullptr, "2001:db8::7"},
                      PeerCase{"SSH before the telnet host", "192.0.2.7 1 192.0.2.1 22", "bbs.example", "192.0.2.7"},
                      PeerCase{"a telnet host", nullptr, "bbs.example", "bbs.example"},
                      PeerCase{"an empty SSH_CONNECTION", "", "bbs.example", "bbs.example"},
                      PeerCase{"neither", nullptr, nullptr, ""},
                      // A name a reverse lookup gave may hold anything: no control, space or
                      // '=' that could forge a field survives.
                      PeerCase{"a hostile name", nullptr, "evil\x1B[2J host ended=complete\n",
                               "evil??2J?host?ended?complete?"},
                      PeerCase{"a name too long", nullptr, LongName.c_str(), std::string(255, 'a')}),
    test_support::NamedAfter<&PeerCase::what>{});

}  // namespace
}  // namespace zem
