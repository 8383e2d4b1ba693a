// What inetd does for one service, on the loopback address only: accepts on 127.0.0.1 at a port
// the kernel chooses, and runs the given server for each connection with the connected socket as
// its standard input, output and error. The port is written to a file once it listens, so that the
// tier never guesses one. SIGTERM ends the listener and every server it started.
//   loopback_listener PORT_FILE SERVER [ARGUMENT...]
//   loopback_listener --free-port       (a port free on 127.0.0.1 now, for a server that binds its own)
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int) { stopRequested = 1; }

int listenOnLoopback(std::string& port) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) return -1;
    const int on = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    // A burst of a hundred applicants must not find the queue full.
    constexpr int Backlog = 256;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, Backlog) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(listener);
        return -1;
    }
    port = std::to_string(ntohs(address.sin_port));
    return listener;
}

void reap(std::set<pid_t>& servers) {
    for (pid_t pid; (pid = ::waitpid(-1, nullptr, WNOHANG)) > 0;) servers.erase(pid);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--free-port") {
        std::string port;
        const int probe = listenOnLoopback(port);
        if (probe < 0) return 1;
        ::close(probe);
        std::printf("%s\n", port.c_str());
        return 0;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: loopback_listener PORT_FILE SERVER [ARGUMENT...] | --free-port\n");
        return 2;
    }
    struct sigaction action {};
    action.sa_handler = requestStop;  // no SA_RESTART: accept returns to look at the flag
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);

    std::string port;
    const int listener = listenOnLoopback(port);
    if (listener < 0) {
        std::perror("loopback_listener: cannot listen on 127.0.0.1");
        return 1;
    }
    {
        const std::string written = std::string(argv[1]) + ".new";
        std::ofstream(written) << port << '\n';
        if (::rename(written.c_str(), argv[1]) != 0) {
            std::perror("loopback_listener: cannot write the port file");
            return 1;
        }
    }

    std::set<pid_t> servers;
    while (stopRequested == 0) {
        reap(servers);
        const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            std::perror("loopback_listener: accept");
            break;
        }
        const pid_t pid = ::fork();
        if (pid == 0) {
            for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(connection, fd);
            ::execv(argv[2], argv + 2);
            _exit(127);
        }
        if (pid > 0) servers.insert(pid);
        ::close(connection);
    }
    ::close(listener);
    reap(servers);
    for (const pid_t pid : servers) ::kill(pid, SIGTERM);
    while (::waitpid(-1, nullptr, 0) > 0) {
    }
    return 0;
}
