#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/DataError.h"
#include "engine/render/TileLayerRenderer.h"
#include "engine/rooms/RoomBuilder.h"
#include "engine/rooms/TiledMap.h"
#include "engine/rooms/TilesetImage.h"
#include "tests/engine/TempFolder.h"

namespace {

using eng::TiledMap;

const std::string kFixtures = std::string(RUNEDASH_TEST_DIR) + "/engine/fixtures/rooms/";

std::string LoadError(const std::string& text, const std::string& file = kFixtures + "Test.tmj") {
    try {
        (void)eng::ParseTiledMap(text, file);
    } catch (const eng::DataError& e) {
        return e.what();
    }
    return "";
}

// The same 4 x 3 room saved by the editor with each tile layer format: a CSV array and base64 without
// compression, with zlib and with gzip. Its two tilesets are embedded (ids 1-2) and external (walls.tsj, ids
// 3-4); two floor cells carry flip flags.
class TileDataFormatTest : public ::testing::TestWithParam<const char*> {};

TEST_P(TileDataFormatTest, EveryFormatGivesTheSameCellsWithTheirFlags) {
    const TiledMap map = eng::LoadTiledMap(kFixtures + "Tiles-" + GetParam() + ".tmj");
    ASSERT_EQ(map.layers.size(), 1u);
    constexpr uint32_t H = eng::kTileFlipHorizontal, D = eng::kTileFlipDiagonal;
    const std::vector<uint32_t> expected = {3, 3, 3, 3, 3, 1, 1 | H, 3, 3, 4, 1 | D | H, 3};
    EXPECT_EQ(map.layers[0].cells, expected);

    // The flags are drawn, never part of the id: a flipped floor is still tile 0 of the embedded tileset.
    int local = -1;
    const eng::TiledTileset* set = map.FindTileset(1 | D | H, &local);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->name, "floor");
    EXPECT_EQ(local, 0);
    EXPECT_FALSE(map.FindTile(1 | H)->solid);
    // Id 4 is the external tileset's second tile: first id 3, so local id 1.
    set = map.FindTileset(4, &local);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->name, "walls");
    EXPECT_EQ(local, 1);
    EXPECT_TRUE(map.FindTile(3)->solid);
    // The ledge's collision rectangle is the tile's lower half; it stays a shape of its own.
    const eng::TiledTile& ledge = *map.FindTile(4);
    EXPECT_FALSE(ledge.solid);
    ASSERT_EQ(ledge.shapes.size(), 1u);
    EXPECT_EQ(ledge.shapes[0].y, 8.0f);
    EXPECT_EQ(map.FindTile(0), nullptr);
    EXPECT_EQ(map.FindTile(5), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Formats, TileDataFormatTest, ::testing::Values("csv", "base64", "zlib", "gzip"));

// A minimal map text around one tile layer of 2 x 1 cells.
std::string MapWith(const std::string& layerData, const std::string& extra = "") {
    return R"({"orientation": "orthogonal", "width": 2, "height": 1, "tilewidth": 16, "tileheight": 16,)" +
           extra +
           R"( "tilesets": [{"firstgid": 1, "name": "t", "tilewidth": 16, "tileheight": 16, "tilecount": 1,
                            "image": "t.png", "imagewidth": 16, "imageheight": 16,
                            "tiles": [{"id": 0, "properties": [{"name": "collision", "type": "bool", "value": true}]}]}],
              "layers": [{"id": 7, "name": "Ground", "type": "tilelayer", "width": 2, "height": 1, )" +
           layerData + "}]}";
}

// A map of no layers with one embedded tileset of one 16 x 16 image: its fields, then `fields`.
std::string MapWithTileset(const std::string& fields) {
    return R"({"orientation": "orthogonal", "width": 1, "height": 1, "tilewidth": 16, "tileheight": 16,
               "tilesets": [{"firstgid": 1, "name": "t", "image": "t.png", "imagewidth": 16, "imageheight": 16, )" +
           fields + "}], \"layers\": []}";
}

TEST(TiledMapTest, WhatTheLoaderCannotReadIsOneClearError) {
    struct Case {
        std::string text;
        std::string expected;
    } cases[] = {
        {MapWith(R"("data": [1, 1])", R"( "infinite": true,)"), "infinite maps are not supported"},
        {MapWith(R"("chunks": [], "data": [1, 1])"), "layer 7 \"Ground\": infinite maps are not supported"},
        {R"({"orientation": "isometric", "width": 1, "height": 1, "tilewidth": 16, "tileheight": 16, "layers": []})",
         "/orientation: the map is isometric; rooms must be orthogonal maps"},
        {MapWith(R"("data": "AQAAAA==", "encoding": "base64", "compression": "zstd")"),
         "/layers/0/data: layer 7 \"Ground\": tile data compression \"zstd\" is not supported"},
        {MapWith(R"("data": "AQAAAA==", "encoding": "base64")"),
         "the tile data holds 1 cells, the layer has 2"},
        {MapWith(
             R"("data": "eJwTZmBgEEbDjBDcAOOLQPgLQGwAIMwB0A==", "encoding": "base64", "compression": "zlib")"),
         "the tile data holds more than the layer's cells"},
        {MapWith(R"("data": "eJwAAAAA", "encoding": "base64", "compression": "zlib")"),
         "the compressed tile data is damaged"},
        {MapWith(R"("data": "!!!!", "encoding": "base64")"), "tile data is not valid base64"},
        {MapWith(R"("data": [1, 9])"),
         "the cell at column 1, row 0 has tile id 9, which no tileset of the map holds"},
        {MapWith(R"("data": [1])"), "/layers/0/data: layer 7 \"Ground\": the tile data holds 1 cells"},
        {MapWith(R"("data": [1, 1], "parallaxx": 0.5)"), "parallax layers are not supported"},
        {R"({"orientation": "orthogonal", "width": 1, "height": 1, "tilewidth": 16, "tileheight": 16,
             "tilesets": [{"firstgid": 1, "source": "walls.tsx"}], "layers": []})",
         "/tilesets/0/source: tileset \"walls.tsx\" is XML; save it as JSON (.tsj)"},
        // A file that is no tileset would be read as one, its complaint naming that file and not the map.
        {R"({"orientation": "orthogonal", "width": 1, "height": 1, "tilewidth": 16, "tileheight": 16,
             "tilesets": [{"firstgid": 1, "source": "../../../../etc/passwd"}], "layers": []})",
         "/tilesets/0/source: tileset \"../../../../etc/passwd\" is not a JSON tileset (.tsj or .json)"},
        {R"({"orientation": "orthogonal", "width": 1, "height": 1, "tilewidth": 16, "tileheight": 16,
             "layers": [{"id": 2, "name": "Sky", "type": "imagelayer"}]})",
         "layer 2 \"Sky\": image layers are not supported"},
        // A tile listed past the count would be cut from rows of the image that the count never asked for.
        {R"({"orientation": "orthogonal", "width": 1, "height": 1, "tilewidth": 16, "tileheight": 16,
             "tilesets": [{"firstgid": 1, "name": "t", "tilewidth": 16, "tileheight": 16, "tilecount": 0,
                           "image": "t.png", "imagewidth": 16, "imageheight": 8, "tiles": [{"id": 0}]}],
             "layers": []})",
         "/tilesets/0/tiles/0/id: tileset \"t\": tile 0 is past the tileset's 0 tiles (\"tilecount\")"},
        // Tiles whose size, margin or spacing reach past the image's right or bottom edge.
        {MapWithTileset(R"("tilewidth": 17, "tileheight": 16, "tilecount": 1, "columns": 1)"),
         "/tilesets/0: tileset \"t\": the image is 16 pixels wide: it holds 0 columns of 17-pixel tiles "
         "(margin 0, spacing 0), not 1: tile 0 lies past its right edge"},
        {MapWithTileset(R"("tilewidth": 8, "tileheight": 8, "tilecount": 2, "columns": 2, "margin": 1)"),
         "the image is 16 pixels wide: it holds 1 columns of 8-pixel tiles (margin 1, spacing 0), not 2: "
         "tile 1 "
         "lies past its right edge"},
        {MapWithTileset(R"("tilewidth": 8, "tileheight": 8, "tilecount": 2, "columns": 2, "spacing": 1)"),
         "it holds 1 columns of 8-pixel tiles (margin 0, spacing 1), not 2: tile 1 lies past its right edge"},
        {MapWithTileset(R"("tilewidth": 16, "tileheight": 17, "tilecount": 1)"),
         "/tilesets/0: tileset \"t\": 1 tiles in 1 columns need an image 17 pixels high; it is 16: tile 0 "
         "lies past its "
         "bottom edge"},
        {MapWithTileset(R"("tilewidth": 14, "tileheight": 8, "tilecount": 2, "columns": 1, "margin": 1)"),
         "2 tiles in 1 columns need an image 18 pixels high; it is 16: tile 1 lies past its bottom edge"},
        {MapWithTileset(R"("tilewidth": 16, "tileheight": 8, "tilecount": 2, "columns": 1, "spacing": 1)"),
         "2 tiles in 1 columns need an image 17 pixels high; it is 16: tile 1 lies past its bottom edge"},
        // A million rows of the tallest tiles: a height that wraps round an int must not pass for one that
        // fits.
        {MapWithTileset(R"("tilewidth": 16, "tileheight": 4096, "tilecount": 1048576, "columns": 1)"),
         "1048576 tiles in 1 columns need an image 4294967296 pixels high; it is 16: tile 0 lies past its "
         "bottom "
         "edge"},
        {MapWithTileset(R"("tilewidth": 16, "tileheight": 2048, "tilecount": 1048576, "columns": 1)"),
         "1048576 tiles in 1 columns need an image 2147483648 pixels high; it is 16"},
        {R"({"orientation": "orthogonal", "width": 1, "height": 1, "tilewidth": 16, "tileheight": 16,
             "tilesets": [{"firstgid": 1, "name": "t", "tilewidth": 16, "tileheight": 16, "tilecount": 2,
                           "image": "t.png", "imagewidth": 32, "imageheight": 16,
                           "tiles": [{"id": 1}, {"id": 0}, {"id": 1}]}],
             "layers": []})",
         "/tilesets/0/tiles/2/id: tileset \"t\": tile 1 is listed twice"},
        {R"({"orientation": "orthogonal", "width": 1, "height": 1, "tilewidth": 16, "tileheight": 16,
             "layers": [{"id": 3, "name": "Things", "type": "objectgroup", "objects": [
                 {"id": 4, "name": "a", "x": 0, "y": 0}, {"id": 4, "name": "b", "x": 8, "y": 0}]}]})",
         "/layers/0/objects/1/id: layer 3 \"Things\", object 4 \"b\": object 4 \"a\" has the same id"},
    };
    for (const Case& c : cases) {
        const std::string error = LoadError(c.text);
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << "\n  gave: " << error;
        EXPECT_EQ(error.rfind(kFixtures + "Test.tmj: ", 0), 0u) << error;
    }
}

// Tiles are cut from the image as the editor cuts them: a 1-pixel margin around the grid and 2 pixels between
// tiles (both magenta, the transparent colour), three 3 x 2 tiles in two columns.
TEST(TilesetImageTest, TilesAreCutAtTheirMarginAndSpacingWithTheTransparentColourSeeThrough) {
    TempFolder folder;
    const eng::Rgba8 magenta{255, 0, 255, 255},
        colours[3] = {{200, 0, 0, 255}, {0, 200, 0, 255}, {0, 0, 200, 255}};
    eng::Image image(1 + 3 + 2 + 3 + 1, 1 + 2 + 2 + 2 + 1, magenta);
    for (int t = 0; t < 3; ++t) {
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x)
                image.SetPixel(1 + (t % 2) * 5 + x, 1 + (t / 2) * 4 + y, colours[t]);
        }
    }
    image.SetPixel(1 + 2, 1 + 1, magenta);  // a see-through pixel inside tile 0
    ASSERT_TRUE(eng::WritePng(image, folder / "grid.png", nullptr));
    std::ofstream(folder / "grid.tsj") << R"({"name": "grid", "tilewidth": 3, "tileheight": 2, "tilecount": 3,
        "columns": 2, "margin": 1, "spacing": 2, "image": "grid.png", "imagewidth": 10, "imageheight": 8,
        "transparentcolor": "#ff00ff"})";
    const std::vector<eng::Image> tiles = eng::CutTileImages(eng::LoadTiledTileset(folder / "grid.tsj"));
    ASSERT_EQ(tiles.size(), 3u);
    for (int t = 0; t < 3; ++t) {
        ASSERT_EQ(tiles[t].width, 3);
        ASSERT_EQ(tiles[t].height, 2);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x) {
                const bool hole = t == 0 && x == 2 && y == 1;
                EXPECT_EQ(tiles[t].GetPixel(x, y).a, hole ? 0 : 255) << t << ": " << x << ", " << y;
                if (!hole) {
                    EXPECT_EQ(tiles[t].GetPixel(x, y), colours[t]) << t << ": " << x << ", " << y;
                }
            }
        }
    }
}

// A tileset put together in code rather than read: a tile whose picture would reach past the image is one
// message naming the tileset and the tile, never a read past the image's pixels.
TEST(TilesetImageTest, ATilePastTheImageIsOneMessageNamingTheTilesetAndTheTile) {
    TempFolder folder;
    ASSERT_TRUE(eng::WritePng(eng::Image(10, 8), folder / "grid.png", nullptr));
    std::ofstream(folder / "grid.tsj") << R"({"name": "grid", "tilewidth": 3, "tileheight": 2, "tilecount": 3,
        "columns": 2, "margin": 1, "spacing": 2, "image": "grid.png", "imagewidth": 10, "imageheight": 8})";
    const eng::TiledTileset grid = eng::LoadTiledTileset(folder / "grid.tsj");
    ASSERT_EQ(eng::CutTileImages(grid).size(), 3u);
    struct Case {
        std::function<void(eng::TiledTileset&)> change;
        std::string expected;  // after "FILE: tileset "grid" (grid.tsj), "
    } cases[] = {
        {[](eng::TiledTileset& t) { t.tileWidth = 4; },
         "tile 1: its 4x2-pixel picture at (7, 1) reaches past the 10x8 image \"grid.png\""},
        {[](eng::TiledTileset& t) { t.margin = 3; }, "tile 1: its 3x2-pixel picture at (8, 3)"},
        {[](eng::TiledTileset& t) { t.spacing = 4; }, "tile 1: its 3x2-pixel picture at (8, 1)"},
        {[](eng::TiledTileset& t) { t.columns = 3; }, "tile 2: its 3x2-pixel picture at (11, 1)"},
        {[](eng::TiledTileset& t) { t.tiles.resize(5); }, "tile 4: its 3x2-pixel picture at (1, 9)"},
        {[](eng::TiledTileset& t) { t.margin = -1; }, "tile 0: its 3x2-pixel picture at (-1, -1)"},
        // Far past the image, where an int would wrap round to a place above it.
        {[](eng::TiledTileset& t) {
             t.columns = 1;
             t.spacing = 2147483645;
         },
         "tile 1: its 3x2-pixel picture at (1, 2147483648)"},
    };
    for (const Case& c : cases) {
        eng::TiledTileset set = grid;
        c.change(set);
        try {
            (void)eng::CutTileImages(set);
            ADD_FAILURE() << "no error; expected " << c.expected;
        } catch (const eng::DataError& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.rfind(folder / "grid.tsj: tileset \"grid\" (grid.tsj), " + c.expected, 0), 0u)
                << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        }
    }
}

TEST(TileCornersTest, FlipFlagsMirrorAndTurnTheFrameOnItsCell) {
    using Tile = eng::TileLayerRenderer::Tile;
    using R = eng::TileLayerRenderer;
    // A 16 x 8 frame on the cell whose bottom-left corner is (2, 3), 16 pixels to the unit. The corners
    // listed are where the frame's bottom-left, bottom-right, top-right and top-left corners land.
    struct Case {
        int flips;
        eng::Vec2 expected[4];
    } cases[] = {
        {0, {{2, 3}, {3, 3}, {3, 3.5f}, {2, 3.5f}}},
        {R::kFlipX, {{3, 3}, {2, 3}, {2, 3.5f}, {3, 3.5f}}},
        {R::kFlipY, {{2, 3.5f}, {3, 3.5f}, {3, 3}, {2, 3}}},
        // Swapped axes: the frame stands 0.5 wide and 1 high; its top-left corner stays top-left.
        {R::kFlipDiagonal, {{2.5f, 4}, {2.5f, 3}, {2, 3}, {2, 4}}},
        // Diagonal then horizontal: a quarter turn clockwise, the top-left corner goes to the top-right.
        {R::kFlipDiagonal | R::kFlipX, {{2, 4}, {2, 3}, {2.5f, 3}, {2.5f, 4}}},
    };
    for (const Case& c : cases) {
        Tile tile{{2.0f, 3.0f}, 0, static_cast<uint8_t>(c.flips)};
        eng::Vec2 out[4];
        eng::TileLayerRenderer::Corners(tile, {16.0f, 8.0f}, {16.0f, 16.0f}, out);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(out[i], c.expected[i]) << "flips " << int(c.flips) << " corner " << i;
    }
}

TEST(MergeSolidCellsTest, RowRunsJoinTheSameRunsBelowThem) {
    // A ring of walls with a pillar: the top and bottom rows, the two sides and the pillar.
    const char* rows[] = {
        "#######", "#.....#", "#.#...#", "#.#...#", "#######",
    };
    std::vector<bool> solid;
    for (const char* row : rows) {
        for (const char* c = row; *c; ++c)
            solid.push_back(*c == '#');
    }
    const std::vector<eng::CellRect> rects = eng::MergeSolidCells(solid, 7, 5);
    const std::vector<eng::CellRect> expected = {
        {0, 0, 7, 1}, {0, 1, 1, 3}, {6, 1, 1, 3}, {2, 2, 1, 2}, {0, 4, 7, 1}};
    EXPECT_EQ(rects, expected);
    EXPECT_TRUE(eng::MergeSolidCells(std::vector<bool>(6, false), 3, 2).empty());
}

TEST(DoorwayCornersTest, TheConvexCornersFacingAOneTileOpeningAndNoOthers) {
    // An exit notch in the top wall (column 3), a one-tile gap in the west wall (row 3), and a gap of two
    // tiles in the bottom wall, which is wide enough to need nothing.
    const char* rows[] = {
        "#######", "### ###", "#.....#", "......#", "#.....#", "##..###",
    };
    std::vector<bool> solid;
    for (const char* row : rows) {
        for (const char* c = row; *c; ++c)
            solid.push_back(*c == '#');
    }
    const std::vector<uint8_t> corners = eng::DoorwayCorners(solid, 7, 6);
    const auto at = [&](int x, int y) { return corners[static_cast<size_t>(y * 7 + x)]; };
    // Beside the notch: only the lower corners face the room (above the notch is wall).
    EXPECT_EQ(at(2, 1), eng::kCornerBottomRight);
    EXPECT_EQ(at(4, 1), eng::kCornerBottomLeft);
    // Above and below the west gap: the corners on the room's side and on the outside, both open.
    EXPECT_EQ(at(0, 2), eng::kCornerBottomLeft | eng::kCornerBottomRight);
    EXPECT_EQ(at(0, 4), eng::kCornerTopLeft | eng::kCornerTopRight);
    int marked = 0;
    for (const uint8_t c : corners)
        marked += c != 0;
    EXPECT_EQ(marked, 4);
}

}  // namespace
