// pea-party: the program. Runs the game in a window, or headless for tests,
// bots and benchmarks.
#include "app/App.h"
#include "engine/core/LeakCheckSupport.h"

int main(int argc, char** argv) {
    pea::KeepGlDriverLoadedForLeakChecks();
    return pea::RunApp(argc, argv);
}
