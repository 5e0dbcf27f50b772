/*
 * Parses each fuzz input as physics settings text, into a fresh settings object.
 */
#include "FuzzCommon.h"

#include "engine/physics/PhysicsSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pea::fuzz::SharedEngine();
    pea::PhysicsSettings settings;
    pea::PhysicsSettings::Parse(pea::fuzz::Text(data, size), "Physics.json", settings);
    return 0;
}
