#pragma once
// A scene or prefab file read into memory: its parsed JSON, and its text, kept so
// that error messages can name the line of the value at fault. Reading and parsing
// touch no engine state, so background loads do them on a worker thread.
#include "engine/core/Field.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace pea {

class SceneSource {
public:
    /// Reads and parses a file. A missing file or malformed JSON leaves ok() false and error() set.
    /// Messages name the file by `displayPath`, by default DisplayPath(path) (which reads the
    /// assets folder: worker threads pass it in).
    static std::shared_ptr<SceneSource> FromFile(const std::string& path,
                                                 const std::string& displayPath = {});
    /// Parses text that messages will attribute to `displayPath`.
    static std::shared_ptr<SceneSource> FromText(std::string text, std::string displayPath);

    bool ok() const { return m_error.empty(); }
    /// One line: "<file>:<line>: malformed JSON: ..." or "<file>: <why it cannot be read>".
    const std::string& error() const { return m_error; }
    /// True when the file does not exist at all (as opposed to existing and being unreadable).
    bool missing() const { return m_missing; }
    /// The file as messages name it: relative to the assets folder's parent when inside it.
    const std::string& displayPath() const { return m_display; }
    const Json& json() const { return m_json; }
    /// 1-based line on which `value`, a node of json(), starts; 0 when it is not part of this file.
    /// Builds an index over the text on first use (errors are rare, loads stay fast). Main thread only.
    int LineOf(const Json* value) const;

private:
    std::string m_display;
    std::string m_text;
    std::string m_error;
    Json m_json;
    mutable std::unordered_map<const Json*, int> m_lines;
    mutable bool m_indexed = false;
    bool m_missing = false;
};

/// The prefab files of one load, each read and parsed once, found under `<assets>/prefabs/`.
/// Made on the main thread, it may then be used by one worker thread at a time.
class PrefabSources {
public:
    /// `folder` defaults to the prefabs folder of Resources::AssetsRoot().
    explicit PrefabSources(std::string folder = {});
    /// The prefab at `path` (no extension); null when the path would leave the folder.
    /// A missing or malformed file gives a source whose error() says so.
    std::shared_ptr<const SceneSource> Get(const std::string& path);
    /// Reads every prefab reachable through the instances of `source`, so that a background
    /// load leaves only object creation to the main thread.
    void Preload(const SceneSource& source);
    const std::string& folder() const { return m_folder; }

private:
    std::string m_folder;
    std::string m_displayFolder;
    std::map<std::string, std::shared_ptr<const SceneSource>> m_files;
};

/// "assets/scenes/Main.json" for a file inside the assets folder, else the path unchanged.
std::string DisplayPath(const std::string& path);

} // namespace pea
