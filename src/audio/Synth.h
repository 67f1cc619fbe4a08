#pragma once
// A small synthesiser for the game's sounds: oscillators, envelopes, drums, filters and an echo,
// rendering into mono float tracks at 44100 Hz.
//
// A looping track is circular: whatever a note or an echo leaves past the end of the track is
// mixed into its beginning, exactly as it would sound when the loop repeats. Every note starts and
// ends at zero amplitude, so the loop point joins without a jump.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace synth {

constexpr int kRate = 44100;
constexpr double kTwoPi = 6.283185307179586;

class Track {
public:
    Track(std::size_t samples, bool circular) : data_(samples, 0.0f), circular_(circular) {}
    std::size_t size() const { return data_.size(); }
    bool circular() const { return circular_; }
    // Adds `v` at `index`; a circular track wraps the index, a plain one drops what is outside.
    void Add(long long index, float v) {
        const long long n = static_cast<long long>(data_.size());
        if (circular_) {
            index %= n;
            if (index < 0) index += n;
        } else if (index < 0 || index >= n) {
            return;
        }
        data_[static_cast<std::size_t>(index)] += v;
    }
    void Mix(const Track& other, float gain);
    std::vector<float>& data() { return data_; }
    const std::vector<float>& data() const { return data_; }

private:
    std::vector<float> data_;
    bool circular_;
};

// Deterministic white noise in [-1, 1].
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1u) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_) / 2147483648.0f - 1.0f;
    }
    // A float in [0, 1].
    float Unit() { return 0.5f * (Next() + 1.0f); }

private:
    std::uint32_t state_;
};

enum class Wave { Sine, Triangle, Square, Pulse25, Saw };

// Linear attack to 1, exponential decay toward the sustain level (`decay` is its time constant)
// while the note is held, then a linear release to 0.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.1f;
    float sustain = 0.7f;
    float release = 0.05f;
};

// Sine of a phase given in cycles (any value), from a table: cheap enough for every sample.
float FastSin(double cycles);

struct Note {
    double start = 0;   // seconds
    double gate = 0.1;  // seconds held
    float freq = 440;   // Hz at the start
    float freqEnd = 0;  // Hz at the end of the gate (glide); 0 keeps `freq`
    float amp = 1;
    float vibratoDepth = 0;  // fraction of the frequency
    float vibratoRate = 5;   // Hz
};

// Frequency of a note name like "C5", "F#4" or "Bb3" (A4 = 440 Hz); negative when unreadable.
int MidiOf(std::string_view name);
float MidiToHz(float midi);

// One oscillator note; the phase runs continuously through glides and vibrato.
void Tone(Track& track, const Note& note, Wave wave, const Envelope& env);

// Drums. Each ends at zero.
void Kick(Track& track, double start, float amp);
void Snare(Track& track, double start, float amp, Noise& noise);
void HiHat(Track& track, double start, float amp, float decay, Noise& noise);
void Clap(Track& track, double start, float amp, float centreHz, Noise& noise);

// Filters, in place. On a circular track the filter state is run once around first, so the
// output is what the loop gives when it repeats.
void LowPass(Track& track, float cutoffHz);
void HighPass(Track& track, float cutoffHz);
// Feedback echo mixed into the track (circular tracks echo around the loop point).
void Echo(Track& track, double delaySeconds, float feedback, float mix);

// Scales the track so its largest magnitude is `peak`.
void Normalize(Track& track, float peak);
// Linear fade to zero over the last `seconds` of a plain track.
void FadeOutEnd(Track& track, double seconds);

// Two-pole band-pass filter (constant peak gain) whose centre can move while it runs.
class BandPass {
public:
    void Set(float centreHz, float q);
    float Process(float x);

private:
    float b0_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

}  // namespace synth
