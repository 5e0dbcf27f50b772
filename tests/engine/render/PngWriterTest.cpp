// The screenshot's PNG writer: what it writes reads back exactly, and a file cut
// short is not left behind.
#include "engine/render/PngWriter.h"
#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace pea;

namespace {

std::string TempPng(const char* name) {
    return (std::filesystem::temp_directory_path() /
            (std::string("pea-png-") + name + "-" + std::to_string(::getpid()) + ".png"))
        .string();
}

} // namespace

TEST(PngWriter, RowsReadBackExactly) {
    // Smooth gradients, flat runs and noise, so every row filter gets chosen somewhere,
    // and more rows than one compressed chunk holds.
    const int w = 301, h = 260;
    std::vector<uint8_t> image(size_t(w) * h * 4);
    uint32_t seed = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &image[(size_t(y) * w + x) * 4];
            seed = seed * 1664525u + 1013904223u;
            const bool noisy = (y / 40) % 2 == 1;
            p[0] = uint8_t(noisy ? seed >> 24 : x);
            p[1] = uint8_t(y);
            p[2] = uint8_t(x < w / 2 ? 200 : (x * y) >> 3);
            p[3] = uint8_t(noisy ? seed >> 16 : 255);
        }
    const std::string path = TempPng("roundtrip");
    PngWriter png;
    std::string why;
    ASSERT_TRUE(png.Open(path, w, h, why)) << why;
    for (int y = 0; y < h; ++y) ASSERT_TRUE(png.WriteRow(&image[size_t(y) * w * 4]));
    ASSERT_TRUE(png.Finish());

    auto back = Texture2D::LoadFile(path);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->width(), w);
    ASSERT_EQ(back->height(), h);
    const std::vector<uint8_t>& px = back->pixels(); // rows bottom first
    int wrong = 0;
    for (int y = 0; y < h; ++y)
        wrong += std::memcmp(&px[size_t(h - 1 - y) * w * 4], &image[size_t(y) * w * 4], size_t(w) * 4) != 0;
    EXPECT_EQ(wrong, 0) << "rows that differ";
    std::filesystem::remove(path);
}

TEST(PngWriter, AnImageCutShortIsRemoved) {
    const std::string path = TempPng("short");
    PngWriter png;
    std::string why;
    ASSERT_TRUE(png.Open(path, 4, 3, why)) << why;
    const uint8_t row[16] = {};
    ASSERT_TRUE(png.WriteRow(row));
    EXPECT_FALSE(png.Finish()) << "two rows are missing";
    EXPECT_FALSE(std::filesystem::exists(path));

    EXPECT_FALSE(png.Open("/nonexistent-folder/x.png", 4, 3, why));
    EXPECT_FALSE(why.empty());
}
