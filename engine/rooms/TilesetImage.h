#pragma once

#include "engine/render/Image.h"

namespace eng {

class SpriteLibrary;
struct TiledTileset;

// The image of a tileset as the room editor shows it, drawn from the game's sprites: tile i's "sprite" frame in
// cell (i % columns, i / columns), standing on the cell's bottom-left corner, as the game draws it on a map
// cell. The image is the size the tileset states. Throws DataError naming the tileset file and the tile for a
// tile without a sprite, an unknown sprite, a frame larger than a tile, or a stated image size that does not
// hold the tiles.
Image RenderTilesetImage(const TiledTileset& tileset, const SpriteLibrary& sprites);

}  // namespace eng
