// soundgen: synthesises the game's sound effects and music and writes them
// where the game loads them (see README.md beside this file).
//
//   soundgen OUT_DIR [--wav]
//
// Writes OUT_DIR/<name>.ogg for each effect (mono) and each music loop (stereo);
// --wav also writes 16-bit WAV copies, sample for sample what was synthesised,
// for listening and measuring.
#include "Effects.h"
#include "Music.h"
#include "SoundFile.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

using namespace soundgen;

int main(int argc, char** argv) {
    if (argc < 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: soundgen OUT_DIR [--wav]\n");
        return 2;
    }
    const std::string out = argv[1];
    const bool wav = argc > 2 && std::strcmp(argv[2], "--wav") == 0;
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "soundgen: cannot create %s: %s\n", out.c_str(), ec.message().c_str());
        return 1;
    }
    std::string error;
    auto write = [&](const std::string& name, const Stereo& s, int channels, float quality) {
        bool ok = WriteOgg(out + "/" + name + ".ogg", s, channels, quality, error) &&
                  (!wav || WriteWav(out + "/" + name + ".wav", s, channels, error));
        if (!ok) std::fprintf(stderr, "soundgen: %s\n", error.c_str());
        else std::printf("%-24s %6.2f s\n", name.c_str(), double(s.size()) / kRate);
        return ok;
    };
    bool ok = true;
    for (const Effect& e : Effects()) {
        Signal s = e.make();
        Scale(s, e.peak / Peak(s));
        // Vorbis smears a little noise over the first block of a hard attack; a few
        // milliseconds of silence in front keep that noise from starting the file
        // with a jump. Looped sounds are left whole so the loop stays exact.
        if (!e.loops) s.insert(s.begin(), Samples(0.004), 0.f);
        Stereo mono(0);
        mono.l = std::move(s);
        mono.r = mono.l;
        ok = write(e.name, mono, 1, 0.4f) && ok;
    }
    for (const Music& m : Songs()) ok = write(m.name, m.make(), 2, 0.3f) && ok;
    return ok ? 0 : 1;
}
