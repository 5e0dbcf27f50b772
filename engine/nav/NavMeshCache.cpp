#include "engine/nav/NavMeshCache.h"

#include "engine/core/InputFile.h"
#include "engine/core/ReplaceFile.h"
#include "engine/nav/NavTileCheck.h"

#include <fmt/format.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace pea {

namespace {

// Change this whenever the layout changes, NavMeshGrid included; the key and checksum would still
// match in an old file, and its bytes would be misread.
constexpr char kMagic[8] = {'P', 'E', 'A', 'N', 'A', 'V', 'C', '1'};

// Covers everything from `from` to the end. The header stays outside because it holds the sum
// itself.
uint64_t Checksum(const std::string& bytes, size_t from) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = from; i < bytes.size(); ++i)
        h = (h ^ static_cast<unsigned char>(bytes[i])) * 1099511628211ull;
    return h;
}

// Copies the value's raw memory, so T must be trivially copyable and the file follows the
// machine's byte order and struct layout.
template <class T> void Put(std::string& out, const T& v) {
    out.append(reinterpret_cast<const char*>(&v), sizeof(T));
}

// Reads fixed-size values off a byte string, refusing to read past its end.
class Reader {
public:
    explicit Reader(const std::string& b, size_t at) : m_b(b), m_at(at) {}
    template <class T> bool Get(T& v) {
        if (m_b.size() - m_at < sizeof(T)) return false;
        std::memcpy(&v, m_b.data() + m_at, sizeof(T));
        m_at += sizeof(T);
        return true;
    }
    bool Bytes(std::vector<unsigned char>& v, size_t n) {
        // Tested before assigning, so a damaged length cannot trigger a huge allocation.
        if (m_b.size() - m_at < n) return false;
        v.assign(m_b.begin() + static_cast<std::ptrdiff_t>(m_at),
                 m_b.begin() + static_cast<std::ptrdiff_t>(m_at + n));
        m_at += n;
        return true;
    }
    bool AtEnd() const { return m_at == m_b.size(); }

private:
    const std::string& m_b;
    size_t m_at;
};

// 8 + 2 * 8 = 24 bytes, with the checksum at offset 16.
constexpr size_t kHeaderSize = sizeof(kMagic) + 2 * sizeof(uint64_t);

} // namespace

// The first variable that is set and not empty wins. An empty result switches caching off: Load
// finds nothing and Save fails.
std::string NavMeshCache::DefaultFolder() {
    if (const char* own = std::getenv("PEA_CACHE_DIR"); own && *own) return std::string(own) + "/navmesh";
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg)
        return std::string(xdg) + "/pea-party/navmesh";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.cache/pea-party/navmesh";
    return {};
}

std::string NavMeshCache::FileFor(const std::string& folder, uint64_t key) {
    // Padded to 16 hex digits, so key 255 becomes 00000000000000ff.navmesh.
    return fmt::format("{}/{:016x}.navmesh", folder, key);
}

std::optional<NavMeshData> NavMeshCache::Load(const std::string& folder, uint64_t key, std::string& error) {
    error.clear();
    if (folder.empty()) return std::nullopt;
    const std::string path = FileFor(folder, key);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return std::nullopt; // none yet
    std::string bytes;
    if (!InputFile::Read(path, bytes, error, kMaxFileBytes)) return std::nullopt;
    return Parse(bytes, key, error);
}

std::optional<NavMeshData> NavMeshCache::Parse(const std::string& bytes, uint64_t key, std::string& error) {
    if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic, sizeof(kMagic)) != 0) {
        error = "not a navmesh cache file";
        return std::nullopt;
    }
    Reader r(bytes, sizeof(kMagic));
    uint64_t storedKey = 0, sum = 0;
    r.Get(storedKey);
    r.Get(sum);
    if (storedKey != key) {
        error = "made for other geometry";
        return std::nullopt;
    }
    if (sum != Checksum(bytes, kHeaderSize)) {
        error = "damaged (checksum)";
        return std::nullopt;
    }
    NavMeshData d;
    uint32_t tiles = 0;
    bool ok =
        r.Get(d.grid) && r.Get(d.agentRadius) && r.Get(d.agentHeight) && r.Get(d.stepHeight) && r.Get(tiles);
    for (uint32_t i = 0; ok && i < tiles; ++i) {
        uint32_t size = 0;
        ok = r.Get(size) && size > 0 && r.Bytes(d.tiles.emplace_back(), size);
    }
    if (!ok || !r.AtEnd() || d.tiles.empty()) {
        error = "truncated or malformed";
        return std::nullopt;
    }
    for (float v : {d.agentRadius, d.agentHeight, d.stepHeight})
        if (!std::isfinite(v) || v < 0) {
            error = "an agent size is not a finite number";
            return std::nullopt;
        }
    if (std::string problem = NavTileCheck::GridProblem(d.grid, d.tiles.size()); !problem.empty()) {
        error = problem;
        return std::nullopt;
    }
    return d;
}

bool NavMeshCache::Save(const std::string& folder, uint64_t key, const NavMeshData& data,
                        std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (folder.empty()) return fail("no cache folder");
    std::string made;
    if (!CreateFolders(folder, made)) return fail(made);

    std::string bytes(kMagic, sizeof(kMagic));
    Put(bytes, key);
    Put(bytes, uint64_t{0}); // checksum, filled in below
    Put(bytes, data.grid);
    Put(bytes, data.agentRadius);
    Put(bytes, data.agentHeight);
    Put(bytes, data.stepHeight);
    Put(bytes, static_cast<uint32_t>(data.tiles.size()));
    for (const auto& t : data.tiles) {
        Put(bytes, static_cast<uint32_t>(t.size()));
        bytes.append(reinterpret_cast<const char*>(t.data()), t.size());
    }
    const uint64_t sum = Checksum(bytes, kHeaderSize);
    std::memcpy(bytes.data() + sizeof(kMagic) + sizeof(uint64_t), &sum, sizeof(sum));

    const std::string path = FileFor(folder, key);
    const char* step = nullptr;
    if (!ReplaceFile(path, bytes, step))
        return fail(fmt::format("cannot write {}: {} failed: {}", path, step, std::strerror(errno)));
    return true;
}

} // namespace pea
