// pea-party: the program. Runs the game in a window, or headless for tests,
// bots and benchmarks.
#include "app/App.h"

int main(int argc, char** argv) { return pea::RunApp(argc, argv); }
