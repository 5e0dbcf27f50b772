/*
 * Runs PeaLevelBase's own LevelInit, which is not overridden here, and ticks its countdown each
 * frame.
 */
#include "game/levels/PeaLevel2.h"

#include "engine/core/Field.h"
#include "game/props/Pea.h"

namespace pea {

PEA_REGISTER(PeaLevel2) { t.Field("animPea", &PeaLevel2::animPea); }

void PeaLevel2::Start() { StartCoroutine(LevelInit()); }

void PeaLevel2::Update() { CountDownUpdate(); }

} // namespace pea
