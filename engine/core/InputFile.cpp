#include "engine/core/InputFile.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pea {

namespace {
struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};
} // namespace

bool InputFile::Read(const std::string& path, std::string& out, std::string& error, size_t limit) {
    out.clear();
    if (path.empty()) {
        error = "no file named (the name is empty)";
        return false;
    }
    // Non-blocking, so a FIFO with no writer fails the regular-file test below instead of hanging here.
    Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
    if (f.fd < 0) {
        error = std::string("cannot open: ") + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) {
        error = std::string("cannot read: ") + std::strerror(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        error = "is a folder, not a file";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "is not a regular file (a device, pipe or socket)";
        return false;
    }
    if (static_cast<unsigned long long>(st.st_size) > limit) {
        error =
            fmt::format("is {} bytes, more than the {} allowed", static_cast<long long>(st.st_size), limit);
        return false;
    }
    out.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    // The file may change while it is read: stop at the size seen, and refuse it if it grew past the limit.
    for (;;) {
        if (done == out.size()) {
            if (out.size() >= limit + 1) break;
            out.resize(std::min(limit + 1, out.size() + 4096));
        }
        ssize_t n = ::read(f.fd, out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = std::string("cannot read: ") + std::strerror(errno);
            out.clear();
            return false;
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    out.resize(done);
    if (done > limit) {
        error = fmt::format("grew past the {} bytes allowed while it was read", limit);
        out.clear();
        return false;
    }
    return true;
}

std::string Printable(const std::string& text, size_t limit) {
    std::string out;
    size_t n = std::min(text.size(), limit);
    for (size_t i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\\': out += "\\\\"; break;
        default:
            if (c < 0x20 || c == 0x7f) out += fmt::format("\\x{:02x}", c);
            else out += static_cast<char>(c);
        }
    }
    if (text.size() > limit) out += "...";
    return out;
}

} // namespace pea
