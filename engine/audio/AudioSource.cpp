/*
 * Passes a source's play, stop and query calls to AudioSystem, with the source itself as the
 * argument. Starting a sound needs a current engine, while stopping and querying go through
 * Existing and accept having none.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Field.h"
#include "engine/core/Log.h"

namespace pea {

PEA_REGISTER(AudioSource) {
    t.Field("clip", &AudioSource::clip);
    t.Field("loop", &AudioSource::loop);
    t.Field("playOnEnable", &AudioSource::playOnEnable);
    t.Field("volume", &AudioSource::volume);
    t.Operation("Play", &AudioSource::Play);
    t.Operation("Stop", &AudioSource::Stop);
}

namespace {
// Null without an engine or an audio system; Stop then does nothing, isPlaying is false and time
// is 0.
AudioSystem* Existing() {
    Engine* e = Engine::TryCurrent();
    return e ? e->FindSystem<AudioSystem>() : nullptr;
}
} // namespace

// The system is given this source by reference, so its sounds are stopped before the object is
// gone.
AudioSource::~AudioSource() {
    if (AudioSystem* s = Existing()) s->Stop(*this);
}

void AudioSource::ReportNoClip(const char* what) {
    // Missing clips are a data fault already reported where the data was read;
    // one line per source is enough, not one per footstep.
    if (m_reportedNoClip) return;
    // Play and PlayOneShot share the flag: after one has reported, the other stays quiet too.
    m_reportedNoClip = true;
    Log::Error("AudioSource on \"{}\": {} without a clip; nothing plays", name(), what);
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) return;
    if (!clip) {
        ReportNoClip("Play");
        return;
    }
    Engine::Current().System<AudioSystem>().Play(*this);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!isActiveAndEnabled()) return;
    if (!oneShot) {
        ReportNoClip("PlayOneShot");
        return;
    }
    Engine::Current().System<AudioSystem>().PlayOneShot(*this, oneShot, volumeScale);
}

void AudioSource::Stop() {
    if (AudioSystem* s = Existing()) s->Stop(*this);
}

bool AudioSource::isPlaying() const {
    AudioSystem* s = Existing();
    return s && s->IsPlaying(*this);
}

float AudioSource::time() const {
    AudioSystem* s = Existing();
    return s ? s->Time(*this) : 0.f;
}

void AudioSource::OnEnable() {
    // Checking clip here lets a source without one be enabled without the error line from Play.
    if (playOnEnable && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

} // namespace pea
