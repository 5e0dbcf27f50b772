// The static facade the game uses, over the current engine's store. Kept apart
// from the store itself, which needs no engine (tools and fuzz targets use it alone).
#include "engine/core/Engine.h"
#include "engine/core/Preferences.h"

namespace pea {

static Preferences& P() { return Engine::Current().prefs(); }
int PlayerPrefs::GetInt(const std::string& k, int d) { return P().GetInt(k, d); }
void PlayerPrefs::SetInt(const std::string& k, int v) { P().SetInt(k, v); }
std::string PlayerPrefs::GetString(const std::string& k, const std::string& d) { return P().GetString(k, d); }
void PlayerPrefs::SetString(const std::string& k, const std::string& v) { P().SetString(k, v); }
bool PlayerPrefs::HasKey(const std::string& k) { return P().HasKey(k); }
void PlayerPrefs::DeleteKey(const std::string& k) { P().DeleteKey(k); }
void PlayerPrefs::DeleteAll() { P().DeleteAll(); }

} // namespace pea
