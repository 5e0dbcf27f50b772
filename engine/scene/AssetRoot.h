#pragma once
// Where the game's files are: the one question about the asset root the platform
// answers. The desktop looks next to the executable first (an installed or unpacked
// copy: PREFIX/bin/pea-party beside PREFIX/share/pea-party), then in $PEA_ASSETS,
// and, for a program run from its build tree only, in the source tree's assets/.
// An installed copy therefore never reads a checkout, and still runs when its
// whole prefix is copied elsewhere. A folder counts when it holds scenes/.
#include <string>
#include <vector>

namespace pea {

struct AssetRootSearch {
    std::string root;               // "" when no folder tried holds the assets
    std::vector<std::string> tried; // every folder looked in, in order
};

/// Looks for the asset root afresh (the environment and the files as they are now).
AssetRootSearch FindAssetRoot();

} // namespace pea
