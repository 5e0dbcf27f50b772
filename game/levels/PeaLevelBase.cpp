#include "game/levels/PeaLevelBase.h"

#include "engine/core/Field.h"

namespace pea {

PEA_REGISTER(PeaLevelBase) { t.Field("fullTimeNum", &PeaLevelBase::fullTimeNum); }

void PeaLevelBase::ResetCountDown() {
    residueTimeIndex = fullTimeNum;
    startCountDown = true;
}
PEA_REGISTER(PeaLevel) {}
PEA_REGISTER(PeaLevel2) {}
PEA_REGISTER(Pea2Level) {}

} // namespace pea
