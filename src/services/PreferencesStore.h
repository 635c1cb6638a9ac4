#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "services/CredentialStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tw {

// A row read back from a damaged store file, to be written into a fresh one.
struct SalvagedRow {
    std::string key, kind;
    int type = 0;  // the engine's storage class of the value
    int64_t integer = 0;
    double real = 0;
    std::string bytes;  // text or blob
};

// The persistent key-value store the game keeps between runs: each key holds a
// 32-bit integer or a text, in `prefs.sqlite3` in the data directory. Every
// write is on disk when it returns. The credential keys (see IsCredentialKey)
// are passed to the protected CredentialStore instead and never reach the
// database or the log.
//
// Nothing here throws or stops the game: a damaged file (unreadable pages, an
// empty file, a layout of another version, a directory in its place) has
// every row that can still be read saved into a fresh store and is then moved
// aside; an unwritable directory falls back to memory; a value of the wrong
// kind reads as the caller's default. Each of these writes one log line. The
// file is readable by the player alone.
// Reads are answered from memory once a key has been read or written; another
// connection's write to the file (a second window, a tool) empties that memory
// before the next read, so every read still sees the file as it is.
// Main thread only.
class PreferencesStore {
public:
    enum class Kind { Int, Text, Invalid };
    // One stored pair, for a debug dump. `Invalid` is a row whose stored value
    // does not fit its kind; `text` then holds what is there.
    struct Entry {
        std::string key;
        Kind kind = Kind::Int;
        int32_t intValue = 0;
        std::string text;
    };
    enum class Storage { Closed, File, Memory };

    static constexpr const char* kFileName = "prefs.sqlite3";

    PreferencesStore();
    ~PreferencesStore();
    PreferencesStore(const PreferencesStore&) = delete;
    PreferencesStore& operator=(const PreferencesStore&) = delete;

    // Opens (or creates) the store in `dataDir`, and the credential store
    // beside it. Always leaves a usable store; returns true when it is backed
    // by the file, false when it fell back to memory for this run. An empty
    // `dataDir` asks for a store in memory only (tests of single pieces).
    bool Open(const std::filesystem::path& dataDir, CredentialStore::Mode credentials = CredentialStore::Mode::Auto);
    void Close();

    // Absent key, or a value that is not an integer: `def`.
    int32_t GetInt(std::string_view key, int32_t def = 0) const;
    // Absent key, or a value that is not a text: `def`.
    std::string GetString(std::string_view key, std::string_view def = "") const;
    // Writes replace the value and its kind. They return false when the value
    // could not be stored durably (already logged).
    bool SetInt(std::string_view key, int32_t value);
    bool SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    // Moves whenever what the store holds may have changed: every write through this
    // store, and every write of another connection to the file (checked as a read
    // checks it). Whoever keeps a value worked out from stored keys (a setting read
    // every frame) works it out again only when this has moved.
    uint64_t Changes() const;

    // Every stored pair, by key; credentials are not listed.
    std::vector<Entry> Entries() const;

    // Every write is already durable (synchronous writes, one statement each);
    // kept so callers can state where they rely on it. True while the last
    // write succeeded.
    bool Flush();

    Storage Where() const { return storage_; }
    const std::filesystem::path& FilePath() const { return filePath_; }
    CredentialStore& Credentials() { return credentials_; }

    // "UserToken" and "User_Passward_String".
    static bool IsCredentialKey(std::string_view key);

private:
    bool OpenFile();
    void OpenMemory(const std::string& why, bool copyFromFile);
    bool PrepareStatements();
    void MoveCredentialRowsOut();
    void FinalizeStatements();
    void ReportOnce(std::string_view key, const std::string& line) const;
    bool WriteRow(std::string_view key, bool isInt, int32_t intValue, std::string_view text);
    void TightenFileMode();
    bool RestoreSalvaged();
    std::string SalvageNote(bool restored);

    // One key's row as the database holds it (or its absence).
    struct Row {
        bool present = false;
        bool hasKind = false;  // the kind column holds something
        std::string kind;
        int type = 0;  // the engine's storage class of the value
        int64_t integer = 0;
        std::string text;
    };
    // The row of `key`, from memory when nothing changed the file since it was read;
    // false when the database could not be read (already logged).
    bool Lookup(std::string_view key, const Row*& row) const;
    // Empties the memory when another connection has written since the last read.
    void CheckOtherWriters() const;
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* dataVersion_ = nullptr;  // changes when another connection commits
    Storage storage_ = Storage::Closed;
    std::filesystem::path dataDir_;
    std::filesystem::path filePath_;
    CredentialStore credentials_;
    bool lastWriteOk_ = true;
    std::vector<SalvagedRow> salvaged_;  // read from a damaged file, not yet in the fresh store
    std::string damage_;                 // the log line of a file moved aside, finished once the fresh store is up
    mutable std::set<std::string, std::less<>> reported_;  // keys already logged for a bad value
    mutable std::unordered_map<std::string, Row, KeyHash, std::equal_to<>> rows_;  // rows read or written
    mutable int64_t seenVersion_ = -1;  // the file's data version the memory was read under
    mutable uint64_t changes_ = 0;      // see Changes()
    mutable Row unkept_;                 // a row read while that version is unknown
};

}  // namespace tw
