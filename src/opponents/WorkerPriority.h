#pragma once

namespace tw::opponents {

// Puts the calling thread (and the threads it starts afterwards, which inherit
// it) below every ordinary thread: it runs on what the cores have to spare, so a
// window's frame thread and the display server wake on time however many workers
// are busy. Where that policy is missing, the lowest ordinary priority instead.
void RunOnSpareTime();

}  // namespace tw::opponents
