// A damaged store gives up only what cannot be read: every readable row is
// saved into the fresh store before the damaged file is moved aside, and one
// log line says how many.
#include <sqlite3.h>
#include <sys/stat.h>

#include <functional>
#include <regex>

#include "services/PreferencesStore.h"
#include "ServiceTestSupport.h"

namespace tw::test {
namespace {

constexpr auto kFileOnly = CredentialStore::Mode::FileOnly;

void Overwrite(const fs::path& file, size_t offset, size_t count) {
    std::string bytes = ReadFile(file);
    ASSERT_LE(offset + count, bytes.size());
    bytes.replace(offset, count, std::string(count, '\xff'));
    WriteFile(file, bytes);
}

void Sql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
}

// The number in "saved N values", or -1 when nothing was saved.
int SavedCount(const std::string& line) {
    std::smatch m;
    if (std::regex_search(line, m, std::regex("saved (\\d+) values? from it"))) return std::stoi(m[1]);
    return -1;
}

constexpr int kFillerRows = 120;

// A store of a few real values and, when `filler`, enough long rows to span
// several table pages. coins is written first, so it sits on the first page.
void MakeStore(const fs::path& dir, bool filler) {
    PreferencesStore prefs;
    ASSERT_TRUE(prefs.Open(dir, kFileOnly));
    prefs.SetInt("coins", 5000);
    prefs.SetString("User_Name_String", "Sam");
    prefs.SetInt("LOADERCOUNT", 4);
    if (filler)
        for (int i = 0; i < kFillerRows; ++i)
            prefs.SetString("filler" + std::to_string(i), "row-" + std::to_string(i) + std::string(60, '.'));
}

struct Case {
    const char* name;
    bool filler;
    std::function<void(const fs::path& file)> damage;
    int saved;  // -1: nothing; 0: some but not all (a page is lost)
    bool keepsWallet;
};

TEST(PreferencesSalvage, ReadableRowsOfADamagedStoreAreSaved) {
    const Case cases[] = {
        {"index page", false, [](const fs::path& f) {
             ASSERT_EQ(fs::file_size(f), 12288u);
             Overwrite(f, 8192, 16);
         }, 3, true},
        {"one data page of several", true, [](const fs::path& f) {
             // The page that holds filler row 100, far from coins on the first.
             const std::string bytes = ReadFile(f);
             const size_t at = bytes.find("row-100.");
             ASSERT_NE(at, std::string::npos);
             Overwrite(f, at / 4096 * 4096, 16);
         }, 0, true},
        {"an extra column of a newer version", false, [](const fs::path& f) {
             Sql(f, "ALTER TABLE prefs ADD COLUMN added INTEGER");
         }, 3, true},
        {"damaged magic text", false, [](const fs::path& f) { Overwrite(f, 0, 6); }, 3, true},
        {"zero length", false, [](const fs::path& f) { WriteFile(f, ""); }, -1, false},
        {"a directory in place of the file", false, [](const fs::path& f) {
             fs::remove(f);
             fs::create_directory(f);
             WriteFile(f / "inside", "x");
         }, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir / PreferencesStore::kFileName;
        MakeStore(dir.path(), c.filler);
        c.damage(file);

        LogCapture log;
        PreferencesStore prefs;
        ASSERT_TRUE(prefs.Open(dir.path(), kFileOnly));
        EXPECT_EQ(prefs.Where(), PreferencesStore::Storage::File);
        ASSERT_EQ(log.CountContaining("damaged"), 1u);
        std::string line;
        for (const auto& l : log.All())
            if (l.find("damaged") != std::string::npos) line = l;
        EXPECT_EQ(line.find('\n'), std::string::npos);
        const int saved = SavedCount(line);
        if (c.saved < 0) {
            EXPECT_NE(line.find("nothing in it could be read"), std::string::npos) << line;
        } else if (c.saved == 0) {
            EXPECT_GT(saved, 3) << line;
            EXPECT_LT(saved, 3 + kFillerRows) << line;
            EXPECT_EQ(prefs.GetString("filler100", "lost"), "lost");
            EXPECT_EQ(prefs.GetString("filler0"), "row-0" + std::string(60, '.'));
        } else {
            EXPECT_EQ(saved, c.saved) << line;
        }
        EXPECT_EQ(prefs.GetInt("coins", 1000), c.keepsWallet ? 5000 : 1000);
        EXPECT_EQ(prefs.GetString("User_Name_String", "none"), c.keepsWallet ? "Sam" : "none");
        EXPECT_EQ(FilesStartingWith(dir.path(), "prefs.sqlite3.damaged-").size(), 1u);

        // The fresh store is sound and survives a restart.
        ASSERT_TRUE(prefs.SetInt("coins", 31));
        prefs.Close();
        LogCapture again;
        PreferencesStore reopened;
        ASSERT_TRUE(reopened.Open(dir.path(), kFileOnly));
        EXPECT_EQ(reopened.GetInt("coins"), 31);
        EXPECT_FALSE(again.AnyContains("damaged"));
    }
}

TEST(PreferencesSalvage, TheStoreFileIsTheUsersAloneAndDeletesSecurely) {
    TempDir dir;
    const fs::path file = dir / PreferencesStore::kFileName;
    {
        PreferencesStore prefs;
        ASSERT_TRUE(prefs.Open(dir.path(), kFileOnly));
        prefs.SetInt("coins", 1);
    }
    EXPECT_EQ(FileMode(file), 0600u);
    // A file left readable by others (an older build, another umask) is tightened.
    ::chmod(file.c_str(), 0644);
    LogCapture log;
    PreferencesStore prefs;
    ASSERT_TRUE(prefs.Open(dir.path(), kFileOnly));
    EXPECT_EQ(FileMode(file), 0600u);
    EXPECT_EQ(log.CountContaining("permissions set to 0600"), 1u);
    // secure_delete is on for the store's own connection: an overwritten value
    // leaves no copy in the file's free space.
    prefs.SetString("User_Name_String", "FirstSecretName");
    prefs.SetString("User_Name_String", std::string(3000, 'x'));
    prefs.SetString("User_Name_String", "B");
    prefs.Close();
    EXPECT_EQ(ReadFile(file).find("FirstSecretName"), std::string::npos);
}

}  // namespace
}  // namespace tw::test
