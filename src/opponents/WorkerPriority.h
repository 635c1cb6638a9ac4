#pragma once

namespace tw::opponents {

// Puts the calling thread below every ordinary thread: it runs on what the cores
// have to spare, so a window's frame thread and the display server wake on time
// however many workers are busy. Where that policy is missing, the lowest
// ordinary priority instead. Call it in a worker once it runs, never in the thread
// that starts workers: making a thread maps its stack under the process's memory
// lock, and a thread on spare time may wait long for a core while holding it,
// stalling every other thread.
void RunOnSpareTime();

}  // namespace tw::opponents
