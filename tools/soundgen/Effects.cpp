#include "Effects.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

namespace {

/// Renders `seconds` of f(t); f keeps its own oscillators and filters. The last
/// few milliseconds fade out, so a part cut short never clicks in the mix.
template <class F> Signal Render(double seconds, F f) {
    Signal s(Samples(seconds));
    for (size_t i = 0; i < s.size(); ++i) s[i] = f(double(i) / kRate);
    FadeEnds(s, 0, 0.005);
    return s;
}

/// A pitched knock: a sine falling from `from` to `to` Hz over `fall` seconds.
Signal Thump(double from, double to, double fall, double tau) {
    Osc o;
    return Render(tau * 8, [&](double t) { return o.Sine(Glide(from, to, t / fall)) * Hit(t, 0.0015, tau); });
}

/// Noise through a band-pass at `hz`, shaped by a hit envelope.
Signal Burst(Rng& rng, double hz, double q, double tau, double attack = 0.001) {
    Svf f;
    return Render(attack + tau * 8,
                  [&](double t) { return f.Band(rng.Bipolar(), hz, q) * Hit(t, attack, tau); });
}

/// A struck metal or glass body: decaying sines of the given frequencies.
Signal Ring(const std::vector<double>& hz, const std::vector<double>& gain, const std::vector<double>& tau) {
    double longest = 0;
    for (double x : tau) longest = std::max(longest, x);
    std::vector<Osc> o(hz.size());
    return Render(longest * 7, [&](double t) {
        float v = 0;
        for (size_t k = 0; k < hz.size(); ++k)
            v += float(gain[k]) * o[k].Sine(hz[k]) * Hit(t, 0.0008, tau[k]);
        return v;
    });
}

/// A glockenspiel-like bell: partials of a struck bar.
Signal Bell(double hz, double tau) {
    return Ring({hz, hz * 2.76, hz * 5.40}, {1, 0.35, 0.12}, {tau, tau * 0.4, tau * 0.15});
}

Signal Finish(Signal s, double fadeIn = 0.002) {
    BlockDc(s, false);
    TrimTail(s);
    FadeEnds(s, fadeIn, 0.01);
    return s;
}

Signal Wet(const Signal& dry, float room, float wet) {
    Stereo r = Reverb(dry, room, 0.5f, wet);
    Signal s(r.size());
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * (r.l[i] + r.r[i]);
    return s;
}

// --- the effects -------------------------------------------------------------

Signal Click() {
    // A short wooden "tock": friendly under a finger, never sharp.
    Osc a, b;
    Signal s = Render(0.15, [&](double t) {
        double f = Glide(1500, 950, t / 0.03);
        return a.Sine(f) * Hit(t, 0.0008, 0.016) + 0.3f * b.Sine(f * 2.3) * Hit(t, 0.0005, 0.006);
    });
    Rng rng(1);
    Mix(s, Burst(rng, 4200, 1.5, 0.002), 0, 0.25f);
    return Finish(s, 0.0005);
}

Signal Footsteps() {
    // Two running steps, heel thud and sole scuff, the second a little lighter;
    // mixed around the loop so the last step's tail runs into the first.
    const double loop = 0.6;
    Signal s(Samples(loop));
    Rng rng(2);
    for (int step = 0; step < 2; ++step) {
        double at = 0.004 + step * loop / 2, pitch = step ? 0.92 : 1.0;
        float level = step ? 0.85f : 1.f;
        Mix(s, Thump(115 * pitch, 62 * pitch, 0.04, 0.028), at, level, true);
        Svf f;
        Signal scuff = Render(
            0.12, [&](double t) { return f.Band(rng.Bipolar(), 900 * pitch, 0.6) * Hit(t, 0.004, 0.022); });
        Mix(s, scuff, at + 0.006, 0.9f * level, true);
        Mix(s, Burst(rng, 3200, 2, 0.006), at + 0.012, 0.12f * level, true);
    }
    BlockDc(s, true);
    return s;
}

Signal Jump() {
    // A springy upward "whoop".
    Osc a, b;
    Signal s = Render(0.55, [&](double t) {
        double f = Glide(260, 780, t / 0.17) * (1 + 0.012 * std::sin(kTau * 18 * t));
        float env = Adsr(t, 0.006, 0.09, 0.55, 0.05, 0.19);
        return (a.Sine(f) + 0.22f * b.Triangle(f * 2)) * env;
    });
    Rng rng(3);
    OnePole lp;
    Signal puff = Render(0.08, [&](double t) { return lp.Low(rng.Bipolar(), 1300) * Hit(t, 0.002, 0.018); });
    Mix(s, puff, 0, 0.6f);
    return Finish(s);
}

Signal EatBean() {
    // A bright two-note "bling", up a fifth; heard hundreds of times, so short and round.
    Signal s(Samples(1.0));
    Mix(s, Ring({880, 1760, 2640}, {1, 0.25, 0.08}, {0.07, 0.04, 0.02}), 0, 0.7f);
    Mix(s, Ring({1318.5, 2637, 3955.5}, {1, 0.22, 0.07}, {0.13, 0.06, 0.03}), 0.065, 0.85f);
    Mix(s, Bell(5274, 0.05), 0.07, 0.08f);
    return Finish(s, 0.0008);
}

Signal Explosion() {
    Rng rng(4);
    Svf lp, crackle;
    Osc boom;
    Signal s = Render(2.2, [&](double t) {
        float body = lp.Low(rng.Bipolar(), Glide(3200, 180, t / 0.8), 0.8) * Hit(t, 0.003, 0.32);
        float low = boom.Sine(Glide(95, 34, t / 0.45)) * Hit(t, 0.002, 0.26);
        float spark = rng.Next() < 0.004 * Decay(t, 0.3) ? rng.Bipolar() * 2.5f : 0.f;
        return 0.9f * body + 1.1f * low + crackle.Band(spark, 2400, 3);
    });
    Stereo st(s.size());
    st.l = st.r = s;
    Saturate(st, 1.6f);
    return Finish(Wet(st.l, 0.5f, 0.35f), 0.001);
}

/// A bright brass-like note for fanfares.
Signal Brass(double hz, double gate, double vibrato = 0) {
    Osc a, b, lfo;
    Svf f;
    return Render(gate + 0.9, [&](double t) {
        double v = 1 + vibrato * std::sin(kTau * 5.5 * t) * Lerp(0, 1, (t - 0.15) / 0.3);
        float raw = 0.5f * a.Saw(hz * v) + 0.4f * b.Square(hz * v * 1.003, 0.3);
        double cutoff = Glide(700, 4200, t / 0.05) * (1 - 0.3 * Lerp(0, 1, t / (gate + 0.2)));
        return f.Low(raw, cutoff, 0.9) * Adsr(t, 0.012, 0.2, 0.7, 0.12, gate);
    });
}

Signal LevelComplete() {
    // "Ta-da": a rising arpeggio into a held major chord with sparkles on top.
    Signal s(Samples(3.0));
    const char* run[] = {"C5", "E5", "G5"};
    for (int i = 0; i < 3; ++i) Mix(s, Brass(Hz(run[i]), 0.09), 0.11 * i, 0.55f);
    for (const char* n : {"C5", "E5", "G5", "C6"}) Mix(s, Brass(Hz(n), 1.1, 0.006), 0.36, 0.32f);
    const char* sparkle[] = {"G6", "C7", "E7", "G7", "E7", "C7"};
    for (int i = 0; i < 6; ++i) Mix(s, Bell(Hz(sparkle[i]), 0.25), 0.4 + 0.1 * i, 0.12f);
    return Finish(Wet(s, 0.6f, 0.3f));
}

Signal DigStone() {
    // A pick on rock: a hard clink, a gritty crunch and a few pebbles after.
    Rng rng(6);
    Signal s(Samples(0.7));
    Mix(s, Ring({1870, 2960, 4170, 5530}, {1, 0.6, 0.4, 0.25}, {0.055, 0.04, 0.028, 0.018}), 0, 0.55f);
    Mix(s, Thump(160, 80, 0.03, 0.035), 0, 0.7f);
    Svf band;
    OnePole grain;
    Signal crunch = Render(0.3, [&](double t) {
        float g = std::abs(grain.Low(rng.Bipolar(), 90)) * 6;
        return band.Band(rng.Bipolar(), 1300, 0.8) * g * Hit(t, 0.001, 0.07);
    });
    Mix(s, crunch, 0.002, 0.9f);
    for (double at : {0.12, 0.19, 0.27}) Mix(s, Burst(rng, 2800 + 900 * rng.Next(), 3, 0.005), at, 0.25f);
    return Finish(s, 0.0005);
}

Signal Teleport() {
    // A shimmering rise: a chord of sines gliding up together, trembling, with sparkles.
    Rng rng(7);
    std::vector<Osc> o(4);
    const double ratio[] = {1, 1.5, 2, 3};
    Svf air;
    Signal s = Render(2.2, [&](double t) {
        double base = Glide(280, 1150, t / 0.9);
        float v = 0;
        for (int k = 0; k < 4; ++k)
            v += o[size_t(k)].Sine(base * ratio[k]) * float(0.6 + 0.4 * std::sin(kTau * 11 * t + k * 1.6)) /
                 float(1 + k);
        v += 0.5f * air.Band(rng.Bipolar(), base * 4, 5);
        return v * Adsr(t, 0.04, 0.35, 0.7, 0.2, 0.72);
    });
    for (int i = 0; i < 10; ++i) Mix(s, Bell(2000 + 4000 * rng.Next(), 0.06), 0.1 + 0.07 * i, 0.12f);
    return Finish(Wet(s, 0.7f, 0.35f), 0.01);
}

Signal Death() {
    // A cartoon "wah wah wah waaah": four sinking notes, the last one drooping and wobbling.
    Signal s(Samples(3.0));
    const char* notes[] = {"G4", "F#4", "F4", "E4"};
    for (int i = 0; i < 4; ++i) {
        bool last = i == 3;
        double hz = Hz(notes[i]), gate = last ? 0.75 : 0.24;
        Osc a, b;
        Svf f;
        Signal n = Render(gate + 0.9, [&](double t) {
            double bend = last ? Glide(1, 0.94, (t - 0.2) / 0.6) * (1 + 0.025 * std::sin(kTau * 6 * t)) : 1;
            float raw = 0.6f * a.Saw(hz * bend) + 0.4f * b.Square(hz * bend * 0.5, 0.5);
            double wah = 400 + 1400 * std::sin(M_PI * std::clamp(t / (gate + 0.05), 0.0, 1.0));
            return f.Low(raw, wah, 2.2) * Adsr(t, 0.02, 0.2, 0.75, 0.12, gate);
        });
        Mix(s, n, 0.3 * i, 0.6f);
    }
    return Finish(Wet(s, 0.4f, 0.2f));
}

Signal BubbleBurst() {
    // A wet "plip": bubbles ring upward in pitch as they burst.
    Rng rng(9);
    Osc a, b;
    Signal s = Render(0.3, [&](double t) {
        float first = a.Sine(Glide(650, 2500, t / 0.05)) * Hit(t, 0.0008, 0.022);
        float second = b.Sine(Glide(900, 3400, (t - 0.035) / 0.04)) * Hit(t - 0.035, 0.0008, 0.016);
        return first + 0.45f * second;
    });
    Svf hp;
    Signal splash =
        Render(0.1, [&](double t) { return hp.High(rng.Bipolar(), 2500, 0.7) * Hit(t, 0.001, 0.02); });
    Mix(s, splash, 0.003, 0.22f);
    return Finish(s, 0.0005);
}

Signal RocketIgnition() {
    // A pop, then a roaring hiss that rises as the rocket takes off.
    Rng rng(10);
    Svf roar;
    OnePole rumble;
    Osc whistle;
    Signal s = Render(2.4, [&](double t) {
        float env = Adsr(t, 0.07, 0.5, 0.6, 0.22, 0.82);
        float hiss = roar.Band(rng.Bipolar(), Glide(380, 3000, t / 0.85), 1.1);
        float low = rumble.Low(rng.Bipolar(), 160) * 3;
        float tone = whistle.Sine(Glide(700, 2100, t / 0.9)) * 0.12f;
        return (hiss + 0.7f * low + tone) * env;
    });
    Mix(s, Thump(220, 90, 0.02, 0.02), 0, 0.7f);
    Mix(s, Burst(rng, 2500, 0.7, 0.004), 0, 0.6f);
    return Finish(s, 0.0005);
}

Signal Mixer() {
    // A motor spinning up, churning a wet mix, and winding down.
    Rng rng(11);
    Osc motor, hum, whine;
    Svf body, slosh;
    const double gate = 1.3;
    Signal s = Render(2.9, [&](double t) {
        double spin = t < gate ? Lerp(0.65, 1, t / 0.35) : Lerp(1, 0.6, (t - gate) / 0.4);
        double f = 92 * spin;
        float rot = float(0.72 + 0.28 * std::sin(kTau * 7 * spin * t));
        float engine = body.Low(motor.Saw(f) + 0.5f * hum.Square(f * 2, 0.4), 1000, 0.8) * rot;
        float liquid = slosh.Band(rng.Bipolar(), 480 + 120 * std::sin(kTau * 3 * t), 1.2) *
                       float(0.6 + 0.4 * std::sin(kTau * 2.6 * t));
        float high = whine.Sine(760 * spin) * 0.12f;
        return (0.6f * engine + 0.55f * liquid + high) * Adsr(t, 0.12, 0.4, 0.85, 0.22, gate);
    });
    return Finish(s, 0.01);
}

Signal Maker() {
    // Clunk, a ratchet winding, a lighter clunk, and a "ding" when the thing is made.
    Rng rng(12);
    Signal s(Samples(1.6));
    auto clunk = [&](double at, float level) {
        Mix(s, Thump(150, 70, 0.04, 0.06), at, level);
        Mix(s, Ring({520, 1230, 1810}, {1, 0.5, 0.3}, {0.05, 0.035, 0.025}), at, 0.35f * level);
        OnePole lp;
        Signal knock =
            Render(0.1, [&](double t) { return lp.Low(rng.Bipolar(), 800) * Hit(t, 0.001, 0.03) * 2; });
        Mix(s, knock, at, 0.5f * level);
    };
    clunk(0, 1);
    for (int i = 0; i < 9; ++i) Mix(s, Burst(rng, 3000, 4, 0.004), 0.22 + 0.05 * i, i % 2 ? 0.25f : 0.38f);
    clunk(0.7, 0.7f);
    Mix(s, Bell(Hz("E6"), 0.45), 0.9, 0.45f);
    Mix(s, Bell(Hz("B6"), 0.4), 0.9, 0.15f);
    return Finish(Wet(s, 0.35f, 0.2f), 0.0005);
}

Signal Landing() {
    // A soft, padded thump with a little dust.
    Rng rng(13);
    Signal s(Samples(0.5));
    Mix(s, Thump(135, 55, 0.05, 0.05), 0, 1);
    OnePole lp;
    Signal pad = Render(0.15, [&](double t) { return lp.Low(rng.Bipolar(), 600) * Hit(t, 0.002, 0.03) * 2; });
    Mix(s, pad, 0, 0.5f);
    Mix(s, Burst(rng, 2200, 0.8, 0.02, 0.004), 0.005, 0.1f);
    return Finish(s, 0.001);
}

Signal CannonShot() {
    // A round "thoomp" of air and a low punch.
    Rng rng(14);
    Osc boom;
    Svf blast, air;
    Signal s = Render(0.7, [&](double t) {
        float low = boom.Sine(Glide(165, 45, t / 0.13)) * Hit(t, 0.001, 0.12);
        float noise = blast.Low(rng.Bipolar(), Glide(2600, 280, t / 0.3), 0.7) * Hit(t, 0.001, 0.08);
        float puff = air.Band(rng.Bipolar(), 850, 0.8) * Adsr(t, 0.01, 0.06, 0.2, 0.08, 0.12);
        return 1.1f * low + 0.8f * noise + 0.35f * puff;
    });
    Stereo st(s.size());
    st.l = st.r = s;
    Saturate(st, 1.4f);
    return Finish(Wet(st.l, 0.5f, 0.2f), 0.0005);
}

Signal SwellWarning() {
    // A balloon filling up: a rising, wobbling tone that pulses faster and faster.
    Rng rng(15);
    Osc tone, over;
    Svf air;
    double lfoPhase = 0;
    Signal s = Render(1.3, [&](double t) {
        double rate = Lerp(7, 16, t / 0.85);
        lfoPhase += rate / kRate;
        double f = Glide(220, 660, t / 0.85) * (1 + 0.03 * std::sin(kTau * lfoPhase));
        float pulse = float(0.55 + 0.45 * std::sin(kTau * lfoPhase));
        float v = tone.Triangle(f) + 0.25f * over.Sine(f * 2) + 0.3f * air.Band(rng.Bipolar(), f * 2, 3);
        return v * pulse * Adsr(t, 0.02, 0.2, 0.9, 0.06, 0.85);
    });
    return Finish(s, 0.005);
}

Signal RewardUnlocked() {
    // A magic chime climbing the pentatonic scale over a warm chord.
    Signal s(Samples(5.0));
    const char* climb[] = {"C6", "D6", "E6", "G6", "A6", "C7", "E7"};
    for (int i = 0; i < 7; ++i) Mix(s, Bell(Hz(climb[i]), 0.6), 0.07 * i, 0.3f);
    Mix(s, Bell(Hz("C7"), 1.0), 0.6, 0.3f);
    Mix(s, Bell(Hz("G7"), 0.8), 0.6, 0.1f);
    for (const char* n : {"C5", "E5", "G5"}) {
        Osc a, b;
        double hz = Hz(n);
        Signal pad = Render(3.6, [&](double t) {
            return (a.Sine(hz) + 0.3f * b.Triangle(hz * 2.002)) * Adsr(t, 0.25, 0.6, 0.6, 0.35, 1.1);
        });
        Mix(s, pad, 0.05, 0.12f);
    }
    return Finish(Wet(s, 0.7f, 0.35f), 0.005);
}

Signal SwitchPressed() {
    // Click-clunk of a floor plate, then an upward "bi-bip" that says it took.
    Rng rng(17);
    Signal s(Samples(0.5));
    Mix(s, Burst(rng, 3800, 1.2, 0.003), 0, 0.5f);
    Mix(s, Ring({2200}, {1}, {0.008}), 0, 0.25f);
    Mix(s, Thump(190, 110, 0.03, 0.035), 0.018, 0.8f);
    for (int i = 0; i < 2; ++i) {
        Osc o;
        Svf f;
        double hz = Hz(i ? "E6" : "C6");
        Signal bip = Render(0.2, [&](double t) {
            return f.Low(o.Square(hz, 0.25), 3000, 0.7) * Adsr(t, 0.003, 0.03, 0.5, 0.02, 0.05);
        });
        Mix(s, bip, 0.07 + 0.075 * i, 0.28f);
    }
    return Finish(s, 0.0005);
}

Signal Catapult() {
    // "Boing!": a twanging spring, a thwack, and the whoosh of being flung.
    Rng rng(18);
    Osc a, b, c;
    Signal s = Render(1.5, [&](double t) {
        double f = 190 * (1 + 0.35 * std::sin(kTau * 14 * t) * Decay(t, 0.2)) * Glide(1, 1.25, t / 0.5);
        float v = a.Sine(f) + 0.4f * b.Sine(f * 2) + 0.15f * c.Sine(f * 3);
        return v * Hit(t, 0.002, 0.24);
    });
    Mix(s, Thump(110, 60, 0.03, 0.03), 0, 0.7f);
    Mix(s, Burst(rng, 1500, 1, 0.015), 0, 0.4f);
    Svf w;
    Signal whoosh = Render(1.2, [&](double t) {
        return w.Band(rng.Bipolar(), Glide(500, 2600, t / 0.4), 2) * Adsr(t, 0.05, 0.2, 0.5, 0.12, 0.35);
    });
    Mix(s, whoosh, 0.03, 0.35f);
    return Finish(s, 0.0005);
}

} // namespace

const std::vector<Effect>& Effects() {
    static const std::vector<Effect> all = {
        {"点击音效", Click, 0.5f, false},
        {"脚步音效", Footsteps, 0.45f, true},
        {"跳跃音效", Jump, 0.55f, false},
        {"吃豆音效", EatBean, 0.5f, false},
        {"爆炸音效", Explosion, 0.9f, false},
        {"通关音效", LevelComplete, 0.8f, false},
        {"挖矿音效", DigStone, 0.7f, false},
        {"传送音效", Teleport, 0.65f, false},
        {"死亡音效", Death, 0.7f, false},
        {"泡泡爆炸音效", BubbleBurst, 0.6f, false},
        {"导弹点火音效", RocketIgnition, 0.7f, false},
        {"搅拌机音效", Mixer, 0.6f, false},
        {"制造机音效", Maker, 0.7f, false},
        {"落地音效", Landing, 0.6f, false},
        {"球体丢出音效", CannonShot, 0.85f, false},
        {"膨胀提示音效", SwellWarning, 0.6f, false},
        {"奖励地图解锁音效", RewardUnlocked, 0.7f, false},
        {"开关按下音效", SwitchPressed, 0.6f, false},
        {"弹射板音效", Catapult, 0.75f, false},
    };
    return all;
}

} // namespace soundgen
