// The map fuzz target's mutator must hand the reader what it takes: its JSON trees written back parse as the
// same documents, and tile data it encodes decodes to the same cells in the reader, in every encoding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/DataError.h"
#include "engine/data/JsonReader.h"
#include "engine/rooms/TiledMap.h"
#include "tests/fuzz/JsonTree.h"
#include "tests/fuzz/MapMutator.h"

namespace {

// Checks the tree in two ways: writing, parsing and writing again must give the same text, and the
// engine's own ParseJson must find the same document before and after.
TEST(MapMutatorTest, TreesOfTheRealRoomsAndOddTextsWriteBackAsTheSameDocuments) {
    std::vector<std::string> texts = {
        R"({"a": [1, -0, 1e999, 2.5E-3, true, false, null], "b": {"": "\u00e9\ud83d\ude00\n\"\\/"}})",
        R"({"k": 1, "k": 2})",  // a repeated key stays repeated, for the reader to refuse
    };
    for (const char* room : {"TestRoom.tmj", "Vault.tmj", "dungeon.tsj"})
        texts.push_back(eng::ReadTextFile(std::string(RUNEDASH_ASSET_DIR) + "/rooms/" + room));
    for (const std::string& text : texts) {
        fuzz::JsonNode tree;
        ASSERT_TRUE(fuzz::ParseJsonTree(text, &tree)) << text.substr(0, 80);
        const std::string written = fuzz::WriteJsonTree(tree);
        fuzz::JsonNode again;
        ASSERT_TRUE(fuzz::ParseJsonTree(written, &again));
        EXPECT_EQ(fuzz::WriteJsonTree(again), written);
        if (text.find("\"k\"") != std::string::npos) {
            // The throw shows that both keys were written: had the tree merged them, ParseJson
            // would have accepted the text. The text with 1e999 gets just the tree's own round
            // trip.
            EXPECT_THROW(eng::ParseJson(written, "t.json"), eng::DataError);
        } else if (text.find("1e999") == std::string::npos) {
            EXPECT_EQ(eng::ParseJson(written, "t.json"), eng::ParseJson(text, "t.json"));
        }
    }
    fuzz::JsonNode tree;
    // In order: no text, an unclosed object, a missing colon, a trailing comma, a leading zero, an
    // unknown escape and text after the end.
    for (const char* bad : {"", "{", R"({"a" 1})", "[1,]", "01x", R"("\x")", "[1] 2"})
        EXPECT_FALSE(fuzz::ParseJsonTree(bad, &tree)) << bad;
}

TEST(MapMutatorTest, EncodedTileDataReadsAsTheSameCellsInEveryEncoding) {
    // The flipped tile sets the highest of the four bytes, so a wrong byte order or a sign
    // extended from a byte would show.
    const std::vector<uint32_t> cells = {0, 1, 2, 3, 0x80000001u, 4, 0, 1};  // 4x2, one tile flipped
    for (const fuzz::TileEncoding encoding : {fuzz::TileEncoding::Csv, fuzz::TileEncoding::Base64,
                                              fuzz::TileEncoding::Zlib, fuzz::TileEncoding::Gzip}) {
        fuzz::JsonNode layer;
        ASSERT_TRUE(fuzz::ParseJsonTree(
            R"({"id": 1, "name": "L", "type": "tilelayer", "width": 4, "height": 2})", &layer));
        fuzz::EncodeLayerCells(layer, cells, encoding);
        std::vector<uint32_t> back;
        ASSERT_TRUE(fuzz::DecodeLayerCells(layer, &back));
        EXPECT_EQ(back, cells);
        // The layer is put into a whole map for the engine's reader. Its tileset has ids 1 to 4,
        // which covers the cells used, and a 64x16 image holds just those four tiles.
        const std::string map =
            R"({"orientation": "orthogonal", "width": 4, "height": 2, "tilewidth": 16, "tileheight": 16,
                "tilesets": [{"firstgid": 1, "name": "t", "tilewidth": 16, "tileheight": 16, "tilecount": 4,
                              "image": "t.png", "imagewidth": 64, "imageheight": 16}], "layers": [)" +
            fuzz::WriteJsonTree(layer) + "]}";
        const eng::TiledMap read = eng::ParseTiledMap(map, "m.tmj");
        ASSERT_EQ(read.layers.size(), 1u);
        // The encoding is printed as its number in TileEncoding, since the loop would not
        // otherwise show which one failed.
        EXPECT_EQ(read.layers[0].cells, cells) << static_cast<int>(encoding);
    }
}

}  // namespace
