#pragma once

namespace tw::opponents {

// Puts the calling thread below every ordinary thread: it runs on what the cores
// have to spare, so a window's frame thread and the display server wake on time
// however many workers are busy. Where that policy is missing, the lowest
// ordinary priority instead.
void RunOnSpareTime();

// The workers the calling thread starts from now on lower themselves once running
// (RunOnSpareTime), while the thread that starts them keeps its priority: making a
// thread maps its stack under the process's memory lock, and a thread on spare
// time may wait long for a core while holding it, stalling every other thread.
void StartWorkersOnSpareTime(bool on);
bool WorkersOnSpareTime();

}  // namespace tw::opponents
