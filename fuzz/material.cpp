/*
 * Runs each fuzz input through the material loader, as a scratch file.
 */
#include "FuzzCommon.h"

#include "engine/render/Material.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pea::fuzz::SharedEngine();
    pea::Material::LoadFile(pea::fuzz::ScratchFile("m.mat.json", data, size));
    return 0;
}
