/*
 * Turns the JSON text of a sprite sheet into frames of RGBA pixels, each with its own pivot and
 * scale. The parser reads the palette and the sheet-wide defaults first, since every frame is
 * decoded against them, then builds the frames one by one in file order. Faults are reported
 * through the JsonReader of the value at hand, so the message points at that value, and the first
 * one ends the parse with no partial sheet returned.
 */
#include "engine/render/PixelArt.h"

#include <array>
#include <cstdio>
#include <optional>

#include "engine/data/JsonReader.h"

namespace eng {

namespace {

constexpr float kDefaultPpu = 16.0f;
// Generous bounds that still catch typing slips such as a missing decimal point.
constexpr double kMaxPpu = 4096.0;
constexpr double kMaxPivot = 1.0e6;

// A character as it should appear in a message: 'k' when printable, otherwise its byte value.
std::string DescribeChar(unsigned char c) {
    if (c >= 0x20 && c < 0x7f) return std::string("'") + static_cast<char>(c) + "'";
    // The longest result, such as 0xFF, takes five bytes with its terminator.
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "0x%02X", c);
    return buffer;
}

// Indexed by the character's byte value. An empty slot means the character was never defined,
// which is different from a slot holding a transparent colour.
struct Palette {
    std::array<std::optional<Rgba8>, 256> colors;
};

Palette ReadPalette(const JsonReader& root) {
    Palette palette;
    // Set before the file's entries are read, so that a palette key of '.' or ' ' overwrites the
    // transparent default.
    palette.colors[static_cast<unsigned char>('.')] = Rgba8{};
    palette.colors[static_cast<unsigned char>(' ')] = Rgba8{};
    if (!root.Has("palette")) return palette;
    for (const auto& [key, value] : root["palette"].Members()) {
        // The size is in bytes, so a UTF-8 character such as 'é' (two bytes) is refused here.
        // Control characters are refused too.
        if (key.size() != 1 || static_cast<unsigned char>(key[0]) < 0x20 || key[0] == 0x7f ||
            static_cast<unsigned char>(key[0]) > 0x7f) {
            value.Fail("palette keys must be single ASCII characters, got " + QuoteForMessage(key));
        }
        Rgba8 color;
        if (!ParseHexColor(value.String(), &color)) {
            value.Fail("bad colour " + QuoteForMessage(value.String()) +
                       ", expected \"#rrggbb\" or \"#rrggbbaa\"");
        }
        palette.colors[static_cast<unsigned char>(key[0])] = color;
    }
    return palette;
}

Vec2 ReadPivot(const JsonReader& pivot) {
    if (pivot.ArraySize() != 2) pivot.Fail("expected [x, y]");
    return {static_cast<float>(pivot.At(0).Number(-kMaxPivot, kMaxPivot)),
            static_cast<float>(pivot.At(1).Number(-kMaxPivot, kMaxPivot))};
}

float ReadPpu(const JsonReader& ppu) {
    const double value = ppu.Number(0.0, kMaxPpu);
    // Zero needs its own check because the range above starts at it, and WorldSize divides by ppu.
    if (value <= 0.0) ppu.Fail("ppu must be greater than 0");
    return static_cast<float>(value);
}

// Works in two passes: the first takes the width from row 0 and holds every other row to it, the
// second fills the pixels. The image can then be allocated at its final size, and indexing any row
// up to `width` stays inside its text.
Image ReadRows(const JsonReader& rows, const Palette& palette) {
    const size_t height = rows.ArraySize();
    if (height == 0) rows.Fail("frame has no rows");
    size_t width = 0;
    for (size_t y = 0; y < height; ++y) {
        const JsonReader row = rows.At(y);
        const std::string& text = row.String();
        if (text.empty()) row.Fail("row is empty");
        if (y == 0) width = text.size();
        if (text.size() != width) {
            row.Fail("row has " + std::to_string(text.size()) + " characters, expected " +
                     std::to_string(width));
        }
    }
    Image image(static_cast<int>(width), static_cast<int>(height));
    for (size_t y = 0; y < height; ++y) {
        const JsonReader row = rows.At(y);
        const std::string& text = row.String();
        for (size_t x = 0; x < width; ++x) {
            // Through unsigned char, as a plain char may be signed and a byte above 0x7f would
            // become a negative index.
            const auto c = static_cast<unsigned char>(text[x]);
            if (!palette.colors[c]) {
                row.Fail("unknown palette character " + DescribeChar(c) + " at x = " + std::to_string(x));
            }
            image.SetPixel(static_cast<int>(x), static_cast<int>(y), *palette.colors[c]);
        }
    }
    return image;
}

}  // namespace

const SpriteSheet::Frame* SpriteSheet::Find(std::string_view name) const {
    for (const Frame& frame : frames) {
        if (frame.name == name) return &frame;
    }
    return nullptr;
}

SpriteSheet ParseSpriteSheet(const std::string& text, const std::string& file) {
    const Json document = ParseJson(text, file);
    const JsonReader root(file, document);
    root.ExpectObject({"palette", "ppu", "pivot", "frames"});

    const Palette palette = ReadPalette(root);
    const float sheetPpu = root.Has("ppu") ? ReadPpu(root["ppu"]) : kDefaultPpu;
    // Left empty when the file gives none: the fallback is the centre of each image, which differs
    // with the frame's size.
    const std::optional<Vec2> sheetPivot =
        root.Has("pivot") ? std::optional<Vec2>(ReadPivot(root["pivot"])) : std::nullopt;

    SpriteSheet sheet;
    const JsonReader frames = root["frames"];
    const auto members = frames.Members();
    if (members.empty()) frames.Fail("no frames");
    for (const auto& [name, value] : members) {
        if (name.empty()) value.Fail("frame name is empty");
        SpriteSheet::Frame frame;
        frame.name = name;
        frame.ppu = sheetPpu;
        std::optional<Vec2> pivot = sheetPivot;
        if (value.json().IsObject()) {
            value.ExpectObject({"rows", "pivot", "ppu"});
            frame.image = ReadRows(value["rows"], palette);
            if (value.Has("pivot")) pivot = ReadPivot(value["pivot"]);
            if (value.Has("ppu")) frame.ppu = ReadPpu(value["ppu"]);
        } else if (value.json().IsArray()) {
            frame.image = ReadRows(value, palette);
        } else {
            value.Fail("expected a list of rows or an object with \"rows\"");
        }
        // The frame's own pivot wins, then the sheet's, then the centre: a frame 6 pixels wide and
        // 3 high gets (3, 1.5).
        frame.pivot = pivot ? *pivot
                            : Vec2{static_cast<float>(frame.image.width) * 0.5f,
                                   static_cast<float>(frame.image.height) * 0.5f};
        sheet.frames.push_back(std::move(frame));
    }
    return sheet;
}

SpriteSheet LoadSpriteSheet(const std::string& path) {
    return ParseSpriteSheet(ReadTextFile(path), path);
}

}  // namespace eng
