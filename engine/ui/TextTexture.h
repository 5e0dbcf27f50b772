#pragma once
// TextTexture: a line of text drawn into a texture, for words that stand in the
// world rather than on the screen (a sign over a door). The text is centred on a
// plain background and shrunk to fit the width when it is too long.
#include "engine/core/Math.h"

#include <memory>
#include <string_view>

namespace pea {

class Font;
class Texture2D;

/// `width` x `height` pixels of `paper` with `text` (UTF-8) in `ink`, about `pixelSize`
/// pixels high, centred; null when the font is missing.
std::shared_ptr<Texture2D> TextTexture(Font* font, std::string_view text, int pixelSize, Color ink,
                                       Color paper, int width, int height);

} // namespace pea
