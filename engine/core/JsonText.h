#pragma once
// The one way the engine reads a JSON file: any fault in the text (bad syntax, a
// number beyond double range such as 1e400, nesting deeper than any asset needs)
// becomes one located line naming the file, "<file>:<line>: malformed
// JSON: <what>", and no part of the file is kept. Every JSON file kind (scenes,
// prefabs, materials, sprite settings, animation clips and controllers, physics
// settings, text tables) goes through here.
#include "engine/core/InputFile.h"

#include <nlohmann/json.hpp>

#include <string>

namespace pea {

struct JsonText {
    /// Deeper nesting than this is refused, so nothing that walks the tree later can run out of stack.
    static constexpr int kMaxDepth = 256;

    /// Parses `text`; messages name it `file`. False (and `out` null) on any fault.
    template <class J>
    static bool Parse(const std::string& text, const std::string& file, J& out, std::string& error);

    /// Reads the file at `path` (see InputFile) and parses it; messages name it `file`,
    /// by default `path`. `text`, when given, receives the file's text.
    template <class J>
    static bool ReadFile(const std::string& path, J& out, std::string& error, const std::string& file = {},
                         std::string* text = nullptr);
};

extern template bool JsonText::Parse(const std::string&, const std::string&, nlohmann::json&, std::string&);
extern template bool JsonText::Parse(const std::string&, const std::string&, nlohmann::ordered_json&,
                                     std::string&);
extern template bool JsonText::ReadFile(const std::string&, nlohmann::json&, std::string&, const std::string&,
                                        std::string*);
extern template bool JsonText::ReadFile(const std::string&, nlohmann::ordered_json&, std::string&,
                                        const std::string&, std::string*);

} // namespace pea
