/*
 * Turns file text into JSON plus an error string, and finds the line of a JSON value when a
 * message needs one. FromFile reads and hands the text to FromText, so a source is returned even
 * on failure and callers test ok(). The first LineOf call walks the kept text beside the parsed
 * tree and fills a map from node address to line. PrefabSources caches such sources by prefab
 * path, either on demand through Get or ahead of time through Preload.
 */
#include "engine/scene/SceneSource.h"

#include "engine/core/JsonText.h"
#include "engine/scene/Resources.h"

#include <cstring>
#include <filesystem>

namespace pea {

namespace {

// Walks the text of an already parsed file beside its DOM and notes the line on
// which each value starts. Object members are matched by key because the DOM
// keeps them sorted, not in file order.
struct LineWalker {
    const std::string& s;
    std::unordered_map<const Json*, int>& out;
    size_t p = 0;
    int line = 1;

    void Space() {
        while (p < s.size()) {
            char c = s[p];
            if (c == '\n') ++line;
            else if (c != ' ' && c != '\t' && c != '\r') return;
            ++p;
        }
    }
    std::string String() {
        // Starts on the opening quote and ends just past the closing one. A backslash takes the
        // next character with it, so an escaped quote does not end the string.
        size_t start = p++;
        bool escaped = false;
        while (p < s.size() && s[p] != '"') {
            if (s[p] == '\\') {
                escaped = true;
                ++p;
            }
            ++p;
        }
        ++p;
        std::string_view raw(s.data() + start, std::min(p, s.size()) - start);
        // Without escapes the text between the quotes is the key; with them the parser has to
        // decode it, or the lookup in the DOM would miss.
        if (!escaped) return std::string(raw.substr(1, raw.size() - 2));
        try {
            return Json::parse(raw).get<std::string>();
        } catch (...) {
            return {};
        }
    }
    bool At(char c) {
        Space();
        if (p < s.size() && s[p] == c) {
            ++p;
            return true;
        }
        return false;
    }
    // Beyond any depth a scene file needs, values are skipped without recursion.
    void SkipNested() {
        // Strings are consumed whole, so brackets inside them do not count. For [[1]] the depth
        // goes 1, 2, 1, 0 and the loop stops just past the last bracket.
        int depth = 0;
        do {
            char c = s[p];
            if (c == '"') {
                String();
                continue;
            }
            if (c == '\n') ++line;
            if (c == '{' || c == '[') ++depth;
            if (c == '}' || c == ']') --depth;
            ++p;
        } while (p < s.size() && depth > 0);
    }
    void Value(const Json* node, int depth = 0) {
        Space();
        // A null node is still walked, to keep the position and line right, but records nothing.
        // If a key occurs twice in an object, both occurrences reach the same node and the later
        // line wins.
        if (node) out[node] = line;
        if (p >= s.size()) return;
        char c = s[p];
        // A container at depth 65 has its own line recorded by now; the values inside it get none,
        // and LineOf gives 0 for them.
        if ((c == '{' || c == '[') && depth > 64) {
            SkipNested();
            return;
        }
        if (c == '{') {
            ++p;
            if (At('}')) return;
            do {
                Space();
                std::string key = String();
                At(':');
                const Json* child = nullptr;
                if (node && node->is_object())
                    if (auto it = node->find(key); it != node->end()) child = &*it;
                Value(child, depth + 1);
            } while (At(','));
            At('}');
        } else if (c == '[') {
            ++p;
            if (At(']')) return;
            size_t i = 0;
            do {
                Value(node && node->is_array() && i < node->size() ? &(*node)[i] : nullptr, depth + 1);
                ++i;
            } while (At(','));
            At(']');
        } else if (c == '"') {
            String();
        } else {
            while (p < s.size() && !std::strchr(",}] \t\r\n", s[p])) ++p;
        }
    }
};

} // namespace

std::shared_ptr<SceneSource> SceneSource::FromText(std::string text, std::string displayPath) {
    auto src = std::make_shared<SceneSource>();
    src->m_display = std::move(displayPath);
    src->m_text = std::move(text);
    if (!JsonText::Parse(src->m_text, src->m_display, src->m_json, src->m_error)) src->m_text.clear();
    return src;
}

std::shared_ptr<SceneSource> SceneSource::FromFile(const std::string& path, const std::string& displayPath) {
    std::string display = displayPath.empty() ? DisplayPath(path) : displayPath;
    std::string text, error;
    if (!InputFile::Read(path, text, error)) {
        auto src = std::make_shared<SceneSource>();
        src->m_display = display;
        src->m_missing = !std::filesystem::exists(path);
        src->m_error = display + ": " + error;
        return src;
    }
    return FromText(std::move(text), display);
}

int SceneSource::LineOf(const Json* value) const {
    if (!value || !ok()) return 0;
    // The map is keyed by node address, so m_json must not be changed or replaced once this index
    // is built.
    if (!m_indexed) {
        m_indexed = true;
        LineWalker w{m_text, m_lines};
        // Steps over a UTF-8 byte order mark, which the walker would otherwise take for the start
        // of a plain value and miss the object behind it.
        if (m_text.compare(0, 3, "\xEF\xBB\xBF") == 0) w.p = 3;
        w.Value(&m_json);
    }
    auto it = m_lines.find(value);
    return it == m_lines.end() ? 0 : it->second;
}

std::string DisplayPath(const std::string& path) {
    std::string root = Resources::AssetsRoot();
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    // The slash is required so that assets2/x does not count as inside assets. With root
    // /data/assets, /data/assets/scenes/Main.json becomes assets/scenes/Main.json. If the root has
    // no slash, npos + 1 wraps to 0 and the whole root is kept.
    if (path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/') {
        std::string name = root.substr(root.find_last_of('/') + 1);
        return name + path.substr(root.size());
    }
    return path;
}

// The display folder is computed from m_folder, so m_folder has to stay declared before it.
PrefabSources::PrefabSources(std::string folder)
    : m_folder(folder.empty() ? Resources::AssetsRoot() + "/prefabs" : std::move(folder)),
      m_displayFolder(DisplayPath(m_folder)) {}

std::shared_ptr<const SceneSource> PrefabSources::Get(const std::string& path) {
    if (!Resources::IsSafePath(path)) return nullptr;
    auto& slot = m_files[path];
    // A failed read fills the slot too, so a missing or malformed prefab is not read again by this
    // cache.
    if (!slot)
        slot = SceneSource::FromFile(m_folder + "/" + path + ".json", m_displayFolder + "/" + path + ".json");
    return slot;
}

void PrefabSources::Preload(const SceneSource& source) {
    const Json& doc = source.json();
    if (!doc.is_object()) return;
    auto objects = doc.find("objects");
    if (objects == doc.end() || !objects->is_array()) return;
    for (const Json& entry : *objects) {
        if (!entry.is_object()) continue;
        auto prefab = entry.find("prefab");
        if (prefab == entry.end() || !prefab->is_string()) continue;
        std::string path = prefab->get<std::string>();
        // Get fills the slot before the recursion, so prefabs that contain each other stop here
        // instead of recursing for ever. Prefabs named inside component fields are not looked at.
        if (m_files.count(path)) continue;
        if (auto src = Get(path)) Preload(*src);
    }
}

} // namespace pea
