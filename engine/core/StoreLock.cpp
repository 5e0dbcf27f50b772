#include "engine/core/StoreLock.h"

#include "engine/core/ReplaceFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace pea {

namespace {

// The locks this process holds, by the lock file's identity, so a second store on
// the same path (a test's reread, a tool's second handle) shares the lock instead of
// being refused by its own process.
std::mutex g_mutex;
std::map<std::pair<unsigned long long, unsigned long long>, std::weak_ptr<StoreLock>>& Held() {
    static std::map<std::pair<unsigned long long, unsigned long long>, std::weak_ptr<StoreLock>> held;
    return held;
}

} // namespace

std::string StoreLock::FileFor(const std::string& path) { return path + ".lock"; }

std::shared_ptr<StoreLock> StoreLock::Take(const std::string& path, Mode mode, std::string& error,
                                           bool& busy) {
    busy = false;
    const std::string file = FileFor(path);
    if (!CreateFolders(FolderOf(path), error)) return nullptr;
    // Never through a link, never waiting on a pipe: the file only carries the lock.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = fd < 0 ? std::string("cannot open its lock file ") + file + ": " + std::strerror(errno)
                       : "its lock file " + file + " is not a regular file";
        if (fd >= 0) ::close(fd);
        return nullptr;
    }
    const std::pair<unsigned long long, unsigned long long> id{st.st_dev, st.st_ino};
    std::lock_guard<std::mutex> guard(g_mutex);
    if (auto mine = Held()[id].lock()) {
        ::close(fd);
        return mine;
    }
    int r;
    while ((r = ::flock(fd, (mode == Mode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB)) != 0 &&
           errno == EINTR) {
    }
    if (r != 0) {
        busy = errno == EWOULDBLOCK;
        error = busy ? "another copy of the game is using it"
                     : std::string("cannot lock ") + file + ": " + std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    std::shared_ptr<StoreLock> lock(new StoreLock(fd, id.first, id.second));
    Held()[id] = lock;
    return lock;
}

StoreLock::~StoreLock() {
    std::lock_guard<std::mutex> guard(g_mutex);
    Held().erase({m_dev, m_ino});
    ::close(m_fd); // releases the lock
}

} // namespace pea
