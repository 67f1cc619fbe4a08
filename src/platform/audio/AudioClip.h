#pragma once
// AudioClip: a sound held in memory as interleaved signed 16-bit PCM, made in code or read from a
// WAV file. Clips are shared assets: sources and back ends hold them by shared pointer.
//
// A clip made in code may be deferred: its length is known at once and its samples are made on
// first use (the first play on a sound device, or a read of data()). Runs without a device then
// never pay for making sounds they do not hear.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace platform {

class AudioClip {
public:
    // `samples` is interleaved: frame 0 channel 0, frame 0 channel 1, ... A trailing partial
    // frame is dropped; channels outside 1..8 or a frequency <= 0 make an empty clip (logged).
    AudioClip(std::string name, std::vector<std::int16_t> samples, int channels, int frequency);
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // A clip of `frames` frames whose samples `make` returns on first use (interleaved 16-bit).
    // Samples of another count are cut or padded with silence to `frames` (logged).
    static std::shared_ptr<AudioClip> Deferred(std::string name, std::size_t frames, int channels,
                                               int frequency,
                                               std::function<std::vector<std::int16_t>()> make);

    // Float samples in [-1, 1] (values beyond are clipped).
    static std::shared_ptr<AudioClip> FromFloat(std::string name, std::span<const float> samples,
                                                int channels = 1, int frequency = 44100);
    // Any PCM or float WAV that SDL reads, converted to 16-bit with its channels and rate kept.
    // Returns nullptr (with a log line naming the file) when it cannot be read.
    static std::shared_ptr<AudioClip> LoadWAV(const std::string& path);
    // Writes a 16-bit PCM WAV file atomically; false (logged) on failure.
    bool WriteWAV(const std::string& path) const;

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Frames (samples per channel).
    std::size_t samples() const { return frames_; }
    // Seconds.
    double length() const { return static_cast<double>(frames_) / frequency_; }
    // The interleaved samples (made now if the clip is deferred and they were not made yet).
    const std::vector<std::int16_t>& data() const;
    bool isLoaded() const { return loaded_; }
    // One sample as a float in [-1, 1).
    float Sample(std::size_t frame, int channel = 0) const {
        return data()[frame * channels_ + channel] / 32768.0f;
    }

private:
    AudioClip() = default;

    std::string name_;
    int channels_ = 1;
    int frequency_ = 44100;
    std::size_t frames_ = 0;
    mutable std::vector<std::int16_t> data_;
    mutable std::function<std::vector<std::int16_t>()> make_;
    mutable std::once_flag made_;
    mutable std::atomic<bool> loaded_{true};
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace platform
