// The pictures the game looks up by a name built at run time are all shipped:
// a hint picture for every hint and a badge for every age the buttons offer.
#include "engine/core/Enum.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Resources.h"
#include "game/ui/HintType.h"

#include <gtest/gtest.h>

#include <string>

using namespace pea;

TEST(ShippedPictures, EveryHintHasItsPicture) {
    const auto& entries = EnumInfo<HintType>().entries;
    ASSERT_EQ(entries.size(), 11u);
    for (const auto& e : entries) {
        auto sprite = Resources::Load<Sprite>("HintSprite/" + std::string(e.name));
        ASSERT_TRUE(sprite) << "HintSprite/" << e.name;
        EXPECT_GT(sprite->rect.width, 100) << e.name;
    }
}

TEST(ShippedPictures, AgeBadgesAndInterfacePictures) {
    for (const char* path :
         {"My/Textrues/8", "My/Textrues/12", "My/Textrues/16", "My/Textrues/18", "UIArt/Buttons/Pink",
          "UIArt/Buttons/Pink_Pressed", "UIArt/Icons/Coin", "UIArt/Controls/StickBase",
          "UIArt/Controls/StickKnob", "UIArt/Controls/JumpButton", "UIArt/Loading/Bean_0", "UIArt/Title"})
        EXPECT_TRUE(Resources::Load<Sprite>(path)) << path;
    // Sliced pictures carry their border, so panels stretch without smearing the corners.
    auto button = Resources::Load<Sprite>("UIArt/Buttons/Pink");
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->hasBorder());
}
