// The language table's text format, read into a fresh manager each time.
#include "FuzzCommon.h"

#include "game/localization/LocalizationManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pea;
    fuzz::SharedEngine();
    static LocalizationManager* manager = new LocalizationManager();
    manager->dic1.clear();
    manager->dic2.clear();
    manager->AddTable(fuzz::Text(data, size), "My/lang.txt");
    if (!manager->dic1.empty()) manager->GetValue(manager->dic1.begin()->first);
    return 0;
}
