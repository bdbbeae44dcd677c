#pragma once

// Ending the program in order from outside. After catchEndSignals(), SIGTERM,
// SIGINT and SIGHUP (the session's terminal hung up) no longer end the
// process where it stands: the handler only notes the signal, and
// Application's frame loop ends after the frame under way, as when the window
// is closed, so that the orderly end follows (saves under way finish). A
// second signal while the program ends changes nothing.
//
// Call catchEndSignals() on the main thread before the front end starts, so
// that no library installs handlers of its own for these signals first.

namespace engine {

void catchEndSignals();

// The signal that asked the program to end, or 0 when none has.
// Thread-safe and async-signal-safe.
int endSignalReceived();

// Forgets a signal received (a test that delivers one to itself).
void clearEndSignal();

}  // namespace engine
