#pragma once
// Reading a whole file that came from outside the program (assets, the command
// line, the preference store) without trusting it: only a regular file is read,
// its size is checked before anything is allocated, and opening never waits on a
// pipe or device that has no writer.
#include <cstddef>
#include <string>

namespace pea {

struct InputFile {
    /// Larger than any asset or store the game writes; a bigger file is refused, not read.
    static constexpr size_t kDefaultLimit = size_t(64) << 20;

    /// Reads the file at `path` into `out`. On failure returns false and sets `error`
    /// to what went wrong without the file's name ("is a folder, not a file", ...).
    static bool Read(const std::string& path, std::string& out, std::string& error,
                     size_t limit = kDefaultLimit);
};

/// `text` made safe to print on one log line: control bytes and backslashes are
/// escaped (\n, \t, \x1b...), and text beyond `limit` bytes is cut with "...".
std::string Printable(const std::string& text, size_t limit = 200);

} // namespace pea
