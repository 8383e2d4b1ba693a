/*
 * Finds who is at the other end of a served session and sends the session's one line to its
 * destination. The peer comes from the environment and is reduced to address characters before it
 * enters the record. sessionRecordLine makes the text, and the destination decides its wrapping.
 */
#include "program/session_record.h"

#include <syslog.h>

#include <cstdlib>
#include <string_view>

#include "program/messages.h"
#include "program/standard_error.h"

namespace zem {
namespace {

// Addresses (IPv4, IPv6 with a zone), host names: a server's words for its peer have no other.
bool isAddressCharacter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == ':' ||
           c == '-' || c == '_' || c == '%';
}

constexpr std::size_t LongestPeer = 255;

std::string keptAddress(std::string_view text) {
    std::string kept;
    // Cut first, then replaced one for one: "a b=c" becomes "a?b?c", so a peer cannot add fields
    // to the record.
    for (const char c : text.substr(0, LongestPeer)) kept += isAddressCharacter(c) ? c : '?';
    return kept;
}

}  // namespace

std::string peerFrom(const char* sshConnection, const char* remoteHost) {
    if (sshConnection != nullptr && *sshConnection != '\0') {
        const std::string_view connection = sshConnection;
        // Without a space find gives npos, and the whole text is kept.
        return keptAddress(connection.substr(0, connection.find(' ')));
    }
    if (remoteHost != nullptr && *remoteHost != '\0') return keptAddress(remoteHost);
    return {};
}

std::string peerOfTheSession() { return peerFrom(std::getenv("SSH_CONNECTION"), std::getenv("REMOTEHOST")); }

void writeSessionRecord(const SessionRecord& record, RecordDestination destination) {
    const std::string line = sessionRecordLine(record);
    switch (destination) {
        case RecordDestination::standardError:
            writeStandardError(sessionRecordMessage(line));
            return;
        // The line is an argument to "%s", as a peer may contain '%'.
        case RecordDestination::syslog:
            ::openlog("zemapp", LOG_PID, LOG_USER);
            ::syslog(LOG_INFO, "%s", line.c_str());
            ::closelog();
            return;
    }
}

}  // namespace zem
