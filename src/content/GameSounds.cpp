/*
 * Synthesises the game's sound effects and two looping tunes in code and hands them to the sound
 * manager as clips. Each clip is declared with a name, a length and a render function; on first
 * use that function fills a track with tones and filtered noise, sets its peak, and the track is
 * turned into 16-bit samples. The tunes are written as data (chords, melody text, bass pattern)
 * and share one renderer that builds each part on its own track before mixing. A single set of
 * clips is made on first request and shared by its users.
 */
#include "content/GameSounds.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string_view>

#include "audio/SoundManager.h"
#include "audio/Synth.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

using namespace synth;
using platform::AudioClip;
using platform::AudioClipPtr;

namespace {

std::vector<std::int16_t> ToPcm(const Track& track) {
    std::vector<std::int16_t> pcm(track.size());
    // Clamping comes before the conversion because a sample beyond full scale would not fit 16
    // bits. The range is symmetric: 1.0 becomes 32767 and -1.0 becomes -32767.
    for (std::size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<std::int16_t>(std::lround(std::clamp(track.data()[i], -1.0f, 1.0f) * 32767.0f));
    return pcm;
}

float Hz(std::string_view note) {
    return MidiToHz(static_cast<float>(MidiOf(note)));
}

std::size_t Samples(double seconds) {
    return static_cast<std::size_t>(std::llround(seconds * kRate));
}

// A clip of `seconds` whose samples `render` makes on first use.
template <class Render>
AudioClipPtr Lazy(const char* name, double seconds, bool loop, Render render) {
    // Counted once and used for both the clip's declared length and the track, so the render
    // delivers exactly the number of samples announced.
    const std::size_t frames = Samples(seconds);
    // Everything is captured by value, since the render runs after Lazy has returned and its
    // parameters are gone.
    return AudioClip::Deferred(name, frames, 1, kRate, [frames, loop, render] {
        Track track(frames, loop);
        render(track);
        return ToPcm(track);
    });
}

// A plain effect track: the tail fades to zero and the peak is set.
void Finish(Track& track, float peak = 0.8f) {
    // The fade comes first because it can lower the loudest sample; the peak is then set on what
    // is left.
    FadeOutEnd(track, 0.01);
    Normalize(track, peak);
}

// ---- effects --------------------------------------------------------------------------------

void RenderCoins(Track& t) {
    // A short B5 gives way at 0.07 s to a longer E6, with a faint E7 an octave above it for shine.
    Tone(t, Note{0.0, 0.07, Hz("B5"), 0, 0.6f}, Wave::Square, Envelope{0.002f, 0.05f, 0.8f, 0.01f});
    Tone(t, Note{0.07, 0.42, Hz("E6"), 0, 0.6f}, Wave::Square, Envelope{0.002f, 0.12f, 0.0f, 0.03f});
    Tone(t, Note{0.07, 0.42, Hz("E7"), 0, 0.12f}, Wave::Sine, Envelope{0.002f, 0.06f, 0.0f, 0.03f});
    LowPass(t, 6000);
    Finish(t);
}

void RenderBoxMove(Track& t) {
    const double length = static_cast<double>(t.size()) / kRate;
    Noise noise(0x5ca1ab1e);
    BandPass band;
    const std::size_t n = t.size();
    for (std::size_t i = 0; i < n; ++i) {
        const double s = static_cast<double>(i) / kRate;
        // The filter's centre slides from 320 Hz down to 170 Hz over the clip. It is reset every
        // 32 samples, which is often enough for a slow slide and spares the work on the samples
        // between.
        if (i % 32 == 0) band.Set(static_cast<float>(320.0 - 150.0 * s / length), 0.9f);
        // The absolute value folds the 23 Hz sine into 46 bumps a second, so the level flutters
        // between 0.55 and 1 like something scraping over a rough floor.
        const double grit = 0.55 + 0.45 * std::abs(std::sin(kTwoPi * 23.0 * s));
        double env = std::min(1.0, s / 0.02);
        // From 0.26 s the level falls in a straight line to 0 at the end of the clip: with 0.42 s
        // it is at one half at 0.34 s. The clip must therefore be longer than 0.26 s.
        if (s > 0.26) env *= std::max(0.0, 1.0 - (s - 0.26) / (length - 0.26));
        t.Add(static_cast<long long>(i), static_cast<float>(2.5 * env * grit) * band.Process(noise.Next()));
    }
    Tone(t, Note{0.0, 0.12, 95.0f, 55.0f, 0.8f}, Wave::Sine, Envelope{0.003f, 0.06f, 0.0f, 0.05f});
    Finish(t, 0.75f);
}

// Imitates a voice: a sawtooth with a little noise stands for the vocal cords, and three band-pass
// filters in parallel shape it into vowels by following the formants in kPath.
void RenderYeah(Track& t) {
    Noise noise(0x7e4);
    struct Vowel {
        double at;
        float f1, f2, f3;
    };
    // "y" -> "e" -> "a": the formants glide from a closed front vowel to an open one.
    static constexpr Vowel kPath[] = {
        {0.00, 300, 2300, 3000}, {0.08, 550, 1850, 2500}, {0.22, 780, 1500, 2450}, {0.50, 800, 1200, 2500}};
    BandPass b1, b2, b3;
    double phase = 0;
    const std::size_t n = t.size();
    for (std::size_t i = 0; i < n; ++i) {
        const double s = static_cast<double>(i) / kRate;
        if (i % 32 == 0) {
            // Finds the path segment that holds s; k stops at the last but one point so that k + 1
            // stays valid. At s = 0.15 the segment runs from 0.08 to 0.22, u is 0.5 and the first
            // formant is 665 Hz. Past 0.5 s the clamp holds the final vowel.
            std::size_t k = 0;
            while (k + 2 < std::size(kPath) && s > kPath[k + 1].at) ++k;
            const double span = kPath[k + 1].at - kPath[k].at;
            const float u = static_cast<float>(std::clamp((s - kPath[k].at) / span, 0.0, 1.0));
            auto mixf = [u](float a, float b) { return a + (b - a) * u; };
            b1.Set(mixf(kPath[k].f1, kPath[k + 1].f1), 6.0f);
            b2.Set(mixf(kPath[k].f2, kPath[k + 1].f2), 10.0f);
            b3.Set(mixf(kPath[k].f3, kPath[k + 1].f3), 12.0f);
        }
        // The pitch rises with the word and falls at its end.
        double f = s < 0.2 ? 190.0 + 75.0 * s / 0.2 : 265.0 - 70.0 * std::min(1.0, (s - 0.2) / 0.4);
        f *= 1.0 + 0.015 * std::sin(kTwoPi * 5.5 * s);
        const double dt = f / kRate;
        // A plain sawtooth jumps from 1 to -1 when the phase wraps, which aliases harshly. The two
        // branches below round the jump off within one sample on either side (the polyBLEP
        // method); at phase 0, for example, -1 is corrected to 0.
        float source = static_cast<float>(2.0 * phase - 1.0);
        if (phase < dt) {
            const double x = phase / dt;
            source -= static_cast<float>(x + x - x * x - 1.0);
        } else if (phase > 1.0 - dt) {
            const double x = (phase - 1.0) / dt;
            source -= static_cast<float>(x * x + x + x + 1.0);
        }
        phase += dt;
        // Subtracting 1 instead of resetting to 0 keeps the fraction left over, so the pitch does
        // not drift.
        if (phase >= 1.0) phase -= 1.0;
        source += 0.08f * noise.Next();
        // The voice fades in over 40 ms and, from 0.45 s, fades out to silence at 0.65 s, just
        // before the 0.7 s clip ends.
        double env = std::min(1.0, s / 0.04);
        if (s > 0.45) env *= std::max(0.0, 1.0 - (s - 0.45) / 0.2);
        const float voice = b1.Process(source) + 0.5f * b2.Process(source) + 0.25f * b3.Process(source);
        t.Add(static_cast<long long>(i), static_cast<float>(env) * voice);
    }
    Finish(t);
}

void RenderHitFace(Track& t) {
    Noise noise(0xb0c);
    Tone(t, Note{0.0, 0.15, 220.0f, 45.0f, 1.0f}, Wave::Sine, Envelope{0.001f, 0.09f, 0.0f, 0.05f});
    BandPass crack;
    crack.Set(1200, 0.7f);
    // The noise burst can stop here: after 0.12 s its decay has fallen to exp(-4.8), less than one
    // percent. The clip has to be at least this long.
    for (std::size_t i = 0; i < Samples(0.12); ++i) {
        const double s = static_cast<double>(i) / kRate;
        // The 0.8 ms rise softens the very first samples, so that the burst does not begin with a
        // bare step.
        const float e = static_cast<float>(std::min(1.0, s / 0.0008) * std::exp(-s / 0.025));
        t.Add(static_cast<long long>(i), 1.4f * e * crack.Process(noise.Next()));
    }
    // A cartoon "wah-wah" falling away after the bonk.
    Track wah(t.size(), false);
    Tone(wah, Note{0.14, 0.2, Hz("G4"), Hz("E4"), 0.45f, 0.02f, 7.0f}, Wave::Saw,
         Envelope{0.01f, 0.1f, 0.7f, 0.04f});
    Tone(wah, Note{0.38, 0.3, Hz("Eb4"), Hz("A3"), 0.45f, 0.025f, 6.0f}, Wave::Saw,
         Envelope{0.01f, 0.15f, 0.7f, 0.08f});
    // The wah has its own track so that this filter dulls only the wah; run on t it would also
    // take the edge off the crack.
    LowPass(wah, 1800);
    t.Mix(wah, 1.0f);
    Finish(t);
}

void RenderHandclap(Track& t) {
    Noise noise(0xc1a9);
    // Three people clapping at their own pace and pitch, the round thinning out at the end.
    struct Clapper {
        double first, period;
        float centre;
    };
    static constexpr Clapper kPeople[] = {{0.0, 0.150, 1050}, {0.04, 0.165, 1350}, {0.09, 0.140, 1700}};
    for (const Clapper& p : kPeople) {
        for (double at = p.first; at < 1.05; at += p.period) {
            // One noise source is shared by the clappers, so changing the number or order of its
            // draws alters the claps that follow.
            const double jitter = 0.012 * noise.Next();
            const float loud =
                static_cast<float>((0.7 + 0.3 * noise.Unit()) * (at > 0.75 ? 1.0 - (at - 0.75) / 0.5 : 1.0));
            // A negative jitter on the first person's clap at 0 would put it before the start of
            // the track, hence the lower limit.
            Clap(t, std::max(0.0, at + jitter), loud, p.centre, noise);
        }
    }
    Finish(t);
}

void RenderFail(Track& t) {
    const Envelope buzz{0.004f, 0.05f, 0.8f, 0.03f};
    // Each buzz is played twice, 3 Hz apart (155 and 158 Hz). The copies drift against each other,
    // faster in the higher harmonics, and the sound turns rough.
    for (float detune : {0.0f, 3.0f}) {
        Tone(t, Note{0.0, 0.13, 155.0f + detune, 0, 0.4f}, Wave::Square, buzz);
        Tone(t, Note{0.19, 0.22, 116.0f + detune, 0, 0.4f}, Wave::Square, buzz);
    }
    LowPass(t, 2500);
    Finish(t, 0.7f);
}

void RenderBird(Track& t) {
    const Envelope chirp{0.004f, 0.04f, 0.6f, 0.015f};
    // Chirps of 0.06 s start every 0.09 s, which leaves a gap of 0.03 s so that they are heard as
    // separate calls.
    for (double at : {0.0, 0.09, 0.18}) Tone(t, Note{at, 0.06, 2600.0f, 4300.0f, 0.7f}, Wave::Sine, chirp);
    Tone(t, Note{0.3, 0.16, 3800.0f, 2900.0f, 0.6f, 0.06f, 28.0f}, Wave::Sine,
         Envelope{0.006f, 0.08f, 0.6f, 0.04f});
    Finish(t, 0.6f);
}

void RenderWin(Track& t) {
    const Envelope step{0.003f, 0.08f, 0.6f, 0.03f};
    const char* run[] = {"C5", "E5", "G5"};
    // Three notes of 0.09 s, one every 0.1 s, climb the C major chord and end just before 0.3 s,
    // where the high C, the held chord and the kick come in together.
    for (int i = 0; i < 3; ++i) Tone(t, Note{0.1 * i, 0.09, Hz(run[i]), 0, 0.5f}, Wave::Pulse25, step);
    Tone(t, Note{0.3, 0.7, Hz("C6"), 0, 0.5f, 0.006f, 5.5f}, Wave::Square,
         Envelope{0.005f, 0.2f, 0.6f, 0.4f});
    for (const char* n : {"C5", "E5", "G5"})
        Tone(t, Note{0.3, 0.7, Hz(n), 0, 0.3f}, Wave::Triangle, Envelope{0.01f, 0.3f, 0.5f, 0.4f});
    Kick(t, 0.3, 0.6f);
    LowPass(t, 7000);
    Finish(t);
}

void RenderPassStage(Track& t) {
    const char* run[] = {"G5", "B5", "D6", "G6"};
    for (int i = 0; i < 4; ++i) {
        const bool last = i == 3;
        const double at = 0.055 * i;
        const double gate = last ? 0.25 : 0.05;
        const float f = Hz(run[i]);
        Tone(t, Note{at, gate, f, 0, 0.5f}, Wave::Sine, Envelope{0.002f, last ? 0.25f : 0.12f, 0.0f, 0.1f});
        // An overtone at 2.76 times the pitch is not a whole multiple of it, which makes the note
        // ring like a struck metal bar.
        Tone(t, Note{at, gate, f * 2.76f, 0, 0.15f}, Wave::Sine, Envelope{0.002f, 0.05f, 0.0f, 0.05f});
    }
    Echo(t, 0.09, 0.35f, 0.4f);
    // Echoes may still be sounding when the clip ends, so they get this longer fade before the
    // short one in Finish.
    FadeOutEnd(t, 0.05);
    Finish(t);
}

// ---- music ----------------------------------------------------------------------------------

struct Chord {
    int root = 0;  // pitch class
    bool minor = false;
};

Chord ParseChord(std::string_view name) {
    Chord c;
    // "Am" is minor and leaves "A", pitch class 9; "Bb" has no m at its end and is major, pitch
    // class 10. The octave added below only completes the note name, since the remainder drops it
    // again, and adding 12 keeps the result from being negative.
    c.minor = name.size() > 1 && name.back() == 'm';
    if (c.minor) name.remove_suffix(1);
    c.root = (MidiOf(std::string(name) + "4") % 12 + 12) % 12;
    return c;
}

struct MelodyNote {
    int eighth;  // start, in eighths from the loop start
    int length;  // in eighths
    int midi;
};

// "E5:1 G5:2 -:2 | ...": note (or "-" for a rest) and length in eighths; "|" marks bars.
std::vector<MelodyNote> ParseMelody(std::string_view text, int* totalEighths) {
    std::vector<MelodyNote> notes;
    std::istringstream in{std::string(text)};
    std::string token;
    int at = 0;
    while (in >> token) {
        if (token == "|") continue;
        const auto colon = token.find(':');
        // A token without a colon lasts one eighth. std::stoi throws when the text after the colon
        // does not start with a number.
        const int length = colon == std::string::npos ? 1 : std::stoi(token.substr(colon + 1));
        const std::string name = token.substr(0, colon);
        if (name != "-") notes.push_back(MelodyNote{at, length, MidiOf(name)});
        // Rests move the position on as well: after "E5:1 G5:1 C6:2" the next token starts at
        // eighth 4. Bar marks are skipped above and do not check that a bar is full.
        at += length;
    }
    *totalEighths = at;
    return notes;
}

// A tune as data. The chord count sets the length of the loop, so adding a chord means adding 8
// eighths to the melody too; the bass pattern is repeated in every bar.
struct Song {
    const char* name;
    double bpm;
    std::vector<const char*> chords;  // one a bar
    const char* melody;
    int bass[8];  // per eighth: semitones above the chord root, or -1 for a rest
    Wave lead;
    bool bright;  // faster hats, kick on every beat, claps, a sparkle arpeggio
    std::uint32_t seed;
};

double SongSeconds(const Song& song) {
    // Four beats a chord: 8 chords at 120 bpm last 16 seconds, 12 chords at 150 bpm last 19.2.
    return static_cast<double>(song.chords.size()) * 4 * 60.0 / song.bpm;
}

// Renders one pass of the tune into mix, whose length must be that given by SongSeconds. The bar
// loop writes drums, bass, chords and sparkle, the melody is laid over the whole loop afterwards,
// and each part then gets its own filter or echo and its own level.
void RenderSong(const Song& song, Track& mix) {
    const double beat = 60.0 / song.bpm;
    const double eighth = beat / 2;
    const double sixteenth = beat / 4;
    const int bars = static_cast<int>(song.chords.size());
    const std::size_t length = mix.size();
    Track drums(length, true), bass(length, true), chords(length, true), lead(length, true),
        sparkle(length, true);
    Noise noise(song.seed);

    for (int bar = 0; bar < bars; ++bar) {
        const double t0 = bar * 4 * beat;
        const bool lastBar = bar == bars - 1;
        const Chord chord = ParseChord(song.chords[bar]);

        // Drums.
        for (int b = 0; b < 4; ++b) {
            if (song.bright || b % 2 == 0) Kick(drums, t0 + b * beat, 1.0f);
            // Snares fall on the second and fourth beats. In the last bar the fourth is left out
            // because the roll below begins at that very moment.
            if (b % 2 == 1 && !(lastBar && b == 3)) {
                Snare(drums, t0 + b * beat, 0.55f, noise);
                if (song.bright) Clap(drums, t0 + b * beat, 0.35f, 1300, noise);
            }
        }
        // An extra kick between the third and fourth beats of every second bar; with eight bars
        // that is bars 2, 4 and 6, as the last bar is kept for the roll.
        if (!song.bright && bar % 2 == 1 && !lastBar) Kick(drums, t0 + 2.5 * beat, 0.8f);
        if (lastBar)  // a snare roll leads back into the top of the loop
            for (int k = 0; k < 4; ++k) Snare(drums, t0 + 3 * beat + k * sixteenth, 0.35f + 0.12f * k, noise);
        if (song.bright) {
            for (int s = 0; s < 16; ++s) {
                // Of the 16 steps, 2, 6, 10 and 14 lie halfway between beats and get the louder,
                // longer hat.
                const bool offbeat = s % 4 == 2;
                HiHat(drums, t0 + s * sixteenth, offbeat ? 0.5f : (s % 2 ? 0.18f : 0.3f),
                      offbeat ? 0.08f : 0.025f, noise);
            }
        } else {
            for (int e = 0; e < 8; ++e) HiHat(drums, t0 + e * eighth, e % 2 ? 0.45f : 0.25f, 0.03f, noise);
        }

        // Bass: the chord root in the second octave, bouncing with the pattern.
        int root = chord.root + 36;
        while (root < 41) root += 12;
        // By now root lies between 41 and 52: an F stays at 41, while a C has moved from 36 to 48.
        // Pattern values of 7 and 12 add the fifth and the octave.
        for (int e = 0; e < 8; ++e) {
            if (song.bass[e] < 0) continue;
            const float f = MidiToHz(static_cast<float>(root + song.bass[e]));
            const Note n{t0 + e * eighth, eighth * 0.8, f, 0, 1.0f};
            const Envelope env{0.004f, 0.15f, 0.6f, 0.03f};
            Tone(bass, n, Wave::Triangle, env);
            Tone(bass, Note{n.start, n.gate, f, 0, 0.3f}, Wave::Square, env);
        }

        // Chord stabs on the off-beats, around middle C.
        const int third = chord.minor ? 3 : 4;
        for (int b = 0; b < 4; ++b) {
            for (int interval : {0, third, 7}) {
                int m = chord.root + 60 + interval;
                // Notes above 71 drop an octave, so that every chord stays within 60 to 71 and
                // changes of chord do not leap. A minor gives 69, 72 and 76, played as 69, 60 and
                // 64. The highest possible value is 78, so one step down is enough.
                if (m > 71) m -= 12;
                Tone(chords, Note{t0 + b * beat + eighth, 0.12, MidiToHz(static_cast<float>(m)), 0, 0.3f},
                     Wave::Triangle, Envelope{0.003f, 0.08f, 0.0f, 0.02f});
            }
        }

        // Sparkle: the chord climbing in sixteenths two octaves up.
        if (song.bright) {
            const int steps[] = {0, third, 7, 12};
            for (int s = 0; s < 16; ++s) {
                const int m = chord.root + 84 + steps[s % 4];
                Tone(sparkle, Note{t0 + s * sixteenth, 0.06, MidiToHz(static_cast<float>(m)), 0, 0.25f},
                     Wave::Sine, Envelope{0.002f, 0.05f, 0.0f, 0.02f});
            }
        }
    }

    // Lead melody, doubled by a triangle for body.
    int total = 0;
    const std::vector<MelodyNote> melody = ParseMelody(song.melody, &total);
    // A melody of the wrong length is only reported; the tune is still rendered.
    if (total != bars * 8)
        platform::Log::Error("music '{}': the melody lasts {} eighths, the loop {}", song.name, total,
                             bars * 8);
    for (const MelodyNote& m : melody) {
        const float f = MidiToHz(static_cast<float>(m.midi));
        // Sounding for 85 percent of the length leaves a small gap, so that repeated notes do not
        // run together. Vibrato is kept for notes of a quarter or longer.
        Note n{m.eighth * eighth, m.length * eighth * 0.85, f, 0, 0.5f};
        if (m.length >= 2) {
            n.vibratoDepth = 0.004f;
            n.vibratoRate = 5.5f;
        }
        const Envelope env{0.006f, 0.12f, 0.55f, 0.04f};
        Tone(lead, n, song.lead, env);
        n.amp = 0.35f;
        Tone(lead, n, Wave::Triangle, env);
    }
    LowPass(lead, 4500);
    // Three sixteenths are a dotted eighth, 0.375 s at 120 bpm, so the repeats of notes on the
    // eighths land between the eighths instead of on top of later notes.
    Echo(lead, 3 * sixteenth, 0.3f, 0.3f);
    LowPass(bass, 1000);
    Echo(sparkle, 3 * sixteenth, 0.35f, 0.5f);

    // Each part is set to its own loudness, so both tunes keep the same balance: the melody on
    // top, the beat and the bass under it, the chords and the sparkle as colour.
    auto add = [&mix](const Track& part, double rms) {
        double sum = 0;
        for (float x : part.data()) sum += static_cast<double>(x) * x;
        const double now = std::sqrt(sum / static_cast<double>(part.size()));
        // The gain is the wanted loudness over the measured one: a part at 0.06 with a target of
        // 0.12 is doubled. A silent part is skipped, since it would divide by zero; the sparkle is
        // silent in a tune that is not bright.
        if (now > 0) mix.Mix(part, static_cast<float>(rms / now));
    };
    add(drums, 0.12);
    add(bass, 0.095);
    add(chords, 0.04);
    add(lead, 0.115);
    add(sparkle, 0.025);
    // Scales the finished mix as a whole, so the balance between the parts set above is kept.
    Normalize(mix, 0.8f);
}

const Song kNormal{"BGMNormal",
                   120.0,
                   {"C", "G", "Am", "F", "C", "G", "F", "G"},
                   "E5:1 G5:1 C6:2 B5:1 A5:1 G5:2 | D5:1 G5:1 B5:2 A5:1 G5:1 D5:2 |"
                   "C5:1 E5:1 A5:2 G5:1 E5:1 C5:1 E5:1 | F5:2 A5:1 G5:1 F5:1 E5:1 D5:2 |"
                   "E5:1 G5:1 C6:1 D6:1 E6:2 D6:1 C6:1 | B5:2 G5:1 A5:1 B5:1 D6:1 B5:2 |"
                   "A5:1 C6:1 A5:1 F5:1 G5:1 A5:1 G5:1 F5:1 | E5:1 F5:1 G5:2 D5:2 -:2",
                   {0, -1, 12, 0, -1, 0, 12, 7},
                   Wave::Square,
                   false,
                   0x12345u};

const Song kReward{"BGMReward",
                   150.0,
                   {"F", "C", "Dm", "Bb", "F", "C", "Bb", "C", "Dm", "Bb", "F", "C"},
                   "A5:1 C6:1 F6:2 E6:1 C6:1 A5:2 | G5:1 C6:1 E6:2 D6:1 C6:1 G5:2 |"
                   "F5:1 A5:1 D6:2 C6:1 A5:1 F5:1 A5:1 | Bb5:2 D6:1 C6:1 Bb5:1 A5:1 G5:2 |"
                   "A5:1 C6:1 F6:1 E6:1 F6:2 C6:1 A5:1 | G5:1 A5:1 Bb5:1 C6:1 E6:2 D6:1 C6:1 |"
                   "D6:1 C6:1 Bb5:1 A5:1 G5:1 A5:1 Bb5:1 D6:1 | C6:2 G5:1 E5:1 C6:2 -:2 |"
                   "D6:1 -:1 D6:1 E6:1 F6:2 E6:1 D6:1 | D6:1 C6:1 Bb5:1 C6:1 D6:2 F5:2 |"
                   "A5:1 C6:1 F6:2 C6:1 A5:1 F5:1 A5:1 | G5:1 A5:1 Bb5:1 C6:1 D6:1 E6:1 -:2",
                   {0, 12, 0, 12, 0, 12, 7, 12},
                   Wave::Pulse25,
                   true,
                   0x6789au};

}  // namespace

GameSounds GameSounds::Make() {
    GameSounds s;
    s.coinsClip = Lazy("coinsClip", 0.55, false, RenderCoins);
    s.boxMoveClip = Lazy("boxMoveClip", 0.42, false, RenderBoxMove);
    s.yeahClip = Lazy("yeahClip", 0.7, false, RenderYeah);
    s.hitFaceClip = Lazy("hitFaceClip", 0.8, false, RenderHitFace);
    s.handclapClip = Lazy("handclapClip", 1.4, false, RenderHandclap);
    s.failClip = Lazy("failClip", 0.48, false, RenderFail);
    s.birdClip = Lazy("birdClip", 0.55, false, RenderBird);
    s.winClip = Lazy("winClip", 1.5, false, RenderWin);
    s.passStage = Lazy("passStage", 0.9, false, RenderPassStage);
    // The songs are constants of this file, so the render can use them later without a capture.
    // Their chords are read right here for the length, so the first call must not come from
    // another file's static initialiser.
    s.BGMReward = Lazy("BGMReward", SongSeconds(kReward), true, [](Track& t) { RenderSong(kReward, t); });
    s.BGMNormal = Lazy("BGMNormal", SongSeconds(kNormal), true, [](Track& t) { RenderSong(kNormal, t); });
    return s;
}

const GameSounds& GameSounds::Get() {
    // Built on the first call and kept to the end of the program; later calls return the same
    // clips, not new ones.
    static const GameSounds sounds = Make();
    return sounds;
}

std::vector<std::pair<std::string, AudioClipPtr>> GameSounds::All() const {
    return {{"coinsClip", coinsClip},     {"boxMoveClip", boxMoveClip},   {"yeahClip", yeahClip},
            {"hitFaceClip", hitFaceClip}, {"handclapClip", handclapClip}, {"failClip", failClip},
            {"birdClip", birdClip},       {"winClip", winClip},           {"passStage", passStage},
            {"BGMReward", BGMReward},     {"BGMNormal", BGMNormal}};
}

// A new clip needs a line here as well as in Make and All, since nothing ties the three lists
// together.
void AssignGameSounds(SoundManager& m) {
    const GameSounds& s = GameSounds::Get();
    m.coinsClip = s.coinsClip;
    m.boxMoveClip = s.boxMoveClip;
    m.yeahClip = s.yeahClip;
    m.hitFaceClip = s.hitFaceClip;
    m.handclapClip = s.handclapClip;
    m.failClip = s.failClip;
    m.birdClip = s.birdClip;
    m.winClip = s.winClip;
    m.passStage = s.passStage;
    m.BGMReward = s.BGMReward;
    m.BGMNormal = s.BGMNormal;
}

SoundManager* CreateSoundManager() {
    using platform::GameObject;
    GameObject* root = GameObject::Create("SoundManager");
    root->SetActive(false);  // the manager wakes up once its clips and channels are in place
    root->AddComponent<platform::AudioSource>();
    GameObject::Create("BGM", root->transform())->AddComponent<platform::AudioSource>();
    auto* manager = root->AddComponent<SoundManager>();
    AssignGameSounds(*manager);
    root->SetActive(true);
    // Music starts only after the activation, when the manager has woken up with its clips
    // assigned.
    manager->BGMPlay();
    return manager;
}
