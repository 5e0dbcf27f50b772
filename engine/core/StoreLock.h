#pragma once
// Keeps a second process off a preference store. Each copy of the game holds its
// coins and switches in memory and writes them whole, so two copies on one store
// would each overwrite what the other earned. The lock is a flock on a file beside
// the store (`path` + ".lock"), held for as long as the store is open in this
// process and released by the kernel when the process ends, however it ends.
//
// Within one process every store on one path shares one lock: opening the same
// store twice in a process is one copy of the game, not two.
#include <memory>
#include <string>

namespace pea {

class StoreLock {
public:
    /// `Exclusive`: no other process may use the store at the same time. `Shared`: any
    /// number of processes that all ask for `Shared` use it at once (tests and tools that
    /// run several copies on purpose); they still keep out, and are kept out by, an
    /// exclusive holder.
    enum class Mode { Exclusive, Shared };

    /// Takes the lock for the store at `path` (creating its folder, mode 0700, when
    /// missing). Returns nothing and sets `error` when the lock file cannot be made, or
    /// when another process holds it in a way that excludes `mode`, which also sets `busy`.
    static std::shared_ptr<StoreLock> Take(const std::string& path, Mode mode, std::string& error,
                                           bool& busy);

    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    /// The lock file beside `path`.
    static std::string FileFor(const std::string& path);

private:
    StoreLock(int fd, unsigned long long dev, unsigned long long ino) : m_fd(fd), m_dev(dev), m_ino(ino) {}
    int m_fd;
    unsigned long long m_dev, m_ino;
};

} // namespace pea
