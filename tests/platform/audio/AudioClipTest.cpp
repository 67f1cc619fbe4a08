/*
 * Checks how audio clips are built from float samples, from WAV files and from a maker function
 * that runs later. The results are read back as 16-bit samples, frame counts and lengths. Bad
 * input is judged by two things together: the clip or null that comes back, and the single error
 * captured in the log.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Log.h"
#include "TempDir.h"

using namespace platform;

namespace {


TEST(AudioClipTest, FloatSamplesBecomeClippedPcmAndInvalidFormatsAreEmpty) {
    // Interleaved stereo: six values over two channels make three frames, and Sample(frame,
    // channel) reads in[frame * 2 + channel], so Sample(1, 1) is the 1.5.
    const float in[] = {0.0f, 0.5f, -0.5f, 1.5f, -2.0f, 0.25f};
    auto stereo = AudioClip::FromFloat("s", in, 2, 22050);
    EXPECT_EQ(stereo->samples(), 3u);
    EXPECT_DOUBLE_EQ(stereo->length(), 3.0 / 22050);
    EXPECT_NEAR(stereo->Sample(0, 1), 0.5f, 1e-4);
    EXPECT_NEAR(stereo->Sample(1, 1), 1.0f, 1e-4);   // clipped
    EXPECT_NEAR(stereo->Sample(2, 0), -1.0f, 1e-4);  // clipped

    LogCapture log;
    // Zero channels still gives a clip, not null, so callers can ask it for its zero samples.
    auto bad = AudioClip::FromFloat("bad", in, 0, 44100);
    EXPECT_EQ(bad->samples(), 0u);
    EXPECT_EQ(log.Count(LogLevel::Error, "'bad'"), 1);
    // A trailing partial frame is dropped.
    EXPECT_EQ(AudioClip::FromFloat("odd", std::span<const float>(in, 5), 2)->samples(), 2u);
}

TEST(AudioClipTest, WavFilesRoundTripAndBadFilesAreReported) {
    const TempDir dir;
    std::vector<float> wave(441);
    // A sawtooth from -0.5 to 0.48 stays clear of clipping, and the stored 16-bit data must come
    // back exactly equal.
    for (std::size_t i = 0; i < wave.size(); ++i) wave[i] = static_cast<float>(i % 50) / 50.0f - 0.5f;
    auto clip = AudioClip::FromFloat("saw", wave, 1, 44100);
    const std::string path = dir / "saw.wav";
    ASSERT_TRUE(clip->WriteWAV(path));

    auto back = AudioClip::LoadWAV(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name(), "saw");
    EXPECT_EQ(back->channels(), 1);
    EXPECT_EQ(back->frequency(), 44100);
    EXPECT_EQ(back->data(), clip->data());

    LogCapture log;
    EXPECT_EQ(AudioClip::LoadWAV(dir / "missing.wav"), nullptr);
    const std::string junk = dir / "junk.wav";
    std::ofstream(junk) << "not a wave file";
    EXPECT_EQ(AudioClip::LoadWAV(junk), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "missing.wav"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "junk.wav"), 1);
}

TEST(AudioClipTest, DeferredClipKnowsItsLengthAndMakesItsSamplesOnceOnFirstUse) {
    int made = 0;
    // Four frames at 8000 Hz give 0.0005 s, answered from the announced count while the maker has
    // not run.
    auto clip = AudioClip::Deferred("later", 4, 1, 8000, [&made] {
        ++made;
        return std::vector<std::int16_t>{1, 2, 3, 4};
    });
    EXPECT_EQ(clip->samples(), 4u);
    EXPECT_DOUBLE_EQ(clip->length(), 0.0005);
    EXPECT_FALSE(clip->isLoaded());
    EXPECT_EQ(made, 0);
    EXPECT_EQ(clip->data(), (std::vector<std::int16_t>{1, 2, 3, 4}));
    clip->data();
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(clip->isLoaded());

    // A maker that delivers the wrong count keeps the announced length.
    LogCapture log;
    // One sample arrives where three were announced, so zeros fill the rest and one error names
    // the clip.
    auto shortClip = AudioClip::Deferred("short", 3, 1, 8000, [] { return std::vector<std::int16_t>{7}; });
    EXPECT_EQ(shortClip->data(), (std::vector<std::int16_t>{7, 0, 0}));
    EXPECT_EQ(log.Count(LogLevel::Error, "'short'"), 1);
}

}  // namespace
