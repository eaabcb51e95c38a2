#pragma once

#include <string>
#include <vector>

#include "engine/render/Image.h"

namespace eng {

struct TiledTileset;

// The pictures of a tileset's tiles as Tiled shows them: cut from the tileset's image (tile size, margin,
// spacing, columns; the transparent colour made see-through) or, for an image collection, each tile's own
// image. Entry i is local tile i; ids of an image collection that hold no tile are empty images.
//
// Image files are read relative to the tileset's file. Throws DataError with one message naming the tileset
// (its file and, for an embedded one, the map's JSON path) for an image that is missing, is not a PNG, is
// damaged, or is not the size the tileset states, and naming the tile for a tile whose picture reaches past
// the image.
std::vector<Image> CutTileImages(const TiledTileset& tileset);

}  // namespace eng
