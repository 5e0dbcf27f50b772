/*
 * Parses each fuzz input as glTF straight from memory.
 */
#include "FuzzCommon.h"

#include "engine/render/GltfLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pea::fuzz::SharedEngine();
    pea::ParseGltf(data, size, "input.glb");
    return 0;
}
