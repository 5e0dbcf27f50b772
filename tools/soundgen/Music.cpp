/*
 * Composes two stereo loops in code. A melody string goes through Line and becomes timed notes;
 * those notes, a chord table and a bar-by-bar drum loop then drive the instrument functions, which
 * render each hit or note to its own mono Signal. Song turns beats into seconds and adds the
 * signals to one mix of fixed length. Finish must come last, since it takes its level from the
 * complete mix.
 */
#include "Music.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>

namespace soundgen {

namespace {

// --- scores ------------------------------------------------------------------

struct Note {
    double beat;  // start, in beats from the loop's start
    double beats; // length
    double hz;
};

/// Parses "E5:.5 G5:.5 -:1": note (or "-" for a rest) and length in beats.
std::vector<Note> Line(const std::string& text, double startBeat = 0) {
    std::vector<Note> out;
    std::istringstream in(text);
    std::string token;
    double beat = startBeat;
    // Rests add no note but still move the clock: the sample text above gives notes at beats 0 and
    // 0.5 and leaves the clock at 2. A wrong length therefore shifts every later note.
    while (in >> token) {
        size_t colon = token.find(':');
        std::string name = token.substr(0, colon);
        double beats = std::stod(token.substr(colon + 1));
        if (name != "-") out.push_back({beat, beats, Hz(name.c_str())});
        beat += beats;
    }
    return out;
}

struct Chord {
    double beat, beats;
    const char* root; // bass note
    const char* tones[3];
};

// Timeline and mix of one piece. The mix gets its full length up front: 64 beats at 120 a minute
// make 32 s, 48 at 96 make 30 s.
struct Song {
    double bpm;
    int beats;
    double swing = 0.5; // where the off-beat eighth falls (0.5 = straight)
    Stereo mix;
    Song(double tempo, int totalBeats, double swingAt = 0.5)
        : bpm(tempo), beats(totalBeats), swing(swingAt), mix(Samples(totalBeats * 60.0 / tempo)) {}
    double Seconds(double beat) const {
        double whole = std::floor(beat), frac = beat - whole;
        // Just the half beat is swung; fractions such as 0.25 and 0.75 stay straight. With swing
        // 0.58 at 96 a minute, beat 1.5 becomes 1.58 and starts at 0.9875 s rather than 0.9375 s.
        if (std::abs(frac - 0.5) < 1e-9) frac = swing;
        return (whole + frac) * 60.0 / bpm;
    }
    // Durations ignore swing: half a beat at 96 a minute is 0.3125 s, though the swung gap from
    // beat 1 to 1.5 is 0.3625 s.
    double Length(double beatCount) const { return beatCount * 60.0 / bpm; }
    // Starts beyond the last beat are allowed, because the final argument asks Mix to wrap: beat
    // 64.25 of a 64-beat song lands on beat 0.25.
    void Add(const Signal& s, double beat, float gain, float pan) {
        Mix(mix, s, Seconds(beat), gain, pan, true);
    }
};

// --- instruments ---------------------------------------------------------------

/// Renders `seconds` of f(t), fading the last few milliseconds (see the effects).
template <class F> Signal Render(double seconds, F f) {
    Signal s(Samples(seconds));
    // Calling f once a sample, in time order, matters: the instruments' oscillators and filters
    // step forward on each call.
    for (size_t i = 0; i < s.size(); ++i) s[i] = f(double(i) / kRate);
    FadeEnds(s, 0, 0.005);
    return s;
}

// The gate is the held time; the extra 0.5 s leaves room for the release. The vibrato ramp starts
// at 0.12 s and is full at 0.32 s, so quick notes stay steadier.
Signal Lead(double hz, double gate) {
    Osc sq, tri;
    Svf f;
    return Render(gate + 0.5, [&](double t) {
        double v = 1 + 0.006 * std::sin(kTau * 5.8 * t) * Lerp(0, 1, (t - 0.12) / 0.2);
        float raw = 0.55f * sq.Square(hz * v, 0.25) + 0.6f * tri.Triangle(hz * v);
        return f.Low(raw, 3200, 0.7) * Adsr(t, 0.008, 0.12, 0.65, 0.07, gate);
    });
}

// Higher bars ring shorter: tau is 0.45 s at 440 Hz and about 0.35 s at 880 Hz. The gate doesn't
// stop the note; it can just lengthen the buffer beyond six tau.
Signal Marimba(double hz, double gate) {
    double tau = 0.45 * std::pow(440 / hz, 0.35);
    Osc a, b, c;
    return Render(std::max(gate, tau * 6), [&](double t) {
        float v = a.Sine(hz) * Hit(t, 0.002, tau) + 0.22f * b.Sine(hz * 3.93) * Hit(t, 0.001, tau * 0.25) +
                  0.05f * c.Sine(hz * 9.6) * Hit(t, 0.0005, tau * 0.08);
        return v;
    });
}

Signal Bell(double hz, double tau) {
    Osc a, b, c;
    return Render(tau * 6, [&](double t) {
        return a.Sine(hz) * Hit(t, 0.001, tau) + 0.3f * b.Sine(hz * 2.76) * Hit(t, 0.001, tau * 0.4) +
               0.1f * c.Sine(hz * 5.4) * Hit(t, 0.001, tau * 0.15);
    });
}

/// A soft electric piano (two-operator FM): the off-beat chord stabs.
Signal Keys(double hz, double gate) {
    // Phases are counted in cycles and advanced after use. Carrier and modulator run at the same
    // rate, which puts the FM sidebands on multiples of hz and keeps the tone harmonic.
    double carrier = 0, modulator = 0;
    return Render(gate + 0.85, [&](double t) {
        double index = 1.6 * Decay(t, 0.12) + 0.25; // bright at the strike, mellow after
        float v = float(std::sin(kTau * carrier + index * std::sin(kTau * modulator)));
        carrier += hz / kRate;
        modulator += hz / kRate;
        return v * Adsr(t, 0.003, 0.25, 0.35, 0.12, gate);
    });
}

// The saws are detuned 0.35% each way: at 440 Hz they run near 438.5 and 441.5 Hz and beat about
// three times a second. The triangle adds the octave below.
Signal Pad(double hz, double gate) {
    Osc a, b, c;
    Svf f;
    return Render(gate + 4.5, [&](double t) {
        float raw = a.Saw(hz * 0.9965) + b.Saw(hz * 1.0035) + 0.5f * c.Triangle(hz * 0.5);
        double cutoff = 900 + 500 * std::sin(kTau * 0.25 * t);
        return f.Low(raw, cutoff, 0.6) * 0.4f * Adsr(t, 0.35, 0.6, 0.8, 0.7, gate);
    });
}

// The sine doubles the saw at the same pitch, so the fundamental stays strong while the filter
// closes from 2000 to 320 Hz in 0.14 s.
Signal Bass(double hz, double gate) {
    Osc saw, sub;
    Svf f;
    return Render(gate + 0.35, [&](double t) {
        float raw = 0.7f * saw.Saw(hz) + 0.8f * sub.Sine(hz);
        return f.Low(raw, Glide(2000, 320, t / 0.14), 1.1) * Adsr(t, 0.004, 0.16, 0.55, 0.05, gate);
    });
}

Signal Kick() {
    Osc o;
    return Render(0.7, [&](double t) { return o.Sine(Glide(150, 47, t / 0.07)) * Hit(t, 0.001, 0.11); });
}

Signal Snare(Rng& rng) {
    Osc tone;
    Svf f;
    return Render(0.5, [&](double t) {
        return 0.5f * tone.Sine(Glide(240, 180, t / 0.02)) * Hit(t, 0.001, 0.04) +
               f.Band(rng.Bipolar(), 2600, 0.6) * Hit(t, 0.001, 0.07) * 1.4f;
    });
}

Signal Clap(Rng& rng) {
    Svf f;
    return Render(0.6, [&](double t) {
        // Three strikes 11 ms apart imitate several hands; just the last decays slowly. Hit gets a
        // negative time before the later strikes and must be silent there.
        float env = Hit(t, 0.001, 0.006) + Hit(t - 0.011, 0.001, 0.006) + Hit(t - 0.022, 0.001, 0.09);
        return f.Band(rng.Bipolar(), 1300, 0.9) * env * 1.6f;
    });
}

Signal Hat(Rng& rng, double tau) {
    Svf f;
    return Render(tau * 7, [&](double t) { return f.High(rng.Bipolar(), 7500, 0.8) * Hit(t, 0.0008, tau); });
}

Signal Shaker(Rng& rng) {
    Svf f;
    return Render(0.2, [&](double t) { return f.Band(rng.Bipolar(), 6500, 1.2) * Hit(t, 0.012, 0.025); });
}

// --- songs -----------------------------------------------------------------------

Stereo Finish(Song& song, float room, float wet) {
    // The final flag here and in BlockDc treats the mix as a loop; starting either from silence
    // would leave a seam at the join.
    Stereo out = Reverb(song.mix, room, 0.45f, wet, true);
    BlockDc(out.l, true);
    BlockDc(out.r, true);
    // Saturation changes the level, so it has to come before the measurement below.
    Saturate(out, 1.2f);
    // Music sits under the effects: about -18 dB RMS, whatever the arrangement's peaks.
    double sum = 0;
    for (size_t i = 0; i < out.size(); ++i) sum += 0.5 * (out.l[i] * out.l[i] + out.r[i] * out.r[i]);
    float gain = float(std::pow(10.0, -18.0 / 20) / std::sqrt(sum / double(out.size())));
    // The peak limit wins over the RMS target. With RMS 0.25 and peak 2, the target asks for 0.126
    // / 0.25 = 0.50, but the cap allows 0.89 / 2 = 0.445.
    gain = std::min(gain, 0.89f / Peak(out));
    Scale(out.l, gain);
    Scale(out.r, gain);
    return out;
}

// Level music: bouncy and bright, 120 beats a minute, two eight-bar halves; the
// last bar sits on the dominant and runs up into the first.
Stereo LevelMusic() {
    Song song(120, 64);
    // One generator with a fixed seed feeds all the drums, so inserting or moving a noise hit
    // changes the noise of those after it.
    Rng rng(100);
    const Chord chords[] = {
        {0, 4, "C3", {"E4", "G4", "C5"}},  {4, 4, "A2", {"E4", "A4", "C5"}},
        {8, 4, "F2", {"F4", "A4", "C5"}},  {12, 4, "G2", {"D4", "G4", "B4"}},
        {16, 4, "C3", {"E4", "G4", "C5"}}, {20, 4, "A2", {"E4", "A4", "C5"}},
        {24, 2, "F2", {"F4", "A4", "C5"}}, {26, 2, "G2", {"D4", "G4", "B4"}},
        {28, 4, "C3", {"E4", "G4", "C5"}}, {32, 4, "F2", {"F4", "A4", "C5"}},
        {36, 4, "G2", {"D4", "G4", "B4"}}, {40, 4, "E2", {"E4", "G4", "B4"}},
        {44, 4, "A2", {"E4", "A4", "C5"}}, {48, 4, "F2", {"F4", "A4", "C5"}},
        {52, 4, "G2", {"D4", "G4", "B4"}}, {56, 4, "D3", {"D4", "F4", "A4"}},
        {60, 4, "G2", {"D4", "G4", "B4"}},
    };
    const char* melody = "E5:.5 G5:.5 C6:1 B5:.5 G5:.5 E5:1 "
                         "A5:.5 G5:.5 E5:.5 C5:.5 D5:1 E5:1 "
                         "F5:.5 A5:.5 C6:1 A5:.5 F5:.5 A5:1 "
                         "G5:1.5 F5:.5 E5:.5 D5:.5 B4:1 "
                         "E5:.5 G5:.5 C6:1 D6:.5 C6:.5 G5:1 "
                         "A5:.5 C6:.5 E6:1 D6:.5 C6:.5 A5:1 "
                         "A5:.5 G5:.5 F5:.5 A5:.5 G5:.5 F5:.5 D5:1 "
                         "C5:2 -:1 G5:.5 B5:.5 "
                         "C6:1 A5:.5 C6:.5 F6:1 C6:1 "
                         "B5:1 G5:.5 B5:.5 D6:1 B5:1 "
                         "G5:.5 B5:.5 E6:1 D6:.5 B5:.5 G5:1 "
                         "A5:1.5 C6:.5 E6:1 A5:1 "
                         "F5:.5 A5:.5 C6:.5 F6:.5 E6:.5 C6:.5 A5:1 "
                         "G5:.5 B5:.5 D6:.5 G6:.5 F6:.5 D6:.5 B5:1 "
                         "A5:1 F5:.5 A5:.5 D6:1 C6:1 "
                         "B5:.5 A5:.5 G5:.5 F5:.5 E5:.5 D5:.5 B4:.5 D5:.5";
    for (const Note& n : Line(melody)) {
        Signal s = Lead(n.hz, song.Length(n.beats) * 0.85);
        song.Add(s, n.beat, 0.30f, 0.2f);
        song.Add(s, n.beat + 0.75, 0.09f, -0.5f); // a dotted-eighth echo, wrapping too
        if (n.beat >= 32) song.Add(Bell(n.hz * 2, 0.3), n.beat, 0.05f, 0.5f);
    }
    for (const Chord& c : chords) {
        double bass = Hz(c.root);
        // Whole beats get the root, off-beats the octave above plus a short chord stab: a
        // four-beat chord makes eight bass notes and four stabs.
        for (double b = 0; b < c.beats; b += 0.5) {
            bool off = std::fmod(b, 1.0) != 0;
            song.Add(Bass(off ? bass * 2 : bass, song.Length(0.4)), c.beat + b, off ? 0.33f : 0.42f, 0);
            if (off)
                for (const char* t : c.tones)
                    song.Add(Keys(Hz(t), song.Length(0.22)), c.beat + b, 0.085f, -0.35f);
        }
        if (c.beat >= 32)
            for (const char* t : c.tones)
                song.Add(Pad(Hz(t), song.Length(c.beats) - 0.1), c.beat, 0.06f, 0.f);
    }
    for (int bar = 0; bar < 16; ++bar) {
        double b0 = bar * 4;
        song.Add(Kick(), b0, 0.62f, 0);
        song.Add(Kick(), b0 + 2, 0.62f, 0);
        if (bar % 2 == 1) song.Add(Kick(), b0 + 2.5, 0.4f, 0);
        // Clap and snare sound together on both backbeats with their weights swapped: the clap
        // leads at b0 + 1, the snare at b0 + 3.
        song.Add(Clap(rng), b0 + 1, 0.2f, -0.1f);
        song.Add(Snare(rng), b0 + 3, 0.22f, 0.1f);
        song.Add(Snare(rng), b0 + 1, 0.12f, 0.1f);
        song.Add(Clap(rng), b0 + 3, 0.12f, -0.1f);
        for (int e = 0; e < 8; ++e) {
            bool open = (bar % 4 == 3) && e == 7;
            song.Add(Hat(rng, open ? 0.12 : 0.022), b0 + e * 0.5, open ? 0.1f : (e % 2 ? 0.07f : 0.1f),
                     0.35f);
        }
    }
    for (int i = 0; i < 8; ++i)
        song.Add(Snare(rng), 62 + 0.25 * i, 0.05f + 0.02f * i, 0.1f); // fill into the top
    return Finish(song, 0.55f, 0.22f);
}

// Menu music: relaxed and warm, 96 beats a minute with a light swing, marimba over soft pads.
Stereo MenuMusic() {
    Song song(96, 48, 0.58);
    Rng rng(200);
    const Chord chords[] = {
        {0, 4, "G2", {"D4", "G4", "B4"}},   {4, 4, "E2", {"E4", "G4", "B4"}},
        {8, 4, "C3", {"E4", "G4", "C5"}},   {12, 4, "D3", {"D4", "F#4", "A4"}},
        {16, 4, "G2", {"D4", "G4", "B4"}},  {20, 4, "B2", {"D4", "F#4", "B4"}},
        {24, 4, "C3", {"E4", "G4", "C5"}},  {28, 4, "D3", {"D4", "F#4", "A4"}},
        {32, 4, "E2", {"E4", "G4", "B4"}},  {36, 4, "C3", {"E4", "G4", "C5"}},
        {40, 4, "D3", {"D4", "F#4", "A4"}}, {44, 4, "D3", {"C4", "F#4", "A4"}},
    };
    const char* melody = "D5:1 B4:.5 D5:.5 G5:1.5 -:.5 "
                         "E5:1 G5:.5 E5:.5 B4:2 "
                         "C5:.5 E5:.5 G5:1 E5:.5 G5:.5 C6:1 "
                         "A5:1.5 F#5:.5 D5:2 "
                         "D5:1 G5:.5 A5:.5 B5:1.5 A5:.5 "
                         "B5:1 D6:.5 B5:.5 F#5:2 "
                         "E5:.5 G5:.5 C6:1 B5:.5 A5:.5 G5:1 "
                         "A5:3 -:1 "
                         "G5:.5 F#5:.5 E5:1 B5:1 G5:1 "
                         "E5:.5 F#5:.5 G5:1 C6:1 E6:1 "
                         "D6:1.5 C6:.5 B5:.5 A5:.5 F#5:1 "
                         "A5:1.5 -:.5 F#5:.5 A5:.5 C6:1";
    for (const Note& n : Line(melody)) {
        song.Add(Marimba(n.hz, song.Length(n.beats)), n.beat, 0.42f, 0.15f);
        song.Add(Marimba(n.hz * 2, song.Length(n.beats)), n.beat, 0.06f, 0.4f);
    }
    for (const Chord& c : chords) {
        for (const char* t : c.tones)
            song.Add(Pad(Hz(t), song.Length(c.beats) - 0.15), c.beat, 0.075f, -0.2f);
        double root = Hz(c.root), fifth = root * 1.5;
        // Offsets are beats within the chord, and 1.5 and 3.5 get swung by Seconds. The pattern
        // fills four beats, so each chord in this table has to be four beats long.
        const std::pair<double, double> walk[] = {
            {0, root}, {1.5, root}, {2, fifth}, {3, root * 2}, {3.5, fifth}};
        for (auto [b, hz] : walk) song.Add(Bass(hz, song.Length(0.45)), c.beat + b, 0.3f, 0);
        if (c.beat >= 16) // a soft bell arpeggio joins in the second half
            for (int e = 0; e < 8; ++e)
                song.Add(Bell(Hz(c.tones[e % 3]) * 2, 0.35), c.beat + e * 0.5, 0.035f, 0.55f);
    }
    for (int bar = 0; bar < 12; ++bar) {
        double b0 = bar * 4;
        song.Add(Kick(), b0, 0.4f, 0);
        song.Add(Kick(), b0 + 2.5, 0.28f, 0);
        song.Add(Clap(rng), b0 + 1, 0.09f, -0.15f);
        song.Add(Clap(rng), b0 + 3, 0.11f, -0.15f);
        for (int e = 0; e < 8; ++e) song.Add(Shaker(rng), b0 + e * 0.5, e % 2 ? 0.09f : 0.12f, 0.4f);
    }
    return Finish(song, 0.7f, 0.3f);
}

} // namespace

// The table is built on the first call and holds function pointers, so listing the songs renders
// nothing until make is called.
const std::vector<Music>& Songs() {
    static const std::vector<Music> all = {
        {"场景背景音", LevelMusic},
        {"主界面背景音", MenuMusic},
    };
    return all;
}

} // namespace soundgen
