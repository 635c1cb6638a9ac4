#pragma once
#include <string>

namespace tw {

// The browser's persistent storage for the data directory (IndexedDB behind a
// folder of the in-memory file system). On a desktop every call does nothing:
// files are already on disk.
struct BrowserStorage {
    // Mounts `dir` and loads what a previous visit stored; when done, the page's
    // `twStorageReady()` is called.
    static void Mount(const std::string& dir);
    // Writes the folder back to IndexedDB soon (calls made while a write runs
    // are folded into one more write after it).
    static void Persist();
};

}  // namespace tw
