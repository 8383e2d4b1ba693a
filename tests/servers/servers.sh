# The real servers and the account of the server tier, and the helpers its sessions share;
# sourced by tests/servers/run-tier and bench/servers/measure-sessions with $root and $build set.
# A sourcing script may set before it:
#   measuring          "yes": a third SSH port ($measured_client) whose command runs the program
#                      as the documented one does, then adds its processor time to $tmp/times/
#   server_cpus        the processors the servers (and so every session's program) run on
#   client_cpus        the processors the applicants' clients run on
# Sets: $ssh_client, $client_options (ssh's and sftp's, without a terminal asked for), $limits_client (small limits: $idle_limit s idle, $size_limit bytes),
# $measured_client, telnet_client PORT with $telnet_port, $cp437_port and $telnet_limits_port (the
# small limits), $ssh_records (the limits port's record lines), session, await_sessions,
# field, collect, same_files, our_programs, no_program_left; stops every server on exit.
on_server_cpus=${server_cpus:+taskset -c $server_cpus}
on_client_cpus=${client_cpus:+taskset -c $client_cpus}
session_tool=$build/tests/servers/server_session
listener_tool=$build/tests/servers/loopback_listener
for tool in "$build/zemapp" "$build/zemview" "$session_tool" "$listener_tool"; do
    [ -x "$tool" ] || { echo "servers: $tool is not built (make all)" >&2; exit 2; }
done
for command in /usr/sbin/sshd ssh ssh-keygen /usr/sbin/telnetd telnet; do
    command -v "$command" >/dev/null || { echo "servers: $command is missing (tools/install-server-dependencies)" >&2; exit 2; }
done
applications=$root/tests/data/applications
hosting=$root/docs/hosting.md

# The limits the idle and flood cases set: small, so that each ends in seconds.
idle_limit=3
size_limit=8192
# No session of ours takes this long; a client still running then has hung.
session_seconds=90

tmp=$(mktemp -d /tmp/zem-servers.XXXXXX)
# The account runs the program from here, so it must reach it.
chmod 711 "$tmp"
mkdir "$tmp/bin" "$tmp/spool" "$tmp/results"
# A copy of its own: the processes the tier started are those running this very file.
cp "$build/zemapp" "$tmp/bin/zemapp"
chmod 755 "$tmp/bin" "$tmp/bin/zemapp"
program=$tmp/bin/zemapp
spool=$tmp/spool

server_pids=""
stop_servers() {
    for pid in $server_pids; do kill "$pid" 2>/dev/null; done
    for pid in $server_pids; do wait "$pid" 2>/dev/null; done
    server_pids=""
    for pid in $(our_programs); do kill -9 "$pid" 2>/dev/null; done
}
finish() {
    stop_servers
    if [ -n "${KEEP_TIER_FILES:-}" ]; then echo "the tier's files: $tmp"; else rm -rf "$tmp"; fi
}
trap finish EXIT
trap 'exit 2' HUP INT TERM

# The zemapp processes of this tier: only ours run the copy in $tmp.
our_programs() {
    for exe in /proc/[0-9]*/exe; do
        [ "$(readlink "$exe" 2>/dev/null)" = "$program" ] && { pid=${exe#/proc/}; echo "${pid%/exe}"; }
    done
}

# The account: an unprivileged one of the tier's own when run as root, else the current user.
if [ "$(id -u)" -eq 0 ]; then
    account=zemtier
    # As docs/hosting.md makes it, its home this run's directory: an existing one it cannot write,
    # so that the server has nothing to say before the program starts.
    if ! id "$account" >/dev/null 2>&1; then
        useradd --system --user-group --home-dir "$tmp" --no-create-home --shell /bin/sh "$account" || exit 2
    fi
    usermod -p '*' --home "$tmp" --shell /bin/sh "$account" || exit 2
    chown "$account:$(id -gn)" "$spool"
else
    account=$(id -un)
fi
chmod 2750 "$spool"
# Where the listeners, running as the account, say which port they took, and where measured
# sessions leave their times.
mkdir "$tmp/ports" "$tmp/times" "$tmp/records"
[ "$(id -u)" -ne 0 ] || chown "$account" "$tmp/ports" "$tmp/times" "$tmp/records"

# A block of docs/hosting.md, with the tier's paths, account and limits put in.
hosting_block() {
    awk -v name="$1" '
        $0 == "<!-- the tier runs this: " name " -->" { found = 1; next }
        found && /^```/ { if (inside) exit; inside = 1; next }
        inside { print }' "$hosting" |
        sed -e "s#/usr/local/bin/zemapp#$program#g" -e "s#/var/spool/zemapp#$spool#g" \
            -e "s#^\\(Match User \\|User=\\|Group=\\)apply\$#\\1$account#"
}
limit_options="--idle-limit $idle_limit --size-limit $size_limit"
# The ports of small limits give their record on standard error, which the checks can read: over
# SSH the forced command runs through the account's shell, which sends it to a file; over telnet it
# is the applicant's terminal, and the record shows on the screen after the program's last word.
record_options="--record stderr"
ssh_records=$tmp/records/ssh

# --- SSH -------------------------------------------------------------------------------------
ssh-keygen -q -t ed25519 -N '' -f "$tmp/host_key" || exit 2
ssh-keygen -q -t ed25519 -N '' -f "$tmp/client_key" || exit 2
cp "$tmp/client_key.pub" "$tmp/authorized_keys"
chmod 644 "$tmp/authorized_keys"
free_port() {
    # The kernel's choice on 127.0.0.1, given back at once; sshd takes it a moment later.
    "$listener_tool" --free-port
}
ssh_port=$(free_port) || exit 2
# A second port whose sessions have small limits, for the idle and flood cases alone.
limits_port=$(free_port) || exit 2
[ "$limits_port" != "$ssh_port" ] || limits_port=$(free_port) || exit 2
# And one whose command is a measuring one's, where the benchmark gives it.
measured_port=$(free_port) || exit 2
while [ "$measured_port" = "$ssh_port" ] || [ "$measured_port" = "$limits_port" ]; do measured_port=$(free_port) || exit 2; done
{
    cat <<EOF
Port $ssh_port
Port $limits_port
Port $measured_port
ListenAddress 127.0.0.1
HostKey $tmp/host_key
PidFile $tmp/sshd.pid
AuthorizedKeysFile $tmp/authorized_keys
AllowUsers $account
AuthenticationMethods publickey
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
LogLevel ERROR
# As Debian's own configuration has it: the forced command answers sftp too.
Subsystem sftp /usr/lib/openssh/sftp-server
EOF
    # The first value found for a keyword is the one taken, so the limits port's command goes
    # before the documented block, and everything else there applies to it as well.
    forced=$(hosting_block sshd | grep 'ForceCommand')
    [ -n "$forced" ] || { echo "servers: no ForceCommand in the sshd block of $hosting" >&2; exit 2; }
    hosting_block sshd | sed '/^Match /,$d'
    echo "Match User $account LocalPort $limits_port"
    echo "$forced $limit_options $record_options 2>>$ssh_records"
    if [ "${measuring:-}" = yes ]; then
        # The shell's "times": its children's user and system time, the program's whole run.
        printf '#!/bin/sh\n%s\nstatus=$?\ntimes >"%s/times/$$"\nexit $status\n' \
            "${forced#*ForceCommand }" "$tmp" >"$tmp/bin/measured-session"
        chmod 755 "$tmp/bin/measured-session"
        echo "Match User $account LocalPort $measured_port"
        echo "    ForceCommand $tmp/bin/measured-session"
    fi
    hosting_block sshd | sed -n '/^Match /,$p'
} >"$tmp/sshd_config"
# As root the server separates privileges through a directory of the system's own.
[ "$(id -u)" -ne 0 ] || mkdir -p -m 755 /run/sshd
/usr/sbin/sshd -t -f "$tmp/sshd_config" || { echo "servers: sshd refuses the configuration" >&2; exit 2; }
$on_server_cpus /usr/sbin/sshd -D -e -f "$tmp/sshd_config" </dev/null >"$tmp/sshd.log" 2>&1 &
server_pids="$server_pids $!"
echo "[127.0.0.1]:$ssh_port,[127.0.0.1]:$limits_port,[127.0.0.1]:$measured_port $(cut -d' ' -f1,2 "$tmp/host_key.pub")" >"$tmp/known_hosts"
client_options="-F none -i $tmp/client_key -o IdentitiesOnly=yes -o UserKnownHostsFile=$tmp/known_hosts"
client_options="$client_options -o StrictHostKeyChecking=yes -o BatchMode=yes -o LogLevel=ERROR"
ssh_options="-tt $client_options"
ssh_client="ssh $ssh_options -p $ssh_port $account@127.0.0.1"
limits_client="ssh $ssh_options -p $limits_port $account@127.0.0.1"
measured_client="ssh $ssh_options -p $measured_port $account@127.0.0.1"

# --- telnet ----------------------------------------------------------------------------------
# The service's ExecStart, as the listener runs it for each connection, as the service's User.
# start_telnet BLOCK [NAME OPTIONS]: the listener's port in $port; with OPTIONS added to the
# program's own, under a port file of NAME.
start_telnet() {
    block=$(hosting_block "$1")
    line=$(echo "$block" | sed -n 's/^ExecStart=-//p')
    [ -n "$line" ] || { echo "servers: no ExecStart in the $1 block of $hosting" >&2; exit 2; }
    server=${line%% *}
    login=$(echo "$line" | sed 's/^[^"]*"\(.*\)"$/\1/')
    [ -z "${3:-}" ] || login="$login $3"
    flags=$(echo "$line" | sed 's/^[^ ]* \(.*\) -E ".*$/\1/')
    port_file=$tmp/ports/${2:-$1}
    # shellcheck disable=SC2086
    (cd / && exec_as_account $on_server_cpus "$listener_tool" "$port_file" "$server" $flags -E "$login") </dev/null >>"$tmp/telnet.log" 2>&1 &
    server_pids="$server_pids $!"
    for _ in $(seq 50); do [ -s "$port_file" ] && break; sleep 0.1; done
    port=$(cat "$port_file" 2>/dev/null)
}
exec_as_account() { if [ "$(id -u)" -eq 0 ]; then exec setpriv --reuid="$account" --regid="$account" --init-groups "$@"; else exec "$@"; fi; }
start_telnet telnet
telnet_port=$port
start_telnet telnet-cp437
cp437_port=$port
start_telnet telnet telnet-limits "$limit_options $record_options"
telnet_limits_port=$port
telnet_client() { echo "telnet -8 127.0.0.1 $1"; }

# sshd must be listening before the first applicant.
for _ in $(seq 50); do [ -s "$tmp/sshd.pid" ] && break; sleep 0.1; done
[ -s "$tmp/sshd.pid" ] || { echo "servers: sshd did not start:" >&2; cat "$tmp/sshd.log" >&2; exit 2; }
[ -n "$telnet_port" ] && [ -n "$cp437_port" ] && [ -n "$telnet_limits_port" ] || { echo "servers: the telnet listeners did not start" >&2; exit 2; }

# --- sessions and their files ----------------------------------------------------------------
# session NAME CLIENT [server_session options]: runs one applicant in the background.
session_pids=""
session() {
    session_name=$1
    session_client=$2
    shift 2
    # shellcheck disable=SC2086
    $on_client_cpus "$session_tool" --limit "$session_seconds" --screen "$tmp/results/$session_name.screen" "$@" -- $session_client \
        >"$tmp/results/$session_name.out" 2>"$tmp/results/$session_name.err" &
    session_pids="$session_pids $!"
}
await_sessions() {
    for pid in $session_pids; do wait "$pid"; done
    session_pids=""
}
field() { sed -n "s/.* $2=\\([^ ]*\\).*/\\1/p; s/^$2=\\([^ ]*\\).*/\\1/p" "$tmp/results/$1.out" | head -n 1; }

# The files the sessions left, one a line, and the spool emptied for the next case.
spool_files() { find "$spool" -type f | sort; }
collect() {
    mkdir -p "$tmp/results/$1"
    spool_files >"$tmp/results/$1.files"
    i=0
    while read -r f; do
        i=$((i + 1))
        mv "$f" "$tmp/results/$1/$i"
    done <"$tmp/results/$1.files"
    find "$spool" -mindepth 1 -type d -delete
    ls "$tmp/results/$1" | wc -l
}
# Whether the files of a case are exactly the expected ones, each once: none lost or mixed.
same_files() {
    (cd "$tmp/results/$1" && sha256sum -- * 2>/dev/null | cut -d' ' -f1 | sort) >"$tmp/results/$1.got"
    for expected in $2; do sha256sum <"$expected" | cut -d' ' -f1; done | sort >"$tmp/results/$1.want"
    cmp -s "$tmp/results/$1.got" "$tmp/results/$1.want"
}
no_program_left() {
    for _ in $(seq 100); do [ -z "$(our_programs)" ] && return 0; sleep 0.1; done
    return 1
}
expected_tagged() { "$session_tool" --expect "$1" --tag "$2" >"$3"; }

