/*
 * Checks the preferences store through its public calls and then from outside, by reading its
 * SQLite file, the credential file and the captured log lines. A typical test opens a store in a
 * temporary directory, writes, closes it, and opens a second one to see what lasted. RawDb plays
 * the other program: it plants odd rows, holds a lock, or writes while a store is open. Where log
 * lines are counted, the LogCapture is created before the Open under test, so that messages from
 * opening are counted too.
 */
#include <sqlite3.h>

#include <functional>
#include <climits>
#include <optional>

#include "services/PreferencesStore.h"
#include "ServiceTestSupport.h"

namespace tw::test {
namespace {

// Passed to each Open here; with it the credential tests find the secrets in
// CredentialStore::kFileName inside the test's own directory.
constexpr auto kFileOnly = CredentialStore::Mode::FileOnly;

// Runs SQL against the store's file directly, the way a second program (or a
// damaged disk) would see it.
struct RawDb {
    // sqlite3_open creates a missing file, which the two functions that build foreign databases
    // rely on. The connection stays open for the life of the object, and closing it rolls back an
    // unfinished transaction.
    explicit RawDb(const fs::path& file) { sqlite3_open(file.c_str(), &db); }
    ~RawDb() { sqlite3_close(db); }
    // Takes several statements separated by semicolons and drops any rows they return. The
    // assertion leaves only this method; the calling test goes on with a recorded failure.
    void Exec(const std::string& sql) { ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql; }
    // Collects the first column of each row as text: SQLite converts numbers, so a stored 1250
    // reads as "1250", and NULL becomes an empty string.
    std::vector<std::string> Column(const std::string& sql) {
        std::vector<std::string> out;
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            // The pointer is valid only until the next step or finalize, so the text is copied
            // into the vector right away.
            const auto* t = sqlite3_column_text(stmt, 0);
            out.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
        }
        sqlite3_finalize(stmt);
        return out;
    }
    sqlite3* db = nullptr;
};

// A set number means an integer preference and text is then ignored; without a number the value is
// text, possibly empty.
struct Value {
    std::string key;
    std::optional<int32_t> number;
    std::string text;
};

TEST(PreferencesStore, ValuesSurviveReopenWithTheirKinds) {
    TempDir dir;
    // Covers both ends of the 32-bit range, zero and the empty string, which must not be mistaken
    // for absent, and quotes with SQL in them. The lengths 7 and 3 are given because a plain
    // literal would end at the embedded NUL.
    const std::vector<Value> values = {
        {"LOADERCOUNT", 1, ""},
        {"coins", INT32_MAX, ""},
        {"debt", INT32_MIN, ""},
        {"zero", 0, ""},
        {"PLAYER1_NAME", std::nullopt, "Player1"},
        {"User_Name_String", std::nullopt, "Zoë 🎲 \"quoted\" 'and' ; DROP TABLE prefs"},
        {"empty", std::nullopt, ""},
        {std::string("nul\0key", 7), std::nullopt, std::string("a\0b", 3)},
    };
    {
        // The inner scope destroys this store before the file is opened again, so the values below
        // cannot come from its memory.
        PreferencesStore prefs;
        ASSERT_TRUE(prefs.Open(dir.path(), kFileOnly));
        for (const auto& v : values) {
            if (v.number) EXPECT_TRUE(prefs.SetInt(v.key, *v.number));
            else EXPECT_TRUE(prefs.SetString(v.key, v.text));
        }
    }
    PreferencesStore reopened;
    ASSERT_TRUE(reopened.Open(dir.path(), kFileOnly));
    EXPECT_EQ(reopened.Where(), PreferencesStore::Storage::File);
    for (const auto& v : values) {
        SCOPED_TRACE(v.key);
        EXPECT_TRUE(reopened.HasKey(v.key));
        // The defaults 7 and "default" are not among the stored values, so a lost row cannot pass
        // as a correct read.
        if (v.number) EXPECT_EQ(reopened.GetInt(v.key, 7), *v.number);
        else EXPECT_EQ(reopened.GetString(v.key, "default"), v.text);
    }
    const auto entries = reopened.Entries();
    // Equal counts, together with the lookup of each key below, rule out extra rows.
    ASSERT_EQ(entries.size(), values.size());
    for (const auto& e : entries) {
        auto it = std::find_if(values.begin(), values.end(), [&](const Value& v) { return v.key == e.key; });
        ASSERT_NE(it, values.end()) << e.key;
        EXPECT_EQ(e.kind, it->number ? PreferencesStore::Kind::Int : PreferencesStore::Kind::Text) << e.key;
        if (it->number) EXPECT_EQ(e.intValue, *it->number);
        else EXPECT_EQ(e.text, it->text);
    }
}

TEST(PreferencesStore, EveryWriteIsInTheFileWhenItReturns) {
    TempDir dir;
    PreferencesStore prefs;
    ASSERT_TRUE(prefs.Open(dir.path(), kFileOnly));
    ASSERT_TRUE(prefs.SetInt("coins", 1250));
    // Eighteen digits do not fit a 32-bit integer, so this value is kept as text and must come
    // back digit for digit.
    ASSERT_TRUE(prefs.SetString("DAILY_REWARD_TIME_MAINGAME", "638000000000000000"));
    // Read by a second connection while the store is still open: nothing is
    // waiting in a cache or an open transaction.
    RawDb raw(dir / PreferencesStore::kFileName);
    EXPECT_EQ(raw.Column("SELECT value FROM prefs WHERE key = 'coins'"), std::vector<std::string>{"1250"});
    EXPECT_EQ(raw.Column("SELECT value FROM prefs WHERE key = 'DAILY_REWARD_TIME_MAINGAME'"),
              std::vector<std::string>{"638000000000000000"});
    // With the writes already in the file, Flush still has to report success.
    EXPECT_TRUE(prefs.Flush());
}

TEST(PreferencesStore, AbsentKeysReadAsTheCallersDefault) {
    TempDir dir;
    PreferencesStore prefs;
    ASSERT_TRUE(prefs.Open(dir.path(), kFileOnly));
    EXPECT_FALSE(prefs.HasKey("coins"));
    EXPECT_EQ(prefs.GetInt("coins"), 0);
    EXPECT_EQ(prefs.GetInt("coins", 1000), 1000);
    EXPECT_EQ(prefs.GetString("User_Name_String"), "");
    EXPECT_EQ(prefs.GetString("User_Name_String", "Guest"), "Guest");
    // UserToken is a credential key and is kept apart from the database, so absence is checked for
    // that path too.
    EXPECT_EQ(prefs.GetString("UserToken"), "");
    EXPECT_FALSE(prefs.HasKey("UserToken"));
    // Asking for a default must not create a row.
    EXPECT_TRUE(prefs.Entries().empty());
}

// A key holds one value of one kind, and the latest write decides both.
TEST(PreferencesStore, AWriteReplacesTheKindOfAKey) {
    TempDir dir;
    PreferencesStore prefs;
    ASSERT_TRUE(prefs.Open(dir.path(), kFileOnly));
    prefs.SetString("BOARD_SELECTED", "seven");
    prefs.SetInt("BOARD_SELECTED", 7);
    EXPECT_EQ(prefs.GetInt("BOARD_SELECTED"), 7);
    // Text that looks like a number stays text: an integer here would make GetString give its
    // default instead of "5".
    prefs.SetString("BOARD_SELECTED", "5");
    EXPECT_EQ(prefs.GetString("BOARD_SELECTED"), "5");
}

// Values that cannot be read as a 32-bit integer: the reader gets its default,
// one log line says so (however often it reads), and the value stays stored.
TEST(PreferencesStore, AValueThatIsNotAnIntegerReadsAsTheDefaultAndIsKept) {
    struct Case {
        const char* name;
        const char* insertValue;  // SQL literal stored under the key
        const char* kind;
    };
    // Each row fails for a different reason: the kind is text, the content is not a number,
    // 5000000000 is above 2147483647, 2.5 has a fraction, and 12 would fit but its kind is
    // unknown.
    const Case cases[] = {
        {"text written by SetString", "'lots'", "text"},
        {"text under the integer kind", "'abc'", "int"},
        {"integer beyond 32 bits", "5000000000", "int"},
        {"real number", "2.5", "int"},
        {"unknown kind", "12", "blob"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        {
            // Opened and closed only to create the table that the raw insert needs.
            PreferencesStore prefs;
            ASSERT_TRUE(prefs.Open(dir.path(), kFileOnly));
        }
        {
            RawDb raw(dir / PreferencesStore::kFileName);
            // The columns are key, kind and value. The value goes in unquoted so that its literal
            // sets the SQLite type, as in VALUES ('coins', 'int', 2.5).
            raw.Exec(std::string("INSERT INTO prefs VALUES ('coins', '") + c.kind + "', " + c.insertValue + ")");
        }
        LogCapture log;
        PreferencesStore prefs;
        ASSERT_TRUE(prefs.Open(dir.path(), kFileOnly));
        // Five reads with one log line expected: a value read every frame must not flood the log.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(prefs.GetInt("coins", 1000), 1000);
        EXPECT_EQ(log.CountContaining("\"coins\""), 1u);
        EXPECT_TRUE(prefs.HasKey("coins"));
        prefs.Close();
        RawDb raw(dir / PreferencesStore::kFileName);
        // The unreadable row must still be there after the failed reads and the close.
        EXPECT_EQ(raw.Column("SELECT count(*) FROM prefs WHERE key = 'coins'"), std::vector<std::string>{"1"});
    }
}

// The mirror of the case above: a number is not converted to text for the reader, and the refused
// read leaves it readable as 42.
TEST(PreferencesStore, AnIntegerReadAsTextGivesTheDefault) {
    TempDir dir;
    LogCapture log;
    PreferencesStore prefs;
    ASSERT_TRUE(prefs.Open(dir.path(), kFileOnly));
    prefs.SetInt("User_Name_String", 42);
    EXPECT_EQ(prefs.GetString("User_Name_String", "Guest"), "Guest");
    EXPECT_EQ(log.CountContaining("\"User_Name_String\""), 1u);
    EXPECT_EQ(prefs.GetInt("User_Name_String"), 42);
}

// Builds a sound SQLite file that belongs to something else. The empty return value tells the
// caller that the file is already written.
std::string ForeignDatabase(const fs::path& file) {
    RawDb raw(file);
    raw.Exec("CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('x', 1);");
    return "";
}

// Here the application id matches but the prefs table has columns k and v in place of key, kind
// and value, so the id alone must not be enough to accept a file.
std::string OurIdWrongColumns(const fs::path& file) {
    RawDb raw(file);
    raw.Exec("PRAGMA application_id = 1415008331; CREATE TABLE prefs (k TEXT, v TEXT);");
    return "";
}

TEST(PreferencesStore, ADamagedFileIsMovedAsideAndAFreshStoreWorks) {
    struct Case {
        const char* name;
        // Writes the damaged file, directly or by returning its bytes.
        std::function<std::string(const fs::path&)> make;
        bool notADatabase;  // recognised before the engine opens it
    };
    // The first two lack the full 16-byte SQLite signature; "SQLite for" stops after ten bytes.
    // The last has the whole signature, with its closing NUL kept by the explicit length, so the
    // damage shows only once the engine reads the file.
    const Case cases[] = {
        {"garbage bytes", [](const fs::path&) { return "this is not a database, just some text\n" + std::string(4000, '\x7f'); }, true},
        {"truncated header", [](const fs::path&) { return std::string("SQLite for"); }, true},
        {"foreign database", ForeignDatabase, false},
        {"our id, wrong layout", OurIdWrongColumns, false},
        {"valid header, damaged pages", [](const fs::path&) { return std::string("SQLite format 3\0", 16) + std::string(2000, '\x55'); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir / PreferencesStore::kFileName;
        const std::string bytes = c.make(file);
        if (!bytes.empty()) WriteFile(file, bytes);
        // Written after make has closed its own connection, so that building the database cannot
        // touch or remove this journal.
        WriteFile(dir / "prefs.sqlite3-journal", "stale journal");
        // Read back from disk because two of the cases write the file themselves and return no
        // bytes.
        const std::string before = ReadFile(file);

        LogCapture log;
        PreferencesStore prefs;
        ASSERT_TRUE(prefs.Open(dir.path(), kFileOnly));
        EXPECT_EQ(log.CountContaining("damaged"), 1u);

        // Kept byte for byte; nothing stale is left next to the new file. A
        // file that is no database at all keeps its journal beside it.
        const auto moved = FilesStartingWith(dir.path(), "prefs.sqlite3.damaged-");
        // Indexes 0 and 1 are taken as the database and its journal: the journal's name is the
        // other one plus a suffix, so it sorts second.
        ASSERT_EQ(moved.size(), c.notADatabase ? 2u : 1u);
        EXPECT_EQ(ReadFile(moved[0]), before);
        if (c.notADatabase) {
            EXPECT_EQ(moved[1].string(), moved[0].string() + "-journal");
        }
        EXPECT_FALSE(fs::exists(dir / "prefs.sqlite3-journal"));

        // Nothing may leak from the damaged file into the new store, so coins reads as the default
        // before it is written.
        EXPECT_EQ(prefs.GetInt("coins", 1000), 1000);
        ASSERT_TRUE(prefs.SetInt("coins", 30));
        prefs.Close();
        PreferencesStore again;
        ASSERT_TRUE(again.Open(dir.path(), kFileOnly));
        EXPECT_EQ(again.GetInt("coins"), 30);
    }
}

TEST(PreferencesStore, ASecondDamagedFileDoesNotReplaceTheFirstOneMovedAside) {
    TempDir dir;
    const fs::path file = dir / PreferencesStore::kFileName;
    // Both rounds run within moments of each other, so a name made from the time alone could
    // repeat; the second file must still get a name of its own.
    for (const char* garbage : {"first garbage, long enough to be a file", "second garbage, also long enough"}) {
        WriteFile(file, std::string(garbage) + std::string(600, '#'));
        PreferencesStore prefs;
        // The store is destroyed at the end of each round, which frees the path for the next
        // garbage file.
        prefs.Open(dir.path(), kFileOnly);
    }
    const auto moved = FilesStartingWith(dir.path(), "prefs.sqlite3.damaged-");
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_NE(ReadFile(moved[0]), ReadFile(moved[1]));
}

TEST(PreferencesStore, AnUnwritableDataDirectoryFallsBackToMemory) {
    TempDir dir;
    // A plain file where a parent directory is needed makes creation fail for any user, while
    // permission bits would not stop root.
    WriteFile(dir / "not-a-directory", "x");
    LogCapture log;
    PreferencesStore prefs;
    EXPECT_FALSE(prefs.Open(dir / "not-a-directory" / "data", kFileOnly));
    EXPECT_EQ(prefs.Where(), PreferencesStore::Storage::Memory);
    EXPECT_EQ(log.CountContaining("preferences:"), 1u);
    // False reports that the value will not outlast the process, yet the write still takes effect
    // in memory, as the next read shows.
    EXPECT_FALSE(prefs.SetInt("LOADERCOUNT", 1)) << "not durable";
    EXPECT_EQ(prefs.GetInt("LOADERCOUNT"), 1);
    // Credentials follow the same fallback: readable in this session although no file can hold
    // them.
    prefs.SetString("UserToken", "memory-only-token");
    EXPECT_EQ(prefs.GetString("UserToken"), "memory-only-token");
}

TEST(PreferencesStore, AFileLockedByAnotherProgramIsNotTakenForDamage) {
    TempDir dir;
    {
        PreferencesStore prefs;
        ASSERT_TRUE(prefs.Open(dir.path(), kFileOnly));
        prefs.SetInt("coins", 777);
    }
    RawDb other(dir / PreferencesStore::kFileName);
    // Holds the database lock until the ROLLBACK below, so the store cannot read the file when it
    // opens.
    other.Exec("BEGIN EXCLUSIVE");
    LogCapture log;
    PreferencesStore prefs;
    EXPECT_FALSE(prefs.Open(dir.path(), kFileOnly));
    // The session goes on in memory and the locked file is left alone. Moving it aside as damaged
    // would lose the 777 that the other program's lock is only hiding.
    EXPECT_EQ(prefs.Where(), PreferencesStore::Storage::Memory);
    EXPECT_EQ(log.CountContaining("in use"), 1u);
    EXPECT_FALSE(log.AnyContains("damaged"));
    EXPECT_TRUE(FilesStartingWith(dir.path(), "prefs.sqlite3.damaged-").empty());
    other.Exec("ROLLBACK");
    prefs.Close();
    // The same file opens normally once the lock is gone, with its contents unchanged.
    PreferencesStore later;
    ASSERT_TRUE(later.Open(dir.path(), kFileOnly));
    EXPECT_EQ(later.GetInt("coins"), 777);
}

// Follows two secrets through each place they could end up: database rows, raw database bytes, the
// credential file and the log.
TEST(PreferencesStore, CredentialsGoToTheCredentialFileNeverToTheDatabase) {
    TempDir dir;
    const std::string token = "eyJhbGciOiJIUzI1NiJ9.token-Secret-7781.sig";
    const std::string password = "pw-Secret-4410";
    LogCapture log;
    {
        PreferencesStore prefs;
        ASSERT_TRUE(prefs.Open(dir.path(), kFileOnly));
        // The e-mail address is an ordinary preference, so it gives the database one row to hold
        // and shows that only credential keys are diverted.
        prefs.SetString("User_Email_String", "someone@example.org");
        ASSERT_TRUE(prefs.SetString("UserToken", token));
        ASSERT_TRUE(prefs.SetString("User_Passward_String", password));
        EXPECT_EQ(prefs.GetString("UserToken"), token);
        EXPECT_TRUE(prefs.HasKey("User_Passward_String"));
        // Entries must leave credentials out even while GetString can return them.
        for (const auto& e : prefs.Entries()) EXPECT_FALSE(PreferencesStore::IsCredentialKey(e.key)) << e.key;
    }
    // Neither the rows nor the bytes of the secrets are in the database.
    const fs::path db = dir / PreferencesStore::kFileName;
    {
        RawDb raw(db);
        EXPECT_EQ(raw.Column("SELECT key FROM prefs ORDER BY key"), std::vector<std::string>{"User_Email_String"});
    }
    // Searching the raw bytes also catches a secret that was written as a row and then deleted,
    // which the query above would miss.
    const std::string dbBytes = ReadFile(db);
    EXPECT_EQ(dbBytes.find(token), std::string::npos);
    EXPECT_EQ(dbBytes.find(password), std::string::npos);

    // They are in the private file.
    const fs::path credentials = dir / CredentialStore::kFileName;
    // Readable and writable by the owner alone, since the secrets are stored there as plain bytes.
    EXPECT_EQ(FileMode(credentials), 0600u);
    const std::string credentialBytes = ReadFile(credentials);
    EXPECT_NE(credentialBytes.find(token), std::string::npos);
    EXPECT_NE(credentialBytes.find(password), std::string::npos);

    // The capture began before the first Open, so lines from opening and writing are both
    // searched.
    for (const auto& line : log.All()) {
        EXPECT_EQ(line.find(token), std::string::npos) << line;
        EXPECT_EQ(line.find(password), std::string::npos) << line;
    }

    PreferencesStore reopened;
    ASSERT_TRUE(reopened.Open(dir.path(), kFileOnly));
    EXPECT_EQ(reopened.GetString("UserToken"), token);
    EXPECT_EQ(reopened.GetString("User_Passward_String"), password);
}

TEST(PreferencesStore, ACredentialFoundInTheDatabaseIsMovedOut) {
    TempDir dir;
    {
        PreferencesStore prefs;
        ASSERT_TRUE(prefs.Open(dir.path(), kFileOnly));
    }
    {
        RawDb raw(dir / PreferencesStore::kFileName);
        // Puts the token where the store itself would not write it, as an ordinary text row.
        raw.Exec("INSERT INTO prefs VALUES ('UserToken', 'text', 'legacy-Secret-55')");
    }
    LogCapture log;
    PreferencesStore prefs;
    ASSERT_TRUE(prefs.Open(dir.path(), kFileOnly));
    // The move must not cost the user the value: it reads as before, now from the credential file.
    EXPECT_EQ(prefs.GetString("UserToken"), "legacy-Secret-55");
    EXPECT_NE(ReadFile(dir / CredentialStore::kFileName).find("legacy-Secret-55"), std::string::npos);
    prefs.Close();
    RawDb raw(dir / PreferencesStore::kFileName);
    EXPECT_TRUE(raw.Column("SELECT key FROM prefs WHERE key = 'UserToken'").empty());
    EXPECT_FALSE(log.AnyContains("legacy-Secret-55"));
    // One line names the key that was moved; the check above makes sure that the value itself is
    // not logged.
    EXPECT_EQ(log.CountContaining("\"UserToken\""), 1u);
}

TEST(PreferencesStore, AnEmptyDataDirectoryMeansMemoryOnly) {
    TempDir dir;
    const fs::path cwd = fs::current_path();
    // An empty path could be taken as relative to the working directory, so the test moves into an
    // empty one where any stray file would show.
    fs::current_path(dir.path());
    {
        PreferencesStore prefs;
        EXPECT_FALSE(prefs.Open("", kFileOnly));
        prefs.SetInt("coins", 5);
        prefs.SetString("UserToken", "t");
        EXPECT_EQ(prefs.GetInt("coins"), 5);
        EXPECT_EQ(prefs.GetString("UserToken"), "t");
    }
    // Looked at after the store is destroyed, so that files written on closing count as well.
    const bool wroteNothing = fs::is_empty(dir.path());
    // The working directory belongs to the whole process, so it is put back before later tests
    // run.
    fs::current_path(cwd);
    EXPECT_TRUE(wroteNothing);
}

// Reads come from memory, yet another connection's write to the file (a second
// window, a tool) shows at the very next read, whatever was read or written before.
TEST(PreferencesStore, AnotherConnectionsWriteShowsAtTheNextRead) {
    struct Case {
        const char* name;
        const char* otherSql;  // run by the other connection after the first reads
        int32_t coins;         // GetInt("coins", -1) afterwards
        const char* text;      // GetString("coins", "none") afterwards
        bool hasFresh;         // HasKey("fresh") afterwards
    };
    // A changed kind makes the integer read fall back to -1 while the text read gives "many". The
    // "fresh" case checks that a remembered absence is dropped too, not just remembered values.
    const Case cases[] = {
        {"value changed", "UPDATE prefs SET value = 9 WHERE key = 'coins'", 9, "none", false},
        {"row deleted", "DELETE FROM prefs WHERE key = 'coins'", -1, "none", false},
        {"kind changed", "UPDATE prefs SET kind = 'text', value = 'many' WHERE key = 'coins'", -1, "many", false},
        {"key read as absent added", "INSERT INTO prefs VALUES ('fresh', 'int', 1)", 5, "none", true},
        {"nothing written", "SELECT 1", 5, "none", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        PreferencesStore prefs;
        ASSERT_TRUE(prefs.Open(dir.path(), kFileOnly));
        ASSERT_TRUE(prefs.SetInt("coins", 5));
        // Repeated reads give the store time to remember both a present and an absent key, so the
        // checks after the foreign write would expose a stale answer.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(prefs.GetInt("coins", -1), 5);
            EXPECT_FALSE(prefs.HasKey("fresh"));
        }
        RawDb other(dir / PreferencesStore::kFileName);
        other.Exec(c.otherSql);
        EXPECT_EQ(prefs.GetInt("coins", -1), c.coins);
        EXPECT_EQ(prefs.GetString("coins", "none"), c.text);
        EXPECT_EQ(prefs.HasKey("fresh"), c.hasFresh);
    }
}

// Two stores on one file, as two windows would have: each sees the other's writes,
// also just after writing itself.
TEST(PreferencesStore, TwoStoresOnOneFileSeeEachOthersWrites) {
    TempDir dir;
    PreferencesStore a, b;
    ASSERT_TRUE(a.Open(dir.path(), kFileOnly));
    ASSERT_TRUE(b.Open(dir.path(), kFileOnly));
    ASSERT_TRUE(a.SetInt("coins", 5));
    ASSERT_TRUE(a.SetString("User_Name_String", "Ann"));
    EXPECT_EQ(b.GetInt("coins"), 5);
    EXPECT_EQ(a.GetString("User_Name_String"), "Ann");
    ASSERT_TRUE(b.SetInt("coins", 6));
    ASSERT_TRUE(b.SetString("User_Name_String", "Bo"));
    // If a took its memory as current just because it had written last, it would miss b's coins of
    // 6; the next two reads check for that.
    ASSERT_TRUE(a.SetInt("LUDO", 1));  // a's own write comes after b's
    EXPECT_EQ(a.GetInt("coins"), 6);
    EXPECT_EQ(a.GetString("User_Name_String"), "Bo");
    EXPECT_EQ(a.GetInt("LUDO"), 1);
    EXPECT_EQ(b.GetInt("LUDO"), 1);
    ASSERT_TRUE(a.SetInt("coins", 7));
    EXPECT_EQ(b.GetInt("coins"), 7);
    EXPECT_EQ(a.GetInt("coins"), 7);
    // And what each wrote is in the file for a third reader.
    a.Close();
    // Both stores are closed first, so the third one can only get its values from the file.
    b.Close();
    PreferencesStore later;
    ASSERT_TRUE(later.Open(dir.path(), kFileOnly));
    EXPECT_EQ(later.GetInt("coins"), 7);
    EXPECT_EQ(later.GetString("User_Name_String"), "Bo");
}


// The change count moves with every write through the store and with another
// connection's write to the file, and stays put while only reads come.
TEST(PreferencesStore, TheChangeCountMovesWithOwnAndOtherWritesNotWithReads) {
    struct Case {
        const char* name;
        // Receives the store and the second connection, and each case acts through one of them.
        std::function<void(PreferencesStore&, RawDb&)> act;
        bool moves;
        int32_t coins;  // GetInt("coins") afterwards
    };
    const Case cases[] = {
        {"reads only", [](PreferencesStore& p, RawDb&) { p.GetInt("coins"); p.HasKey("LUDO"); p.GetString("x"); }, false, 5},
        {"own int write", [](PreferencesStore& p, RawDb&) { p.SetInt("coins", 6); }, true, 6},
        {"own text write", [](PreferencesStore& p, RawDb&) { p.SetString("User_Name_String", "Ann"); }, true, 5},
        {"another connection's write", [](PreferencesStore&, RawDb& o) { o.Exec("UPDATE prefs SET value = 9 WHERE key = 'coins'"); }, true, 9},
        {"another connection's read", [](PreferencesStore&, RawDb& o) { o.Exec("SELECT 1"); }, false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        PreferencesStore prefs;
        ASSERT_TRUE(prefs.Open(dir.path(), kFileOnly));
        ASSERT_TRUE(prefs.SetInt("coins", 5));
        // Connected before the count is taken, so that opening the connection cannot be mistaken
        // for a write.
        RawDb other(dir / PreferencesStore::kFileName);
        const uint64_t before = prefs.Changes();
        // Asking for the count must not move it.
        EXPECT_EQ(prefs.Changes(), before);
        c.act(prefs, other);
        // Only a difference is required, not a step of one, so callers can compare counts but
        // should not read an amount of writes from them.
        EXPECT_EQ(prefs.Changes() != before, c.moves);
        EXPECT_EQ(prefs.GetInt("coins"), c.coins);
    }
}

}  // namespace
}  // namespace tw::test
