#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

// A CPU-side RGBA image: rows top to bottom, 4 bytes per pixel, no padding between rows.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes

    Image() = default;
    // A width x height image filled with `fill` (transparent black unless given). Negative sizes count as 0.
    Image(int w, int h, Rgba8 fill = {});

    [[nodiscard]] bool Empty() const { return width <= 0 || height <= 0; }
    [[nodiscard]] bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // Pixel access; (x, y) must lie inside the image (see Contains).
    [[nodiscard]] Rgba8 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Rgba8 color);
};

// Writes `image` as an 8-bit RGBA PNG file. On failure returns false and, if `error` is given, stores a
// message naming the file and the reason.
bool WritePng(const Image& image, const std::string& path, std::string* error);

// Decodes a PNG file (any colour type and bit depth) into 8-bit RGBA. On failure returns false and, if
// `error` is given, stores the reason (without the path): the file cannot be read, is not a PNG, is damaged,
// or is wider or higher than kMaxPngSide pixels.
inline constexpr int kMaxPngSide = 8192;
bool ReadPng(const std::string& path, Image* out, std::string* error);

}  // namespace eng
