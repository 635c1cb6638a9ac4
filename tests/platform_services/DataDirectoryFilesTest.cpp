// What the data directory holds stays the player's: user-only modes, no
// leftovers of interrupted writes, and a log that cannot grow without end.
#include <sys/stat.h>

#include "platform/Log.h"
#include "services/CredentialStore.h"
#include "ServiceTestSupport.h"

namespace tw::test {
namespace {

TEST(DataDirectoryFiles, TemporariesOfAnInterruptedCredentialWriteAreRemovedAtStart) {
    TempDir dir;
    // What a kill during a credential write leaves: the token in the clear.
    WriteFile(dir / "credentials.json.tmp-Ab12Cd", R"({"entries":{"UserToken":"tok-in-the-clear"}})");
    WriteFile(dir / "credentials.json.tmp-Zz99Yy", "");
    WriteFile(dir / "credentials.json", R"({"entries":{}})");
    WriteFile(dir / "settings.json.tmp-keep", "not ours to remove");
    LogCapture log;
    CredentialStore store;
    store.Open(dir.path(), CredentialStore::Mode::FileOnly);
    EXPECT_TRUE(FilesStartingWith(dir.path(), "credentials.json.tmp-").empty());
    EXPECT_TRUE(fs::exists(dir / "credentials.json"));
    EXPECT_TRUE(fs::exists(dir / "settings.json.tmp-keep"));
    EXPECT_EQ(log.CountContaining("removed 2 unfinished temporary files"), 1u);
    EXPECT_FALSE(log.AnyContains("tok-in-the-clear"));
}

TEST(DataDirectoryFiles, TheLogIsTheUsersAloneCappedAndRotated) {
    TempDir dir;
    const fs::path file = dir / "tumblewick.log";
    WriteFile(file, "an older line\n");
    ::chmod(file.c_str(), 0644);
    Log::SetMaxFileBytes(1000);
    Log::OpenFile(file.string());
    EXPECT_EQ(FileMode(file), 0600u);
    const std::string line(99, 'a');  // 100 bytes with its line end
    for (int i = 0; i < 25; ++i) Log::Write(line);
    Log::CloseFile();
    Log::SetMaxFileBytes(Log::kDefaultMaxFileBytes);

    // Two files at most: the current one and one older copy, each under the cap.
    EXPECT_EQ(FilesStartingWith(dir.path(), "tumblewick.log").size(), 2u);
    EXPECT_LT(fs::file_size(file), 1000u);
    EXPECT_GE(fs::file_size(dir / "tumblewick.log.1"), 1000u - 100u);
    EXPECT_LE(fs::file_size(dir / "tumblewick.log.1"), 1000u + 100u);
    EXPECT_EQ(FileMode(dir / "tumblewick.log.1"), 0600u);
    EXPECT_EQ(ReadFile(file).find("an older line"), std::string::npos);
}

TEST(DataDirectoryFiles, AnEntryWithLineBreaksStaysOneLine) {
    TempDir dir;
    const fs::path file = dir / "tumblewick.log";
    Log::OpenFile(file.string());
    Log::Write("integrity check failed: *** in database main ***\nPage 3: btreeInitPage() returns error code 11\r\nend");
    Log::Write("a message that ends with its own break\n");
    Log::CloseFile();
    EXPECT_EQ(ReadFile(file),
              "integrity check failed: *** in database main *** / Page 3: btreeInitPage() returns error code 11 / end\n"
              "a message that ends with its own break\n\n");
}

}  // namespace
}  // namespace tw::test
