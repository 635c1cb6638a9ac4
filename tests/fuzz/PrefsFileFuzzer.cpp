// A damaged preferences file: the input is the whole of prefs.sqlite3. The
// store always opens (from the file, a salvaged fresh file or memory), keeps
// working for reads and writes, and writes one-line log messages.
#include <cstdint>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "platform/Log.h"
#include "services/PreferencesStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tw::fuzz::CaptureLog();
    tw::fuzz::ClearScratch();
    {
        std::ofstream out(tw::fuzz::ScratchDir() / tw::PreferencesStore::kFileName, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    tw::PreferencesStore store;
    store.Open(tw::fuzz::ScratchDir(), tw::CredentialStore::Mode::FileOnly);
    if (store.Where() == tw::PreferencesStore::Storage::Closed) tw::fuzz::Finding("the store did not open");
    for (const auto& e : store.Entries()) (void)store.GetString(e.key), (void)store.GetInt(e.key);
    const bool stored = store.SetInt("coins", 4321);
    if (store.GetInt("coins") != 4321) tw::fuzz::Finding("a write is not read back");
    if (!stored && store.Where() == tw::PreferencesStore::Storage::File) tw::fuzz::Finding("a write to the file store failed");
    store.Close();
    for (const auto& line : tw::Log::Drain())
        if (tw::fuzz::SpansLines(line)) tw::fuzz::Finding("a log line spans more than one line");
    return 0;
}
