/*
 * Keeps preferences as typed rows of an SQLite table, normally in a file and, when that cannot be
 * used, in an in-memory database for the run. Open settles which it is and moves a damaged file
 * aside after reading what rows it can; until it has run, reads give defaults. Reads pass through
 * Lookup, which serves rows remembered in rows_ and drops them once the file's data version shows
 * another connection's commit. Writes share one upsert statement and refresh the remembered row.
 * The accessors send the two credential keys to the credential store instead of the table.
 */
#include "services/PreferencesStore.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>

#include "services/DataFiles.h"
#include "platform/Log.h"

namespace tw {
namespace fs = std::filesystem;

namespace {

// Marks the file as ours, so a database of some other program left under our
// name is recognised as such rather than written into.
constexpr int kApplicationId = 0x5457504B;  // "TWPK"
constexpr int kSchemaVersion = 1;

// How long a statement waits for another connection's lock before failing;
// short, since it is spent inside a frame.
constexpr int kBusyWaitMs = 250;

// The kind column says how a value was stored; a getter accepts a row only when both this name and
// SQLite's own type of the value match.
constexpr std::string_view kIntKind = "int";
constexpr std::string_view kTextKind = "text";

// The value column has no declared type, so SQLite keeps a value as it was bound: the text "12"
// stays a text. One transaction covers table and ids, so a start cut short does not leave a table
// without its application id.
constexpr const char* kCreateSchema =
    "BEGIN;"
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value NOT NULL);"
    "PRAGMA application_id = 1415008331;"
    "PRAGMA user_version = 1;"
    "COMMIT;";
// The SQL text cannot use the constants, so these checks stop the build when a number is changed
// in one place only.
static_assert(kApplicationId == 1415008331);
static_assert(kSchemaVersion == 1);

// A failed open leaves a null handle only when SQLite could not allocate it, hence the fixed text.
std::string ErrorText(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

// Runs one or more statements and stops at the first that fails. SQLite allocates the message, so
// it is freed here with sqlite3_free, which accepts null.
bool Exec(sqlite3* db, const char* sql, std::string* error = nullptr) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK && error) *error = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    return rc == SQLITE_OK;
}

// Runs a one-value query; nullopt on error (with the reason).
std::optional<std::string> QueryText(sqlite3* db, const char* sql, std::string* error) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        *error = ErrorText(db);
        return std::nullopt;
    }
    std::optional<std::string> out;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const auto* text = sqlite3_column_text(stmt, 0);
        // NULL and a result without rows both become an empty text, so nullopt is left to mean
        // failure. A missing prefs table thus gives "" for its column list and fails the layout
        // test in Examine.
        out = text ? reinterpret_cast<const char*>(text) : "";
    } else if (rc == SQLITE_DONE) {
        out = "";
    } else {
        *error = ErrorText(db);
    }
    sqlite3_finalize(stmt);
    return out;
}

// Decides what opening does: Good is used as it is, Empty gets the schema, Damaged is moved aside,
// and Busy leaves the file alone and works in memory.
enum class Health { Good, Empty, Damaged, Busy };

// Reads the connection's latest error code, so it must be asked before another call on the same
// connection replaces it.
bool IsBusy(sqlite3* db) {
    const int code = sqlite3_errcode(db);
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

// Looks at an open database: is it sound, empty (fresh), or something we must
// not use (not a database, failing the integrity check, not our layout)?
Health Examine(sqlite3* db, std::string* problem) {
    auto integrity = QueryText(db, "PRAGMA integrity_check", problem);
    // Locked by another running copy of the game is not damage.
    if (!integrity) return IsBusy(db) ? Health::Busy : Health::Damaged;
    // A sound database gives the single row "ok"; otherwise the first row describes a problem, cut
    // to 200 characters for the log.
    if (*integrity != "ok") {
        *problem = "integrity check failed: " + integrity->substr(0, 200);
        return Health::Damaged;
    }
    auto tables = QueryText(db, "SELECT count(*) FROM sqlite_schema", problem);
    auto appId = QueryText(db, "PRAGMA application_id", problem);
    if (!tables || !appId) return Health::Damaged;
    // Both must be zero: a file with tables but no application id belongs to some other program
    // and is refused just below.
    if (*tables == "0" && *appId == "0") return Health::Empty;
    if (*appId != std::to_string(kApplicationId)) {
        *problem = "not a preferences database (application id " + *appId + ")";
        return Health::Damaged;
    }
    auto columns = QueryText(db, "SELECT group_concat(name, ',') FROM pragma_table_info('prefs')", problem);
    if (!columns) return Health::Damaged;
    // The order counts here as well as the names; the salvage reader is more lenient.
    if (*columns != "key,kind,value") {
        *problem = "unexpected layout (prefs columns: \"" + *columns + "\")";
        return Health::Damaged;
    }
    return Health::Good;
}

// A store file must start with the engine's 16-byte magic text. An empty file
// (a start killed before the first write, a truncating disk) holds nothing.
bool HasDatabaseHeader(const fs::path& file, std::string* problem) {
    std::error_code ec;
    if (fs::is_directory(file, ec)) {
        *problem = "a directory is in its place";
        return false;
    }
    if (fs::is_regular_file(file, ec) && fs::file_size(file, ec) == 0) {
        *problem = "the file is empty (zero length)";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    char header[16] = {};
    in.read(header, sizeof header);
    // The text has 15 characters, and the sixteenth byte compared is its terminating NUL, which
    // belongs to the magic. A file shorter than 16 bytes fails on the count.
    if (in.gcount() == sizeof header && std::memcmp(header, "SQLite format 3", 16) == 0) return true;
    *problem = "not a database";
    return false;
}

// Set on each connection to the file, before the schema or any row is written. It also covers
// credential rows deleted later by MoveCredentialRowsOut.
bool ConfigureDurable(sqlite3* db, std::string* error) {
    // Rollback journal with full syncs: a write that returned is on disk, and
    // the file stays a single file that can be moved aside whole.
    // Deleted and overwritten values are zeroed on disk, not left in free
    // pages, whatever the engine was built to do by default.
    return Exec(db, "PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL; PRAGMA secure_delete = ON;", error);
}

// The largest damaged file worth reading into memory for salvage; a
// preferences file is a few pages.
constexpr uintmax_t kMaxSalvageBytes = 64u << 20;
// How many rowids past a damaged page are tried one by one.
constexpr sqlite3_int64 kMaxRowProbes = 100000;

// Reads the rows of a damaged store from a copy in memory: the whole table
// bypassing its index, then, past a page that cannot be read, each later row
// by its rowid. The file itself is never written.
std::vector<SalvagedRow> ReadSalvageableRows(const fs::path& file) {
    std::vector<SalvagedRow> rows;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return rows;
    const uintmax_t size = fs::file_size(file, ec);
    // 512 bytes is SQLite's smallest page, so anything shorter cannot hold even the first one.
    if (ec || size < 512 || size > kMaxSalvageBytes) return rows;
    auto bytes = ReadWholeFile(file);
    if (!bytes) return rows;
    // A damaged magic text alone must not hide intact pages.
    std::memcpy(bytes->data(), "SQLite format 3", 16);

    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return rows;
    }
    // The buffer must come from SQLite's allocator because the engine frees it itself.
    auto* image = static_cast<unsigned char*>(sqlite3_malloc64(bytes->size()));
    if (!image) {
        sqlite3_close(db);
        return rows;
    }
    std::memcpy(image, bytes->data(), bytes->size());
    // With FREEONCLOSE the image belongs to the engine from this call on, even if the call fails,
    // so no path below frees it.
    if (sqlite3_deserialize(db, "main", image, sqlite3_int64(bytes->size()), sqlite3_int64(bytes->size()),
                            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY) != SQLITE_OK) {
        sqlite3_close(db);
        return rows;
    }
    std::string ignored;
    // Sorting the names makes the column order of the file irrelevant, and extra columns do no
    // harm. Only the three needed names must be there.
    const auto columns = QueryText(db, "SELECT group_concat(name, ',') FROM (SELECT name FROM pragma_table_info('prefs') "
                                       "WHERE name IN ('key', 'kind', 'value') ORDER BY name)", &ignored);
    if (!columns || *columns != "key,kind,value") {
        sqlite3_close(db);
        return rows;
    }

    // Expects rowid, key, kind and value as columns 0 to 3. Lengths come from SQLite, not from a
    // terminator, so texts with embedded NULs survive whole.
    auto take = [&rows](sqlite3_stmt* stmt) {
        // A row is worth keeping when it has a text key and kind and a value.
        if (sqlite3_column_type(stmt, 1) != SQLITE_TEXT || sqlite3_column_type(stmt, 2) != SQLITE_TEXT ||
            sqlite3_column_type(stmt, 3) == SQLITE_NULL)
            return;
        SalvagedRow r;
        r.key.assign(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)), size_t(sqlite3_column_bytes(stmt, 1)));
        r.kind.assign(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2)), size_t(sqlite3_column_bytes(stmt, 2)));
        r.type = sqlite3_column_type(stmt, 3);
        // The value keeps its stored type for RestoreSalvaged. Texts and blobs are both taken as
        // raw bytes; an empty blob comes back as null and leaves the bytes empty.
        if (r.type == SQLITE_INTEGER) r.integer = sqlite3_column_int64(stmt, 3);
        else if (r.type == SQLITE_FLOAT) r.real = sqlite3_column_double(stmt, 3);
        else if (const void* blob = sqlite3_column_blob(stmt, 3))
            r.bytes.assign(static_cast<const char*>(blob), size_t(sqlite3_column_bytes(stmt, 3)));
        rows.push_back(std::move(r));
    };

    sqlite3_int64 lastRowid = 0;
    bool complete = false;
    sqlite3_stmt* scan = nullptr;
    // NOT INDEXED makes the scan walk the table itself in rowid order, so a broken key index does
    // not matter and lastRowid marks how far it got.
    if (sqlite3_prepare_v2(db, "SELECT rowid, key, kind, value FROM prefs NOT INDEXED", -1, &scan, nullptr) == SQLITE_OK) {
        int rc;
        while ((rc = sqlite3_step(scan)) == SQLITE_ROW) {
            lastRowid = sqlite3_column_int64(scan, 0);
            take(scan);
        }
        // Any other end than SQLITE_DONE, a failed prepare included, leads to the row-by-row
        // attempt below.
        complete = rc == SQLITE_DONE;
    }
    sqlite3_finalize(scan);

    if (!complete) {
        std::string error;
        // The highest rowid sits at the far end of the table, so it can often be found even when a
        // page in the middle is unreadable.
        const auto last = QueryText(db, "SELECT max(rowid) FROM prefs", &error);
        sqlite3_int64 maxRowid = 0;
        if (last && !last->empty()) maxRowid = std::strtoll(last->c_str(), nullptr, 10);
        sqlite3_stmt* probe = nullptr;
        if (maxRowid > lastRowid &&
            sqlite3_prepare_v2(db, "SELECT rowid, key, kind, value FROM prefs NOT INDEXED WHERE rowid = ?1", -1, &probe,
                               nullptr) == SQLITE_OK) {
            // If the scan stopped after row 40 and the highest is 90, rows 41 to 90 are tried.
            // With a highest of 500000 the limit ends it at 100040.
            const sqlite3_int64 end = std::min(maxRowid, lastRowid + kMaxRowProbes);
            for (sqlite3_int64 id = lastRowid + 1; id <= end; ++id) {
                sqlite3_reset(probe);
                sqlite3_bind_int64(probe, 1, id);
                // A probe that fails is passed over and the next reset clears its error, so one
                // bad page costs only the rows on it.
                if (sqlite3_step(probe) == SQLITE_ROW) take(probe);
            }
        }
        sqlite3_finalize(probe);
    }
    sqlite3_close(db);
    return rows;
}

// Text of a problem for a single log line.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

}  // namespace

PreferencesStore::PreferencesStore() = default;

PreferencesStore::~PreferencesStore() { Close(); }

// The accessors ask this before they touch the table. The same two names are listed in
// MoveCredentialRowsOut, so a key added here must be added there.
bool PreferencesStore::IsCredentialKey(std::string_view key) {
    return key == "UserToken" || key == "User_Passward_String";
}

// Statements go first: sqlite3_close refuses a connection that still has any and would leave it
// open. May be called repeatedly, as null handles are ignored.
void PreferencesStore::Close() {
    FinalizeStatements();
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    storage_ = Storage::Closed;
}

// Also forgets everything remembered through the old connection. Data version numbers can only be
// compared within one connection, so seenVersion_ returns to -1, meaning unknown.
void PreferencesStore::FinalizeStatements() {
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    sqlite3_finalize(dataVersion_);
    select_ = upsert_ = dataVersion_ = nullptr;
    rows_.clear();
    seenVersion_ = -1;
    ++changes_;
}

// True only when preferences will reach the file. False still leaves a usable store in memory,
// unless even that could not be made.
bool PreferencesStore::Open(const fs::path& dataDir, CredentialStore::Mode credentials) {
    Close();
    reported_.clear();
    lastWriteOk_ = true;
    dataDir_ = dataDir;
    filePath_ = dataDir / kFileName;
    // Opened before the database, since MoveCredentialRowsOut below may need to put values into
    // it.
    credentials_.Open(dataDir, credentials);

    std::string why;
    if (dataDir.empty()) {
        filePath_.clear();
        OpenMemory("no data directory given", false);
    } else if (!DirectoryIsWritable(dataDir, &why)) {
        OpenMemory("data directory is not writable (" + why + ")", true);
    } else if (!OpenFile()) {
        // OpenFile has logged why; memory keeps the game going.
        OpenMemory("the preferences file cannot be used", false);
    }
    // Runs whichever store was opened, so credentials among copied or salvaged rows are caught
    // too.
    MoveCredentialRowsOut();
    // Deletions through our own connection do not change the data version, so the remembered rows
    // are dropped by hand.
    rows_.clear();
    ++changes_;
    return storage_ == Storage::File;
}

// True means the store is settled, which includes the two cases where it has already gone to
// memory; that is why Open looks at storage_ for its answer. False asks Open to fall back to
// memory.
bool PreferencesStore::OpenFile() {
    std::error_code ec;
    // A dangling link counts as not existing, so links are asked about separately and take the
    // damaged path.
    if (fs::exists(filePath_, ec) || fs::is_symlink(filePath_, ec)) {
        std::string problem;
        // Starts as Damaged so that a bad header or a failed open needs no assignment of its own.
        Health health = Health::Damaged;
        sqlite3* probe = nullptr;
        if (!HasDatabaseHeader(filePath_, &problem)) {
            // Decided without letting the engine open it, so it never discards
            // a journal that belongs to the damaged file.
        } else if (sqlite3_open_v2(filePath_.c_str(), &probe, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_busy_timeout(probe, kBusyWaitMs);
            // SQLite quietly opens a write-protected file for reading only, even when asked for
            // both, so success of the open does not prove that it can be written.
            if (sqlite3_db_readonly(probe, "main") == 1) {
                sqlite3_close(probe);
                OpenMemory("the preferences file is read-only", true);
                return true;
            }
            health = Examine(probe, &problem);
            if (health == Health::Busy) {
                sqlite3_close(probe);
                OpenMemory("the preferences file is in use by another program (" + problem + ")", true);
                return true;
            }
        } else {
            problem = ErrorText(probe);
        }
        // The probe must let go of the file before it is moved. It is still null when the header
        // was refused, which close accepts.
        sqlite3_close(probe);
        if (health == Health::Damaged) {
            problem = OneLine(problem);
            // Rows are read while the file is still at its path; after the move this path is free
            // for the fresh store.
            salvaged_ = ReadSalvageableRows(filePath_);
            std::string moveError;
            // The side files go along because SQLite would take a journal left under this name for
            // the new database's own and play it back into it.
            auto moved = MoveAside(filePath_, {"-journal", "-wal", "-shm"}, &moveError);
            if (!moved) {
                Log::Write("preferences: " + filePath_.string() + " is damaged (" + problem +
                           ") and cannot be moved aside (" + moveError + ")" + SalvageNote(false));
                return false;
            }
            // Held back, not logged, so that one line can also tell how the salvage ended. The
            // failure paths below log it without that ending.
            damage_ = "preferences: " + filePath_.string() + " is damaged (" + problem + "); moved to " +
                      moved->string();
        }
    }

    std::string error;
    // Opens the sound file again or creates a new one. The error text is filled only by the last
    // step, so an earlier failure is described by the connection.
    if (sqlite3_open_v2(filePath_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
        sqlite3_busy_timeout(db_, kBusyWaitMs) != SQLITE_OK || !ConfigureDurable(db_, &error)) {
        if (!damage_.empty()) Log::Write(damage_);
        damage_.clear();
        Log::Write("preferences: cannot open " + filePath_.string() + ": " + OneLine(error.empty() ? ErrorText(db_) : error));
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    // Comes before the schema is written, so a new file gets its permissions while it is still
    // zero bytes long.
    TightenFileMode();
    std::string problem;
    const Health health = Examine(db_, &problem);
    // An empty database gets its table first, because the statements prepared last refer to it.
    // Good goes straight to preparing them.
    if ((health == Health::Empty && !Exec(db_, kCreateSchema, &error)) || health == Health::Damaged ||
        health == Health::Busy || !PrepareStatements()) {
        if (!damage_.empty()) Log::Write(damage_);
        damage_.clear();
        Log::Write("preferences: cannot set up " + filePath_.string() + ": " +
                   OneLine(!error.empty() ? error : !problem.empty() ? problem : ErrorText(db_)));
        // Must follow the log line, which still reads the error from the open connection. Salvaged
        // rows are kept for OpenMemory.
        Close();
        return false;
    }
    storage_ = Storage::File;
    if (!damage_.empty()) {
        // The restore runs first, as the argument, and SalvageNote then counts and clears the
        // rows.
        Log::Write(damage_ + SalvageNote(RestoreSalvaged()));
        damage_.clear();
    }
    return true;
}

// The store's file is the player's alone, like the credentials; a file made
// by an older build or another umask is tightened (once, with a line).
void PreferencesStore::TightenFileMode() {
    struct stat st {};
    // The mask picks the group and other bits: 0644 leaves 044 and is tightened, 0600 leaves 0 and
    // returns at once.
    if (::stat(filePath_.c_str(), &st) != 0 || (st.st_mode & 077) == 0) return;
    // A zero-length file was just created and exposed nothing, so its change is not logged.
    const bool fresh = st.st_size == 0;
    if (::chmod(filePath_.c_str(), 0600) == 0 && !fresh)
        Log::Write("preferences: " + filePath_.string() + " was readable by others; permissions set to 0600");
}

// Writes the rows read from a damaged file into the fresh store, in one
// transaction. True when they are all in.
bool PreferencesStore::RestoreSalvaged() {
    if (salvaged_.empty()) return true;
    sqlite3_stmt* ins = nullptr;
    // REPLACE lets the later row win when a damaged table yields the same key twice; a plain
    // insert would fail and undo the whole restore.
    bool ok = Exec(db_, "BEGIN") &&
              sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)", -1, &ins,
                                 nullptr) == SQLITE_OK;
    for (size_t i = 0; ok && i < salvaged_.size(); ++i) {
        const SalvagedRow& r = salvaged_[i];
        sqlite3_reset(ins);
        // SQLITE_STATIC avoids a copy: salvaged_ stays unchanged until the statement is finalized.
        sqlite3_bind_text(ins, 1, r.key.data(), int(r.key.size()), SQLITE_STATIC);
        sqlite3_bind_text(ins, 2, r.kind.data(), int(r.kind.size()), SQLITE_STATIC);
        if (r.type == SQLITE_INTEGER) sqlite3_bind_int64(ins, 3, r.integer);
        else if (r.type == SQLITE_FLOAT) sqlite3_bind_double(ins, 3, r.real);
        else if (r.type == SQLITE_TEXT) sqlite3_bind_text(ins, 3, r.bytes.data(), int(r.bytes.size()), SQLITE_STATIC);
        else sqlite3_bind_blob(ins, 3, r.bytes.data(), int(r.bytes.size()), SQLITE_STATIC);
        ok = sqlite3_step(ins) == SQLITE_DONE;
    }
    sqlite3_finalize(ins);
    ok = ok && Exec(db_, "COMMIT");
    // After a failed BEGIN there is nothing to roll back, and the error of that is ignored.
    if (!ok) Exec(db_, "ROLLBACK");
    return ok;
}

// Words the outcome for the log and empties salvaged_, so it must come after the rows were used.
// With no rows the flag does not matter; one row restored gives "; saved 1 value from it into a
// fresh store".
std::string PreferencesStore::SalvageNote(bool restored) {
    const size_t n = salvaged_.size();
    salvaged_.clear();
    if (n == 0) return "; nothing in it could be read, starting with a fresh store";
    const std::string values = std::to_string(n) + (n == 1 ? " value" : " values");
    if (!restored) return "; " + values + " could be read but not saved";
    return "; saved " + values + " from it into a fresh store";
}

// Sets up the store for a run that will not write to the file. The callers ask for a copy when the
// file may be sound but cannot be written or is in use, and not when it was damaged or no
// directory was given.
void PreferencesStore::OpenMemory(const std::string& why, bool copyFromFile) {
    Close();
    if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        Log::Write("preferences: " + why + ", and no in-memory store could be made either");
        sqlite3_close(db_);
        db_ = nullptr;
        return;
    }
    // Carry over what is stored, so a read-only install still shows the wallet.
    bool copied = false;
    std::error_code ec;
    if (copyFromFile && fs::exists(filePath_, ec)) {
        sqlite3* source = nullptr;
        std::string problem;
        // Opened for reading only and examined again; a source that is not Good is left out and
        // the store starts with an empty table.
        if (sqlite3_open_v2(filePath_.c_str(), &source, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
            sqlite3_busy_timeout(source, kBusyWaitMs) == SQLITE_OK && Examine(source, &problem) == Health::Good) {
            if (sqlite3_backup* backup = sqlite3_backup_init(db_, "main", source, "main")) {
                // -1 copies all pages in a single step, schema and application id included, so the
                // schema is created below only without a copy.
                sqlite3_backup_step(backup, -1);
                copied = sqlite3_backup_finish(backup) == SQLITE_OK;
            }
        }
        sqlite3_close(source);
    }
    std::string error;
    if (!copied) Exec(db_, kCreateSchema, &error);
    // Rows are still waiting here when the damaged file was moved aside but its fresh replacement
    // could not be set up.
    const bool hadSalvage = !salvaged_.empty();
    if (hadSalvage) RestoreSalvaged();
    salvaged_.clear();
    PrepareStatements();
    storage_ = Storage::Memory;
    Log::Write("preferences: " + why + "; keeping preferences in memory for this run" +
               (copied ? " (stored values loaded)" : hadSalvage ? " (the values read from the damaged file loaded)" : ""));
}

// Releases earlier statements first, so it can be called again on an open store. If one fails, the
// later ones stay null, and the accessors test for null before using theirs.
bool PreferencesStore::PrepareStatements() {
    FinalizeStatements();
    return sqlite3_prepare_v3(db_, "SELECT kind, value FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT,
                              &select_, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v3(db_,
                              "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
                              "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                              -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v3(db_, "PRAGMA data_version", -1, SQLITE_PREPARE_PERSISTENT, &dataVersion_, nullptr) ==
               SQLITE_OK;
}

// SQLite's data_version changes when another connection commits, not on our own writes. If 3 was
// seen and 3 is read, the remembered rows stay; if 4 is read, they are dropped and changes_ moves
// on.
void PreferencesStore::CheckOtherWriters() const {
    // A store in memory is this connection's alone.
    if (storage_ != Storage::File) return;
    int64_t version = -1;
    if (dataVersion_) {
        sqlite3_reset(dataVersion_);
        if (sqlite3_step(dataVersion_) == SQLITE_ROW) version = sqlite3_column_int64(dataVersion_, 0);
        // Ends the read now, so that no lock on the file is held between calls.
        sqlite3_reset(dataVersion_);
    }
    // Unknown (the file is locked, say): read from the file until it is known again.
    if (version < 0 || version != seenVersion_) {
        rows_.clear();
        ++changes_;
    }
    seenVersion_ = version;
}

// Looks for foreign commits first, so a caller comparing this number with an earlier one notices
// those as well as our own writes.
uint64_t PreferencesStore::Changes() const {
    CheckOtherWriters();
    return changes_;
}

// False means the read failed; a missing key is a success whose row is not present, and is
// remembered too. The row pointer is good only until the next lookup or write, which may replace
// or drop what it points to.
bool PreferencesStore::Lookup(std::string_view key, const Row*& row) const {
    CheckOtherWriters();
    if (auto it = rows_.find(key); it != rows_.end()) {
        row = &it->second;
        return true;
    }
    sqlite3_reset(select_);
    // Copied because the binding outlasts this call: a reset does not clear it, while the caller's
    // key may be gone.
    sqlite3_bind_text(select_, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    Row r;
    const int rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW) {
        r.present = true;
        const auto* kind = reinterpret_cast<const char*>(sqlite3_column_text(select_, 0));
        r.hasKind = kind != nullptr;
        if (kind) r.kind = kind;
        r.type = sqlite3_column_type(select_, 1);
        // Other types leave only their type behind, which is enough for the getters to refuse the
        // row.
        if (r.type == SQLITE_INTEGER) {
            r.integer = sqlite3_column_int64(select_, 1);
        } else if (r.type == SQLITE_TEXT) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select_, 1));
            r.text.assign(text ? text : "", size_t(sqlite3_column_bytes(select_, 1)));
        }
    } else if (rc != SQLITE_DONE) {
        ReportOnce(key, "preferences: cannot read \"" + std::string(key) + "\": " + ErrorText(db_));
        sqlite3_reset(select_);
        return false;
    }
    sqlite3_reset(select_);
    // Kept only while the version it was read under is known.
    if (storage_ != Storage::File || seenVersion_ >= 0) {
        auto [it, added] = rows_.insert_or_assign(std::string(key), std::move(r));
        row = &it->second;
        return true;
    }
    // With the version unknown, the row goes into a single slot that the next such lookup
    // overwrites.
    unkept_ = std::move(r);
    row = &unkept_;
    return true;
}

// Credentials never belong in the database. Should a row of one be found (an
// older build, a hand edit), hand it to the credential store and drop the row,
// but only once the credential store has it.
void PreferencesStore::MoveCredentialRowsOut() {
    if (!db_) return;
    for (const char* key : {"UserToken", "User_Passward_String"}) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT value FROM prefs WHERE key = ?1", -1, &stmt, nullptr) != SQLITE_OK) return;
        sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
        std::optional<std::string> value;
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            value.emplace(text ? std::string(text, size_t(sqlite3_column_bytes(stmt, 0))) : "");
        }
        sqlite3_finalize(stmt);
        if (!value) continue;

        // Tried in order: a value already in the credential store wins over the row, an empty row
        // has nothing to lose, and only otherwise is the value handed over.
        const bool kept = !credentials_.Get(key).empty() || value->empty() || credentials_.Set(key, *value);
        if (!kept) {
            Log::Write(std::string("preferences: credential \"") + key +
                       "\" found in the preferences file could not be moved to the credential store; left in place");
            continue;
        }
        sqlite3_stmt* del = nullptr;
        if (sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &del, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(del, 1, key, -1, SQLITE_STATIC);
            sqlite3_step(del);
        }
        sqlite3_finalize(del);
        Log::Write(std::string("preferences: credential \"") + key +
                   "\" was in the preferences file; moved to the credential store");
    }
}

// One line per key, whatever the problem, until WriteRow stores a new value or Open starts afresh.
void PreferencesStore::ReportOnce(std::string_view key, const std::string& line) const {
    // A bad value is read every frame by some callers; one line says enough.
    if (reported_.insert(std::string(key)).second) Log::Write(line);
}

// Returns a value only for kind "int" with an integer that fits 32 bits; 2147483648 is one too
// large and gives the default. Texts are not converted, so a stored "12" gives the default as
// well. The row itself is left unchanged.
int32_t PreferencesStore::GetInt(std::string_view key, int32_t def) const {
    if (IsCredentialKey(key)) {
        ReportOnce(key, "preferences: \"" + std::string(key) + "\" holds a text, read as an integer; using " +
                            std::to_string(def));
        return def;
    }
    if (!select_) return def;
    const Row* row = nullptr;
    if (!Lookup(key, row) || !row->present) return def;
    const char* kind = row->hasKind ? row->kind.c_str() : nullptr;
    const bool isIntKind = kind && kIntKind == kind;
    const bool isInteger = row->type == SQLITE_INTEGER;
    const int64_t value = row->integer;
    if (isIntKind && isInteger && value >= INT32_MIN && value <= INT32_MAX) return int32_t(value);
    const std::string what = !isIntKind ? "holds a " + std::string(kind ? kind : "value of no kind")
                                        : "holds a value that is not a 32-bit integer";
    ReportOnce(key, "preferences: \"" + std::string(key) + "\" " + what + ", read as an integer; using " +
                        std::to_string(def) + " and keeping the stored value");
    return def;
}

// An empty credential counts as missing and gives the default, whereas an ordinary key that holds
// an empty text returns that empty text.
std::string PreferencesStore::GetString(std::string_view key, std::string_view def) const {
    if (IsCredentialKey(key)) {
        std::string value = credentials_.Get(key);
        return value.empty() ? std::string(def) : value;
    }
    if (!select_) return std::string(def);
    const Row* row = nullptr;
    if (!Lookup(key, row) || !row->present) return std::string(def);
    const char* kind = row->hasKind ? row->kind.c_str() : nullptr;
    if (kind && kTextKind == kind && row->type == SQLITE_TEXT) return row->text;
    ReportOnce(key, "preferences: \"" + std::string(key) + "\" holds " +
                        (kind && kIntKind == kind ? "an integer" : "a value that is not a text") +
                        ", read as a text; using the default and keeping the stored value");
    return std::string(def);
}

// True only when the value reached the file. In memory a successful write returns false but still
// sets lastWriteOk_, so Flush is content with it.
bool PreferencesStore::WriteRow(std::string_view key, bool isInt, int32_t intValue, std::string_view text) {
    if (!upsert_) {
        Log::Write("preferences: store is not open; \"" + std::string(key) + "\" not stored");
        return lastWriteOk_ = false;
    }
    sqlite3_reset(upsert_);
    // Key and text are copied for the statement; the kind points at a constant and need not be.
    sqlite3_bind_text(upsert_, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    const std::string_view kind = isInt ? kIntKind : kTextKind;
    sqlite3_bind_text(upsert_, 2, kind.data(), int(kind.size()), SQLITE_STATIC);
    if (isInt) sqlite3_bind_int(upsert_, 3, intValue);
    else sqlite3_bind_text(upsert_, 3, text.data(), int(text.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    // Lets go of the copied key and value, which a reset alone would keep until the next write.
    sqlite3_clear_bindings(upsert_);
    if (rc != SQLITE_DONE) {
        rows_.erase(std::string(key));  // read again from the file
        Log::Write("preferences: cannot store \"" + std::string(key) + "\": " + ErrorText(db_));
        return lastWriteOk_ = false;
    }
    // What the file holds now. Another connection's write just before ours would
    // have emptied the memory at the next read anyway; our own does not count.
    Row written;
    written.present = true;
    written.hasKind = true;
    written.kind = std::string(kind);
    written.type = isInt ? SQLITE_INTEGER : SQLITE_TEXT;
    written.integer = intValue;
    if (!isInt) written.text = std::string(text);
    rows_.insert_or_assign(std::string(key), std::move(written));
    reported_.erase(std::string(key));  // a fresh value deserves a fresh report if it goes bad
    lastWriteOk_ = true;
    if (storage_ == Storage::File) NoteDataWritten();
    return storage_ == Storage::File;
}

// The change count moves before the outcome is known, so a failed write is counted too. A
// credential is stored as decimal text, 42 as "42", and is read back with GetString.
bool PreferencesStore::SetInt(std::string_view key, int32_t value) {
    ++changes_;
    if (IsCredentialKey(key)) return credentials_.Set(key, std::to_string(value));
    return WriteRow(key, true, value, {});
}

bool PreferencesStore::SetString(std::string_view key, std::string_view value) {
    ++changes_;
    if (IsCredentialKey(key)) return credentials_.Set(key, value);
    return WriteRow(key, false, 0, value);
}

// A row of any kind counts, even one both getters would refuse, and so does an empty text. A
// credential counts only when it is not empty.
bool PreferencesStore::HasKey(std::string_view key) const {
    if (IsCredentialKey(key)) return !credentials_.Get(key).empty();
    if (!select_) return false;
    const Row* row = nullptr;
    return Lookup(key, row) && row->present;
}

// Reads the table directly, past the remembered rows, in key order and without credentials. A read
// error ends the list early with the entries found so far.
std::vector<PreferencesStore::Entry> PreferencesStore::Entries() const {
    std::vector<Entry> out;
    if (!db_) return out;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs ORDER BY key", -1, &stmt, nullptr) != SQLITE_OK)
        return out;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        Entry e;
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        e.key.assign(key ? key : "", size_t(sqlite3_column_bytes(stmt, 0)));
        if (IsCredentialKey(e.key)) continue;
        const auto* kind = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        // The type must be asked for before the value is fetched as number and text, since those
        // conversions may change what SQLite reports.
        const int type = sqlite3_column_type(stmt, 2);
        const sqlite3_int64 number = sqlite3_column_int64(stmt, 2);
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
        e.text.assign(text ? text : "", size_t(sqlite3_column_bytes(stmt, 2)));
        // The same tests as in GetInt and GetString, so an entry marked Invalid is one both would
        // answer with the default. Its text is filled in all the same.
        if (kind && kIntKind == kind && type == SQLITE_INTEGER && number >= INT32_MIN && number <= INT32_MAX) {
            e.kind = Kind::Int;
            e.intValue = int32_t(number);
        } else if (kind && kTextKind == kind && type == SQLITE_TEXT) {
            e.kind = Kind::Text;
        } else {
            e.kind = Kind::Invalid;
        }
        out.push_back(std::move(e));
    }
    sqlite3_finalize(stmt);
    return out;
}

// Writes nothing: each write is its own transaction and is finished when WriteRow returns. It
// reports whether the latest one succeeded; credential writes do not affect it.
bool PreferencesStore::Flush() { return db_ && lastWriteOk_; }

}  // namespace tw
