#pragma once
// Comparing a screenshot with its reference: both are shrunk to the reference's size by averaging
// blocks of pixels (so anti-aliasing and one-pixel shifts count little), a pixel differs when one of
// its colour channels is off by more than a threshold, and the pictures match when the share of
// differing pixels stays within a tolerance. A missing panel, a wrong colour or a screen laid out
// differently moves a large share of pixels; noise and small rendering differences do not.
#include <memory>
#include <string>

#include "platform/render/Texture.h"

namespace look {

struct Tolerance {
    int channel = 40;     // a pixel differs when a channel is off by more than this (0-255)
    double share = 0.02;  // the pictures match while at most this share of pixels differs
};

struct Comparison {
    bool sizeMatches = false;
    long long differing = 0;
    long long total = 0;
    double share = 1;  // differing / total (1 when the sizes cannot be matched)
    bool matches = false;
    // The shot with every differing pixel painted magenta, for looking at (empty when sizes differ).
    std::shared_ptr<platform::Texture2D> marked;
};

// The picture shrunk by a whole `factor` (each output pixel the mean of a factor x factor block;
// edge pixels that do not fill a block are dropped).
std::shared_ptr<platform::Texture2D> Shrink(const platform::Texture2D& image, int factor);

// Writes a reference picture small: RGB without alpha, the lowest `dropBits` bits of every channel
// rounded away (far below the comparison's threshold), deflated at the highest level.
bool WriteCompactPNG(const std::string& path, const platform::Texture2D& image, int dropBits);

// Compares `shot` with `reference`. A shot larger than the reference by a whole factor is shrunk to
// it first; any other size mismatch does not match.
Comparison Compare(const platform::Texture2D& reference, const platform::Texture2D& shot,
                   Tolerance tolerance);

}  // namespace look
