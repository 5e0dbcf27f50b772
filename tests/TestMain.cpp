// Test runner: information lines stay off the console so failures stand out;
// set PEA_TEST_VERBOSE=1 to see them. Error lines always show.
#include "engine/core/LeakCheckSupport.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    pea::KeepGlDriverLoadedForLeakChecks();
    ::testing::InitGoogleTest(&argc, argv);
    const char* verbose = std::getenv("PEA_TEST_VERBOSE");
    pea::Log::SetQuiet(!(verbose && *verbose == '1'));
    return RUN_ALL_TESTS();
}
