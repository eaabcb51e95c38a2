#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/data/Json.h"
#include "engine/render/Image.h"

namespace eng {

// A room as the level editor saves it: a Tiled map in its JSON format (".tmj"), with its tilesets (embedded,
// or external ".tsj" files next to it), read once and kept as plain data. RoomBuilder turns it into scene
// objects.
//
// Supported: orthogonal, finite maps; tile layer data as a CSV array or base64 (uncompressed, zlib or gzip);
// the flip flags in the top bits of a tile id; several tilesets per map, each with its first id; tile,
// object, group and image layers (image layers are a data error: rooms draw tiles only). Infinite maps, other
// orientations, zstd data, Tiled object templates (".tx") and XML tilesets are each one clear data error.
//
// Every position is kept in Tiled's pixels (x right, y down from the map's top-left corner); RoomBuilder maps
// them to world units.

// The flags Tiled stores in the top bits of a tile id; the rest is the id itself.
inline constexpr uint32_t kTileFlipHorizontal = 0x80000000u;
inline constexpr uint32_t kTileFlipVertical = 0x40000000u;
inline constexpr uint32_t kTileFlipDiagonal = 0x20000000u;     // x and y swapped (applied before the others)
inline constexpr uint32_t kTileRotateHexagonal = 0x10000000u;  // only meaningful on hexagonal maps
inline constexpr uint32_t kTileFlagMask = 0xF0000000u;

// A custom property as Tiled writes it: {"name": "fTime", "type": "float", "value": 20}.
struct TiledProperty {
    std::string name;
    std::string type;  // string, int, float, bool, color, file, object
    Json value;
    std::string path;  // JSON pointer of the value, for messages
};

// A collision rectangle drawn on a tileset tile, in the tile's pixels (x right, y down from its top-left).
struct TiledRect {
    float x = 0, y = 0, width = 0, height = 0;
};

// One frame of a tile's animation (Tiled's animation editor): which tile of the same tileset shows, for how
// long.
struct TiledFrame {
    int tile = 0;          // local id
    float seconds = 0.1f;  // > 0
};

// One tile of a tileset.
struct TiledTile {
    // The whole tile blocks (the "collision" property, or a collision rectangle covering the whole tile).
    bool solid = false;
    std::vector<TiledRect> shapes;      // collision rectangles smaller than the tile
    std::vector<TiledFrame> animation;  // empty: the tile does not animate
    // A tile of an image collection: its own image file (relative to the tileset's file) and size.
    std::string image;
    int imageWidth = 0, imageHeight = 0;
};

// A tileset as Tiled makes it: one image of tiles in a grid (tile size, margin around the grid, spacing
// between tiles, columns), or an image collection whose tiles each have an image of their own.
struct TiledTileset {
    uint32_t firstGid = 1;
    std::string name;
    std::string file;  // the .tsj file, or the map's file for an embedded tileset
    std::string path;  // JSON pointer of the tileset within `file` ("" for an external one)
    int tileWidth = 0, tileHeight = 0;
    int margin = 0, spacing = 0;
    int columns = 0;
    std::string image;  // the tileset's image as written (relative to `file`); empty for an image collection
    int imageWidth = 0, imageHeight = 0;
    bool hasTransparentColor = false;  // pixels of this colour are see-through ("transparentcolor")
    Rgba8 transparentColor;
    Vec2 tileOffset;               // pixels, x right and y down: where tiles are drawn relative to their cell
    std::vector<TiledTile> tiles;  // by local id, tileCount entries

    // The rectangle of tile `local` in the tileset's image (atlas tilesets), in pixels from its top-left.
    void TileRect(int local, int* x, int* y) const;
    // "tileset "Desert" (desert.tsj)", for messages.
    [[nodiscard]] std::string Describe() const;
};

struct TiledObject {
    enum class Shape { Rectangle, Point, Ellipse, Polygon, Polyline, Tile };
    int id = 0;
    std::string name;
    std::string type;  // the template the object is built from: "type" (Tiled 1.8) or "class" (later)
    Shape shape = Shape::Rectangle;
    float x = 0, y = 0, width = 0, height = 0;
    float rotation = 0;  // degrees, clockwise in Tiled's view
    bool visible = true;
    uint32_t gid = 0;          // tile objects, with flip flags
    std::vector<Vec2> points;  // polygons and polylines, in pixels relative to (x, y)
    std::vector<TiledProperty> properties;
    std::string path;

    // "object 7 "Door"", for messages.
    [[nodiscard]] std::string Describe() const;
};

struct TiledLayer {
    enum class Kind { Tiles, Objects, Group };
    Kind kind = Kind::Tiles;
    int id = 0;
    std::string name;
    bool visible = true;
    float opacity = 1.0f;
    Color tint;
    Vec2 offset;  // pixels
    std::vector<TiledProperty> properties;
    std::string path;
    // Tile layers: width x height global tile ids with flags, rows top to bottom; 0 is an empty cell.
    int width = 0, height = 0;
    std::vector<uint32_t> cells;
    // Object layers.
    std::vector<TiledObject> objects;
    // Group layers.
    std::vector<TiledLayer> layers;

    // "layer 3 "Walls"", for messages.
    [[nodiscard]] std::string Describe() const;
};

struct TiledMap {
    std::string file;
    int width = 0, height = 0;  // in tiles
    int tileWidth = 0, tileHeight = 0;
    std::string className;  // the map's class (editors after 1.8): the template of the room's root
    std::vector<TiledProperty> properties;
    std::vector<TiledTileset> tilesets;  // by first id, ascending
    std::vector<TiledLayer> layers;      // bottom to top, as Tiled lists them

    // The tileset and local id of a global tile id (flags allowed); nullptr for 0 or an id no tileset holds.
    [[nodiscard]] const TiledTileset* FindTileset(uint32_t gid, int* localId) const;
    // The tile of a global id, or nullptr.
    [[nodiscard]] const TiledTile* FindTile(uint32_t gid) const;
};

// Reads a map file and the external tilesets it names. Throws DataError with one message naming the file (the
// map or the tileset), the JSON path and, for a fault inside a layer or object, that layer or object by id
// and name.
TiledMap LoadTiledMap(const std::string& path);
// Parses map text; `file` names it in messages and locates its external tilesets.
TiledMap ParseTiledMap(const std::string& text, const std::string& file);

// Reads an external tileset file (".tsj") on its own, for tools. Throws DataError as LoadTiledMap.
TiledTileset LoadTiledTileset(const std::string& path);

// Decodes tile layer data as Tiled writes it in base64: `compression` is "" (none), "zlib" or "gzip". Returns
// exactly `count` ids or throws DataError through `fail`.
std::vector<uint32_t> DecodeTileData(const std::string& base64, const std::string& compression, size_t count,
                                     const std::function<void(const std::string&)>& fail);

// Maps read so far, by file path: a room used by several scenes, or built again on a reload, is read once.
class TiledMapLibrary {
  public:
    // The map at `path`, read on first use. Throws DataError as LoadTiledMap.
    const TiledMap& Get(const std::string& path);
    // The pictures of a tileset's tiles (see CutTileImages), read once per tileset file (or embedded
    // tileset). Throws DataError as CutTileImages.
    const std::vector<Image>& TileImages(const TiledTileset& tileset);
    // A unique name for the tileset: its file, and for an embedded tileset the map's JSON path of it.
    [[nodiscard]] static std::string TilesetKey(const TiledTileset& tileset);
    void Clear() {
        maps_.clear();
        tileImages_.clear();
    }

  private:
    std::unordered_map<std::string, std::unique_ptr<TiledMap>> maps_;
    std::unordered_map<std::string, std::vector<Image>> tileImages_;
};

}  // namespace eng
