#pragma once
// Small helpers shared by the harnesses.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/Log.h"

namespace tw::fuzz {

// Keeps log lines in memory from the first input on, for the harnesses that read them.
inline void CaptureLog() {
    static const bool once = [] {
        tw::Log::SetCapture(true);
        return true;
    }();
    (void)once;
}

// A private scratch directory for the whole run (in memory where /dev/shm
// exists, since harnesses write files on every input), removed at exit.
inline const std::filesystem::path& ScratchDir() {
    static const std::filesystem::path dir = [] {
        std::error_code ec;
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                          : std::filesystem::temp_directory_path();
        std::string pattern = (base / "tw-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        static std::string remove = pattern;
        std::atexit([] {
            std::error_code e;
            std::filesystem::remove_all(remove, e);
        });
        return std::filesystem::path(pattern);
    }();
    return dir;
}

// Empties the scratch directory between inputs.
inline void ClearScratch() {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(ScratchDir(), ec)) std::filesystem::remove_all(e.path(), ec);
}

// True when a log entry breaks a line before its end (a break that ends the
// text is allowed: some messages end so).
inline bool SpansLines(std::string_view line) {
    const size_t body = line.find_last_not_of("\r\n") + 1;
    return line.substr(0, body).find_first_of("\r\n") != std::string_view::npos;
}

// A finding: says what broke and aborts, so the fuzzer keeps the input.
[[noreturn]] inline void Finding(std::string_view what) {
    std::fprintf(stderr, "finding: %.*s\n", int(what.size()), what.data());
    std::abort();
}

}  // namespace tw::fuzz
