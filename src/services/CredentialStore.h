#pragma once
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace tw {

// Protected storage for the few secrets the game keeps (the backend access
// token, the account password). Backed by the desktop secret service when one
// answers, otherwise by a private file `credentials.json` (mode 0600) in the
// data directory. Values are never logged; only the backend's name is.
// Main thread only.
class CredentialStore {
public:
    enum class Mode {
        Auto,      // secret service if it answers the probe, else the private file
        FileOnly,  // never touch the secret service (tests, portable data dirs)
    };

    CredentialStore() = default;
    ~CredentialStore();
    CredentialStore(const CredentialStore&) = delete;
    CredentialStore& operator=(const CredentialStore&) = delete;

    // Chooses the backend and loads the file if that is the backend. Always
    // leaves a usable store: an unwritable directory keeps values in memory,
    // and so does an empty `dataDir`.
    void Open(const std::filesystem::path& dataDir, Mode mode = Mode::Auto);

    // Absent = empty text.
    std::string Get(std::string_view key) const;
    // An empty value removes the key. Returns false when the value could not be
    // kept durably (it is still kept in memory for this run).
    bool Set(std::string_view key, std::string_view value);

    // "secret-service", "private-file" or "memory": for one start-up log line.
    std::string_view Backend() const;
    // The private file's path (empty for the other backends).
    const std::filesystem::path& FilePath() const { return filePath_; }

    static constexpr const char* kFileName = "credentials.json";

private:
    enum class Kind { None, SecretService, File, Memory };

    void OpenFile(const std::filesystem::path& dataDir);
    bool WriteFile();

    Kind kind_ = Kind::None;
    std::string profile_;  // distinguishes data directories in the secret service
    std::filesystem::path filePath_;
    std::string memoryReason_;  // why the memory backend, for the start-up line
    // All values for the file and memory backends; for the secret service, the
    // ones read or written so far this run.
    mutable std::map<std::string, std::string, std::less<>> values_;
    mutable std::set<std::string, std::less<>> lookedUp_;
};

}  // namespace tw
