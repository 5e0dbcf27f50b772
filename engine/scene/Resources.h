#pragma once
// Resources loaded by path without extension, as the game names them
// ("NewPeaLevel/level_3", "HintSprite/开始引导", "My/lang"), from assets/Resources/.
//
// Each resource type registers a loader for its file extensions once (next to
// the type, with PEA_RESOURCE_LOADER). Loaded resources are cached by path and type.
// A missing resource gives null; a path that would leave the folder is refused
// with an error line.
//
// The cache and the folders belong to the current engine: a fresh engine starts
// with nothing loaded and with the folders the program set before making it (or
// the defaults), whatever an earlier engine changed. With no engine running the
// folders are the program's and nothing is cached.
#include "engine/core/Field.h"

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace pea {

class Resource {
public:
    virtual ~Resource() = default;
    /// The path it was loaded by ("My/lang").
    std::string resourcePath;
};

/// The contents of a text file (".txt", ".json", ".csv").
class TextAsset : public Resource {
public:
    std::string text;
};

class Resources {
public:
    /// Loads `path` as T; null when no file of a registered extension exists there.
    template <class T> static std::shared_ptr<T> Load(const std::string& path) {
        return std::static_pointer_cast<T>(LoadAs(typeid(T), path));
    }
    static std::shared_ptr<Resource> LoadAs(std::type_index type, const std::string& path);

    /// Turns a file into a resource; returns null and logs why on failure.
    using Loader = std::function<std::shared_ptr<Resource>(const std::string& filePath)>;
    static void RegisterLoader(std::type_index type, std::vector<std::string> extensions, Loader loader);

    /// The resources folder (default: <AssetsRoot>/Resources). Setting a folder empties the cache.
    static std::string Root();
    static void SetRoot(const std::string& folder);
    /// The assets folder that holds scenes/, prefabs/ and Resources/ (default: FindAssetRoot's,
    /// "" when there is none); setting it resets the resources folder to its default.
    static std::string AssetsRoot();
    static void SetAssetsRoot(const std::string& folder);

    /// The file for a resource path, or "" when the path is unsafe or no such file exists.
    static std::string FindFile(const std::string& path, const std::vector<std::string>& extensions);
    /// True when the path stays inside the folder: relative, no "..", no backslash, no NUL.
    static bool IsSafePath(const std::string& path);
    static void ClearCache();
};

/// Assets in fields read as resource paths.
template <class T> struct FieldTraits<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Resource, T>>> {
    static std::string Kind() { return "asset"; }
    static void Read(std::shared_ptr<T>& v, const Json& j, FieldReader& r) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        if (!j.is_string()) {
            r.Error("expected a resource path, found " + JsonKindName(j));
            return;
        }
        v = Resources::Load<T>(j.get<std::string>());
        if (!v) r.Error("resource \"" + j.get<std::string>() + "\" not found");
    }
    static Json Write(const std::shared_ptr<T>& v, FieldWriter&) {
        return v ? Json(v->resourcePath) : Json();
    }
};

} // namespace pea

#define PEA_RESOURCE_LOADER(T, EXTENSIONS, FN)                                                               \
    [[maybe_unused]] static const bool PeaLoader_##T = [] {                                                  \
        ::pea::Resources::RegisterLoader(typeid(T), EXTENSIONS, FN);                                         \
        return true;                                                                                         \
    }()
