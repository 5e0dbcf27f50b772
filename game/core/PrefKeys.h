#pragma once
// Every key the game keeps in the preference store, in one place.
//
//   "coinNum"     int, the coin balance                        default 0
//   "voiceSwtich" int, 1 = background music on, other = off    default 1
//   "soundSwtich" int, 1 = sound effects on, other = off       default 1
//   "lang"        string, "zh" or "en"                         set by the language tables
//   "music"       int, 1 = audible, 0 = everything muted       created as 1 by MusicManager
//   "budan" + N   int, always 1, one per host product notice
namespace pea::PrefKeys {

inline constexpr const char* coinNum = "coinNum";
inline constexpr const char* voiceSwtich = "voiceSwtich";
inline constexpr const char* soundSwtich = "soundSwtich";
inline constexpr const char* lang = "lang";
inline constexpr const char* music = "music";
inline constexpr const char* budanPrefix = "budan";

} // namespace pea::PrefKeys
