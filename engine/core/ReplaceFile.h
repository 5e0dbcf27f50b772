// Replacing a small file so that a crash or a kill at any moment leaves either the
// old file or the new one, never half of either: the preference store and the
// desktop settings both save this way.
#pragma once
#include <string>

namespace pea {

/// The folder holding `path` ("." for a bare file name).
std::string FolderOf(const std::string& path);

/// Writes `text` to a fresh temporary file beside `path` (created exclusively, so a
/// file or link already at that name is never written through), flushes it to disk,
/// renames it over `path` and flushes the folder. On failure the temporary file is
/// removed, `path` is untouched, `failedStep` names the step ("creating the temporary
/// file", "writing", "flushing", "replacing the file") and errno holds its cause.
bool ReplaceFile(const std::string& path, const std::string& text, const char*& failedStep);

} // namespace pea
