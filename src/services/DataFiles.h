#pragma once
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace tw {

// Small file helpers shared by the stores in the data directory. They report
// failures through their return values and an error text; they never log, so
// each caller can write the one line that fits.

// Creates the directory if needed and checks that a file can be created in it.
bool DirectoryIsWritable(const std::filesystem::path& dir, std::string* error = nullptr);

// The whole file, or nullopt (with the reason) when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file, std::string* error = nullptr);

// Replaces `file` with `contents` so that a crash leaves either the old or the
// new file, never a torn one: temp file with `mode`, write, fsync, rename,
// fsync of the directory.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view contents, unsigned mode,
                         std::string* error = nullptr);

// Removes the temporary files that WriteFileAtomically leaves when the process
// is killed mid-write ("<name>.tmp-*" beside `file`); they may hold secrets in
// the clear. Only safe while no other process writes `file` (the data
// directory lock). Returns how many were removed.
int RemoveStaleTemporaries(const std::filesystem::path& file);

// Renames a damaged file to "<name>.damaged-<local timestamp>" (never deletes
// it; adds "-2", "-3", ... if that name is taken) and moves companion files
// with the given suffixes (such as "-journal") along with it, so they cannot
// be applied to a fresh file of the same name. Returns the new path.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file,
                                               std::initializer_list<std::string_view> companionSuffixes = {},
                                               std::string* error = nullptr);

// Counts the writes that reached the data directory (stored values, files), so
// a platform whose files live in memory (a browser) knows when to save them.
void NoteDataWritten();
uint64_t DataWriteCount();

}  // namespace tw
