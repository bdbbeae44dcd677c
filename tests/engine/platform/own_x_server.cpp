/*
 * Runs Xvfb as a child process and learns its display number over a pipe. start() blocks until the
 * server writes that number, so a true result means display() can be used; stop() ends and reaps
 * the child, and does nothing when none is running.
 */
#include "own_x_server.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kelvara_test {

bool OwnXServer::start() {
    int fds[2];
    if (::pipe(fds) != 0) {
        return false;
    }
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // Descriptor 3 in the child is the one that the -displayfd argument names.
    posix_spawn_file_actions_adddup2(&files, fds[1], 3);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {"Xvfb", "-displayfd",  "3",         "-noreset", "-screen",
                          "0",    "800x1000x24", "-nolisten", "tcp",      nullptr};
    const int failed = posix_spawnp(&_pid, "Xvfb", &files, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&files);
    ::close(fds[1]);
    if (failed) {
        ::close(fds[0]);
        _pid = 0;
        return false;
    }
    // The server names its display on the pipe once it is ready.
    std::string number;
    char c = 0;
    // Ends at the newline, or at end of file if the server dies first.
    while (::read(fds[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    ::close(fds[0]);
    if (number.empty()) {
        stop();
        return false;
    }
    _display = ":" + number;
    return true;
}

void OwnXServer::stop() {
    if (_pid > 0) {
        ::kill(_pid, SIGTERM);
        ::waitpid(_pid, nullptr, 0);
        _pid = 0;
    }
}

}  // namespace kelvara_test
