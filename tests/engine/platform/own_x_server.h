#pragma once

// An X server (Xvfb) of a test's own on a free display, for the program in a
// real window; ended with the object.

#include <sys/types.h>

#include <string>

namespace kelvara_test {

class OwnXServer {
public:
    // Starts Xvfb with one 800 x 1000 screen and waits until it is ready;
    // false (and nothing running) where Xvfb cannot be started.
    bool start();
    ~OwnXServer() { stop(); }
    // Ends the server, as a desktop session that goes away would.
    void stop();

    // ":N", or "" before start().
    const std::string& display() const { return _display; }
    // `command` run in the shell with DISPLAY set to this server.
    std::string onDisplay(const std::string& command) const { return "DISPLAY=" + _display + " " + command; }

private:
    pid_t _pid = 0;
    std::string _display;
};

}  // namespace kelvara_test
