/*
 * Decodes each fuzz input as a texture straight from memory.
 */
#include "FuzzCommon.h"

#include "engine/render/Texture2D.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pea::fuzz::SharedEngine();
    pea::Texture2D::LoadMemory(data, size, "input.png");
    return 0;
}
