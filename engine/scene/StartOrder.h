#pragma once
// The order in which the start steps of one frame run, per component type, from
// assets/ProjectSettings/StartOrder.json:
//
//   {"GameManager": -100}
//
// Lower numbers start first; a type not named takes its nearest named base's
// number, else 0. The start scene relies on it: the game manager loads the
// switches before anything that reads them starts.
#include <string>
#include <unordered_map>

namespace pea {

class StartOrder {
public:
    using Table = std::unordered_map<std::string, int>;
    /// Reads a table; each bad entry logs an error naming the file and the key and is left out.
    static Table Parse(const std::string& text, const std::string& path);
    /// The project's table (empty when the file is absent), read once per assets folder.
    static const Table& Project();
    /// Far larger than any start-order table; a bigger one is refused unread.
    static constexpr size_t kMaxFileBytes = size_t(1) << 20;
    static std::string ProjectPath();
};

} // namespace pea
