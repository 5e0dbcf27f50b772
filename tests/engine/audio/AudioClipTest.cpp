#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioStream.h"
#include "engine/core/Log.h"
#include "engine/scene/Resources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <ogg/ogg.h>
#include <unistd.h>

using namespace pea;
namespace fs = std::filesystem;

namespace {

const std::string kTone =
    std::string(PEA_TEST_DATA) + "/audio/tone.ogg"; // 0.5 s, 22050 Hz, left 440 Hz, right 660 Hz

// The folder name holds the process id and the name of the running test, so test processes running
// side by side do not share files. It must be created inside a test, because current_test_info is
// null elsewhere. The folder is cleared first in case a crashed run left something behind.
struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("pea-audio-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        // The name may contain a subfolder, as in "Sound/音效.ogg".
        fs::create_directories((path / name).parent_path());
        // The temporary stream closes at the end of the statement, so the bytes are on file before
        // the path is returned.
        std::ofstream(path / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return (path / name).string();
    }
};

// --- WAV writing for the fixtures ------------------------------------------------

struct WavSpec {
    const char* name;
    uint16_t format; // 1 PCM, 3 float
    uint16_t bits;
    uint16_t channels;
    // Selects the longer 40-byte format chunk, in which the real format code moves to the
    // sub-format.
    bool extensible;
};

// Appends the lowest bytes of the value, least significant first, as WAV wants them: 8000 is
// 0x1F40 and becomes 40 1F 00 00 in four bytes. Negative samples come in as two's complement, so
// cutting off the upper bytes keeps their value.
void Put(std::vector<uint8_t>& b, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
// Takes exactly four characters, so "fmt " needs its trailing space.
void Tag(std::vector<uint8_t>& b, const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(t[i]));
}

// Encodes samples between -1 and 1, interleaved when there are two channels. They are encoded
// before the header is written, because the data chunk states its size ahead of its content.
std::vector<uint8_t> MakeWav(const WavSpec& w, const std::vector<double>& samples) {
    std::vector<uint8_t> data;
    for (double v : samples) {
        if (w.format == 3 && w.bits == 32) {
            float f = float(v);
            uint32_t u;
            // Copies the bit pattern; a cast would convert the number to an integer instead.
            std::memcpy(&u, &f, 4);
            Put(data, u, 4);
        } else if (w.format == 3) {
            uint64_t u;
            std::memcpy(&u, &v, 8);
            Put(data, u, 8);
        } else if (w.bits == 8) {
            // 8-bit WAV samples are unsigned with silence at 128: 0.25 gives 31.75, rounded to 32
            // and stored as 160.
            data.push_back(uint8_t(std::lrint(v * 127) + 128));
        } else {
            // Scales to the largest positive value of the width, 32767 for 16 bits, so 0.5 becomes
            // 16384 after rounding.
            int64_t i = std::llround(v * (std::pow(2.0, w.bits - 1) - 1));
            Put(data, uint64_t(i), w.bits / 8);
        }
    }
    std::vector<uint8_t> b;
    Tag(b, "RIFF");
    Put(b, 0, 4); // patched below
    Tag(b, "WAVE");
    Tag(b, "LIST"); // an odd-sized chunk first: readers must skip its pad byte
    Put(b, 3, 4);
    b.insert(b.end(), {'a', 'b', 'c', 0});
    Tag(b, "fmt ");
    Put(b, w.extensible ? 40 : 16, 4);
    // 0xFFFE marks the extensible form, and readers must then take the format code from the
    // sub-format further on.
    Put(b, w.extensible ? 0xFFFE : w.format, 2);
    Put(b, w.channels, 2);
    Put(b, 8000, 4);
    // Bytes per second, then bytes per frame: 24-bit stereo gives 8000 * 2 * 3 = 48000 and 6.
    Put(b, 8000u * w.channels * (w.bits / 8), 4);
    Put(b, w.channels * (w.bits / 8), 2);
    Put(b, w.bits, 2);
    if (w.extensible) {
        // The extension holds 22 bytes: 2 for the valid bits, 4 for the speaker mask and 16 for
        // the GUID. With its own size field and the plain 16 bytes that makes the 40 declared
        // above.
        Put(b, 22, 2);
        Put(b, w.bits, 2);
        // Speaker mask: front left and front right for stereo, front centre for mono.
        Put(b, w.channels == 2 ? 3 : 4, 4);
        Put(b, w.format, 2); // the sub-format GUID begins with the plain format code
        b.insert(b.end(), {0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71});
    }
    Tag(b, "data");
    Put(b, data.size(), 4);
    b.insert(b.end(), data.begin(), data.end());
    // The RIFF size leaves out the tag and the size field itself, hence 8 less than the file.
    uint32_t riff = uint32_t(b.size() - 8);
    std::memcpy(&b[4], &riff, 4);
    return b;
}

// Counts sign changes in one channel of interleaved samples. It starts at the second frame, since
// each sample is compared with the one a frame earlier, and zero counts as positive. A full wave
// period gives two crossings.
int ZeroCrossings(const std::vector<int16_t>& pcm, int channels, int channel) {
    int n = 0;
    for (size_t i = size_t(channels + channel); i < pcm.size(); i += size_t(channels))
        n += (pcm[i - size_t(channels)] < 0) != (pcm[i] < 0);
    return n;
}

} // namespace

TEST(AudioClip, EveryWavSampleFormatDecodesToTheSameSixteenBitSamples) {
    // Six values also divide into three stereo frames, so the same list serves both channel
    // counts.
    const std::vector<double> wave = {0, 0.5, -0.5, 0.999, -0.999, 0.25};
    const WavSpec specs[] = {
        {"8-bit", 1, 8, 1, false},
        {"16-bit", 1, 16, 1, false},
        {"24-bit", 1, 24, 1, false},
        {"32-bit", 1, 32, 1, false},
        {"float", 3, 32, 1, false},
        {"double", 3, 64, 1, false},
        {"16-bit stereo", 1, 16, 2, false},
        {"extensible 24-bit stereo", 1, 24, 2, true},
        {"extensible float", 3, 32, 1, true},
    };
    TempDir dir;
    for (const WavSpec& w : specs) {
        SCOPED_TRACE(w.name);
        auto clip = AudioClip::LoadFile(dir.Write("x.wav", MakeWav(w, wave)));
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->channels(), w.channels);
        EXPECT_EQ(clip->frequency(), 8000);
        EXPECT_EQ(clip->samples(), int64_t(wave.size() / w.channels));
        EXPECT_FALSE(clip->streamed());
        ASSERT_EQ(clip->pcm().size(), wave.size());
        // One 8-bit step is 256 in 16-bit terms. The value 0.999 is stored as 127 steps, which is
        // 32512 against the wanted 32734, so 222 off. The wider formats lose no more than
        // rounding.
        const int tolerance = w.bits == 8 ? 260 : 2;
        for (size_t i = 0; i < wave.size(); ++i)
            EXPECT_NEAR(clip->pcm()[i], wave[i] * 32767, tolerance) << "sample " << i;
    }
}

TEST(AudioClip, DamagedWavFilesAreRefusedWithTheFileAndTheReason) {
    const WavSpec mono16 = {"", 1, 16, 1, false};
    const std::vector<double> wave = {0, 0.5, -0.5, 0.25};
    auto good = MakeWav(mono16, wave);
    // The result, 24, is where the "fmt " tag starts. Its body begins 8 further on, so the format
    // code is at +8, the channels at +10, the rate at +12 and the bits at +22; the whole chunk
    // takes 24 bytes.
    auto fmtAt = size_t(12 + 8 + 4); // after RIFF header and the padded LIST chunk
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* says;
    };
    // Overwrites bytes in a copy of the good file without changing its length, so one field alone
    // is wrong.
    auto with = [&](size_t at, std::vector<uint8_t> patch) {
        auto b = good;
        std::copy(patch.begin(), patch.end(), b.begin() + long(at));
        return b;
    };
    // The four samples take 8 bytes. Three are cut off while the data chunk still declares all 8.
    const std::vector<uint8_t> cut(good.begin(), good.end() - 3);
    // Puts the file together again with the data chunk moved ahead of the format chunk; both are
    // complete, only their order is wrong.
    std::vector<uint8_t> dataFirst(good.begin(), good.begin() + long(fmtAt));
    dataFirst.insert(dataFirst.end(), good.begin() + long(fmtAt + 24), good.end());
    dataFirst.insert(dataFirst.end(), good.begin() + long(fmtAt), good.begin() + long(fmtAt + 24));
    std::vector<uint8_t> noData(good.begin(), good.begin() + long(fmtAt + 24));
    const Case cases[] = {
        {"empty", {}, "not a RIFF WAVE file"},
        {"not RIFF", with(0, {'R', 'I', 'F', 'X'}), "not a RIFF WAVE file"},
        {"ADPCM", with(fmtAt + 8, {2, 0}), "sample format 2"},
        {"three channels", with(fmtAt + 10, {3, 0}), "3 channels"},
        {"12 bits", with(fmtAt + 22, {12, 0}), "12 bits"},
        {"zero rate", with(fmtAt + 12, {0, 0, 0, 0}), "sample rate 0"},
        {"truncated", cut, "truncated"},
        {"data before format", dataFirst, "before the format"},
        {"no data", noData, "no data chunk"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        std::string file = dir.Write("bad.wav", c.bytes);
        EXPECT_EQ(AudioClip::LoadFile(file), nullptr);
        // An ASSERT, because the next lines read the first error and need it to exist.
        ASSERT_EQ(log.ErrorCount(), 1);
        EXPECT_NE(log.errors()[0].find(file), std::string::npos) << log.errors()[0];
        EXPECT_NE(log.errors()[0].find(c.says), std::string::npos) << log.errors()[0];
    }
}

TEST(AudioClip, OggClipsDecodeWholeOrStreamTheSameSamples) {
    auto whole = AudioClip::LoadFile(kTone);
    ASSERT_TRUE(whole);
    EXPECT_FALSE(whole->streamed());
    EXPECT_EQ(whole->name, "tone");
    EXPECT_EQ(whole->channels(), 2);
    EXPECT_EQ(whole->frequency(), 22050);
    EXPECT_EQ(whole->samples(), 11025);
    EXPECT_FLOAT_EQ(whole->length(), 0.5f);
    // Half a second of 440 Hz on the left crosses zero 440 times, 660 Hz on the right 660 times.
    EXPECT_NEAR(ZeroCrossings(whole->pcm(), 2, 0), 440, 4);
    EXPECT_NEAR(ZeroCrossings(whole->pcm(), 2, 1), 660, 4);

    // The tone's 0.5 s is longer than the 0.1 s given here, so the clip keeps no samples and has
    // to be read through a stream.
    auto streamed = AudioClip::LoadFile(kTone, 0.1f);
    ASSERT_TRUE(streamed);
    EXPECT_TRUE(streamed->streamed());
    EXPECT_TRUE(streamed->pcm().empty());
    EXPECT_EQ(streamed->samples(), whole->samples());
    auto stream = streamed->OpenStream();
    ASSERT_TRUE(stream);
    std::vector<int16_t> read(whole->pcm().size() + 64);
    // Read counts frames, while the buffer counts single values: 1000 stereo frames fill 2000 of
    // them, so the second read goes to offset 2000. It asks for 20000 frames and gets the
    // remaining 10025.
    EXPECT_EQ(stream->Read(read.data(), 1000), 1000);
    EXPECT_EQ(stream->Read(read.data() + 2000, 20000), whole->samples() - 1000);
    // Drops the spare values at the end before the buffers are compared.
    read.resize(whole->pcm().size());
    EXPECT_EQ(read, whole->pcm());
    // After going back to the start, four frames must repeat the clip's first eight values.
    ASSERT_TRUE(stream->Seek(0));
    int16_t first[8];
    EXPECT_EQ(stream->Read(first, 4), 4);
    EXPECT_TRUE(std::equal(first, first + 8, whole->pcm().begin()));
}

TEST(AudioClip, DamagedOggIsRefusedWithTheFileAndTheReason) {
    std::ifstream in(kTone, std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being read as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TempDir dir;
    std::vector<uint8_t> garbled = bytes;
    // Garbles the start of the file, including the mark that opens the first Ogg page.
    for (size_t i = 0; i < 200 && i < garbled.size(); ++i) garbled[i] ^= 0x5A;
    for (auto& [name, b] :
         {std::pair{"text.ogg", std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'}},
          std::pair{"garbled.ogg", garbled}, std::pair{"nothing.ogg", std::vector<uint8_t>{}}}) {
        SCOPED_TRACE(name);
        LogCapture log;
        std::string file = dir.Write(name, b);
        EXPECT_EQ(AudioClip::LoadFile(file), nullptr);
        ASSERT_EQ(log.ErrorCount(), 1);
        EXPECT_NE(log.errors()[0].find(file), std::string::npos) << log.errors()[0];
    }
}

TEST(AudioClip, ResourcesFindClipsByPathWithoutExtension) {
    TempDir dir;
    std::ifstream in(kTone, std::ios::binary);
    dir.Write("Sound/音效.ogg",
              std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    dir.Write("beep.wav", MakeWav({"", 1, 16, 1, false}, {0, 0.5, 0}));
    Resources::SetRoot(dir.path.string());
    LogCapture log;
    auto ogg = Resources::Load<AudioClip>("Sound/音效");
    auto wav = Resources::Load<AudioClip>("beep");
    auto none = Resources::Load<AudioClip>("Sound/nothing");
    // The root leaves the temporary folder before the first ASSERT, since a failing ASSERT ends
    // the test at once and later tests would look for resources in a deleted folder.
    Resources::SetRoot("");
    ASSERT_TRUE(ogg);
    EXPECT_EQ(ogg->resourcePath, "Sound/音效");
    EXPECT_EQ(ogg->name, "音效");
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->samples(), 3);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(log.ErrorCount(), 0); // a missing clip is the caller's to report
}

namespace {

// Ogg pages carry a checksum, so a patched header must be sealed again to reach the decoder.
uint32_t OggCrc(const std::vector<uint8_t>& page) {
    // Ogg's checksum starts at zero, takes the highest bit first and is not inverted at the end,
    // so the common CRC-32 routines give a different result. The checksum field must be zero in
    // the page passed in.
    uint32_t crc = 0;
    for (uint8_t byte : page) {
        crc ^= uint32_t(byte) << 24;
        for (int k = 0; k < 8; ++k) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    return crc;
}
// Cuts a file into pages. Byte 26 of the 27-byte header counts the segments, and the table after
// it lists their sizes: segments of 255 and 10 bytes make a page of 27 + 2 + 265 = 294. The file
// must consist of whole pages, because the sizes found are used as they stand.
std::vector<std::vector<uint8_t>> OggPages(const std::vector<uint8_t>& file) {
    std::vector<std::vector<uint8_t>> pages;
    for (size_t at = 0; at + 27 <= file.size();) {
        size_t segments = file[at + 26], body = 0;
        for (size_t s = 0; s < segments; ++s) body += file[at + 27 + s];
        size_t size = 27 + segments + body;
        pages.emplace_back(file.begin() + long(at), file.begin() + long(at + size));
        at += size;
    }
    return pages;
}
// Joins the pages after renewing each checksum. It works on its own copy, so the caller's pages
// can be altered again for the next case.
std::vector<uint8_t> Seal(std::vector<std::vector<uint8_t>> pages) {
    std::vector<uint8_t> out;
    for (auto& p : pages) {
        // The checksum is computed with its own field set to zero, so the old value has to go
        // first.
        std::fill(p.begin() + 22, p.begin() + 26, 0);
        uint32_t crc = OggCrc(p);
        for (int i = 0; i < 4; ++i) p[22 + size_t(i)] = uint8_t(crc >> (8 * i));
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}
std::vector<uint8_t> ToneBytes() {
    std::ifstream in(kTone, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(AudioClip, RatesOutsideWhatAnyClipUsesAreRefusedBeforeAnythingIsAllocated) {
    auto pages = OggPages(ToneBytes());
    // The tests rely on this layout: headers in the first two pages, the audio in the third.
    ASSERT_EQ(pages.size(), 3u);
    // The rate sits 40 bytes into the first page: 27 of header, one segment entry, then 7, 4 and 1
    // bytes. The value 0xfffffff0 would be -16 in a signed integer, and the message must show it
    // unsigned.
    auto withRate = [&](uint32_t rate) {
        auto p = pages;
        for (int i = 0; i < 4; ++i)
            p[0][27 + 1 + 12 + size_t(i)] = uint8_t(rate >> (8 * i)); // after "\1vorbis", version, channels
        return Seal(p);
    };
    std::vector<uint8_t> wavFast = MakeWav({"", 1, 16, 1, false}, {0, 0.5});
    // The rate starts at byte 36, after the RIFF header, the LIST chunk, the format chunk's header
    // and 4 bytes of its body. Its fourth byte is zero already, so the result is 0x100000, or
    // 1048576.
    wavFast[12 + 12 + 8 + 4] = 0x00, wavFast[12 + 12 + 8 + 5] = 0x00,
                          wavFast[12 + 12 + 8 + 6] = 0x10; // 1 MHz
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* says;
    } cases[] = {
        {"negative.ogg", withRate(0xfffffff0u), "sample rate 4294967280 Hz is outside 8000..192000 Hz"},
        {"slow.ogg", withRate(4000), "sample rate 4000 Hz is outside 8000..192000 Hz"},
        {"fast.wav", wavFast, "sample rate 1048576 Hz is outside 8000..192000 Hz"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        std::string file = dir.Write(c.name, c.bytes);
        EXPECT_EQ(AudioClip::LoadFile(file), nullptr);
        EXPECT_EQ(log.errors(), std::vector<std::string>{"AudioClip: " + file + ": " + c.says});
    }
}

TEST(AudioClip, AnEmptyClipIsAValidSilentClip) {
    auto pages = OggPages(ToneBytes());
    ASSERT_EQ(pages.size(), 3u);
    // The three header packets, then an end-of-stream page with no audio.
    std::vector<uint8_t> end = {'O', 'g', 'g', 'S', 0, 4};
    // Copies position, serial number, sequence number and checksum from the audio page, so the new
    // page continues the same stream. With the segment count added below it is a bare header of 27
    // bytes.
    end.insert(end.end(), pages[2].begin() + 6, pages[2].begin() + 26);
    std::fill(end.begin() + 6, end.begin() + 14, 0); // granule position 0
    end.push_back(0);                                // no segments
    TempDir dir;
    const std::pair<const char*, std::vector<uint8_t>> files[] = {
        {"empty.wav", MakeWav({"", 1, 16, 1, false}, {})},
        {"empty.ogg", Seal({pages[0], pages[1], end})},
    };
    for (auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        LogCapture log;
        auto clip = AudioClip::LoadFile(dir.Write(name, bytes));
        ASSERT_TRUE(clip) << ::testing::PrintToString(log.errors());
        EXPECT_EQ(log.ErrorCount(), 0);
        EXPECT_EQ(clip->samples(), 0);
        EXPECT_EQ(clip->length(), 0.f);
        auto stream = clip->OpenStream();
        ASSERT_TRUE(stream);
        int16_t out[4] = {1, 2, 3, 4};
        EXPECT_EQ(stream->Read(out, 2), 0);
        // Reading from an empty clip returns zero frames and leaves the buffer as it was.
        EXPECT_EQ(out[0], 1);
    }
}

TEST(AudioClip, OggHeadersThatClaimMoreThanTheFileHoldsAreRefusedWithTheFile) {
    auto pages = OggPages(ToneBytes());
    ASSERT_EQ(pages.size(), 3u);
    // The library measures a one-page stream by its packets, so the audio is split
    // over two pages and the last one's position claims `granule` frames.
    auto withLength = [&](uint64_t granule) {
        const auto& audio = pages[2];
        size_t segments = audio[26], split = segments / 2;
        // A segment of 255 bytes means that its packet goes on in the next one, so the cut moves
        // on until a shorter segment ends a packet.
        while (audio[27 + split - 1] == 255) // a page ends where a packet does
            ++split;
        size_t firstBody = 0;
        for (size_t s = 0; s < split; ++s) firstBody += audio[27 + s];
        // Builds a page from the audio page's header, a slice of its segment table and the
        // matching slice of its body. The serial number stays, while flags, position, sequence and
        // segment count are set anew.
        auto page = [&](size_t from, size_t to, size_t bodyFrom, size_t bodyTo, uint8_t flags, uint64_t at,
                        uint8_t seq) {
            std::vector<uint8_t> p(audio.begin(), audio.begin() + 27);
            p[5] = flags, p[18] = seq, p[26] = uint8_t(to - from);
            for (int i = 0; i < 8; ++i) p[6 + size_t(i)] = uint8_t(at >> (8 * i));
            p.insert(p.end(), audio.begin() + long(27 + from), audio.begin() + long(27 + to));
            size_t body = 27 + segments;
            p.insert(p.end(), audio.begin() + long(body + bodyFrom), audio.begin() + long(body + bodyTo));
            return p;
        };
        size_t bodySize = audio.size() - 27 - segments;
        // The sequence numbers 2 and 3 follow the two header pages, and flag 4 marks the last page
        // as the end of the stream.
        return Seal({pages[0], pages[1], page(0, split, 0, firstBody, 0, 0, 2),
                     page(split, segments, firstBody, bodySize, 4, granule, 3)});
    };
    // A second link after the clip, under another serial number, whose identification
    // header is damaged: the library's search for link boundaries reads into it.
    auto chained = [&](bool damaged) {
        auto next = pages;
        for (auto& p : next) {
            // Changes the serial number in the same way on every page of the copy, so these pages
            // form one stream of their own.
            p[14] ^= 0x5a;
            if (damaged && &p == &next[0]) p[27 + 1 + 1] = 'X'; // "\1vXrbis"
        }
        auto all = pages;
        all.insert(all.end(), next.begin(), next.end());
        return Seal(all);
    };
    const uint64_t size = ToneBytes().size() + 27; // one page header more
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string says;
    } cases[] = {
        {"long.ogg", withLength(uint64_t(1) << 40),
         "the header declares 1099511627776 frames, more than " + std::to_string(size) + " bytes can hold"},
        {"longest.ogg", withLength(0x7ffffffffffffff0u),
         "the header declares 9223372036854775792 frames, more than " + std::to_string(size) +
             " bytes can hold"},
        {"chained.ogg", chained(false),
         "chained or multiplexed streams are not supported (only one logical stream)"},
        {"chained-damaged.ogg", chained(true),
         "chained or multiplexed streams are not supported (only one logical stream)"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = dir.Write(c.name, c.bytes);
        // At 0 the clip would be streamed, at 1e9 decoded whole.
        for (float streamLongerThan : {0.f, 1e9f}) { // refused whether it would stream or decode whole
            LogCapture log;
            EXPECT_EQ(AudioClip::LoadFile(file, streamLongerThan), nullptr);
            EXPECT_EQ(log.errors(), std::vector<std::string>{"AudioClip: " + file + ": " + c.says});
        }
    }
}

namespace {

// A stream libvorbis opens without complaint and then divides by zero on at the first
// audio packet: the stage codebook of its residue lists values for vectors of no length
// (dimension 0). Everything else is the smallest setup the library takes: one floor with
// no partitions, one type-0 residue of one partition, one mapping, one mode.
std::vector<uint8_t> ZeroDimensionCodebookOgg() {
    auto packet = [](const std::function<void(oggpack_buffer&)>& write) {
        oggpack_buffer b;
        oggpack_writeinit(&b);
        write(b);
        std::vector<uint8_t> out(oggpack_get_buffer(&b), oggpack_get_buffer(&b) + oggpack_bytes(&b));
        oggpack_writeclear(&b);
        return out;
    };
    auto put = [](oggpack_buffer& b, std::initializer_list<std::pair<unsigned long, int>> fields) {
        for (auto [value, bits] : fields) oggpack_write(&b, value, bits);
    };
    auto tag = [&](oggpack_buffer& b, int type) {
        put(b, {{unsigned(type), 8}});
        for (char c : std::string("vorbis")) put(b, {{unsigned(c), 8}});
    };
    const std::vector<uint8_t> headers[] = {
        packet([&](oggpack_buffer& b) { // mono, 8000 Hz, blocks of 64 and 256
            tag(b, 1);
            put(b, {{0, 32}, {1, 8}, {8000, 32}, {0, 32}, {0, 32}, {0, 32}, {6, 4}, {8, 4}, {1, 1}});
        }),
        packet([&](oggpack_buffer& b) {
            tag(b, 3);
            put(b, {{0, 32}, {0, 32}, {1, 1}});
        }),
        packet([&](oggpack_buffer& b) {
            tag(b, 5);
            put(b, {{1, 8}}); // two codebooks of two one-bit entries each:
            put(b, {{0x564342, 24}, {1, 16}, {2, 24}, {0, 1}, {0, 1}, {0, 5}, {0, 5}, {0, 4}}); // partition
                                                                                                // classes
            put(b, {{0x564342, 24},
                    {0, 16},
                    {2, 24},
                    {0, 1},
                    {0, 1},
                    {0, 5},
                    {0, 5}, // values, dimension 0
                    {2, 4},
                    {0, 32},
                    {0, 32},
                    {0, 4},
                    {0, 1}});
            put(b, {{0, 6}, {0, 16}});                         // the time-domain placeholder
            put(b, {{0, 6}, {1, 16}, {0, 5}, {0, 2}, {6, 4}}); // floor 1, no partitions
            put(b, {{0, 6}, {0, 16}, {0, 24}, {32, 24}, {31, 24}, {0, 6}, {0, 8}, {1, 3}, {0, 1}, {1, 8}});
            put(b, {{0, 6}, {0, 16}, {0, 1}, {0, 1}, {0, 2}, {0, 8}, {0, 8}, {0, 8}}); // the mapping
            put(b, {{0, 6}, {0, 1}, {0, 16}, {0, 16}, {0, 8}, {1, 1}});                // the mode
        }),
    };
    ogg_stream_state os;
    ogg_stream_init(&os, 1);
    std::vector<uint8_t> file;
    ogg_page page;
    auto drain = [&](bool flush) {
        while (flush ? ogg_stream_flush(&os, &page) : ogg_stream_pageout(&os, &page)) {
            file.insert(file.end(), page.header, page.header + page.header_len);
            file.insert(file.end(), page.body, page.body + page.body_len);
        }
    };
    int64_t number = 0;
    for (const auto& h : headers) {
        ogg_packet p{const_cast<unsigned char*>(h.data()), long(h.size()), number == 0, 0, 0, number};
        ogg_stream_packetin(&os, &p);
        ++number;
    }
    drain(true);
    // Audio: a short block whose floor is in use, so the residue is decoded.
    std::vector<uint8_t> audio(8, 0);
    audio[0] = 0x02;
    for (int k = 0; k < 20; ++k) {
        ogg_packet p{audio.data(), long(audio.size()), 0, k == 19, 32 * k, number++};
        ogg_stream_packetin(&os, &p);
    }
    drain(true);
    ogg_stream_clear(&os);
    return file;
}

} // namespace

TEST(AudioClip, AStreamTheDecoderWouldDivideByZeroOnIsRefusedAtOpen) {
    const std::vector<uint8_t> stream = ZeroDimensionCodebookOgg();
    // The same behind bytes that are no page (the library skips them, and reads on).
    std::vector<uint8_t> behindJunk = stream;
    const size_t firstPage = 27 + 1 + stream[27];
    behindJunk.insert(behindJunk.begin() + long(firstPage), {'O', 'g', 'g', 'S', 0, 0, 1, 2, 3, 4, 5, 6, 7});
    TempDir dir;
    for (const auto& [name, bytes] : {std::pair{"zero.ogg", stream}, std::pair{"junk.ogg", behindJunk}}) {
        SCOPED_TRACE(name);
        const std::string file = dir.Write(name, bytes);
        LogCapture log;
        auto clip = AudioClip::LoadFile(file, 0); // streamed, as music is: decoded only when played
        EXPECT_EQ(clip, nullptr);
        EXPECT_EQ(log.errors(), std::vector<std::string>{"AudioClip: " + file +
                                                         ": codebook 1 has values but vectors of no length"});
        if (clip) { // before the check, a voice playing it died here with SIGFPE
            auto voice = clip->OpenStream();
            std::vector<int16_t> buffer(2000);
            bool ended = false;
            FillVoiceBuffer(*voice, buffer.data(), 2000, 1, true, ended);
        }
    }
}
