// Replacing a small file so that a crash or a kill at any moment leaves either the
// old file or the new one, never half of either: the preference store and the
// desktop settings both save this way.
#pragma once
#include <string>

namespace pea {

/// The folder holding `path` ("." for a bare file name).
std::string FolderOf(const std::string& path);

/// Makes `dir` and any missing folder above it, each new one mode 0700 (the player's
/// own: nobody else may read, lock or fill it). False with `error` set when a part
/// cannot be made or is not a folder.
bool CreateFolders(const std::string& dir, std::string& error);

/// Writes `text` to a fresh temporary file beside `path` (`path` + ".tmp-" and six
/// letters or digits, created exclusively, so a file or link already at that name is
/// never written through), flushes it to disk, renames it over `path` and flushes the
/// folder. The temporary is locked (flock) from its creation until it has replaced
/// `path`, so RemoveStaleTemporaries knows it for a live writer's. On failure the
/// temporary file is removed, `path` is untouched, `failedStep` names the step
/// ("creating the temporary file", "writing", "flushing", "replacing the file") and
/// errno holds its cause.
bool ReplaceFile(const std::string& path, const std::string& text, const char*& failedStep);

/// Makes the folder's changed names durable (a rename, a new file): fsync on the desktop; in
/// the browser, where files live in memory, the page's copy of them to IndexedDB.
void FlushFolder(const std::string& folder);

/// A temporary younger than this is never taken for a leftover: its writer may have
/// created it and not yet locked it.
constexpr int kStaleTemporarySeconds = 60;

/// Removes the temporaries of `path` that a writer killed mid-write left behind: a
/// regular file of ours at a name ReplaceFile makes, unchanged for
/// kStaleTemporarySeconds and not locked by a writer. Anything else beside `path`,
/// and `path` itself, is never touched. Returns how many were removed.
int RemoveStaleTemporaries(const std::string& path);

} // namespace pea
