#pragma once
// The one line a served session leaves for the sysop: when it started and ended, the file it
// left (none before its first entry) and its bytes, how it ended, who connected and the account
// it ran as. Nothing the applicant typed is in it, nor anything the applicant's client chose
// (TERM, the window): the peer is what the server says, SSH_CONNECTION from an SSH server, or
// REMOTEHOST as a telnet server's launch line sets it (telnetd -E "env REMOTEHOST=%h ...").
// It goes to syslog, or to standard error once the terminal is put back.

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <string>

#include "program/command_line.h"

namespace zem {

struct SessionRecord {
    std::time_t started = 0;
    std::time_t ended = 0;
    std::string fileName{};  // empty: no file was left
    std::uint64_t bytes = 0;
    std::string howItEnded{};
    std::string peer{};  // empty: not known
    uid_t user = 0;
};

// The peer's address from the server's variables, either of which may be unset: the first
// word of SSH_CONNECTION, else REMOTEHOST; only the characters an address or a host name is
// made of are kept, each other one shown as '?'.
std::string peerFrom(const char* sshConnection, const char* remoteHost);
// The same, from the process's environment.
std::string peerOfTheSession();

// The line through syslog(3) (as zemapp, facility user, level info), or on standard error.
void writeSessionRecord(const SessionRecord& record, RecordDestination destination);

}  // namespace zem
