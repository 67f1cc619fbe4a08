/*
 * Checks the game's generated sounds by measuring their samples, without playing anything. The
 * tests share one set of clips, built on first use, and two helpers reduce clips to numbers: one
 * for loudness, one for likeness. The music must have an exact length and a smooth loop point, the
 * effects must be short, audible and distinct, and a few tunes must keep their length through a
 * WAV file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "TempDir.h"
#include "content/GameSounds.h"

using platform::AudioClip;
using platform::AudioClipPtr;

namespace {

// Correlation of two clips over their common start, -1..1.
double Correlation(const AudioClip& a, const AudioClip& b) {
    const std::size_t n = std::min(a.samples(), b.samples());
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = a.Sample(i), y = b.Sample(i);
        ab += x * y;
        aa += x * x;
        bb += y * y;
    }
    // Dividing by both energies takes loudness out, so a quieter copy still scores 1 and an
    // inverted one -1. A silent clip has no energy and gives 0 instead of dividing by zero.
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
}

float Peak(const AudioClip& c) {
    float p = 0;
    for (std::size_t i = 0; i < c.samples(); ++i) p = std::max(p, std::abs(c.Sample(i)));
    return p;
}

// A fresh set per test program, so the shared set stays untouched for the other tests.
const GameSounds& Sounds() {
    static const GameSounds s = GameSounds::Make();
    return s;
}

TEST(GameSoundsTest, MusicLoopsAreWholeBarsAndJoinTheirStartWithoutAJump) {
    struct Case {
        AudioClipPtr clip;
        double seconds;  // bars x beats x 60 / BPM
    };
    // The lengths come to 16 s (705600 samples) and 19.2 s (846720 samples).
    for (const Case& c :
         {Case{Sounds().BGMNormal, 8 * 4 * 60.0 / 120}, Case{Sounds().BGMReward, 12 * 4 * 60.0 / 150}}) {
        SCOPED_TRACE(c.clip->name());
        const AudioClip& clip = *c.clip;
        EXPECT_EQ(clip.frequency(), 44100);
        EXPECT_GE(clip.length(), 15.0);
        EXPECT_EQ(clip.samples(), static_cast<std::size_t>(std::llround(c.seconds * 44100)));
        EXPECT_GT(Peak(clip), 0.5f);

        // The step from the last sample back to the first is no bigger than the steps around it.
        const std::size_t n = clip.samples();
        float around = 0;
        // Starting at 1 leaves the seam itself out of the measure; k reaches 399 steps in from
        // both ends.
        for (std::size_t k = 1; k < 400; ++k) {
            around = std::max(around, std::abs(clip.Sample(k) - clip.Sample(k - 1)));
            around = std::max(around, std::abs(clip.Sample(n - k) - clip.Sample(n - k - 1)));
        }
        const float seam = std::abs(clip.Sample(0) - clip.Sample(n - 1));
        EXPECT_LE(seam, around);
        // A fixed cap as well, since a rough passage near the ends would let a large jump pass the
        // relative check.
        EXPECT_LT(seam, 0.1f);
    }
    EXPECT_LT(std::abs(Correlation(*Sounds().BGMNormal, *Sounds().BGMReward)), 0.3);
}

TEST(GameSoundsTest, EffectsAreShortCleanAndDifferentFromEachOther) {
    std::vector<std::pair<std::string, AudioClipPtr>> effects = Sounds().All();
    // Relies on All() listing the nine effects first.
    effects.resize(9);  // the music comes last
    for (const auto& [name, clip] : effects) {
        SCOPED_TRACE(name);
        EXPECT_EQ(clip->name(), name);
        EXPECT_GE(clip->length(), 0.2);
        EXPECT_LE(clip->length(), 2.0);
        EXPECT_GT(Peak(*clip), 0.4f);
        EXPECT_LE(Peak(*clip), 0.81f);
        // Starts and ends in silence: no click when it begins or stops.
        EXPECT_LT(std::abs(clip->Sample(0)), 1e-3f);
        EXPECT_LT(std::abs(clip->Sample(clip->samples() - 1)), 1e-3f);
    }
    // Each pair is compared once, 36 in all; the absolute value makes an inverted copy count as
    // alike.
    for (std::size_t i = 0; i < effects.size(); ++i)
        for (std::size_t j = i + 1; j < effects.size(); ++j)
            EXPECT_LT(std::abs(Correlation(*effects[i].second, *effects[j].second)), 0.5)
                << effects[i].first << " and " << effects[j].first;
}

TEST(GameSoundsTest, TunesWrittenAsWavFilesReadBackWithTheirLengths) {
    const TempDir dir;
    for (const AudioClipPtr& clip : {Sounds().BGMNormal, Sounds().BGMReward, Sounds().winClip}) {
        const std::string path = dir / (clip->name() + ".wav");
        ASSERT_TRUE(clip->WriteWAV(path));
        auto back = AudioClip::LoadWAV(path);
        ASSERT_TRUE(back) << path;
        EXPECT_EQ(back->samples(), clip->samples());
        // The length in seconds also depends on the sample rate, which the sample count alone
        // would not check.
        EXPECT_DOUBLE_EQ(back->length(), clip->length());
    }
}

}  // namespace
