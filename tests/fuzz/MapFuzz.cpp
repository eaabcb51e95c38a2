// A libFuzzer target for the Tiled map and tileset readers with the room builder (see CMakeLists.txt). The
// input is a map read from a folder that holds the game's real tilesets, so it may name them; it must read
// and build as a room or fail with a DataError. A map that reads must also hold what drawing relies on:
// every tile of a one-image tileset lies within the image the tileset declares.
//
// Its custom mutator (MapMutator.cpp) keeps inputs JSON and tile data decodable, so most runs reach the
// tileset, layer and object checks and the room builder rather than stopping at the parser.
#ifdef RUNEDASH_FUZZ

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/DataError.h"
#include "engine/rooms/TiledMap.h"
#include "tests/fuzz/FuzzWorld.h"
#include "tests/fuzz/MapMutator.h"

namespace {

void CheckTilesFitTheirImage(const eng::TiledMap& map) {
    for (const eng::TiledTileset& set : map.tilesets) {
        if (set.image.empty()) continue;
        for (size_t i = 0; i < set.tiles.size(); ++i) {
            int x = 0, y = 0;
            set.TileRect(static_cast<int>(i), &x, &y);
            if (x < 0 || y < 0 || x + set.tileWidth > set.imageWidth ||
                y + set.tileHeight > set.imageHeight) {
                std::fprintf(stderr, "tile %zu of tileset \"%s\" lies outside its %dx%d image\n", i,
                             set.name.c_str(), set.imageWidth, set.imageHeight);
                std::abort();
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    namespace fs = std::filesystem;
    const std::string rooms = fuzz::ScratchFolder() + "/rooms";
    fs::create_directories(rooms);
    // The game's tilesets and those of the test maps, whose four tile data encodings are seeds.
    for (const std::string from : {std::string(RUNEDASH_ASSET_DIR) + "/rooms",
                                   std::string(RUNEDASH_TEST_DIR) + "/engine/fixtures/rooms"}) {
        for (const auto& entry : fs::directory_iterator(from)) {
            const std::string ext = entry.path().extension().string();
            if (ext == ".tsj" || ext == ".png")
                fs::copy_file(entry.path(), rooms + "/" + entry.path().filename().string(),
                              fs::copy_options::overwrite_existing);
        }
    }
    fuzz::InitMapMutator(
        rooms, {std::string(RUNEDASH_ASSET_DIR) + "/rooms", std::string(RUNEDASH_ASSET_DIR) + "/templates"});
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
    return fuzz::MutateMap(data, size, maxSize, seed);
}

extern "C" size_t LLVMFuzzerCustomCrossOver(const uint8_t* a, size_t aSize, const uint8_t* b, size_t bSize,
                                            uint8_t* out, size_t maxSize, unsigned int seed) {
    return fuzz::CrossOverMaps(a, aSize, b, bSize, out, maxSize, seed);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::World& world = fuzz::SharedWorld();
    const std::string file = fuzz::ScratchFolder() + "/rooms/Fuzz.tmj";
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const eng::TiledMap map = eng::ParseTiledMap(text, file);
        CheckTilesFitTheirImage(map);
    } catch (const eng::DataError&) {
        return 0;
    }
    // The room builder reads the map from its file, as a scene's room does.
    if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    world.maps().Clear();
    try {
        // A template whose one child is the room, written as text for the data reader.
        world.ValidateTemplate(world.templates().Add(
            "FuzzRoom", eng::ParseJson(R"({"children": [{"room": ")" + file + R"("}]})", "fuzz-room.json"),
            "fuzz-room.json"));
    } catch (const eng::DataError&) {
    }
    return 0;
}

#endif
