#pragma once

// Detached work: short jobs that must not block the main thread (saving a
// record, starting a sound effect) and that nobody waits for one by one.
//
// Desktop (DetachedMode::Threads, the default): every runDetached() runs at
// once on a thread of its own, never queued behind another task. Threads that
// have finished a task wait up to 2 s for the next one, so a burst of tasks
// (three record saves, a run of sound effects) does not pay for a thread
// start each time. If no thread can be started (a resource limit), the task
// runs on the caller before runDetached() returns, with one log line.
//
// A platform without threads (the browser build) switches to
// DetachedMode::EndOfFrame: tasks are queued and the frame loop runs them, in
// order, on the main thread through runPendingDetached() at the end of each
// frame.
//
// Every task is accounted for: at an orderly shutdown the program calls
// waitForDetached() with a bound of a few seconds, which waits for the tasks
// under way (and, in end-of-frame mode, runs the queued ones) and ends the
// waiting threads. Threads are joined, never left running unseen.
//
// All functions are thread-safe. A task that throws is caught; the exception's
// message goes to the log and the other tasks are not affected.

#include <chrono>
#include <cstddef>
#include <functional>

namespace engine {

enum class DetachedMode {
    Threads,     // one thread per task, started at once
    EndOfFrame,  // queued; run by runPendingDetached() on the main thread
};

// Chooses how later tasks run; tasks already started or queued are not moved.
void setDetachedMode(DetachedMode mode);
DetachedMode detachedMode();

// Runs `task` away from the caller (see the modes above) and returns at once.
// The task owns everything it captures; the caller must not expect it to have
// started when this returns.
void runDetached(std::function<void()> task);

// End-of-frame mode: runs every queued task on the calling thread (the main
// thread, at the end of a frame), including tasks queued while running.
// Threads mode: does nothing. Cheap when idle.
void runPendingDetached();

// Waits until no task is under way or queued, at most `timeout`. Queued tasks
// of the end-of-frame mode are run first. Then ends and joins the threads
// that wait for work, so that none is left (call it before fork()). Returns
// true when everything has finished; otherwise logs how many tasks are still
// running and returns false (they keep running and are joined by a later
// call).
bool waitForDetached(std::chrono::milliseconds timeout);

// Tasks started or queued and not yet finished.
std::size_t detachedInFlight();

}  // namespace engine
