// Draws the image of each tileset given on the command line from the game's sprites and writes it where the
// tileset says, so that the room editor shows rooms as the game draws them:
//
//   tileset-image SPRITE_FOLDER TILESET.tsj...
//
// Run through scripts/make-tilesets.sh after changing a tile's sprite or a sprite a tileset uses.
#include <filesystem>
#include <iostream>

#include "engine/core/DataError.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/rooms/TiledMap.h"
#include "engine/rooms/TilesetImage.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: tileset-image SPRITE_FOLDER TILESET.tsj...\n";
        return 2;
    }
    try {
        eng::SpriteLibrary sprites;
        sprites.LoadDirectory(argv[1]);
        for (int i = 2; i < argc; ++i) {
            const eng::TiledTileset set = eng::LoadTiledTileset(argv[i]);
            const eng::Image image = eng::RenderTilesetImage(set, sprites);
            const std::string out = (std::filesystem::path(argv[i]).parent_path() / set.image).string();
            std::string error;
            if (!eng::WritePng(image, out, &error)) {
                std::cerr << "tileset-image: " << error << "\n";
                return 1;
            }
            std::cout << "tileset-image: wrote " << out << " (" << set.tiles.size() << " tiles)\n";
        }
    } catch (const eng::DataError& e) {
        std::cerr << "tileset-image: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
