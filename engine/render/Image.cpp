/*
 * Holds pixels in memory and moves them to and from PNG files through the stb libraries, compiled
 * privately here. Writing checks that the public size fields agree with the buffer before the
 * encoder reads it. Reading loads the whole file into memory, then tests the signature, the file
 * size and the image dimensions before decoding, so each costlier step runs only on input that
 * passed the cheaper ones.
 */
#include "engine/render/Image.h"

#include <cassert>
#include <cerrno>
#include <cstring>
#include <iterator>

#include "engine/data/JsonReader.h"

// The writer's symbols stay private to this file, so no other library can clash with them.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// The reader likewise, for PNG only (tileset images): the other formats would only add to the web build.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace eng {

Image::Image(int w, int h, Rgba8 fill) : width(w > 0 ? w : 0), height(h > 0 ? h : 0) {
    // Widening before multiplying keeps the byte count from overflowing int for large images.
    rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = fill.r;
        rgba[i + 1] = fill.g;
        rgba[i + 2] = fill.b;
        rgba[i + 3] = fill.a;
    }
}

Rgba8 Image::GetPixel(int x, int y) const {
    assert(Contains(x, y));
    const uint8_t* p =
        &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Image::SetPixel(int x, int y, Rgba8 color) {
    assert(Contains(x, y));
    uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    p[0] = color.r;
    p[1] = color.g;
    p[2] = color.b;
    p[3] = color.a;
}

bool WritePng(const Image& image, const std::string& path, std::string* error) {
    auto fail = [&](const std::string& reason) {
        if (error) *error = path + ": " + reason;
        return false;
    };
    if (image.Empty()) return fail("cannot write an empty image");
    // The encoder reads width * height * 4 bytes without knowing the vector's length, so a size
    // field changed without resizing rgba would make it read out of bounds.
    if (image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
        return fail("image data does not match its size " + std::to_string(image.width) + "x" +
                    std::to_string(image.height));
    }
    // Cleared first so that a value left by an earlier call is not reported as the reason for this
    // failure.
    errno = 0;
    // The last argument is the row stride in bytes, equal to the row length because rows have no
    // padding.
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        return fail(std::string("cannot write PNG: ") + (errno ? std::strerror(errno) : "write failed"));
    }
    return true;
}

bool ReadPng(const std::string& path, Image* out, std::string* error) {
    auto fail = [&](const std::string& reason) {
        if (error) *error = reason;
        return false;
    };
    std::string bytes;
    std::string reason;
    if (!ReadRegularFile(path, &bytes, &reason)) return fail("cannot read it: " + reason);
    if (bytes.size() < 8 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return fail("not a PNG image");
    // The decoder takes the length as an int; the limit of 1,073,741,824 bytes keeps the casts
    // below in range.
    if (bytes.size() > static_cast<size_t>(1) << 30) return fail("too large");
    int w = 0, h = 0, channels = 0;
    // The size first: a damaged or hostile file must not make the decoder reserve gigabytes.
    if (!stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                               &w, &h, &channels)) {
        return fail(std::string("damaged PNG image (") + stbi_failure_reason() + ")");
    }
    // At the limit, 8192 x 8192 x 4 comes to 268,435,456 bytes, which bounds what the decode below
    // returns.
    if (w > kMaxPngSide || h > kMaxPngSide) {
        return fail(std::to_string(w) + "x" + std::to_string(h) +
                    " pixels is larger than images can be here (" + std::to_string(kMaxPngSide) + "x" +
                    std::to_string(kMaxPngSide) + ")");
    }
    // The final 4 asks for RGBA whatever the file holds. channels still reports the file's own
    // count, so the copy below multiplies by 4 and not by channels.
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                            static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!pixels) return fail(std::string("damaged PNG image (") + stbi_failure_reason() + ")");
    // The image is built locally and moved out at the end, so no failure return above has changed
    // out.
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    // The decoder allocated this buffer, so its own function releases it once the pixels are
    // copied.
    stbi_image_free(pixels);
    *out = std::move(image);
    return true;
}

}  // namespace eng
