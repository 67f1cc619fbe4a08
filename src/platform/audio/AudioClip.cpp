/*
 * Makes clips from sample vectors, float buffers, WAV files or a function run later, and writes
 * them back out as WAV. Float and WAV input is first turned into 16-bit samples and then passes
 * through the public constructor, which checks the format and trims partial frames. Deferred clips
 * skip that constructor and have their sample count corrected in data(). Either way, once loaded,
 * the sample count equals frames_ times channels_.
 */
#include "platform/audio/AudioClip.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/Log.h"
#include "platform/storage/Files.h"

namespace platform {

AudioClip::AudioClip(std::string name, std::vector<std::int16_t> samples, int channels, int frequency)
    : name_(std::move(name)), channels_(channels), frequency_(frequency), data_(std::move(samples)) {
    // This check comes before the divisions below, and the fallback format keeps length() from
    // dividing by zero. The frame count stays at 0.
    if (channels_ < 1 || channels_ > 8 || frequency_ <= 0) {
        Log::Error("audio clip '{}': {} channels at {} Hz is not a playable format; the clip is empty", name_,
                   channels_, frequency_);
        channels_ = 1;
        frequency_ = 44100;
        data_.clear();
        return;
    }
    // Seven stereo samples are cut to six, which gives three frames.
    data_.resize(data_.size() - data_.size() % channels_);
    frames_ = data_.size() / channels_;
}

std::shared_ptr<AudioClip> AudioClip::Deferred(std::string name, std::size_t frames, int channels,
                                               int frequency,
                                               std::function<std::vector<std::int16_t>()> make) {
    // A bad format goes to the public constructor for its log line and fallback; a missing
    // function with a good format gives an empty clip.
    if (channels < 1 || channels > 8 || frequency <= 0 || !make)
        return std::make_shared<AudioClip>(std::move(name), std::vector<std::int16_t>{}, channels, frequency);
    // The default constructor is private, so make_shared cannot reach it.
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = std::move(name);
    clip->channels_ = channels;
    clip->frequency_ = frequency;
    clip->frames_ = frames;
    clip->make_ = std::move(make);
    clip->loaded_ = false;
    return clip;
}

const std::vector<std::int16_t>& AudioClip::data() const {
    // Threads asking at the same time wait here until one of them has made the samples. If the
    // function throws, the next call tries again. The function must not read data() of its own
    // clip, as that would wait on itself.
    std::call_once(made_, [this] {
        if (!make_) return;
        std::vector<std::int16_t> made = make_();
        // For 100 stereo frames this is 200 samples; if 150 were made, 50 zeros follow them.
        const std::size_t want = frames_ * static_cast<std::size_t>(channels_);
        if (made.size() != want) {
            Log::Error("audio clip '{}': made {} samples where {} were announced; the rest is {}", name_,
                       made.size(), want, made.size() < want ? "silence" : "cut");
            made.resize(want, 0);
        }
        data_ = std::move(made);
        // Dropping the function frees whatever it captured. The loaded flag is set last, so when
        // it reads true the samples are already in place.
        make_ = nullptr;
        loaded_ = true;
    });
    return data_;
}

std::shared_ptr<AudioClip> AudioClip::FromFloat(std::string name, std::span<const float> samples,
                                                int channels, int frequency) {
    std::vector<std::int16_t> pcm(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Without the clamp, 1.5 would scale to about 49150 and not fit in 16 bits. With it the
        // results stay within -32767..32767; 0.5 becomes 16384.
        const float s = std::clamp(samples[i], -1.0f, 1.0f);
        pcm[i] = static_cast<std::int16_t>(std::lround(s * 32767.0f));
    }
    return std::make_shared<AudioClip>(std::move(name), std::move(pcm), channels, frequency);
}

std::shared_ptr<AudioClip> AudioClip::LoadWAV(const std::string& path) {
    SDL_AudioSpec format{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.c_str(), &format, &buffer, &length)) {
        Log::Error("audio: cannot read the WAV file '{}': {}", path, SDL_GetError());
        return nullptr;
    }
    SDL_AudioCVT cvt;
    // Source and target share channels and rate, so only the sample format can change. The result
    // is negative on failure, 0 when no conversion is needed and 1 when one is.
    const int need = SDL_BuildAudioCVT(&cvt, format.format, format.channels, format.freq, AUDIO_S16SYS,
                                       format.channels, format.freq);
    if (need < 0) {
        Log::Error("audio: the WAV file '{}' has a sample format that cannot be converted: {}", path,
                   SDL_GetError());
        SDL_FreeWAV(buffer);
        return nullptr;
    }
    // SDL converts in place, so the buffer needs room for growth: 1000 bytes of 8-bit sound become
    // 2000.
    std::vector<Uint8> bytes(static_cast<std::size_t>(length) * std::max(1, cvt.len_mult));
    std::memcpy(bytes.data(), buffer, length);
    SDL_FreeWAV(buffer);
    std::size_t converted = length;
    if (need > 0) {
        cvt.buf = bytes.data();
        cvt.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&cvt) != 0) {
            Log::Error("audio: converting the WAV file '{}' failed: {}", path, SDL_GetError());
            return nullptr;
        }
        converted = static_cast<std::size_t>(cvt.len_cvt);
    }
    // The division drops an odd last byte.
    std::vector<std::int16_t> pcm(converted / sizeof(std::int16_t));
    std::memcpy(pcm.data(), bytes.data(), pcm.size() * sizeof(std::int16_t));
    std::string name = path;
    // The folder goes first, so a dot in a folder name is not taken for the extension:
    // "a.b/coin.wav" gives "coin".
    if (auto slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
    if (auto dot = name.find_last_of('.'); dot != std::string::npos) name = name.substr(0, dot);
    return std::make_shared<AudioClip>(std::move(name), std::move(pcm), format.channels, format.freq);
}

namespace {

// Emits the lowest byte first whatever the host's byte order: 44100 in four bytes is 44 AC 00 00
// in hex.
void PutLE(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

}  // namespace

bool AudioClip::WriteWAV(const std::string& path) const {
    // Reading through data() makes a deferred clip's samples now.
    const std::vector<std::int16_t>& samples = data();
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * sizeof(std::int16_t));
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 400 data bytes give 436 here and a file of
    // 444.
    PutLE(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    PutLE(out, 16, 4);  // size of the format block
    PutLE(out, 1, 2);   // integer PCM
    PutLE(out, static_cast<std::uint32_t>(channels_), 2);
    PutLE(out, static_cast<std::uint32_t>(frequency_), 4);
    PutLE(out, static_cast<std::uint32_t>(frequency_ * channels_ * 2), 4);  // bytes per second
    PutLE(out, static_cast<std::uint32_t>(channels_ * 2), 2);               // bytes per frame
    PutLE(out, 16, 2);                                                      // bits per sample
    out += "data";
    PutLE(out, dataBytes, 4);
    // The unsigned cast keeps the two's complement bits, so -2 is written as FE FF.
    for (std::int16_t s : samples) PutLE(out, static_cast<std::uint16_t>(s), 2);
    return Files::WriteAllBytes(path, out);
}

}  // namespace platform
