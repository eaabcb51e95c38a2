/*
 * Checks the tileset's stated size against its tile count, then copies each tile's sprite frame
 * into its cell. A tile's checks come before its pixels are copied, and a failed one ends the call
 * by exception, so no partly drawn image is returned.
 */
#include "engine/rooms/TilesetImage.h"

#include "engine/core/DataError.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/rooms/TiledMap.h"

namespace eng {

Image RenderTilesetImage(const TiledTileset& set, const SpriteLibrary& sprites) {
    const auto fail = [&](const std::string& message) { throw DataError(set.file + ": " + message); };
    if (set.image.empty() || set.columns <= 0) fail("the tileset has no image of columns of tiles");
    const int count = static_cast<int>(set.tiles.size());
    // Rounds up so that a partly filled last row counts: 10 tiles in 4 columns give (10 + 3) / 4 =
    // 3 rows.
    const int rows = (count + set.columns - 1) / set.columns;
    if (set.imageWidth != set.columns * set.tileWidth || set.imageHeight != rows * set.tileHeight) {
        fail("the image must be " + std::to_string(set.columns * set.tileWidth) + "x" +
             std::to_string(rows * set.tileHeight) + " pixels for " + std::to_string(count) + " tiles in " +
             std::to_string(set.columns) + " columns (\"imagewidth\", \"imageheight\")");
    }
    Image image(set.imageWidth, set.imageHeight);
    for (int i = 0; i < count; ++i) {
        const std::string& name = set.tiles[static_cast<size_t>(i)].sprite;
        const std::string tile = "/tiles: tile " + std::to_string(i);
        if (name.empty()) fail(tile + " has no \"sprite\" property");
        const int index = sprites.Find(name);
        if (index < 0) fail(tile + ": unknown sprite \"" + name + "\"");
        const Image& frame = sprites.Get(index).frame.image;
        // Keeps the copy below inside the cell; a taller frame in the first row would make top
        // negative.
        if (frame.width > set.tileWidth || frame.height > set.tileHeight) {
            fail(tile + ": sprite \"" + name + "\" is " + std::to_string(frame.width) + "x" +
                 std::to_string(frame.height) + ", larger than a tile");
        }
        const int left = (i % set.columns) * set.tileWidth;
        // With 16x16 tiles in 4 columns, tile 5 with a frame 10 high gets left 16 and top 2 * 16 -
        // 10 = 22, so it fills rows 22 to 31.
        const int top = (i / set.columns + 1) * set.tileHeight - frame.height;
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x)
                image.SetPixel(left + x, top + y, frame.GetPixel(x, y));
        }
    }
    return image;
}

}  // namespace eng
