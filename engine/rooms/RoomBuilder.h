#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/TileLayerRenderer.h"

namespace eng {

class Component;
class LoadContext;
class SceneObject;
class World;
struct TiledLayer;
struct TiledMap;
struct TiledObject;
struct TiledProperty;
struct TiledTileset;

// A rectangle of grid cells: column x, row y (row 0 at the top), width and height in cells.
struct CellRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const CellRect& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

// Covers the set cells of a width x height grid (row-major, top row first) with few rectangles: each row's
// runs of set cells, a run joined to the rectangle above it when that rectangle spans exactly the same
// columns.
std::vector<CellRect> MergeSolidCells(const std::vector<bool>& solid, int width, int height);

// The corners of wall cells that a walker bumps into on its way through a one-tile opening: for every
// non-solid cell with solid cells on both sides (left and right, or above and below), the corners of those
// two cells that face the opening and are convex (the cell beyond the corner, across from the opening, is not
// solid either; outside the grid counts as not solid). One byte per cell, row-major, top row first, of
// kCornerTopLeft | kCornerTopRight | kCornerBottomRight | kCornerBottomLeft; 0 for a cell with none.
enum : uint8_t { kCornerTopLeft = 1, kCornerTopRight = 2, kCornerBottomRight = 4, kCornerBottomLeft = 8 };
std::vector<uint8_t> DoorwayCorners(const std::vector<bool>& solid, int width, int height);
// How far along each of its two sides a doorway corner is cut off (a 45-degree bevel), in cells: half a cell,
// so that a character of radius 0.4 walking straight at a one-tile opening up to 0.7 off its middle meets the
// slope (or its end) rather than the flat face, and slides in.
inline constexpr float kDoorwayBevel = 0.5f;

// Builds the scene objects of a room from its map (see TiledMap), without running any callbacks, as the scene
// builder does for the rest of a scene file. The room's root is named after the map file: a plain object, or,
// when the map property "template" (or the map's class, in editors after 1.8) names a template, a copy of
// that template; under it one object per layer, in the editor's order and with the layer's name, likewise a
// copy of the template that the layer property "template" names (a variant organizer and its variants), else
// a plain object:
// - a tile layer draws all its tiles with one TileLayerRenderer (sprite frames from the tiles' "sprite"
//   property) and carries the layer's walls as a few static BoxColliders: the cells whose tile blocks
//   ("collision" property or a whole-tile collision rectangle) merged into rectangles, plus one box per
//   smaller collision rectangle drawn on a tile. A wall cell beside a one-tile opening is a polygon of its
//   own instead, its corners facing the opening bevelled (DoorwayCorners, kDoorwayBevel). Layer properties:
//   "sortingOrder", "sortingLayer" (int), "tag" (string), "layer" (int), "template".
// - an object layer holds one object per map object, a copy of the template its class names (an object
//   without a class is a plain object), named as in the editor (the template's name when unnamed). Its custom
//   properties override the copy's settings at any depth: "[child/path/]Component.setting" or
//   "[child/path/]setting" when only one component there has that setting, and "tag" / "layer". An object
//   property refers to another object of the map by its id. A vector or list is written as a string holding
//   a JSON array ("[1.5, 2]"). A rectangle's size becomes the size of the copy's BoxCollider, a circle's
//   the radius of its CircleCollider, a polygon's or polyline's points those of its PolygonCollider or
//   EdgeCollider. Layer properties: "tag", "layer", "template".
// - a group layer holds its child layers (a room's variants). Layer properties: "tag", "layer", "template".
// Hidden layers and objects are inactive. The map's other properties are settings of the root's components,
// written like object properties.
//
// Units: one tile is one world unit, y up; the room's origin is the centre of the map.
class RoomBuilder {
  public:
    explicit RoomBuilder(World& world) : world_(world) {}

    // The room under `parent` (nullptr: a root). Throws DataError naming the map file, the JSON path and the
    // layer or object (id and name); nothing built is left in the scene then (the caller discards it).
    SceneObject& Build(const TiledMap& map, SceneObject* parent);

    // Where the object with `id` lies relative to the room's root, or nothing when the map has none of it.
    [[nodiscard]] static std::optional<Vec2> ObjectPosition(const TiledMap& map, int id);
    // The position of the object named by the map's "entrance" property (an object property), else nothing.
    [[nodiscard]] static std::optional<Vec2> EntrancePosition(const TiledMap& map);

  private:
    // A copy of the template that the "template" property of the map or a layer (`owner`) names.
    SceneObject& BuildFromTemplate(const TiledProperty& property, const char* owner, SceneObject* parent,
                                   LoadContext& ctx);
    // A component of registered class `type` on `object`, with its defaults (no callbacks run).
    Component& AddComponent(SceneObject& object, const char* type);
    // How a layer's tiles are drawn: its tint and opacity (with its groups'), its sorting.
    struct LayerLook {
        Color color;
        int sortingOrder = 0, sortingLayer = 0;
    };
    // The tiles of one renderer being gathered: sprite names and animations each listed once.
    struct TileSet {
        std::vector<std::string> sprites;
        std::vector<TileLayerRenderer::Tile> tiles;
        std::vector<TileLayerRenderer::Animation> animations;
        std::unordered_map<uint32_t, int> spriteOf, animationOf;  // by global tile id without flags
    };
    void BuildLayer(const TiledLayer& layer, SceneObject& parent, LoadContext& ctx, Color inherited);
    void BuildTiles(const TiledLayer& layer, SceneObject& object, LoadContext& ctx, const LayerLook& look);
    void BuildObject(const TiledObject& object, SceneObject& parent, LoadContext& ctx, const LayerLook& look);
    void BuildTileObject(const TiledObject& object, SceneObject& built, LoadContext& ctx,
                         const LayerLook& look);
    // The drawn tile of `gid` (with its flags) standing on `origin`, its sprites and animation added to
    // `out`.
    TileLayerRenderer::Tile AddTile(uint32_t gid, Vec2 origin, TileSet& out);
    TileLayerRenderer& AddTileRenderer(SceneObject& object, TileSet&& set, const LayerLook& look, Vec2 ppu);
    // The sprite name of tile `local` of `set`; the tileset's pictures go into the world's sprite library the
    // first time one of its tiles is used.
    std::string TileSprite(const TiledTileset& set, int local);
    void ApplyGeometry(const TiledObject& object, SceneObject& built, LoadContext& ctx);
    void ApplyProperty(SceneObject& target, const TiledProperty& property, LoadContext& ctx);

    World& world_;
    const TiledMap* map_ = nullptr;
    std::unordered_set<std::string> registered_;  // tilesets whose pictures this build has put in the library
};

}  // namespace eng
