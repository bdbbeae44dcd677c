#pragma once

namespace engine {

// Mesa's software OpenGL (llvmpipe, where no GPU is reachable) draws with one
// thread per core the process may run on. With exactly as many threads as
// cores, the scheduler now and then leaves two of them sharing a core for a
// whole frame while another core idles, and that frame takes up to twice as
// long; on two cores one frame in ten did. One thread more than the cores
// keeps every core busy. Sets LP_NUM_THREADS to that, unless it is set
// already; any other driver ignores it. Call on the main thread before the
// first OpenGL window is made and before other threads start (it changes the
// environment).
void sizeSoftwareGlThreads();

}  // namespace engine
