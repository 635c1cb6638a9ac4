/*
 * Backs a directory with IndexedDB through Emscripten's file system. Mounting reads the stored
 * data in; persisting writes it out, one write at a time.
 */
#include "platform/BrowserStorage.h"

#include <emscripten.h>

namespace {

EM_JS(void, tw_storage_mount, (const char* path), {
    var dir = UTF8ToString(path);
    try { FS.mkdir(dir); } catch (e) {}
    FS.mount(IDBFS, {}, dir);
    Module.twPersist = { busy: false, again: false };
    FS.syncfs(true, function(err) {
        if (err) console.warn("stored data could not be read: " + err);
        // Called even after a failed read, so the page is not left waiting.
        if (typeof twStorageReady === "function") twStorageReady();
    });
});

// Does nothing before the mount has set up `twPersist`. Three calls during one write set the same
// flag and cause a single further write.
EM_JS(void, tw_storage_persist, (), {
    var p = Module.twPersist;
    if (!p) return;
    if (p.busy) { p.again = true; return; }
    var run = function() {
        p.busy = true;
        FS.syncfs(false, function(err) {
            if (err) console.warn("stored data could not be written: " + err);
            p.busy = false;
            if (p.again) { p.again = false; run(); }
        });
    };
    run();
});

}  // namespace

namespace tw {

void BrowserStorage::Mount(const std::string& dir) { tw_storage_mount(dir.c_str()); }
void BrowserStorage::Persist() { tw_storage_persist(); }

}  // namespace tw
