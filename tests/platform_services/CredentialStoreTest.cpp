/*
 * Exercises the credential store against real temporary directories: which backend it picks, what
 * it writes, and how it copes with files and directories it cannot use as they are. Tests
 * typically open a store, set or read values, then look at the file, its mode and the captured
 * log. Where persistence matters, a second store opens the same directory, since the first could
 * answer from memory. Several tests also check that secret values stay out of the log.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>

#include "services/CredentialStore.h"
#include "ServiceTestSupport.h"

namespace tw::test {
namespace {

constexpr auto kFileOnly = CredentialStore::Mode::FileOnly;

TEST(CredentialStore, WithoutASessionBusTheAutomaticChoiceIsThePrivateFile) {
    ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", nullptr);
    // Bus clients may also look for a socket under the runtime directory, so clearing the address
    // alone might still reach the desktop's own bus.
    ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
    TempDir dir;
    LogCapture log;
    CredentialStore store;
    store.Open(dir.path(), CredentialStore::Mode::Auto);
    EXPECT_EQ(store.Backend(), "private-file");
    EXPECT_EQ(log.CountContaining("credentials: using the private-file backend"), 1u);
}

// A private session bus of our own with no secret service on it: the probe
// asks, hears no, and the file is used.
TEST(CredentialStore, ASessionBusWithoutASecretServiceFallsBackToTheFile) {
    if (std::system("command -v dbus-daemon >/dev/null 2>&1") != 0) GTEST_SKIP() << "no dbus-daemon";
    if (fs::exists("/usr/share/dbus-1/services/org.freedesktop.secrets.service"))
        GTEST_SKIP() << "a secret service would be started on the bus";
    // With --fork the launched process exits once the daemon is up, so pclose returns while the
    // bus keeps running. The address and the pid arrive as separate lines, read in that order.
    FILE* p = ::popen("dbus-daemon --session --fork --print-address=1 --print-pid=1", "r");
    ASSERT_NE(p, nullptr);
    char address[512] = {}, pid[32] = {};
    const bool read = std::fgets(address, sizeof address, p) && std::fgets(pid, sizeof pid, p);
    ::pclose(p);
    ASSERT_TRUE(read);
    // fgets keeps the line end, which would otherwise become part of the bus address.
    address[std::strcspn(address, "\n")] = 0;
    const pid_t daemon = pid_t(std::atol(pid));
    // atol gives 0 for text that is not a number, and kill with pid 0 would signal the test's own
    // process group.
    ASSERT_GT(daemon, 0);
    {
        // The inner scope destroys the store and restores the environment before the daemon is
        // stopped.
        ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", address);
        TempDir dir;
        CredentialStore store;
        store.Open(dir.path(), CredentialStore::Mode::Auto);
        EXPECT_EQ(store.Backend(), "private-file");
        EXPECT_TRUE(store.Set("UserToken", "t"));
        EXPECT_TRUE(fs::exists(dir / CredentialStore::kFileName));
    }
    ::kill(daemon, SIGTERM);
}

TEST(CredentialStore, ValuesRoundTripThroughAPrivateFile) {
    TempDir dir;
    // The second value needs JSON escaping, and the third is not valid UTF-8, so it cannot be
    // stored as a plain JSON string.
    const std::vector<std::pair<std::string, std::string>> values = {
        {"UserToken", "abc.def.ghi"},
        {"User_Passward_String", "p\u00e4ss \"word\" \\ with / odd: chars"},
        {"Raw", "\xff\xfe not utf-8 \x80"},
    };
    {
        // This store is gone before the file is read again, so the values below must come from
        // disk.
        CredentialStore store;
        store.Open(dir.path(), kFileOnly);
        for (const auto& [k, v] : values) EXPECT_TRUE(store.Set(k, v));
    }
    const fs::path file = dir / CredentialStore::kFileName;
    EXPECT_EQ(FileMode(file), 0600u);
    EXPECT_TRUE(FilesStartingWith(dir.path(), "credentials.json.tmp").empty()) << "no temp file left behind";
    CredentialStore reopened;
    reopened.Open(dir.path(), kFileOnly);
    for (const auto& [k, v] : values) EXPECT_EQ(reopened.Get(k), v) << k;
    EXPECT_EQ(reopened.Get("Missing"), "");
}

TEST(CredentialStore, SettingAnEmptyValueRemovesTheKey) {
    TempDir dir;
    CredentialStore store;
    store.Open(dir.path(), kFileOnly);
    store.Set("UserToken", "to-be-removed-9981");
    store.Set("UserToken", "");
    EXPECT_EQ(store.Get("UserToken"), "");
    // Searches the raw file, because Get returning an empty string would not show that the old
    // secret has left the disk.
    EXPECT_EQ(ReadFile(dir / CredentialStore::kFileName).find("to-be-removed-9981"), std::string::npos);
}

TEST(CredentialStore, LoosePermissionsAreTightenedOnOpen) {
    TempDir dir;
    const fs::path file = dir / CredentialStore::kFileName;
    WriteFile(file, R"({"version":1,"entries":{"UserToken":"kept-token"}})");
    // Set explicitly, so the starting mode does not depend on the umask.
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    LogCapture log;
    CredentialStore store;
    store.Open(dir.path(), kFileOnly);
    EXPECT_EQ(FileMode(file), 0600u);
    EXPECT_EQ(store.Get("UserToken"), "kept-token");
    EXPECT_EQ(log.CountContaining("0600"), 1u);
    EXPECT_FALSE(log.AnyContains("kept-token"));
}

TEST(CredentialStore, AMalformedFileIsMovedAsideAndAFreshOneWritten) {
    // Four kinds of damage: broken syntax, a top level that is not an object, entries of the wrong
    // type, and an empty file.
    const char* cases[] = {"{ not json", "[1, 2, 3]", R"({"entries": "flat"})", ""};
    for (const char* bad : cases) {
        SCOPED_TRACE(bad);
        TempDir dir;
        const fs::path file = dir / CredentialStore::kFileName;
        WriteFile(file, bad);
        LogCapture log;
        CredentialStore store;
        store.Open(dir.path(), kFileOnly);
        EXPECT_EQ(store.Get("UserToken"), "");
        const auto moved = FilesStartingWith(dir.path(), "credentials.json.damaged-");
        ASSERT_EQ(moved.size(), 1u);
        // The damaged file is kept byte for byte, so its content can still be recovered by hand.
        EXPECT_EQ(ReadFile(moved[0]), bad);
        EXPECT_EQ(log.CountContaining("not a valid credentials file"), 1u);
        EXPECT_TRUE(store.Set("UserToken", "fresh"));
        CredentialStore again;
        again.Open(dir.path(), kFileOnly);
        EXPECT_EQ(again.Get("UserToken"), "fresh");
    }
}

TEST(CredentialStore, AnEmptyObjectIsAValidEmptyFile) {
    TempDir dir;
    WriteFile(dir / CredentialStore::kFileName, "{}");
    // Unlike a zero-byte file, an object without entries is accepted and is not moved aside.
    CredentialStore store;
    store.Open(dir.path(), kFileOnly);
    EXPECT_EQ(store.Get("UserToken"), "");
    EXPECT_TRUE(FilesStartingWith(dir.path(), "credentials.json.damaged-").empty());
}

TEST(CredentialStore, AnEntryOfTheWrongKindIsSkippedAndTheRestKept) {
    TempDir dir;
    // A number in place of a string, and a hex value with invalid digits; both keys are reported
    // in the log while the good entry between them survives.
    WriteFile(dir / CredentialStore::kFileName,
              R"({"version":1,"entries":{"UserToken":12,"User_Passward_String":"kept","Raw":{"hex":"zz"}}})");
    LogCapture log;
    CredentialStore store;
    store.Open(dir.path(), kFileOnly);
    EXPECT_EQ(store.Get("User_Passward_String"), "kept");
    EXPECT_EQ(store.Get("UserToken"), "");
    EXPECT_EQ(log.CountContaining("\"UserToken\""), 1u);
    EXPECT_EQ(log.CountContaining("\"Raw\""), 1u);
}

TEST(CredentialStore, AnUnwritableDirectoryKeepsValuesInMemory) {
    TempDir dir;
    WriteFile(dir / "file", "x");
    LogCapture log;
    CredentialStore store;
    // The parent is a regular file, so creating the directory fails even for root, which
    // permission bits would not stop.
    store.Open(dir / "file" / "sub", kFileOnly);
    EXPECT_EQ(store.Backend(), "memory");
    // False reports that the value was not saved to disk, although it stays readable from this
    // store.
    EXPECT_FALSE(store.Set("UserToken", "in-memory-Secret"));
    EXPECT_EQ(store.Get("UserToken"), "in-memory-Secret");
    EXPECT_FALSE(log.AnyContains("in-memory-Secret"));
}

}  // namespace
}  // namespace tw::test
