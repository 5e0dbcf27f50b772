/*
 * Registers the component without fields and forwards the volume to the current engine's
 * AudioSystem, so no listener stores it.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"

namespace pea {

PEA_REGISTER(AudioListener) {}

float AudioListener::volume() { return Engine::Current().System<AudioSystem>().volume(); }
void AudioListener::volume(float v) { Engine::Current().System<AudioSystem>().volume(v); }

} // namespace pea
