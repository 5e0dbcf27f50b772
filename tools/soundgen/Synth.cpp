/*
 * Builds sound as plain float samples, one at a time, and combines the results into mono or stereo
 * buffers. Oscillators, filters and the reverb's delay lines carry state from sample to sample, so
 * an instance belongs to a single voice and has to be stepped in time order. Envelopes and glides
 * hold no state and depend on the time passed in. Finished notes are mixed at an offset in
 * seconds, then faded, trimmed, filtered or saturated as whole buffers. Loops are handled by
 * wrapping notes round the end and by running a filter twice with its state kept.
 */
#include "Synth.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace soundgen {

// Rounds to the nearest sample, and a negative time gives 0: 0.004 s is 176.4, so 176 samples.
size_t Samples(double seconds) { return size_t(std::max(0.0, std::round(seconds * kRate))); }

// "Bb3" starts at 11 for B, drops to 10 for the flat, and gives 12 * 4 + 10 = 58, about 233.1 Hz.
// A missing octave reads as 0.
double Hz(const char* note) {
    static const int semis[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G from C
    int letter = std::toupper(static_cast<unsigned char>(note[0])) - 'A';
    if (letter < 0 || letter > 6) std::abort(); // a typo in a score; the generator is ours
    int semi = semis[letter];
    const char* p = note + 1;
    for (; *p == '#' || *p == 'b'; ++p) semi += *p == '#' ? 1 : -1;
    int octave = std::atoi(p);
    int midi = 12 * (octave + 1) + semi;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// A state of zero would stay zero for ever; the constructor's + 1 keeps seed 0 away from it.
double Rng::Next() {
    // xorshift64*
    m_s ^= m_s >> 12;
    m_s ^= m_s << 25;
    m_s ^= m_s >> 27;
    // The top 53 bits fit a double exactly, so the result can be 0 but never reaches 1.
    return double((m_s * 0x2545F4914F6CDD1Dull) >> 11) / double(1ull << 53);
}

// --- oscillators -----------------------------------------------------------

namespace {
// The correction for a jump at phase 0, where dt is the phase step per sample. It is nonzero only
// within one step of the wrap, running from 0 up to 1 just before it and from -1 back to 0 after
// it.
double Blep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}
} // namespace

// Returns the phase before the step, so the first sample uses the starting phase. Taking off the
// floor keeps it in 0..1 for negative frequencies too.
double Osc::Advance(double hz) {
    double p = phase;
    phase += hz / kRate;
    phase -= std::floor(phase);
    return p;
}

float Osc::Sine(double hz) { return float(std::sin(kTau * Advance(hz))); }

float Osc::Triangle(double hz) {
    double p = Advance(hz);
    return float(p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
}

float Osc::Saw(double hz) {
    // The cap of half a cycle stops the two correction windows in Blep from overlapping.
    double dt = std::min(0.5, std::abs(hz) / kRate);
    double p = Advance(hz);
    return float(2 * p - 1 - Blep(p, dt));
}

float Osc::Square(double hz, double duty) {
    double dt = std::min(0.5, std::abs(hz) / kRate);
    double p = Advance(hz);
    double v = p < duty ? 1 : -1;
    v += Blep(p, dt);
    // The falling edge sits at p = duty, so the phase is shifted to bring that edge to 0. With
    // duty 0.25, p = 0.25 becomes 0.
    v -= Blep(std::fmod(p + 1 - duty, 1.0), dt);
    return float(v);
}

// --- filters ---------------------------------------------------------------

float OnePole::Low(float x, double hz) {
    // The share of the gap to the input closed in one sample: 0 Hz gives 0 and holds z still.
    float a = float(1 - std::exp(-kTau * hz / kRate));
    z += a * (x - z);
    return z;
}

// One call advances the filter by one sample and sets all three outputs. To use several outputs of
// the same sample, call this once and read the fields, since Low, Band and High each step it
// again.
void Svf::Run(float x, double hz, double q) {
    // The tangent below grows without bound towards half the sample rate, so the cutoff stops at
    // 19845 Hz.
    hz = std::clamp(hz, 10.0, 0.45 * kRate);
    double g = std::tan(M_PI * hz / kRate), k = 1 / std::max(q, 0.05);
    double a1 = 1 / (1 + g * (g + k)), a2 = g * a1, a3 = g * a2;
    double v3 = x - ic2;
    double v1 = a1 * ic1 + a2 * v3;
    double v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = float(2 * v1 - ic1);
    ic2 = float(2 * v2 - ic2);
    low = float(v2);
    band = float(v1);
    high = float(x - k * v1 - v2);
}

// --- envelopes -------------------------------------------------------------

float Decay(double t, double tau) { return t < 0 ? 0.f : float(std::exp(-t / tau)); }

// An attack of 0 skips the division and starts at full level.
float Hit(double t, double attack, double tau) {
    if (t < 0) return 0;
    if (t < attack) return float(t / attack);
    return Decay(t - attack, tau);
}

float Adsr(double t, double attack, double decay, double sustain, double release, double gate) {
    auto held = [&](double u) {
        if (u < attack) return u / attack;
        return sustain + (1 - sustain) * std::exp(-(u - attack) / decay);
    };
    if (t < 0) return 0;
    if (t < gate) return float(held(t));
    // Release starts from the level reached at the gate, so closing it mid-attack makes no jump:
    // attack 0.1 and gate 0.05 release from 0.5.
    return float(held(gate) * std::exp(-(t - gate) / release));
}

double Lerp(double a, double b, double x) { return a + (b - a) * std::clamp(x, 0.0, 1.0); }
// Both ends must be nonzero and of the same sign. Halfway from 880 to 220 is 440, not 550.
double Glide(double a, double b, double x) { return a * std::pow(b / a, std::clamp(x, 0.0, 1.0)); }

// --- mixing ----------------------------------------------------------------

void Mix(Signal& dst, const Signal& src, double at, float gain, bool wrap) {
    if (dst.empty()) return;
    size_t start = Samples(at);
    for (size_t i = 0; i < src.size(); ++i) {
        size_t j = start + i;
        if (j >= dst.size()) {
            if (!wrap) break;
            // The modulo also covers a source longer than the whole loop, which wraps several
            // times.
            j %= dst.size();
        }
        dst[j] += src[i] * gain;
    }
}

void Mix(Stereo& dst, const Signal& src, double at, float gain, float pan, bool wrap) {
    // Centre gives a factor of 1 on both sides; hard left gives about 1.41 and 0.
    double angle = (std::clamp(pan, -1.f, 1.f) + 1) * M_PI / 4;
    Mix(dst.l, src, at, gain * float(std::cos(angle) * M_SQRT2), wrap);
    Mix(dst.r, src, at, gain * float(std::sin(angle) * M_SQRT2), wrap);
}

float Peak(const Signal& s) {
    float p = 0;
    for (float v : s) p = std::max(p, std::abs(v));
    return p;
}
float Peak(const Stereo& s) { return std::max(Peak(s.l), Peak(s.r)); }

void Scale(Signal& s, float g) {
    for (float& v : s) v *= g;
}

void FadeEnds(Signal& s, double inSeconds, double outSeconds) {
    size_t in = std::min(s.size(), Samples(inSeconds)), out = std::min(s.size(), Samples(outSeconds));
    for (size_t i = 0; i < in; ++i) s[i] *= float(i) / float(in);
    for (size_t i = 0; i < out; ++i) s[s.size() - 1 - i] *= float(i) / float(out);
}

void TrimTail(Signal& s, float floor) {
    // A silent signal has a limit of 0, which nothing is below, so it keeps its length.
    float limit = Peak(s) * floor;
    size_t end = s.size();
    while (end > 0 && std::abs(s[end - 1]) < limit) --end;
    s.resize(std::min(s.size(), end + Samples(0.01)));
    FadeEnds(s, 0, 0.01);
}

void BlockDc(Signal& s, bool loop) {
    const float r = float(std::exp(-kTau * 20.0 / kRate));
    // Declared outside the passes so that the second one starts from the state at the loop's end.
    float x1 = 0, y1 = 0;
    Signal out(s.size());
    for (int pass = 0; pass < (loop ? 2 : 1); ++pass)
        for (size_t i = 0; i < s.size(); ++i) {
            y1 = s[i] - x1 + r * y1;
            x1 = s[i];
            out[i] = y1;
        }
    s = std::move(out);
}

void Saturate(Stereo& s, float drive) {
    // Maps an input of 1 to exactly 1; drive must not be zero.
    float norm = float(1 / std::tanh(drive));
    for (Signal* ch : {&s.l, &s.r})
        for (float& v : *ch) v = std::tanh(v * drive) * norm;
}

// --- reverb ----------------------------------------------------------------

namespace {

class Comb {
public:
    explicit Comb(size_t n) : m_buf(n, 0.f) {}
    // Reads the slot before overwriting it, which makes the delay exactly the buffer length. The
    // fed-back copy is smoothed by damp, so high frequencies die away sooner.
    float Run(float x, float feedback, float damp) {
        float y = m_buf[m_i];
        m_store = y * (1 - damp) + m_store * damp;
        m_buf[m_i] = x + m_store * feedback;
        m_i = (m_i + 1) % m_buf.size();
        return y;
    }

private:
    Signal m_buf;
    size_t m_i = 0;
    float m_store = 0;
};

class AllPass {
public:
    explicit AllPass(size_t n) : m_buf(n, 0.f) {}
    float Run(float x) {
        float b = m_buf[m_i];
        m_buf[m_i] = x + b * 0.5f;
        m_i = (m_i + 1) % m_buf.size();
        return b - x;
    }

private:
    Signal m_buf;
    size_t m_i = 0;
};

struct Channel {
    std::vector<Comb> combs;
    std::vector<AllPass> passes;
    // The spread lengthens the delays of one side so that left and right ring differently.
    explicit Channel(int spread) {
        for (int n : {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617}) combs.emplace_back(size_t(n + spread));
        for (int n : {556, 441, 341, 225}) passes.emplace_back(size_t(n + spread));
    }
    float Run(float x, float feedback, float damp) {
        float y = 0;
        for (auto& c : combs) y += c.Run(x, feedback, damp);
        for (auto& a : passes) y = a.Run(y);
        return y;
    }
};

} // namespace

Stereo Reverb(const Stereo& in, float room, float damp, float wet, bool loop) {
    // Room 1 gives a feedback of 0.98; at 1 or more the combs would never die away.
    const float feedback = 0.7f + 0.28f * room, dampen = 0.4f * damp;
    Channel left(0), right(23);
    Stereo out(loop ? in.size() : in.size() + Samples(2.0));
    const int passes = loop ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass)
        for (size_t i = 0; i < out.size(); ++i) {
            float l = i < in.size() ? in.l[i] : 0.f, r = i < in.size() ? in.r[i] : 0.f;
            float x = (l + r) * 0.015f;
            float wl = left.Run(x, feedback, dampen), wr = right.Run(x, feedback, dampen);
            if (pass == passes - 1) {
                out.l[i] = l + wet * wl;
                out.r[i] = r + wet * wr;
            }
        }
    return out;
}

Stereo Reverb(const Signal& in, float room, float damp, float wet) {
    Stereo s(in.size());
    s.l = in;
    s.r = in;
    return Reverb(s, room, damp, wet, false);
}

} // namespace soundgen
