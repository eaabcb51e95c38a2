#include "engine/rooms/TilesetImage.h"

#include <filesystem>

#include "engine/core/DataError.h"
#include "engine/rooms/TiledMap.h"

namespace eng {

namespace {

// The image at `relative` to the tileset's file, checked against the size the tileset gives.
Image ReadTilesetPicture(const TiledTileset& set, const std::string& relative, int width, int height,
                         const std::string& owner) {
    const std::string where = set.file + ": " + (set.path.empty() ? std::string() : set.path + ": ") +
                              set.Describe() + (owner.empty() ? "" : ", " + owner) + ": ";
    const std::filesystem::path file = std::filesystem::path(set.file).parent_path() / relative;
    Image image;
    std::string error;
    if (!ReadPng(file.string(), &image, &error)) {
        throw DataError(where + "image \"" + relative + "\" (" + file.lexically_normal().string() +
                        "): " + error);
    }
    if (image.width != width || image.height != height) {
        throw DataError(where + "image \"" + relative + "\" is " + std::to_string(image.width) + "x" +
                        std::to_string(image.height) + " pixels, the tileset says " + std::to_string(width) +
                        "x" + std::to_string(height) +
                        " (\"imagewidth\", \"imageheight\"): reload the image in Tiled");
    }
    if (set.hasTransparentColor) {
        for (size_t i = 0; i < image.rgba.size(); i += 4) {
            const Rgba8 c = set.transparentColor;
            if (image.rgba[i] == c.r && image.rgba[i + 1] == c.g && image.rgba[i + 2] == c.b)
                image.rgba[i + 3] = 0;
        }
    }
    return image;
}

}  // namespace

std::vector<Image> CutTileImages(const TiledTileset& set) {
    std::vector<Image> out(set.tiles.size());
    if (set.image.empty()) {
        for (size_t i = 0; i < set.tiles.size(); ++i) {
            const TiledTile& tile = set.tiles[i];
            if (tile.image.empty()) continue;
            out[i] = ReadTilesetPicture(set, tile.image, tile.imageWidth, tile.imageHeight,
                                        "tile " + std::to_string(i));
        }
        return out;
    }
    const Image atlas = ReadTilesetPicture(set, set.image, set.imageWidth, set.imageHeight, "");
    const size_t rowBytes = static_cast<size_t>(set.tileWidth) * 4;
    for (size_t i = 0; i < set.tiles.size(); ++i) {
        int x = 0, y = 0;
        set.TileRect(static_cast<int>(i), &x, &y);
        Image tile(set.tileWidth, set.tileHeight);
        for (int row = 0; row < set.tileHeight; ++row) {
            const uint8_t* from =
                atlas.rgba.data() +
                (static_cast<size_t>(y + row) * static_cast<size_t>(atlas.width) + static_cast<size_t>(x)) *
                    4;
            std::copy(from, from + rowBytes, tile.rgba.data() + static_cast<size_t>(row) * rowBytes);
        }
        out[i] = std::move(tile);
    }
    return out;
}

}  // namespace eng
