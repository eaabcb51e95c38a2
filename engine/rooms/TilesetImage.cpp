/*
 * Turns a parsed tileset into one picture per tile, indexed like set.tiles. With no common image,
 * each tile loads its own picture; otherwise one atlas is loaded once and copied out cell by cell.
 * Both ways go through ReadTilesetPicture, so the size check and the transparent colour are
 * applied before any tile is cut. A failure throws a DataError starting with Where's prefix, and
 * no partial list is returned.
 */
#include "engine/rooms/TilesetImage.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/DataError.h"
#include "engine/rooms/TiledMap.h"

namespace eng {

namespace {

// "FILE: PATH: tileset "name" (file.tsj), OWNER: ", the start of a message about the tileset.
std::string Where(const TiledTileset& set, const std::string& owner) {
    return set.file + ": " + (set.path.empty() ? std::string() : set.path + ": ") + set.Describe() +
           (owner.empty() ? "" : ", " + owner) + ": ";
}

// The image at `relative` to the tileset's file, checked against the size the tileset gives.
Image ReadTilesetPicture(const TiledTileset& set, const std::string& relative, int width, int height,
                         const std::string& owner) {
    const std::string where = Where(set, owner);
    // A set file "maps/a.tsj" with image "img/b.png" gives "maps/img/b.png"; an absolute path
    // replaces the base folder.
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
    // Only an exact match of all three colour bytes counts, and only alpha is cleared. Done on the
    // whole image, so tiles cut from an atlas inherit it.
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
    // Clamped because a negative width cast to size_t would become huge; the check in the loop
    // throws for such a width before this is used.
    const size_t rowBytes = static_cast<size_t>(std::max(set.tileWidth, 0)) * 4;
    for (size_t i = 0; i < set.tiles.size(); ++i) {
        // The reader keeps every tile inside the declared image; this holds for a tileset built some other
        // way too. Worked out wide, so no field can wrap round into the image.
        const long long columns = std::max(set.columns, 1);
        // With margin 1, spacing 2, 16x16 tiles and 3 columns, tile 4 is in column 1, row 1, so
        // left and top are both 1 + 1 * 18 = 19.
        const long long left = set.margin + static_cast<long long>(i) % columns *
                                                (static_cast<long long>(set.tileWidth) + set.spacing);
        const long long top = set.margin + static_cast<long long>(i) / columns *
                                               (static_cast<long long>(set.tileHeight) + set.spacing);
        // Only the picture itself must fit, not the spacing or margin after it: at left 19, a
        // 16-pixel tile needs an atlas at least 35 wide.
        if (set.tileWidth <= 0 || set.tileHeight <= 0 || left < 0 || top < 0 ||
            left + set.tileWidth > atlas.width || top + set.tileHeight > atlas.height) {
            throw DataError(Where(set, "tile " + std::to_string(i)) + "its " + std::to_string(set.tileWidth) +
                            "x" + std::to_string(set.tileHeight) + "-pixel picture at (" +
                            std::to_string(left) + ", " + std::to_string(top) + ") reaches past the " +
                            std::to_string(atlas.width) + "x" + std::to_string(atlas.height) + " image \"" +
                            set.image + "\" (tile size, margin, spacing and columns)");
        }
        // Both now lie between 0 and the atlas size, so the narrowing loses nothing.
        const int x = static_cast<int>(left), y = static_cast<int>(top);
        Image tile(set.tileWidth, set.tileHeight);
        for (int row = 0; row < set.tileHeight; ++row) {
            // The pixel index is scaled to four bytes per pixel last: in a 64-wide atlas, (19, 19)
            // starts at byte (19 * 64 + 19) * 4 = 4940.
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
