// Stored values of every kind: the input describes the rows of a preferences
// file (any key, any kind text, a value of any storage class, and now and
// then a layout of another build), which is written with SQLite and opened by
// the store. Whatever is there, the store opens, every reader answers, what
// it lists as an integer reads back as that integer, the wallet reads within
// its range, and a write afterwards is read back.
#include <sqlite3.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "platform/Log.h"
#include "services/DataStorage.h"
#include "services/PreferencesStore.h"
#include "services/Services.h"

namespace {

// Reads the input front to back; past the end everything reads as zero.
struct Reader {
    const uint8_t* p;
    size_t left;
    uint8_t Byte() {
        if (!left) return 0;
        --left;
        return *p++;
    }
    std::string Bytes(size_t n) {
        n = std::min(n, left);
        std::string s(reinterpret_cast<const char*>(p), n);
        p += n, left -= n;
        return s;
    }
    int64_t Int64() {
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v = v << 8 | Byte();
        return int64_t(v);
    }
};

void Exec(sqlite3* db, const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

void WriteFile(const std::string& path, Reader& in) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) std::abort();
    const uint8_t layout = in.Byte();
    // Mostly our own layout; sometimes an extra column, another id or version.
    Exec(db, layout % 8 == 1 ? "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value NOT NULL, added)"
             : layout % 8 == 2 ? "CREATE TABLE prefs (key, kind, value)"
                               : "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value NOT NULL)");
    Exec(db, layout % 8 == 3 ? "PRAGMA application_id = 7" : "PRAGMA application_id = 1415008331");
    Exec(db, layout % 8 == 4 ? "PRAGMA user_version = 9" : "PRAGMA user_version = 1");
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)", -1, &ins, nullptr);
    Exec(db, "BEGIN");
    for (int row = 0; row < 64 && in.left; ++row) {
        const std::string key = in.Bytes(in.Byte() % 24);
        const uint8_t k = in.Byte();
        const std::string kind = k % 4 == 0 ? "int" : k % 4 == 1 ? "text" : k % 4 == 2 ? "" : in.Bytes(k % 8);
        sqlite3_reset(ins);
        sqlite3_bind_text(ins, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 2, kind.data(), int(kind.size()), SQLITE_TRANSIENT);
        switch (in.Byte() % 5) {
            case 0: sqlite3_bind_int64(ins, 3, in.Int64()); break;
            case 1: {
                const int64_t bits = in.Int64();
                double d;
                std::memcpy(&d, &bits, sizeof d);
                sqlite3_bind_double(ins, 3, d);
                break;
            }
            case 2: {
                const std::string t = in.Bytes(in.Byte());
                sqlite3_bind_text(ins, 3, t.data(), int(t.size()), SQLITE_TRANSIENT);
                break;
            }
            case 3: {
                const std::string b = in.Bytes(in.Byte());
                sqlite3_bind_blob(ins, 3, b.data(), int(b.size()), SQLITE_TRANSIENT);
                break;
            }
            default: sqlite3_bind_null(ins, 3); break;
        }
        sqlite3_step(ins);
    }
    Exec(db, "COMMIT");
    sqlite3_finalize(ins);
    sqlite3_close(db);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tw::fuzz::CaptureLog();
    tw::fuzz::ClearScratch();
    Reader in{data, size};
    WriteFile((tw::fuzz::ScratchDir() / tw::PreferencesStore::kFileName).string(), in);

    tw::PreferencesStore store;
    store.Open(tw::fuzz::ScratchDir(), tw::CredentialStore::Mode::FileOnly);
    tw::Services::prefs = &store;
    for (const auto& e : store.Entries()) {
        const int32_t n = store.GetInt(e.key, 12345);
        const std::string t = store.GetString(e.key, "default");
        if (!store.HasKey(e.key)) tw::fuzz::Finding("a listed key is not there");
        if (e.kind == tw::PreferencesStore::Kind::Int && n != e.intValue) tw::fuzz::Finding("a listed integer reads back otherwise");
        if (e.kind == tw::PreferencesStore::Kind::Text && t != e.text) tw::fuzz::Finding("a listed text reads back otherwise");
    }
    const int32_t coins = DataStorage::GetCoins();
    if (coins < 0) tw::fuzz::Finding("the wallet reads below zero");
    DataStorage::SetCoin(coins);
    if (store.GetInt("coins", -1) != coins) tw::fuzz::Finding("a wallet write is not read back");
    tw::Services::prefs = nullptr;
    store.Close();
    for (const auto& line : tw::Log::Drain())
        if (tw::fuzz::SpansLines(line)) tw::fuzz::Finding("a log line spans more than one line");
    return 0;
}
