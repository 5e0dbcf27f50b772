/*
 * Runs each fuzz input through the animation clip loader, as a scratch file.
 */
#include "FuzzCommon.h"

#include "engine/anim/AnimationClip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pea::fuzz::SharedEngine();
    pea::AnimationClip::LoadFile(pea::fuzz::ScratchFile("c.anim.json", data, size));
    return 0;
}
