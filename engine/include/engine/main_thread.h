#pragma once

// Work handed back to the main thread. Background jobs (the texture loader)
// post their completions here; Stage::step runs them at the start of each
// frame, before input and timers, so a completion always lands in a frame
// after the one that asked for the work and never runs on a worker.

#include <cstddef>
#include <functional>

namespace engine {

// Queues `task` for the main thread. Thread-safe; never blocks for long.
void postToMainThread(std::function<void()> task);

// Runs, in the order posted, the tasks that were queued when it was called;
// tasks posted while they run wait for the next call. Main thread only.
// Returns how many ran. Cheap when the queue is empty (no allocation).
std::size_t runMainThreadTasks();

// Drops every queued task without running it. For tests.
void discardMainThreadTasks();

}  // namespace engine
