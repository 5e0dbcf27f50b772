// pea-party: the program. Runs the game in a window, or headless for tests,
// bots and benchmarks.
#include "app/App.h"
#include "engine/core/LeakCheckSupport.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
    pea::KeepGlDriverLoadedForLeakChecks();
    const int status = pea::RunApp(argc, argv);
    pea::Log::Flush(); // the count of a line still repeating as the run ends
    return status;
}
