/*
 * Renders notes and drum hits sample by sample into a Track, then reshapes whole tracks in place
 * with filters, an echo, level scaling and a fade. Tone and the drums turn their start time into a
 * sample index and go through Track::Add, so sounds that overlap simply sum and the track decides
 * what happens past its end. The effects rewrite everything the track holds at that moment, so
 * they belong after the sounds they should affect. Snare, HiHat and Clap draw from a Noise passed
 * in by the caller, whose state moves on with each draw, so the order of drum calls changes the
 * exact samples.
 */
#include "audio/Synth.h"

#include <algorithm>
#include <cmath>

namespace synth {
namespace {

// Band-limited step correction for a discontinuity at phase 0 (polynomial BLEP).
inline float Blep(double t, double dt) {
    // Just after the step t / dt runs from 0 to 1 and the result from -1 to 0, as -(1 - t)^2. Just
    // before it the other branch rises from 0 to 1. A unit step from -1 to 1 therefore passes
    // through 0 instead of jumping.
    if (t < dt) {
        t /= dt;
        return static_cast<float>(t + t - t * t - 1.0);
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return static_cast<float>(t * t + t + t + 1.0);
    }
    return 0.0f;
}

// Expects `phase` in [0, 1) and `dt` as cycles per sample. Only the waves with jumps need Blep:
// added for a rise, subtracted for a fall.
inline float Oscillator(Wave wave, double phase, double dt) {
    switch (wave) {
        case Wave::Sine:
            return FastSin(phase);
        case Wave::Triangle:
            return static_cast<float>(1.0 - 4.0 * std::abs(phase - 0.5));
        case Wave::Square: {
            float v = phase < 0.5 ? 1.0f : -1.0f;
            // Moves the falling edge to phase 0, where Blep expects it: phase 0.5 becomes 1.0 and
            // wraps to 0.
            double shifted = phase + 0.5;
            if (shifted >= 1.0) shifted -= 1.0;
            return v + Blep(phase, dt) - Blep(shifted, dt);
        }
        case Wave::Pulse25: {
            float v = phase < 0.25 ? 1.0f : -1.0f;
            // The fall is at 0.25 here, so the shift is 0.75.
            double shifted = phase + 0.75;
            if (shifted >= 1.0) shifted -= 1.0;
            // The 25 % pulse averages -0.5; remove that so the note starts and ends at zero.
            return v + Blep(phase, dt) - Blep(shifted, dt) + 0.5f;
        }
        case Wave::Saw:
            return static_cast<float>(2.0 * phase - 1.0) - Blep(phase, dt);
    }
    return 0.0f;
}

// Rounds to the nearest sample: 0.4 s gives 17640, and anything under half a sample gives 0, which
// callers that divide by a count must guard against.
inline long long ToSample(double seconds) {
    return std::llround(seconds * kRate);
}

// Gain that falls linearly to zero over the last `fade` seconds of a sound `length` long.
inline float TailFade(double t, double length, double fade) {
    // With a length of 0.4 and a fade of 0.03, t = 0.385 leaves 0.015 s and gives a gain of 0.5.
    const double left = length - t;
    return left >= fade ? 1.0f : static_cast<float>(std::max(0.0, left / fade));
}

}  // namespace

// Adds sample by sample from index 0 and stops at the shorter track; nothing wraps, even when this
// track is circular.
void Track::Mix(const Track& other, float gain) {
    const std::size_t n = std::min(data_.size(), other.data_.size());
    for (std::size_t i = 0; i < n; ++i) data_[i] += gain * other.data_[i];
}

float FastSin(double cycles) {
    constexpr int kSize = 4096;
    // Built once, on the first call. The extra entry at kSize closes the cycle, so that
    // interpolating from the last step still has a right-hand neighbour.
    static const std::vector<float> table = [] {
        std::vector<float> t(kSize + 1);
        for (int i = 0; i <= kSize; ++i) t[i] = static_cast<float>(std::sin(kTwoPi * i / kSize));
        return t;
    }();
    // Taking off the floor leaves the fraction of a cycle, for negative input too: -0.25 becomes
    // 0.75 and lands on entry 3072.
    const double x = (cycles - std::floor(cycles)) * kSize;
    const int i = static_cast<int>(x);
    const float f = static_cast<float>(x - i);
    return table[i] + f * (table[i + 1] - table[i]);
}

// Returns a MIDI note number, not a frequency; MidiToHz does that step. Letters must be upper case
// and an octave number is required, so "C" and "c5" both give -1.
int MidiOf(std::string_view name) {
    if (name.empty()) return -1;
    // Semitones above C, because octave numbers change at C and not at A.
    static constexpr int kClass[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    const char letter = name[0];
    if (letter < 'A' || letter > 'G') return -1;
    int pc = kClass[letter - 'A'];
    std::size_t i = 1;
    if (i < name.size() && name[i] == '#') {
        ++pc;
        ++i;
    } else if (i < name.size() && name[i] == 'b') {
        --pc;
        ++i;
    }
    if (i >= name.size()) return -1;
    int octave = 0;
    for (; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return -1;
        octave = octave * 10 + (name[i] - '0');
    }
    // "A4" gives 12 * 5 + 9 = 69 and "Bb3" gives 12 * 4 + 10 = 58. An accidental may cross the
    // octave: "Cb4" gives 59, the same as "B3".
    return 12 * (octave + 1) + pc;
}

// Twelve semitones double the frequency: 69 gives 440 Hz and 81 gives 880 Hz.
float MidiToHz(float midi) {
    return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f);
}

// Runs through the gate and then the release, working out level and frequency afresh for each
// sample. With the default envelope and a gate of 0.1 s that is 4410 + 2205 = 6615 samples.
void Tone(Track& track, const Note& note, Wave wave, const Envelope& env) {
    const long long first = ToSample(note.start);
    // At least one sample, because the glide below takes the gateEnd-th root and the release needs
    // a `held` level to start from.
    const long long gateEnd = std::max<long long>(1, ToSample(note.gate));
    const long long attack = ToSample(env.attack);
    const long long release = ToSample(env.release);
    const long long count = gateEnd + release;
    // The envelope and the glide advance by a factor per sample.
    const float decayStep = env.decay > 0 ? std::exp(-1.0f / (env.decay * kRate)) : 0.0f;
    // Equal factors give equal musical steps: a glide from 440 to 880 Hz is at about 622 Hz
    // halfway through the gate.
    const double ratio = note.freqEnd > 0 ? static_cast<double>(note.freqEnd) / note.freq : 1.0;
    const double glideStep = std::pow(ratio, 1.0 / static_cast<double>(gateEnd));
    double f = note.freq;
    double phase = 0;
    double vibratoPhase = 0;
    float decayLeft = 1;  // part of (1 - sustain) still to decay
    float held = 0;
    for (long long i = 0; i < count; ++i) {
        float e;
        if (i < gateEnd) {
            if (i < attack) {
                // `held` keeps the last level reached in the gate. A gate shorter than the attack
                // therefore releases from that partial level and does not jump to full.
                held = static_cast<float>(i) / static_cast<float>(attack);
            } else {
                held = env.sustain + (1.0f - env.sustain) * decayLeft;
                decayLeft *= decayStep;
            }
            e = held;
        } else {
            e = held * (1.0f - static_cast<float>(i - gateEnd) /
                                   static_cast<float>(std::max<long long>(1, release)));
        }
        double fi = f;
        // Vibrato bends a copy of the frequency, so the glide in `f` is not disturbed. Its phase
        // may grow past 1 because FastSin accepts that.
        if (note.vibratoDepth > 0) {
            fi *= 1.0 + note.vibratoDepth * FastSin(vibratoPhase);
            vibratoPhase += note.vibratoRate / static_cast<double>(kRate);
        }
        const double dt = fi / kRate;
        if (e > 0) track.Add(first + i, note.amp * e * Oscillator(wave, phase, dt));
        // The phase advances even where the level is 0, and by the current step, so a changing
        // frequency never breaks the wave. One subtraction is enough to wrap while the frequency
        // stays below kRate.
        phase += dt;
        if (phase >= 1.0) phase -= 1.0;
        if (i < gateEnd) f *= glideStep;
    }
}

// A sine that drops from 158 Hz toward 48 Hz with a time constant of 35 ms; after 35 ms it is near
// 88 Hz. The phase is summed step by step because the frequency keeps changing.
void Kick(Track& track, double start, float amp) {
    const long long first = ToSample(start);
    constexpr double kLength = 0.4;
    const long long count = ToSample(kLength);
    const double sweepStep = std::exp(-1.0 / (0.035 * kRate));
    const double decayStep = std::exp(-1.0 / (0.13 * kRate));
    double sweep = 1, decay = 1, phase = 0;
    for (long long i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f = 48.0 + 110.0 * sweep;
        const double attack = std::min(1.0, t / 0.002);
        const float e = static_cast<float>(attack * decay) * TailFade(t, kLength, 0.03);
        track.Add(first + i, amp * e * FastSin(phase));
        phase += f / kRate;
        if (phase >= 1.0) phase -= 1.0;
        sweep *= sweepStep;
        decay *= decayStep;
    }
}

// Mixes a decaying 185 Hz sine with brightened noise that dies away more slowly. The fixed pitch
// lets the sine be computed straight from t, without a running phase.
void Snare(Track& track, double start, float amp, Noise& noise) {
    const long long first = ToSample(start);
    constexpr double kLength = 0.24;
    const long long count = ToSample(kLength);
    const float toneStep = std::exp(-1.0f / (0.035f * kRate));
    const float hissStep = std::exp(-1.0f / (0.055f * kRate));
    float low = 0, toneDecay = 1, hissDecay = 1;
    for (long long i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const float n = noise.Next();
        low += 0.25f * (n - low);
        const float bright = n - low;  // noise without its low end
        const float tone = FastSin(185.0 * t) * toneDecay;
        const float hiss = bright * hissDecay;
        toneDecay *= toneStep;
        hissDecay *= hissStep;
        const float e = static_cast<float>(std::min(1.0, t / 0.001)) * TailFade(t, kLength, 0.03);
        track.Add(first + i, amp * e * (0.55f * tone + 0.8f * hiss));
    }
}

void HiHat(Track& track, double start, float amp, float decay, Noise& noise) {
    const long long first = ToSample(start);
    // After six time constants the level is about 0.0025, so little is lost by stopping there. A
    // decay of 0.03 lasts 0.18 s, while 0.1 is cut to 0.4 s.
    const double length = std::min(0.4, 6.0 * decay);
    const long long count = ToSample(length);
    const float a = 1.0f - std::exp(static_cast<float>(-kTwoPi * 7000.0 / kRate));
    const float decayStep = std::exp(-1.0f / (decay * kRate));
    float low1 = 0, low2 = 0, level = 1;
    for (long long i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const float n = noise.Next();
        // Two one-pole high-pass stages in a row: each follows the slow part of its input and
        // subtracts it, which cuts the lows more steeply than one stage.
        low1 += a * (n - low1);
        const float hp1 = n - low1;
        low2 += a * (hp1 - low2);
        const float hp = hp1 - low2;
        const float e =
            static_cast<float>(std::min(1.0, t / 0.0005)) * level * TailFade(t, length, length * 0.3);
        level *= decayStep;
        track.Add(first + i, amp * e * hp);
    }
}

void Clap(Track& track, double start, float amp, float centreHz, Noise& noise) {
    const long long first = ToSample(start);
    constexpr double kLength = 0.3;
    const long long count = ToSample(kLength);
    // A new filter for each clap, so no ringing carries over from an earlier one.
    BandPass band;
    band.Set(centreHz, 1.4f);
    // Three quick slaps (each restarting a fast decay), then the ring of the room.
    const long long slaps[] = {0, ToSample(0.010), ToSample(0.020)};
    const long long ringStart = ToSample(0.025);
    const double slapStep = std::exp(-1.0 / (0.0035 * kRate));
    const double ringStep = std::exp(-1.0 / (0.07 * kRate));
    double slap = 0, ring = 0.8;
    for (long long i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The level is set back to 1 at samples 0, 441 and 882; in the 10 ms between them it falls
        // to about 0.06.
        if (std::find(std::begin(slaps), std::end(slaps), i) != std::end(slaps)) slap = 1;
        double e = slap;
        if (i >= ringStart) {
            // The larger of the two wins, so the ring takes over from the last slap without adding
            // to it.
            e = std::max(e, ring);
            ring *= ringStep;
        }
        slap *= slapStep;
        e *= std::min(1.0, t / 0.0005);
        const float v = band.Process(noise.Next());
        track.Add(first + i, amp * 2.2f * static_cast<float>(e) * TailFade(t, kLength, 0.03) * v);
    }
}

void LowPass(Track& track, float cutoffHz) {
    auto& d = track.data();
    const float a = 1.0f - std::exp(static_cast<float>(-kTwoPi * cutoffHz / kRate));
    float y = 0;
    // This first pass only moves `y` and writes nothing, so the second starts with the state left
    // by the end of the loop.
    if (track.circular())
        for (float x : d) y += a * (x - y);
    for (float& x : d) {
        y += a * (x - y);
        x = y;
    }
}

void HighPass(Track& track, float cutoffHz) {
    auto& d = track.data();
    const float a = 1.0f - std::exp(static_cast<float>(-kTwoPi * cutoffHz / kRate));
    float y = 0;
    if (track.circular())
        for (float x : d) y += a * (x - y);
    for (float& x : d) {
        y += a * (x - y);
        // `y` follows the low part of the sound; what remains after subtracting it is the high
        // part.
        x -= y;
    }
}

void Echo(Track& track, double delaySeconds, float feedback, float mix) {
    auto& dry = track.data();
    const long long n = static_cast<long long>(dry.size());
    const long long delay = ToSample(delaySeconds);
    if (n == 0 || delay <= 0) return;
    // The echo heard at j is the sound of j - delay plus, scaled by `feedback`, the echo heard
    // then. Around a loop the sound before the start is the end of the loop, so the recurrence
    // runs first over a stretch before the start long enough for older echoes to have died away.
    long long warm = 0;
    if (track.circular()) {
        long long repeats = 1;
        // Counts the repeats until an echo falls to 1e-5 or less: a feedback of 0.5 gives 17. The
        // limit of 64 bounds the work when feedback is close to 1 or above.
        for (float left = feedback; left > 1e-5f && repeats < 64; left *= feedback) ++repeats;
        warm = std::min(n, repeats * delay);
    }
    auto source = [&](long long j) -> float {
        if (j < 0) {
            if (!track.circular()) return 0.0f;
            // The remainder of a negative number is negative in C++, so n is added and the
            // remainder taken again; j may lie more than one loop before the start.
            j = ((j % n) + n) % n;
        }
        return dry[static_cast<std::size_t>(j)];
    };
    // Kept apart from `dry`, which must stay unchanged until all echoes are computed, since
    // source() still reads it.
    std::vector<float> wet(static_cast<std::size_t>(warm + n), 0.0f);  // wet[j + warm] for j >= -warm
    for (long long j = -warm; j < n; ++j) {
        const long long from = j - delay;
        const float older = from >= -warm ? wet[static_cast<std::size_t>(from + warm)] : 0.0f;
        wet[static_cast<std::size_t>(j + warm)] = source(from) + feedback * older;
    }
    for (long long i = 0; i < n; ++i)
        dry[static_cast<std::size_t>(i)] += mix * wet[static_cast<std::size_t>(i + warm)];
}

void Normalize(Track& track, float peak) {
    float most = 0;
    for (float x : track.data()) most = std::max(most, std::abs(x));
    // A silent or empty track has no peak to divide by and is left as it is.
    if (most <= 0) return;
    const float g = peak / most;
    for (float& x : track.data()) x *= g;
}

void FadeOutEnd(Track& track, double seconds) {
    auto& d = track.data();
    const long long n = static_cast<long long>(d.size());
    const long long fade = std::min(n, ToSample(seconds));
    // Counts back from the end, so the last sample gets factor 0. A fade of 4 samples multiplies
    // by 0.75, 0.5, 0.25 and 0.
    for (long long i = 0; i < fade; ++i) d[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
}

// Changes the coefficients only and keeps the sample history, so it can be called between samples.
// Until the first call they are all 0 and Process returns silence.
void BandPass::Set(float centreHz, float q) {
    const double w0 = kTwoPi * centreHz / kRate;
    const double alpha = std::sin(w0) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    b0_ = static_cast<float>(alpha / a0);
    b2_ = static_cast<float>(-alpha / a0);
    a1_ = static_cast<float>(-2.0 * std::cos(w0) / a0);
    a2_ = static_cast<float>((1.0 - alpha) / a0);
}

float BandPass::Process(float x) {
    // The previous input has no term because its coefficient is zero in this filter; x1_ is stored
    // only to become x2_ one sample later.
    const float y = b0_ * x + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}

}  // namespace synth
