#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Image.h"

namespace eng {

// Sprites are written as text pixel art in ".sprite" files (JSON):
//
//   {"palette": {"k": "#1a1c2c", "s": "#f4d3a0"},
//    "ppu": 16, "pivot": [3, 4],
//    "frames": {"down_0": ["..kk..", ".kssk."],
//               "down_1": {"rows": ["..kk..", ".kssk."], "pivot": [3, 2], "ppu": 8}}}
//
// "palette" maps single characters to "#rrggbb" or "#rrggbbaa"; '.' and ' ' are transparent unless the
// palette gives them a colour. Each frame is a list of equal-length rows, top row first, or an object with
// "rows" and its own "pivot" / "ppu". The file-level "pivot" and "ppu" are the defaults for every frame.
struct SpriteSheet {
    struct Frame {
        std::string name;
        Image image;
        // The point of the image placed at the sprite's position, in pixels from the top-left corner of the
        // image, x to the right and y down; the centre of the image unless the file gives one.
        Vec2 pivot;
        // Pixels per world unit: the frame is image.width / ppu world units wide.
        float ppu = 16.0f;

        [[nodiscard]] Vec2 WorldSize() const {
            return {static_cast<float>(image.width) / ppu, static_cast<float>(image.height) / ppu};
        }
    };

    std::vector<Frame> frames;  // in file order

    // The frame called `name`, or nullptr.
    [[nodiscard]] const Frame* Find(std::string_view name) const;
};

// Parses sprite text; `file` names the source in error messages. Throws DataError with one message naming the
// file and the JSON path for any fault: bad JSON, unknown key, unknown palette character, bad colour, ragged
// or empty rows, a frame without rows, a repeated frame name.
SpriteSheet ParseSpriteSheet(const std::string& text, const std::string& file);

// Reads and parses a ".sprite" file; throws DataError as ParseSpriteSheet does, or when it cannot be read.
SpriteSheet LoadSpriteSheet(const std::string& path);

}  // namespace eng
