#pragma once
// The sound generator's building blocks: oscillators, filters, envelopes,
// noise, a reverb and mixing into buffers that can wrap around (so a loop's
// tails land at its start and the loop joins without a click).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace soundgen {

constexpr int kRate = 44100;
constexpr double kTau = 6.283185307179586;

using Signal = std::vector<float>;

struct Stereo {
    Signal l, r;
    explicit Stereo(size_t n = 0) : l(n, 0.f), r(n, 0.f) {}
    size_t size() const { return l.size(); }
};

/// Samples in `seconds`.
size_t Samples(double seconds);
/// The frequency of a note name ("A4" = 440 Hz, "C#5", "Bb3").
double Hz(const char* note);

/// A small repeatable generator (the same sounds on every machine and run).
class Rng {
public:
    explicit Rng(uint64_t seed) : m_s(seed * 0x9E3779B97F4A7C15ull + 1) {}
    /// 0..1
    double Next();
    /// -1..1
    float Bipolar() { return float(Next() * 2 - 1); }

private:
    uint64_t m_s;
};

/// An oscillator with a running phase; the frequency may change every sample.
/// Saw and square are band-limited (polyBLEP) so high notes do not alias.
struct Osc {
    double phase = 0; // 0..1
    float Sine(double hz);
    float Triangle(double hz);
    float Saw(double hz);
    float Square(double hz, double duty = 0.5);

private:
    double Advance(double hz);
};

/// One-pole smoothing filter.
struct OnePole {
    float z = 0;
    float Low(float x, double hz);
    float High(float x, double hz) { return x - Low(x, hz); }
};

/// State-variable filter (trapezoidal), stable under fast cutoff sweeps.
struct Svf {
    float ic1 = 0, ic2 = 0;
    float low = 0, band = 0, high = 0;
    void Run(float x, double hz, double q);
    float Low(float x, double hz, double q) { return Run(x, hz, q), low; }
    float Band(float x, double hz, double q) { return Run(x, hz, q), band; }
    float High(float x, double hz, double q) { return Run(x, hz, q), high; }
};

/// exp(-t / tau): a ringing decay.
float Decay(double t, double tau);
/// A linear rise over `attack` seconds, then exp decay with `tau`.
float Hit(double t, double attack, double tau);
/// Attack, decay to `sustain`, hold while t < `gate`, then release.
float Adsr(double t, double attack, double decay, double sustain, double release, double gate);
/// Linear interpolation a → b as x goes 0 → 1 (clamped).
double Lerp(double a, double b, double x);
/// Exponential glide a → b as x goes 0 → 1 (clamped): pitch sweeps sound even.
double Glide(double a, double b, double x);

/// Adds `src` × `gain` into `dst` from `at` seconds; with `wrap`, what runs past
/// the end continues at the start.
void Mix(Signal& dst, const Signal& src, double at, float gain = 1, bool wrap = false);
/// Adds a mono note into a stereo mix, panned -1 (left) .. 1 (right), constant power.
void Mix(Stereo& dst, const Signal& src, double at, float gain, float pan, bool wrap);

float Peak(const Signal& s);
float Peak(const Stereo& s);
void Scale(Signal& s, float g);
/// Short fades at both ends so an effect starts and stops without a click.
void FadeEnds(Signal& s, double inSeconds, double outSeconds);
/// Cuts trailing near-silence (below `floor` of the peak), keeping a short fade.
void TrimTail(Signal& s, float floor = 0.002f);
/// Removes DC and sub-bass below ~20 Hz (saws and squares starting at a peak leave
/// an offset under decaying notes). With `loop`, the filter runs over the loop twice
/// and keeps the second pass, so the loop stays seamless.
void BlockDc(Signal& s, bool loop);
/// A gentle tanh saturation that keeps peaks under 1 and the sound warm.
void Saturate(Stereo& s, float drive);

/// A stereo reverb (parallel combs into all-passes). With `loop`, the input is
/// taken as one pass of a loop: the reverb runs over it twice and keeps the
/// second pass, so the tail of the end rings on at the start.
Stereo Reverb(const Stereo& in, float room, float damp, float wet, bool loop);
/// Mono in, stereo out.
Stereo Reverb(const Signal& in, float room, float damp, float wet);

} // namespace soundgen
