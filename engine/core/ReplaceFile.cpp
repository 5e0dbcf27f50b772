#include "engine/core/ReplaceFile.h"
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace pea {

namespace {

constexpr const char* kTemporaryTag = ".tmp-";
constexpr size_t kRandomLetters = 6; // mkostemp's XXXXXX

bool LockFile(int fd, int how) {
    int r;
    while ((r = ::flock(fd, how)) != 0 && errno == EINTR) {
    }
    return r == 0;
}

// `name` is `base` + ".tmp-" + six letters or digits, as mkostemp fills them in.
bool IsTemporaryName(const std::string& name, const std::string& base) {
    const std::string prefix = base + kTemporaryTag;
    if (name.size() != prefix.size() + kRandomLetters || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (size_t i = prefix.size(); i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

// Opened without following a link and without waiting on a pipe; removed only when it
// is a regular file of ours, left alone long enough, that nobody holds locked, and the
// name still leads to the file we locked.
bool RemoveIfStale(const std::string& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    bool removed = false;
    struct stat st {
    }, now{};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        LockFile(fd, LOCK_EX | LOCK_NB) &&
        std::difftime(std::time(nullptr), st.st_mtime) >= kStaleTemporarySeconds &&
        ::lstat(file.c_str(), &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino)
        removed = ::unlink(file.c_str()) == 0;
    ::close(fd); // releases the lock
    return removed;
}

} // namespace

std::string FolderOf(const std::string& path) {
    std::filesystem::path p(path);
    return p.has_parent_path() ? p.parent_path().string() : ".";
}

bool CreateFolders(const std::string& dir, std::string& error) {
    namespace fs = std::filesystem;
    std::string at;
    for (const fs::path& part : fs::path(dir)) {
        at = at.empty() ? part.string() : (fs::path(at) / part).string();
        if (part.empty() || part == "/") continue;
        if (::mkdir(at.c_str(), 0700) == 0 || errno == EEXIST) {
            struct stat st {};
            if (::stat(at.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
            error = "cannot create the folder " + at + ": a file of that name is in the way";
            return false;
        }
        error = "cannot create the folder " + at + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool ReplaceFile(const std::string& path, const std::string& text, const char*& failedStep) {
    std::string tmp = path + kTemporaryTag + std::string(kRandomLetters, 'X');
    int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) {
        failedStep = "creating the temporary file";
        return false;
    }
    // Held until the rename, so a second copy of the game starting meanwhile leaves it
    // alone however slow the disk is. A cleaner may hold it for a moment: wait for it.
    LockFile(fd, LOCK_EX);
    auto discard = [&](const char* step) {
        int saved = errno;
        ::unlink(tmp.c_str());
        ::close(fd);
        errno = saved;
        failedStep = step;
        return false;
    };
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return discard("writing");
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) return discard("flushing");
    if (::rename(tmp.c_str(), path.c_str()) != 0) return discard("replacing the file");
    ::close(fd);
    FlushFolder(FolderOf(path));
    return true;
}

void FlushFolder(const std::string& folder) {
    int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
#ifdef __EMSCRIPTEN__
    // The page's files live in memory: the page copies them to IndexedDB in the background,
    // starting now.
    EM_ASM({
        if (Module.peaPersist) Module.peaPersist();
    });
#endif
}

int RemoveStaleTemporaries(const std::string& path) {
    const std::string folder = FolderOf(path);
    const std::string base = std::filesystem::path(path).filename().string();
    if (base.empty()) return 0;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    int removed = 0;
    while (dirent* e = ::readdir(dir)) {
        std::string name = e->d_name;
        if (IsTemporaryName(name, base)) removed += RemoveIfStale(folder + "/" + name);
    }
    ::closedir(dir);
    return removed;
}

} // namespace pea
