/*
 * Builds a tree of scene objects from a parsed Tiled map: a root, a child for each layer, and
 * below those the layer's objects or nested layers. Tile layers become one tile renderer plus
 * colliders, while placed objects come from templates or start plain and then take position, shape
 * and properties from the map. One load context goes through the whole build, carrying the place
 * for error messages and the object ids, and its fixups run last. The current map and the set of
 * tilesets already registered are kept as builder state during a build. Map pixels have y down
 * from a corner; room units have y up from the centre, one tile to a unit.
 */
#include "engine/rooms/RoomBuilder.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <unordered_map>

#include "engine/core/DataError.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/data/JsonReader.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PolygonCollider.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/TileLayerRenderer.h"
#include "engine/rooms/TiledMap.h"

namespace eng {

// Covers the solid cells with rectangles that do not overlap. Each row is cut into runs, and a run
// with the same first and end column as one in the row above makes that rectangle taller. Rows
// 110, 110, 111 give {0, 0, 2, 2} and {0, 2, 3, 1}: the last run is wider, so it starts a new
// rectangle. `solid` must hold width times height cells, row by row.
std::vector<CellRect> MergeSolidCells(const std::vector<bool>& solid, int width, int height) {
    std::vector<CellRect> out;
    // The rectangles that reach the row above, by their first and last column + 1.
    std::map<std::pair<int, int>, size_t> open;
    for (int y = 0; y < height; ++y) {
        std::map<std::pair<int, int>, size_t> next;
        for (int x = 0; x < width;) {
            if (!solid[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]) {
                ++x;
                continue;
            }
            int end = x;
            while (end < width &&
                   solid[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(end)])
                ++end;
            const auto run = std::make_pair(x, end);
            // The maps hold indices into `out` rather than pointers, since push_back may move its
            // elements.
            if (const auto it = open.find(run); it != open.end()) {
                ++out[it->second].height;
                next[run] = it->second;
            } else {
                next[run] = out.size();
                out.push_back({x, y, end - x, 1});
            }
            x = end;
        }
        // Just the runs of this row can be extended by the next one, so a rectangle with no
        // matching run here is finished. An empty row finishes them all.
        open.swap(next);
    }
    return out;
}

// Gives each solid cell a set of corner bits, marking the corners at the mouth of a one-cell gap
// between two solid cells. For a lone row of solid, open, solid, the left cell gets its two right
// corners and the right cell its two left ones. Cells outside the map count as open, so a gap on
// the map's edge is marked on its outer side too.
std::vector<uint8_t> DoorwayCorners(const std::vector<bool>& solid, int width, int height) {
    std::vector<uint8_t> corners(solid.size(), 0);
    const auto at = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < width && y < height &&
               solid[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    };
    // There is no bounds test here: the callers pass just neighbours that at() has found solid,
    // which puts them inside the map.
    const auto mark = [&](int x, int y, uint8_t corner) {
        corners[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] |= corner;
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (at(x, y)) continue;
            if (at(x - 1, y) && at(x + 1, y)) {  // a gap in a row: the way through runs up and down
                // A corner counts when both the cell beyond the wall and the cell beyond the gap
                // are open. In a longer corridor the wall goes on to the next row, so the corners
                // inside it stay square and just the ends are marked.
                if (!at(x - 1, y - 1) && !at(x, y - 1)) mark(x - 1, y, kCornerTopRight);
                if (!at(x - 1, y + 1) && !at(x, y + 1)) mark(x - 1, y, kCornerBottomRight);
                if (!at(x + 1, y - 1) && !at(x, y - 1)) mark(x + 1, y, kCornerTopLeft);
                if (!at(x + 1, y + 1) && !at(x, y + 1)) mark(x + 1, y, kCornerBottomLeft);
            }
            if (at(x, y - 1) && at(x, y + 1)) {  // a gap in a column: the way through runs left and right
                if (!at(x - 1, y - 1) && !at(x - 1, y)) mark(x, y - 1, kCornerBottomLeft);
                if (!at(x + 1, y - 1) && !at(x + 1, y)) mark(x, y - 1, kCornerBottomRight);
                if (!at(x - 1, y + 1) && !at(x - 1, y)) mark(x, y + 1, kCornerTopLeft);
                if (!at(x + 1, y + 1) && !at(x + 1, y)) mark(x, y + 1, kCornerTopRight);
            }
        }
    }
    return corners;
}

namespace {

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// Map pixels (x right, y down from the map's top-left corner) to room units (y up, origin at the centre).
Vec2 ToRoom(const TiledMap& map, float px, float py) {
    // On a map of 10 by 8 tiles of 16 pixels, pixel (0, 0) becomes (-5, 4) and pixel (80, 64)
    // becomes (0, 0).
    return {px / static_cast<float>(map.tileWidth) - static_cast<float>(map.width) * 0.5f,
            static_cast<float>(map.height) * 0.5f - py / static_cast<float>(map.tileHeight)};
}

// A layer offset in pixels as a local position in units.
Vec2 OffsetToUnits(const TiledMap& map, Vec2 offset) {
    // An offset is a distance, not a place, so it is scaled and its y turned over without the
    // shift to the map's centre.
    return {offset.x / static_cast<float>(map.tileWidth), -offset.y / static_cast<float>(map.tileHeight)};
}

// The point of an object that becomes its position: a rectangle's or ellipse's centre, a tile object's image
// centre, a point itself, the first point of a polygon. Tiled turns objects about (x, y), clockwise.
Vec2 AnchorPixels(const TiledObject& o) {
    float dx = 0, dy = 0;
    switch (o.shape) {
        case TiledObject::Shape::Rectangle:
        case TiledObject::Shape::Ellipse:
            dx = o.width * 0.5f, dy = o.height * 0.5f;
            break;
        case TiledObject::Shape::Tile:  // tile objects stand on their bottom-left corner
            dx = o.width * 0.5f, dy = -o.height * 0.5f;
            break;
        default:
            break;
    }
    // With y pointing down, the usual rotation formula turns clockwise for a positive angle, as
    // Tiled does. A tile object of 16 by 32 at (32, 64) has its centre at (40, 48) unturned; at 90
    // degrees the offset (8, -16) becomes (16, 8) and the centre (48, 72).
    const float a = o.rotation * kDegToRad;
    const float c = std::cos(a), s = std::sin(a);
    return {o.x + dx * c - dy * s, o.y + dx * s + dy * c};
}

// Converts a property to the JSON a setting reads: numbers, booleans and strings as they are, a colour as
// [r, g, b, a], an object as its id, and a string holding a JSON array as that array.
Json SettingValue(const TiledProperty& p, LoadContext& ctx) {
    if (p.type == "string" && p.value.IsString()) {
        const std::string& text = p.value.AsString();
        const size_t first = text.find_first_not_of(" \t");
        if (first != std::string::npos && text[first] == '[') {
            // The reader's complaint names the place inside the property's text.
            const std::string kText = "the text";
            try {
                return ParseJson(text, kText);
            } catch (const DataError& e) {
                // The cut takes the source name and the two characters after it off the front of
                // the message, so it depends on DataError putting them there.
                ctx.Fail(p.path, "property " + Quoted(p.name) +
                                     " starts with '[' but does not read as JSON: " +
                                     std::string(e.what()).substr(kText.size() + 2));
            }
        }
    }
    return p.value;
}

// The property named `name` among `properties`, or null.
const TiledProperty* FindProperty(const std::vector<TiledProperty>& properties, const char* name) {
    // The loop runs to the end, so the last of several properties with the same name is returned.
    // The pointer aims into the vector, and Build and BuildLayer compare it with the address of
    // each property to pass over the template one.
    const TiledProperty* found = nullptr;
    for (const TiledProperty& p : properties) {
        if (p.name == name) found = &p;
    }
    return found;
}

// The first component of `object` whose class is `info`, or null.
Component* FirstComponentOf(const SceneObject& object, const ClassInfo* info) {
    // Classes are compared by address. A component may have no class info, so a null `info` could
    // match one; callers have to test `info` themselves.
    for (const auto& c : object.components()) {
        if (c->classInfo() == info) return c.get();
    }
    return nullptr;
}

// Searches depth first in the map's order, adding up the offsets of the layers on the way down. On
// 16 pixel tiles a layer offset of (16, 8) adds (1, -0.5). `out` is written only when the id is
// found.
bool FindObjectIn(const TiledMap& map, const std::vector<TiledLayer>& layers, int id, Vec2 offset,
                  Vec2* out) {
    for (const TiledLayer& layer : layers) {
        const Vec2 at = offset + OffsetToUnits(map, layer.offset);
        for (const TiledObject& o : layer.objects) {
            if (o.id != id) continue;
            const Vec2 anchor = AnchorPixels(o);
            *out = at + ToRoom(map, anchor.x, anchor.y);
            return true;
        }
        if (FindObjectIn(map, layer.layers, id, at, out)) return true;
    }
    return false;
}

}  // namespace

// Works from the map data alone, so no room has to be built first.
std::optional<Vec2> RoomBuilder::ObjectPosition(const TiledMap& map, int id) {
    Vec2 p;
    if (FindObjectIn(map, map.layers, id, {}, &p)) return p;
    return std::nullopt;
}

// Takes the first map property that has the right name, type and an integer value, and passes over
// others without an error. An id that no object has gives no position.
std::optional<Vec2> RoomBuilder::EntrancePosition(const TiledMap& map) {
    for (const TiledProperty& p : map.properties) {
        if (p.name == "entrance" && p.type == "object" && p.value.IsInteger())
            return ObjectPosition(map, static_cast<int>(p.value.AsInt64()));
    }
    return std::nullopt;
}

// `owner` serves just the error text. The property's path goes along to the lookup and the build,
// so that errors there can point at the same place in the map.
SceneObject& RoomBuilder::BuildFromTemplate(const TiledProperty& property, const char* owner,
                                            SceneObject* parent, LoadContext& ctx) {
    if (!property.value.IsString())
        ctx.Fail(property.path, std::string("the ") + owner + " property \"template\" must be a string");
    const Template* t = ctx.FindTemplate(property.value.AsString(), property.path);
    return SceneBuilder(world_, ctx).BuildTemplate(*t, parent, property.path);
}

// The callers cast the result to the class they name, so the string and the cast must agree. An
// unregistered class is a fault of the program's setup rather than of the map, hence a logic_error
// and not a data error. The object holds its components by pointer, so the returned reference
// survives further additions.
Component& RoomBuilder::AddComponent(SceneObject& object, const char* type) {
    const ClassInfo* info = world_.registry().Find(type);
    if (!info) throw std::logic_error(std::string("rooms need the engine's ") + type + " registered");
    object.components_.push_back(info->Create());
    Component& c = *object.components_.back();
    world_.AttachComponent(object, c);
    return c;
}

// The root has to exist before the layers, which attach to it, and the helpers read the map
// through `map_`, so the map must stay alive and unchanged for the whole call. The template comes
// from the "template" property or, without one, from the map's class; with neither the root is a
// plain object.
SceneObject& RoomBuilder::Build(const TiledMap& map, SceneObject* parent) {
    map_ = &map;
    LoadContext ctx(map.file, world_.templates());
    SceneObject* root = nullptr;
    const TiledProperty* templateProperty = FindProperty(map.properties, "template");
    if (templateProperty && !templateProperty->value.IsString())
        ctx.Fail(templateProperty->path, "the map property \"template\" must be a string");
    const std::string templateName = templateProperty ? templateProperty->value.AsString() : map.className;
    // Giving both is accepted when they agree: class "Cave" with template "Cave" passes, class
    // "Cave" with template "Hall" fails.
    if (templateProperty && !map.className.empty() && map.className != templateName) {
        ctx.Fail(templateProperty->path, "the map's class \"" + map.className +
                                             "\" and its property \"template\" name "
                                             "different templates");
    }
    if (!templateName.empty()) {
        const Template* t =
            ctx.FindTemplate(templateName, templateProperty ? templateProperty->path : std::string("/class"));
        root = &SceneBuilder(world_, ctx)
                    .BuildTemplate(*t, parent,
                                   templateProperty ? templateProperty->path : std::string("/class"));
        // The room is named after its file, not its template: "rooms/cave.json" gives "cave".
        root->name_ = std::filesystem::path(map.file).stem().string();
    } else {
        root = &world_.NewObject(std::filesystem::path(map.file).stem().string());
        if (parent) root->Attach(parent);
    }
    ctx.SetTemplateRoot(root);
    // Starting empty makes each build compare the tile pictures with the library again, so
    // pictures changed since the last build are picked up.
    registered_.clear();
    for (const TiledLayer& layer : map.layers)
        BuildLayer(layer, *root, ctx, Color{});
    ctx.SetPlace("");
    // The map's own properties come after the layers, so a "child/setting" key can reach objects
    // the layers have just made.
    for (const TiledProperty& p : map.properties) {
        if (&p != templateProperty) ApplyProperty(*root, p, ctx);
    }
    // By now the layers have been walked and their objects have given their ids to the context, so
    // a fixup can refer to an object placed later in the map.
    ctx.RunFixups();
    return *root;
}

// Makes the layer's object, reads its properties, then fills it by kind, calling itself for the
// layers of a group. The layer's offset becomes the object's local position, so what lies in it is
// placed with plain ToRoom coordinates and moves along.
void RoomBuilder::BuildLayer(const TiledLayer& layer, SceneObject& parent, LoadContext& ctx,
                             Color inherited) {
    ctx.SetPlace(layer.Describe());
    const TiledProperty* templateProperty = FindProperty(layer.properties, "template");
    SceneObject& object = templateProperty ? BuildFromTemplate(*templateProperty, "layer", &parent, ctx)
                                           : world_.NewObject(layer.name);
    // BuildTemplate was given the parent already, so just a new plain object still needs
    // attaching. The layer's name replaces the one from the template.
    if (templateProperty) {
        object.name_ = layer.name;
    } else {
        object.Attach(&parent);
    }
    // The map decides in both directions here: a visible layer also switches on a template that
    // starts inactive.
    object.activeSelf_ = layer.visible;
    const Vec2 offset = OffsetToUnits(*map_, layer.offset);
    object.localPosition_ = {offset.x, offset.y, 0.0f};
    // The position was written straight to the field, so a world pose worked out before has to be
    // dropped.
    object.ForgetWorldPose();
    // A group's tint and opacity carry over to the layers in it, as the editor shows them.
    const Color color{inherited.r * layer.tint.r, inherited.g * layer.tint.g, inherited.b * layer.tint.b,
                      inherited.a * layer.tint.a * layer.opacity};
    // Sorting starts at 0 in each layer and, unlike the colour, is not handed down by a group.
    LayerLook look{color, 0, 0};
    for (const TiledProperty& p : layer.properties) {
        // A group draws nothing itself, so sorting properties on it are refused rather than
        // silently ignored.
        const bool drawn = layer.kind != TiledLayer::Kind::Group;
        if (&p == templateProperty) {
            continue;
        } else if (p.name == "tag") {
            detail::ReadString(object.tag_, p.value, ctx, p.path);
        } else if (p.name == "layer") {
            detail::ReadObjectLayer(object.layer_, p.value, ctx, p.path);
        } else if (drawn && p.name == "sortingOrder") {
            detail::ReadInt(look.sortingOrder, p.value, ctx, p.path);
        } else if (drawn && p.name == "sortingLayer") {
            detail::ReadInt(look.sortingLayer, p.value, ctx, p.path);
        } else {
            ctx.Fail(p.path, "unknown layer property " + Quoted(p.name) +
                                 (drawn ? " (expected sortingOrder, sortingLayer, tag, layer, template)"
                                        : " (expected tag, layer, template)"));
        }
    }
    // This has to follow the property loop, since `look` is handed on with the sorting values read
    // there.
    switch (layer.kind) {
        case TiledLayer::Kind::Tiles:
            BuildTiles(layer, object, ctx, look);
            break;
        case TiledLayer::Kind::Objects:
            for (const TiledObject& o : layer.objects) {
                ctx.SetPlace(layer.Describe() + ", " + o.Describe());
                BuildObject(o, object, ctx, look);
            }
            break;
        case TiledLayer::Kind::Group:
            for (const TiledLayer& child : layer.layers)
                BuildLayer(child, object, ctx, color);
            break;
    }
    ctx.SetPlace("");
}

// Returns the library name of a tile's picture, "tiles:key/local". The first call for a tileset in
// a build also puts the pictures of the whole set into the library; later calls just make the
// name. Without a library the name is still returned.
std::string RoomBuilder::TileSprite(const TiledTileset& set, int local) {
    const std::string sheet = "tiles:" + TiledMapLibrary::TilesetKey(set);
    if (registered_.insert(sheet).second) {
        const std::vector<Image>& images = world_.maps().TileImages(set);
        if (SpriteLibrary* library = world_.services().sprites) {
            // Only new or changed pictures: adding frames makes the renderer pack its atlas again.
            SpriteSheet changed;
            for (size_t i = 0; i < images.size(); ++i) {
                // An empty picture adds no frame, so the library may have nothing under its name.
                if (images[i].Empty()) continue;
                const int known = library->Find(sheet + "/" + std::to_string(i));
                const Image* had = known >= 0 ? &library->Get(known).frame.image : nullptr;
                if (had && had->width == images[i].width && had->height == images[i].height &&
                    had->rgba == images[i].rgba)
                    continue;
                SpriteSheet::Frame frame;
                frame.name = std::to_string(i);
                frame.image = images[i];
                // TileLayerRenderer reads just the image and scales by its own pixels per unit.
                // The pivot and ppu set here matter to a SpriteRenderer showing the same frame:
                // centred, one tile width to a unit.
                frame.pivot = {images[i].width * 0.5f, images[i].height * 0.5f};
                frame.ppu = static_cast<float>(set.tileWidth);
                changed.frames.push_back(std::move(frame));
            }
            if (!changed.frames.empty()) library->AddSheet(sheet, std::move(changed));
        }
    }
    return sheet + "/" + std::to_string(local);
}

// Makes the tile for a global id and adds the sprites and animation it needs to `out`, but leaves
// adding the tile itself to the caller. The id may carry flip bits. It must belong to one of the
// map's tilesets, since the result of the lookup is used without a test.
TileLayerRenderer::Tile RoomBuilder::AddTile(uint32_t gid, Vec2 origin, TileSet& out) {
    int local = 0;
    const TiledTileset* set = map_->FindTileset(gid, &local);
    const TiledTile& tile = set->tiles[static_cast<size_t>(local)];
    // The sprite of a tile of `set`, by local id, each named once in the layer.
    const auto spriteOf = [&](int id) {
        // The key is the global id, so equal local ids of two tilesets stay apart: local 3 of a
        // set starting at 65 is 68. The value is the place the name is about to take in
        // `out.sprites`, so it is read before the push.
        const uint32_t key = set->firstGid + static_cast<uint32_t>(id);
        auto found = out.spriteOf.find(key);
        if (found == out.spriteOf.end()) {
            found = out.spriteOf.emplace(key, static_cast<int>(out.sprites.size())).first;
            out.sprites.push_back(TileSprite(*set, id));
        }
        return found->second;
    };
    TileLayerRenderer::Tile t;
    t.sprite = spriteOf(local);
    if (!tile.animation.empty()) {
        // The flip bits are masked off, so flipped and plain copies of a tile share one animation.
        const uint32_t key = gid & ~kTileFlagMask;
        auto found = out.animationOf.find(key);
        if (found == out.animationOf.end()) {
            TileLayerRenderer::Animation animation;
            for (const TiledFrame& f : tile.animation) {
                animation.sprites.push_back(spriteOf(f.tile));
                animation.seconds.push_back(f.seconds);
            }
            // The animation's frames are already in `out.sprites` at this point, and the index is
            // again the size before the push.
            found = out.animationOf.emplace(key, static_cast<int>(out.animations.size())).first;
            out.animations.push_back(std::move(animation));
        }
        t.animation = found->second;
    }
    if (gid & kTileFlipHorizontal) t.flips |= TileLayerRenderer::kFlipX;
    if (gid & kTileFlipVertical) t.flips |= TileLayerRenderer::kFlipY;
    if (gid & kTileFlipDiagonal) t.flips |= TileLayerRenderer::kFlipDiagonal;
    // The tileset's drawing offset moves the picture, not the cell (collision stays on the grid).
    t.origin = origin + Vec2{set->tileOffset.x / static_cast<float>(map_->tileWidth),
                             -set->tileOffset.y / static_cast<float>(map_->tileHeight)};
    return t;
}

// The set is emptied into the renderer, so the caller must not use it afterwards. `ppu` decides
// the drawn size: at 16 pixels to a unit, a picture of 16 by 32 pixels is one unit wide and two
// high, standing up out of its cell.
TileLayerRenderer& RoomBuilder::AddTileRenderer(SceneObject& object, TileSet&& set, const LayerLook& look,
                                                Vec2 ppu) {
    auto& renderer = static_cast<TileLayerRenderer&>(AddComponent(object, "TileLayerRenderer"));
    renderer.SetTiles(std::move(set.sprites), std::move(set.tiles), std::move(set.animations));
    renderer.SetPixelsPerUnit(ppu);
    renderer.SetColor(look.color);
    renderer.SetSortingOrder(look.sortingOrder);
    renderer.SetSortingLayer(look.sortingLayer);
    return renderer;
}

// First walks the cells once, collecting the drawn tiles, the solid cells and the rectangles drawn
// on tiles. Then it adds the renderer, a polygon for each solid cell at a doorway, and boxes for
// the other solid cells and the collected rectangles. The colliders go on the layer's object
// beside the renderer.
void RoomBuilder::BuildTiles(const TiledLayer& layer, SceneObject& object, LoadContext& ctx,
                             const LayerLook& look) {
    const TiledMap& map = *map_;
    const std::string dataPath = layer.path + "/data";
    TileSet drawn;
    std::vector<bool> solid(layer.cells.size(), false);
    struct Box {
        Vec2 centre, size;
    };
    std::vector<Box> boxes;
    const float tw = static_cast<float>(map.tileWidth), th = static_cast<float>(map.tileHeight);
    for (size_t i = 0; i < layer.cells.size(); ++i) {
        const uint32_t gid = layer.cells[i];
        const uint32_t id = gid & ~kTileFlagMask;
        // An id of 0 is an empty cell; leaving here keeps it out of the drawing and leaves it open
        // in `solid`.
        if (id == 0) continue;
        int local = 0;
        const TiledTileset* set = map.FindTileset(gid, &local);
        const TiledTile& tile = set->tiles[static_cast<size_t>(local)];
        // Cells are stored row by row: in a layer 10 wide, index 37 is column 7, row 3.
        const int column = static_cast<int>(i % static_cast<size_t>(layer.width));
        const int row = static_cast<int>(i / static_cast<size_t>(layer.width));
        if (gid & kTileRotateHexagonal) {
            ctx.Fail(JsonPathAppend(dataPath, i),
                     "the cell at column " + std::to_string(column) + ", row " + std::to_string(row) +
                         " is turned by 120 degrees, which only hexagonal maps can do");
        }
        // Rows count downwards, so the bottom edge of a cell is the top of the next row, hence row
        // + 1. On a 10 by 8 map, column 7, row 3 has its bottom-left corner at (2, 0).
        const Vec2 origin = ToRoom(map, static_cast<float>(column) * tw, static_cast<float>(row + 1) * th);
        const TileLayerRenderer::Tile t = AddTile(gid, origin, drawn);
        drawn.tiles.push_back(t);
        // Solid cells and tile shapes are separate: a tile with both gets a full cell and its
        // rectangles.
        solid[i] = tile.solid;
        for (const TiledRect& r : tile.shapes) {
            // The rectangle in the tile's pixels, flipped like the tile, then placed on the cell.
            const Vec2 tileSize{static_cast<float>(set->tileWidth), static_cast<float>(set->tileHeight)};
            // The picture's y runs down and the room's up, so the centre is measured from the
            // box's bottom. On a 16 pixel tile and map, a rectangle at (0, 8) of 16 by 8 gets its
            // centre 0.25 above the origin and a size of 1 by 0.5. Flipped vertically its y
            // becomes 0 and the centre lies 0.75 above.
            const float boxH = TileLayerRenderer::FlippedSize(t.flips, tileSize).y;
            const TileLayerRenderer::PictureRect f =
                TileLayerRenderer::FlipInTile(t.flips, {r.x, r.y, r.width, r.height}, tileSize);
            boxes.push_back(
                {{origin.x + (f.x + f.width * 0.5f) / tw, origin.y + (boxH - f.y - f.height * 0.5f) / th},
                 {f.width / tw, f.height / th}});
        }
    }
    if (!drawn.tiles.empty()) AddTileRenderer(object, std::move(drawn), look, {tw, th});
    // Wall cells beside one-tile openings become polygons with bevelled corners; the rest merge into boxes.
    const std::vector<uint8_t> corners = DoorwayCorners(solid, layer.width, layer.height);
    // The bevelled cells are taken out of this copy, so that no square box covers the corners cut
    // from them. `solid` keeps them for the loop's own test.
    std::vector<bool> merged = solid;
    for (size_t i = 0; i < solid.size(); ++i) {
        if (!solid[i] || corners[i] == 0) continue;
        merged[i] = false;
        const int column = static_cast<int>(i % static_cast<size_t>(layer.width));
        const int row = static_cast<int>(i / static_cast<size_t>(layer.width));
        const Vec2 tl = ToRoom(map, static_cast<float>(column) * tw, static_cast<float>(row) * th);
        // A cell is one unit each way whatever its size in pixels. The bevel has to stay below
        // half a unit, or two cuts on the same side would meet or cross.
        const float l = tl.x, r = tl.x + 1.0f, t = tl.y, b = tl.y - 1.0f, c = kDoorwayBevel;
        std::vector<Vec2> points;
        // Clockwise from the top-left, each bevelled corner replaced by the two ends of its cut.
        if (corners[i] & kCornerTopLeft) {
            points.insert(points.end(), {{l, t - c}, {l + c, t}});
        } else {
            points.push_back({l, t});
        }
        if (corners[i] & kCornerTopRight) {
            points.insert(points.end(), {{r - c, t}, {r, t - c}});
        } else {
            points.push_back({r, t});
        }
        if (corners[i] & kCornerBottomRight) {
            points.insert(points.end(), {{r, b + c}, {r - c, b}});
        } else {
            points.push_back({r, b});
        }
        if (corners[i] & kCornerBottomLeft) {
            points.insert(points.end(), {{l + c, b}, {l, b + c}});
        } else {
            points.push_back({l, b});
        }
        // Each bevelled cell gets a collider of its own, with five points for one cut corner and
        // up to eight for four.
        static_cast<PolygonCollider&>(AddComponent(object, "PolygonCollider")).SetPoints(std::move(points));
    }
    // The merged rectangles count in cells, which are units already, so just their top-left corner
    // needs converting. A rectangle of 3 by 2 cells has its centre 1.5 right of that corner and 1
    // below it.
    for (const CellRect& r : MergeSolidCells(merged, layer.width, layer.height)) {
        const Vec2 topLeft = ToRoom(map, static_cast<float>(r.x) * tw, static_cast<float>(r.y) * th);
        const Vec2 size{static_cast<float>(r.width), static_cast<float>(r.height)};
        boxes.push_back({{topLeft.x + size.x * 0.5f, topLeft.y - size.y * 0.5f}, size});
    }
    for (const Box& b : boxes) {
        auto& box = static_cast<BoxCollider&>(AddComponent(object, "BoxCollider"));
        box.SetSize(b.size);
        box.SetOffset(b.centre);
    }
}

// A tile object shows its tile, stretched over the object's size and turned and flipped with it, unless its
// template draws the object itself (then the tile is only the editor's picture of it).
void RoomBuilder::BuildTileObject(const TiledObject& o, SceneObject& built, LoadContext& ctx,
                                  const LayerLook& look) {
    // Leaving here also skips the flip tests below, so a tile that is just the editor's picture
    // may carry flips that a drawn one may not.
    if (built.GetComponentInChildren<Renderable>(true)) return;
    if (o.gid & kTileFlipDiagonal)
        ctx.Fail(o.path + "/gid", "a tile object cannot be flipped diagonally: turn it instead");
    if (o.gid & kTileRotateHexagonal)
        ctx.Fail(o.path + "/gid", "a tile object cannot be turned by 120 degrees: turn it instead");
    int local = 0;
    const TiledTileset* set = map_->FindTileset(o.gid, &local);
    const TiledTile& tile = set->tiles[static_cast<size_t>(local)];
    const float tw = static_cast<float>(map_->tileWidth), th = static_cast<float>(map_->tileHeight);
    // A tile with an image of its own uses that image's size; one cut from a shared sheet uses the
    // tileset's tile size.
    const float pictureW = static_cast<float>(tile.image.empty() ? set->tileWidth : tile.imageWidth);
    const float pictureH = static_cast<float>(tile.image.empty() ? set->tileHeight : tile.imageHeight);
    // Older files leave the size out: the tile's own.
    const float width = o.width > 0 ? o.width : pictureW, height = o.height > 0 ? o.height : pictureH;
    TileSet drawn;
    // The object stands on its image's centre; the tile's bottom-left corner is half its size away.
    drawn.tiles.push_back(AddTile(o.gid, {-width * 0.5f / tw, -height * 0.5f / th}, drawn));
    // The stretch is done through the pixels per unit, not the object's scale, so colliders and
    // children are unaffected. A 16 by 16 picture drawn 32 wide on a 16 pixel map gets 16 * 16 /
    // 32 = 8 pixels to a unit across, so it spans 2 units, starting at -1.
    AddTileRenderer(built, std::move(drawn), look, {pictureW * tw / width, pictureH * th / height});
}

// The order gives the map the last word: the template is built first, then the object is placed,
// its shape sizes a collider, a tile object gets its picture, and the properties are applied last.
// A property can therefore override what the shape has set, or a setting of the tile renderer just
// added.
void RoomBuilder::BuildObject(const TiledObject& o, SceneObject& parent, LoadContext& ctx,
                              const LayerLook& look) {
    SceneObject* built = nullptr;
    if (o.type.empty()) {
        built = &world_.NewObject(o.name.empty() ? "Object" : o.name);
        built->Attach(&parent);
    } else {
        const Template* t = ctx.FindTemplate(o.type, o.path + "/type");
        built = &SceneBuilder(world_, ctx).BuildTemplate(*t, &parent, o.path + "/type");
        // An unnamed object keeps the name its template gave it.
        if (!o.name.empty()) built->name_ = o.name;
    }
    // A property key uses '/' to part a child's name from the setting, so a name containing one
    // would be ambiguous.
    if (o.name.find('/') != std::string::npos) ctx.Fail(o.path + "/name", "object names cannot contain '/'");
    ctx.AddObjectId(o.id, built);
    const Vec2 anchor = AnchorPixels(o);
    // The map has no depth, so the template's own z is kept while x and y are replaced.
    const Vec3 keep = built->localPosition_;
    const Vec2 at = ToRoom(*map_, anchor.x, anchor.y);
    built->localPosition_ = {at.x, at.y, keep.z};
    // Tiled gives clockwise degrees, while a positive angle turns the other way in the room, where
    // y is up: 90 becomes minus a quarter turn in radians. A rotation from the template is
    // replaced, not added to.
    built->localRotation_ = -o.rotation * kDegToRad;
    built->ForgetWorldPose();
    // The map can hide an object but not show one: a template that starts inactive stays so when
    // the object is visible.
    if (!o.visible) built->activeSelf_ = false;
    ApplyGeometry(o, *built, ctx);
    if (o.shape == TiledObject::Shape::Tile) BuildTileObject(o, *built, ctx, look);
    for (const TiledProperty& p : o.properties)
        ApplyProperty(*built, p, ctx);
}

// Passes the object's shape on as a collider setting, read through the same setting code as a JSON
// value. A rectangle of 32 by 16 pixels on a 16 pixel map becomes "size" [2, 1]. No offset is
// needed, since the object already stands at the shape's centre.
void RoomBuilder::ApplyGeometry(const TiledObject& o, SceneObject& built, LoadContext& ctx) {
    const float tw = static_cast<float>(map_->tileWidth), th = static_cast<float>(map_->tileHeight);
    const char* component = nullptr;
    const char* setting = nullptr;
    Json value;
    switch (o.shape) {
        case TiledObject::Shape::Rectangle:
            if (o.width == 0.0f && o.height == 0.0f) return;  // placed with a click: a position only
            component = "BoxCollider", setting = "size";
            value = Json::MakeArray({o.width / tw, o.height / th});
            break;
        case TiledObject::Shape::Ellipse:
            // The comparison is made in units, not pixels: with tiles of 16 by 8, an ellipse of 32
            // by 16 pixels is 2 by 2 units and counts as a circle. The small tolerance allows for
            // rounding.
            if (std::abs(o.width / tw - o.height / th) > 1e-4f) {
                ctx.Fail(o.path + "/width", "an ellipse must be a circle (a CircleCollider has one radius)");
            }
            component = "CircleCollider", setting = "radius";
            value = o.width / tw * 0.5f;
            break;
        case TiledObject::Shape::Polygon:
        case TiledObject::Shape::Polyline: {
            const bool polygon = o.shape == TiledObject::Shape::Polygon;
            component = polygon ? "PolygonCollider" : "EdgeCollider", setting = "points";
            value = Json::MakeArray();
            // The points are relative to the object's own position, so y is turned over but
            // nothing is shifted to the map's centre.
            for (const Vec2& p : o.points)
                value.PushBack(Json::MakeArray({p.x / tw, -p.y / th}));
            break;
        }
        case TiledObject::Shape::Point:
        case TiledObject::Shape::Tile:
            return;
    }
    // A shape sizes a collider that is already on the object and does not add one. A click-placed
    // rectangle, a point and a tile object have returned before this, so they need no collider.
    const ClassInfo* info = world_.registry().Find(component);
    Component* target = FirstComponentOf(built, info);
    if (!info || !target) {
        ctx.Fail(o.path, std::string("the object's shape needs a ") + component + " on the root of " +
                             (o.type.empty() ? std::string("the object") : "template " + Quoted(o.type)) +
                             " (place it with a point instead)");
    }
    // The setting is used without a null test, so the names chosen above must match those the
    // collider classes register.
    info->FindSetting(setting)->Read(*target, value, ctx, o.path);
}

// Applies one property to the object or a child of it. The key is an optional child, then "tag",
// "layer", a setting name, or "Component.setting". For "lamp/SpriteRenderer.flipX" the child is
// "lamp", the component SpriteRenderer and the setting flipX.
void RoomBuilder::ApplyProperty(SceneObject& root, const TiledProperty& p, LoadContext& ctx) {
    SceneObject* target = &root;
    std::string key = p.name;
    // Splitting at the last slash leaves earlier ones in the child part: "a/b/color" looks for
    // child "a/b" and sets color.
    if (const size_t slash = key.rfind('/'); slash != std::string::npos) {
        const std::string child = key.substr(0, slash);
        target = root.FindChild(child);
        if (!target)
            ctx.Fail(p.path, "property " + Quoted(p.name) + ": no child " + Quoted(child) + " in " +
                                 Quoted(root.name()));
        key = key.substr(slash + 1);
    }
    const Json value = SettingValue(p, ctx);
    // "tag" and "layer" are taken before the components are searched, so a component setting of
    // either name is reached only by its dotted form.
    if (key == "tag") {
        detail::ReadString(target->tag_, value, ctx, p.path);
        return;
    }
    if (key == "layer") {
        detail::ReadObjectLayer(target->layer_, value, ctx, p.path);
        return;
    }
    Component* component = nullptr;
    const SettingBase* setting = nullptr;
    // The split is at the first dot, so further dots belong to the setting's name.
    if (const size_t dot = key.find('.'); dot != std::string::npos) {
        const std::string type = key.substr(0, dot);
        const std::string field = key.substr(dot + 1);
        const ClassInfo* info = world_.registry().Find(type);
        if (!info) ctx.Fail(p.path, "property " + Quoted(p.name) + ": unknown component " + Quoted(type));
        // If the object has several components of the class, the dotted form sets the first one.
        component = FirstComponentOf(*target, info);
        if (!component)
            ctx.Fail(p.path,
                     "property " + Quoted(p.name) + ": " + Quoted(target->name()) + " has no " + type);
        setting = info->FindSetting(field);
        if (!setting)
            ctx.Fail(p.path,
                     "unknown property " + Quoted(p.name) + ": " + type + " has no setting " + Quoted(field));
    } else {
        // The search goes on after a match so that a name shared by two components is reported
        // instead of going to whichever comes first. Two components of the same class clash in the
        // same way.
        for (const auto& c : target->components_) {
            const ClassInfo* info = c->classInfo();
            // A component without class info has no settings to offer and is passed over.
            const SettingBase* s = info ? info->FindSetting(key) : nullptr;
            if (!s) continue;
            if (component) {
                ctx.Fail(p.path, "property " + Quoted(p.name) + " is a setting of both " +
                                     component->classInfo()->name() + " and " + info->name() + "; write " +
                                     Quoted(info->name() + "." + key) + " or " +
                                     Quoted(component->classInfo()->name() + "." + key));
            }
            component = c.get();
            setting = s;
        }
        if (!component) {
            ctx.Fail(p.path, "unknown property " + Quoted(p.name) + ": no component of " +
                                 Quoted(target->name()) + " has a setting of that name");
        }
    }
    // Both branches arrive here with a component and one of its own settings, which then reads and
    // checks the value.
    setting->Read(*component, value, ctx, p.path);
}

}  // namespace eng
