// Sprite settings files, read beside a fixed small picture.
#include "FuzzCommon.h"

#include "engine/render/Sprite.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pea;
    fuzz::SharedEngine();
    // Copied once per process: the picture never changes, only the settings next to it do.
    static const std::string picture = [] {
        std::ifstream in(PEA_ROOT "/tests/data/render/Resources/quad.png", std::ios::binary);
        std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return fuzz::ScratchFile("pic.png", reinterpret_cast<const uint8_t*>(png.data()), png.size());
    }();
    // Shares the stem "pic" with the picture and is overwritten for each input, before the load.
    fuzz::ScratchFile("pic.sprite.json", data, size);
    Sprite::LoadFile(picture);
    return 0;
}
