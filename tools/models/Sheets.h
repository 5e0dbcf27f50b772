#pragma once
// What the tool writes beside the models: the model list for the README, one
// sheet scene per family (every model of it on a neutral stage, framed by a
// camera), and the textures and materials.
#include "Gltf.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace models {

struct Box {
    vec3 min{1e9f}, max{-1e9f};
};
/// Bounds of a model in its own space.
Box Bounds(const ModelDef& m);

/// The material names of a model's parts, in the order a renderer's list takes them.
std::vector<std::string> Parts(const ModelDef& m);

struct SheetItem {
    std::string path, family, what;
    Box box;
    std::vector<std::string> parts;
};

std::string ModelsReadme(const std::vector<SheetItem>& items);
/// Family name -> scene JSON.
std::map<std::string, std::string> SheetScenes(const std::vector<SheetItem>& items);
/// Procedural textures (PNG) and their material files, under RESOURCES/Textures and RESOURCES/Materials.
bool WriteTextures(const std::filesystem::path& resources);

} // namespace models
