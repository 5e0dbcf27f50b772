/*
 * Turns the stored preference into the listener's volume and the visibility of two objects;
 * setMusic only writes the preference, and Update applies it.
 */
#include "game/audio/MusicManager.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Field.h"
#include "engine/core/Preferences.h"
#include "game/core/PrefKeys.h"

#include <string>

namespace pea {

PEA_REGISTER(MusicManager) {
    t.Field("music_on", &MusicManager::music_on);
    t.Field("music_off", &MusicManager::music_off);
    t.Operation("setMusic", &MusicManager::setMusic);
}

void MusicManager::setMusic(int num) { PlayerPrefs::SetInt(PrefKeys::music, num); }

void MusicManager::Awake() {
    // Seeded because Update reads a missing key as 0, which would mute.
    if (!PlayerPrefs::HasKey(PrefKeys::music)) PlayerPrefs::SetInt(PrefKeys::music, 1);
}

void MusicManager::Update() {
    int v = PlayerPrefs::GetInt(PrefKeys::music, 0);
    // Other values leave the volume and both objects as they were.
    if (v != 0 && v != 1) return;
    AudioListener::volume(v == 1 ? 1.f : 0.f);
    if (music_on) music_on->SetActive(v == 1);
    if (music_off) music_off->SetActive(v == 0);
}

} // namespace pea
