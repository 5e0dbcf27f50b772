/*
 * Runs each fuzz input through the animator controller loader, as a scratch file.
 */
#include "FuzzCommon.h"

#include "engine/anim/AnimatorController.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pea::fuzz::SharedEngine();
    pea::AnimatorController::LoadFile(pea::fuzz::ScratchFile("a.controller.json", data, size));
    return 0;
}
