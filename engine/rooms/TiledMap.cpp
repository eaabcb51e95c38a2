/*
 * Reads Tiled maps and tilesets saved as JSON into plain structs, and refuses what rooms cannot
 * use with an error that carries the JSON path and, where known, the layer, object or tile.
 * ParseTiledMap works top down: map fields, tilesets, layers with their cells and objects, and
 * last the object ids across the layers. Tilesets come before layers because cells and tile
 * objects are checked against them through FindTileset. Sizes and positions stay in the file's own
 * units. TiledMapLibrary keeps parsed maps by path and cut tile images by tileset, so repeated
 * requests share one result.
 */
#include "engine/rooms/TiledMap.h"

#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "engine/core/DataError.h"
#include "engine/data/JsonReader.h"
#include "engine/rooms/TilesetImage.h"

namespace eng {

namespace {

// Stands in for a value when a message needs only its path.
const Json kNoValue;

// Fails at `at` with the layer or object named first: "FILE: PATH: layer 3 "Walls": message".
[[noreturn]] void FailIn(const JsonReader& at, const std::string& where, const std::string& message) {
    at.Fail(where.empty() ? message : where + ": " + message);
}

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// Optional members with a default; a present member of the wrong type fails.
bool OptBool(const JsonReader& r, const char* key, bool fallback, const std::string& where) {
    if (!r.Has(key)) return fallback;
    const JsonReader v = r[key];
    if (!v.json().IsBool()) FailIn(v, where, "expected true or false");
    return v.json().AsBool();
}
float OptNumber(const JsonReader& r, const char* key, float fallback, const std::string& where) {
    if (!r.Has(key)) return fallback;
    const JsonReader v = r[key];
    if (!v.json().IsNumber()) FailIn(v, where, "expected a number");
    return static_cast<float>(v.Number(-1e9, 1e9));
}
// An absent member gives an empty string, so callers cannot tell it from a member that is "". The
// checks below rely on that: an empty encoding is read like csv, an empty compression means raw
// bytes, and an empty tileset image means an image collection.
std::string OptString(const JsonReader& r, const char* key, const std::string& where) {
    if (!r.Has(key)) return {};
    const JsonReader v = r[key];
    if (!v.json().IsString()) FailIn(v, where, "expected a string");
    return v.String();
}
// Takes no `where`, so a failure here cannot name the layer or object, unlike the Opt functions.
int RequiredInt(const JsonReader& r, const char* key, int min, int max) {
    return r[key].Integer(min, max);
}

// Tiled writes colours as "#rrggbb" or "#aarrggbb".
Color TiledColor(const JsonReader& v, const std::string& where) {
    // A value that is not a string becomes empty text, which the length test below refuses, so one
    // message covers both mistakes.
    const std::string& text = v.json().IsString() ? v.String() : std::string();
    Rgba8 c;
    std::string rgba = text;
    // Tiled puts alpha first, the parser gets it last: "#80ff0000" becomes "#ff0000" + "80" =
    // "#ff000080", a half-transparent red. The seven-character form passes through unchanged.
    if (text.size() == 9 && text[0] == '#') rgba = "#" + text.substr(3) + text.substr(1, 2);
    if ((rgba.size() != 7 && rgba.size() != 9) || !ParseHexColor(rgba, &c)) {
        FailIn(v, where, "expected a colour \"#rrggbb\" or \"#aarrggbb\"");
    }
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

// Reads the custom properties of a map, layer, object, tileset or tile, in file order; none at all
// gives an empty list. Each value is checked against its declared type here, so later code can go
// by the stored type. What a name means is left to the caller.
std::vector<TiledProperty> ReadProperties(const JsonReader& owner, const std::string& where) {
    std::vector<TiledProperty> out;
    if (!owner.Has("properties")) return out;
    const JsonReader list = owner["properties"];
    if (!list.json().IsArray()) FailIn(list, where, "expected an array of properties");
    for (size_t i = 0; i < list.ArraySize(); ++i) {
        const JsonReader p = list.At(i);
        if (!p.json().IsObject()) FailIn(p, where, "expected a property object");
        TiledProperty prop;
        prop.name = p["name"].String();
        prop.type = p.Has("type") ? p["type"].String() : std::string("string");
        if (!p.Has("value")) FailIn(p, where, "property " + Quoted(prop.name) + " has no value");
        const JsonReader value = p["value"];
        // Kept so that a caller that refuses the property later can still point at its value,
        // after this reader is gone; ReadTilesetBody does so with kNoValue.
        prop.path = value.path();
        // Refuses a repeated name, since with two values for one setting the result would depend
        // on which one is applied last.
        for (const TiledProperty& seen : out) {
            if (seen.name == prop.name) FailIn(p, where, "property " + Quoted(prop.name) + " appears twice");
        }
        const Json& j = value.json();
        bool ok = false;
        if (prop.type == "string" || prop.type == "file") {
            ok = j.IsString();
            if (ok) prop.value = j.AsString();
        } else if (prop.type == "int" || prop.type == "object") {
            // An object reference is stored as the bare id. Whether the map has an object of that
            // id is not checked here.
            ok = j.IsInteger();
            if (ok) prop.value = j.AsInt64();
        } else if (prop.type == "float") {
            ok = j.IsNumber();
            if (ok) prop.value = j.AsDouble();
        } else if (prop.type == "bool") {
            ok = j.IsBool();
            if (ok) prop.value = j.AsBool();
        } else if (prop.type == "color") {
            // TiledColor fails by itself on a bad colour, so there is nothing left to test. The
            // value is stored as an array of four numbers from 0 to 1 in the order r, g, b, a, not
            // as the text of the file.
            ok = true;
            const Color c = TiledColor(value, where);
            prop.value = Json::MakeArray({c.r, c.g, c.b, c.a});
        } else {
            FailIn(p["type"], where,
                   "property " + Quoted(prop.name) + " has type " + Quoted(prop.type) +
                       " (expected string, int, float, bool, color, file or object)");
        }
        if (!ok) FailIn(value, where, "property " + Quoted(prop.name) + " is not a valid " + prop.type);
        out.push_back(std::move(prop));
    }
    return out;
}

// The position of a character is its 6-bit value: 'A' is 0, 'Q' is 16, '/' is 63.
const std::string kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Collects 6 bits per character and puts out a byte whenever at least 8 are waiting. "AQAAAA=="
// gives 0 and 16, so 12 bits, of which the upper 8 are the byte 1; the rest gives three zero
// bytes, and the 4 bits left over are dropped. `fail` must not return, since the code after it
// uses the value it has just refused. The length is not checked here but by DecodeTileData and
// Inflate.
std::string DecodeBase64(const std::string& text, const std::function<void(const std::string&)>& fail) {
    std::string out;
    out.reserve(text.size() / 4 * 3);
    uint32_t bits = 0;
    int count = 0;
    bool padded = false;
    for (char ch : text) {
        // Line breaks and indentation around the text are skipped, as the data may be wrapped.
        if (ch == ' ' || ch == '\n' || ch == '\r' || ch == '\t') continue;
        if (ch == '=') {
            padded = true;
            continue;
        }
        const size_t v = kBase64.find(ch);
        // After the first '=' only more '=' or blanks may follow; a further data character means
        // two texts were joined or the data is broken.
        if (v == std::string::npos || padded) fail("tile data is not valid base64");
        // Older bits fall off the top of the 32, which does no harm: at most 13 bits are pending
        // here once the new 6 are counted, and the mask below picks out one byte.
        bits = (bits << 6) | static_cast<uint32_t>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<char>((bits >> count) & 0xFF));
        }
    }
    return out;
}

// Inflates zlib or gzip data (windowBits as zlib's inflateInit2 takes them) into exactly `size` bytes.
std::string Inflate(const std::string& in, size_t size, int windowBits,
                    const std::function<void(const std::string&)>& fail) {
    // The buffer has its final size from the start, so a single inflate call with Z_FINISH can do
    // all the work, and a stream that claims to be huge cannot make it grow.
    std::string out(size, '\0');
    z_stream zs{};
    if (inflateInit2(&zs, windowBits) != Z_OK) fail("cannot start decompressing the tile data");
    // The cast is needed because zlib declares next_in without const; inflate only reads from it.
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&zs, Z_FINISH);
    const size_t produced = size - zs.avail_out;
    // Released before any of the checks below, because `fail` leaves by an exception and would
    // otherwise leak zlib's state. The byte count is taken from avail_out, which stays readable in
    // the local struct.
    inflateEnd(&zs);
    // Z_BUF_ERROR with no room left means the stream holds more than the layer can: too much data.
    if (result == Z_BUF_ERROR && zs.avail_out == 0) fail("the tile data holds more than the layer's cells");
    if (result != Z_STREAM_END) fail("the compressed tile data is damaged");
    // The stream ended properly but early. Four bytes make one cell, so 396 bytes for a layer of
    // 400 are reported as 99 cells against 100.
    if (produced != size) {
        fail("the tile data holds " + std::to_string(produced / 4) + " cells, the layer has " +
             std::to_string(size / 4));
    }
    return out;
}

}  // namespace

// Turns the text of a layer into exactly `count` tile ids, flags included. Both compressed forms
// have their size checked in Inflate, the raw form in the last branch, so the loop at the end can
// read count * 4 bytes without a test. `fail` must throw; the steps after it assume good data.
std::vector<uint32_t> DecodeTileData(const std::string& base64, const std::string& compression, size_t count,
                                     const std::function<void(const std::string&)>& fail) {
    std::string bytes = DecodeBase64(base64, fail);
    if (compression == "zlib") {
        // MAX_WBITS makes zlib expect its own header; adding 16, as in the next branch, makes it
        // expect a gzip header instead. The two are not interchangeable.
        bytes = Inflate(bytes, count * 4, MAX_WBITS, fail);
    } else if (compression == "gzip") {
        bytes = Inflate(bytes, count * 4, 16 + MAX_WBITS, fail);
    } else if (!compression.empty()) {
        fail("tile data compression \"" + compression +
             "\" is not supported (use CSV, base64, zlib or gzip)");
    } else if (bytes.size() != count * 4) {
        fail("the tile data holds " + std::to_string(bytes.size() / 4) + " cells, the layer has " +
             std::to_string(count));
    }
    std::vector<uint32_t> ids(count);
    for (size_t i = 0; i < count; ++i) {
        // Ids are stored with the low byte first, and are put together by shifts so that the
        // result does not depend on the machine's byte order: 05 01 00 00 is 5 + 1 * 256 = 261.
        // The bytes are read as unsigned, since a signed char above 127 would spread its sign over
        // the upper bits.
        const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + i * 4);
        ids[i] = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                 static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
    }
    return ids;
}

// Used as the `where` of error messages, so the id and name must be read before anything that can
// fail with it; ReadObject and ReadLayer keep to that order.
std::string TiledObject::Describe() const {
    return "object " + std::to_string(id) + " " + Quoted(name);
}

std::string TiledLayer::Describe() const {
    return "layer " + std::to_string(id) + " " + Quoted(name);
}

void TiledTileset::TileRect(int local, int* x, int* y) const {
    // An image collection may have 0 columns, which would divide by zero. With 5 columns, 16-pixel
    // tiles, margin 1 and spacing 2, tile 7 is in column 2, row 1: x = 1 + 2 * 18 = 37, y = 1 + 1
    // * 18 = 19.
    const int columns = std::max(this->columns, 1);
    *x = margin + (local % columns) * (tileWidth + spacing);
    *y = margin + (local / columns) * (tileHeight + spacing);
}

std::string TiledTileset::Describe() const {
    return "tileset " + Quoted(name) + " (" + std::filesystem::path(file).filename().string() + ")";
}

// Finds the tileset that holds `gid`, ignoring its flags, and writes the tile's index within it to
// `localId` on success only; `localId` may be null. The result points into `tilesets`, so it lasts
// only until that vector changes.
const TiledTileset* TiledMap::FindTileset(uint32_t gid, int* localId) const {
    const uint32_t id = gid & ~kTileFlagMask;
    if (id == 0) return nullptr;
    // Goes from the last tileset to the first, so the first match has the highest firstGid not
    // above the id. With sets starting at 1 and 101, id 105 is tile 4 of the second. This needs
    // the ascending order that ParseTiledMap enforces.
    for (auto it = tilesets.rbegin(); it != tilesets.rend(); ++it) {
        if (id >= it->firstGid) {
            const uint32_t local = id - it->firstGid;
            // No need to look further back: earlier tilesets end before this one starts, so an id
            // past its end belongs to none.
            if (local >= it->tiles.size()) return nullptr;
            // An image collection's ids may have gaps where tiles were removed.
            if (it->image.empty() && it->tiles[local].image.empty()) return nullptr;
            if (localId) *localId = static_cast<int>(local);
            return &*it;
        }
    }
    return nullptr;
}

// The tile's record, or nullptr for an empty cell or an id that no tileset holds. The index needs
// no check, since FindTileset has compared it with the size of `tiles`.
const TiledTile* TiledMap::FindTile(uint32_t gid) const {
    int local = 0;
    const TiledTileset* set = FindTileset(gid, &local);
    return set ? &set->tiles[static_cast<size_t>(local)] : nullptr;
}

namespace {

// Reads a tile's animation: frames of tiles of the same tileset, each shown for its duration in milliseconds.
std::vector<TiledFrame> ReadAnimation(const JsonReader& list, const std::string& where) {
    std::vector<TiledFrame> frames;
    if (!list.json().IsArray()) FailIn(list, where, "expected an array of animation frames");
    for (size_t i = 0; i < list.ArraySize(); ++i) {
        const JsonReader f = list.At(i);
        TiledFrame frame;
        frame.tile = f["tileid"].Integer(0, 1 << 20);
        const JsonReader duration = f["duration"];
        // A duration of 0 is refused because such a frame would take up no time in the cycle.
        // Files give milliseconds, the struct holds seconds: 150 becomes 0.15.
        if (!duration.json().IsNumber() || duration.json().AsDouble() <= 0.0) {
            FailIn(duration, where, "an animation frame needs a duration above 0 ms");
        }
        frame.seconds = static_cast<float>(duration.Number(0.0, 3600000.0) / 1000.0);
        frames.push_back(frame);
    }
    return frames;
}

// Reads the tileset fields shared by embedded and external tilesets from `r` (the tileset object).
void ReadTilesetBody(const JsonReader& r, TiledTileset& set, const std::string& where) {
    set.name = OptString(r, "name", where);
    set.tileWidth = RequiredInt(r, "tilewidth", 1, 4096);
    set.tileHeight = RequiredInt(r, "tileheight", 1, 4096);
    const int count = RequiredInt(r, "tilecount", 0, 1 << 20);
    set.margin = r.Has("margin") ? RequiredInt(r, "margin", 0, 4096) : 0;
    set.spacing = r.Has("spacing") ? RequiredInt(r, "spacing", 0, 4096) : 0;
    set.columns = r.Has("columns") ? RequiredInt(r, "columns", 0, 1 << 20) : 0;
    // Tiled lists only tiles that have something to say, so every tile starts as a default record
    // and the list below fills in some of them.
    set.tiles.assign(static_cast<size_t>(count), TiledTile{});
    set.image = OptString(r, "image", where);
    if (r.Has("transparentcolor")) {
        const Color c = TiledColor(r["transparentcolor"], where);
        set.hasTransparentColor = true;
        // Turns the 0 to 1 channels back into bytes; the 0.5 rounds to the nearest, as a plain
        // cast would cut 127.99 down to 127. Any alpha in the file is ignored and set to 255.
        set.transparentColor = {static_cast<uint8_t>(c.r * 255.0f + 0.5f),
                                static_cast<uint8_t>(c.g * 255.0f + 0.5f),
                                static_cast<uint8_t>(c.b * 255.0f + 0.5f), 255};
    }
    if (r.Has("tileoffset")) {
        const JsonReader offset = r["tileoffset"];
        set.tileOffset = {OptNumber(offset, "x", 0, where), OptNumber(offset, "y", 0, where)};
    }
    if (r.Has("objectalignment")) {
        const std::string alignment = OptString(r, "objectalignment", where);
        if (alignment != "unspecified" && alignment != "bottomleft") {
            FailIn(r["objectalignment"], where,
                   "object alignment " + Quoted(alignment) +
                       " is not supported (use \"unspecified\" or \"bottomleft\")");
        }
    }
    if (r.Has("grid") && OptString(r["grid"], "orientation", where) == "isometric")
        FailIn(r["grid"], where, "isometric tile grids are not supported");
    if (!set.image.empty()) {
        set.imageWidth = RequiredInt(r, "imagewidth", 1, 1 << 16);
        set.imageHeight = RequiredInt(r, "imageheight", 1, 1 << 16);
        // Tiled counts the columns that fit in the image; older files may leave them out.
        const int fit = (set.imageWidth - 2 * set.margin + set.spacing) / (set.tileWidth + set.spacing);
        // `fit` adds one spacing because the last column has none after it: an image 90 pixels
        // wide with margin 1, spacing 2 and 16-pixel tiles holds (90 - 2 + 2) / 18 = 5 columns.
        // Columns of 0 count as left out. An image too narrow for one tile makes `fit` 0 or less
        // and fails next.
        if (set.columns == 0) set.columns = fit;
        if (set.columns <= 0 || set.columns > fit) {
            FailIn(r, where,
                   "the image is " + std::to_string(set.imageWidth) + " pixels wide: it holds " +
                       std::to_string(std::max(fit, 0)) + " columns of " + std::to_string(set.tileWidth) +
                       "-pixel tiles (margin " + std::to_string(set.margin) + ", spacing " +
                       std::to_string(set.spacing) + "), not " + std::to_string(set.columns) +
                       // The first tile the columns put past the edge, when the tileset holds it.
                       (count > std::max(fit, 0)
                            ? ": tile " + std::to_string(std::max(fit, 0)) + " lies past its right edge"
                            : std::string()));
        }
        // Wide: a million tiles in one column of tall tiles would wrap an int round to a height that fits.
        const long long rows = (count + set.columns - 1) / set.columns;
        // The rows are rounded up: 10 tiles in 4 columns take (10 + 3) / 4 = 3 rows, which with
        // 16-pixel tiles, margin 1 and spacing 2 need 2 + 48 + 4 = 54 pixels.
        const long long needed =
            rows == 0 ? 0 : 2LL * set.margin + rows * set.tileHeight + (rows - 1) * set.spacing;
        if (needed > set.imageHeight) {
            // The tile named is the first of the row that no longer fits. In the example above
            // with an image 40 pixels high, (40 - 2 + 2) / 18 = 2 rows fit, so it is tile 2 * 4 =
            // 8.
            FailIn(r, where,
                   std::to_string(count) + " tiles in " + std::to_string(set.columns) +
                       " columns need an image " + std::to_string(needed) + " pixels high; it is " +
                       std::to_string(set.imageHeight) + ": tile " +
                       std::to_string(std::max(0, (set.imageHeight - 2 * set.margin + set.spacing) /
                                                      (set.tileHeight + set.spacing)) *
                                      set.columns) +
                       " lies past its bottom edge");
        }
    }
    // No property has a meaning on a tileset, so the first one found fails instead of being
    // dropped unseen.
    for (const TiledProperty& p : ReadProperties(r, where))
        FailIn(JsonReader(r.file(), kNoValue, p.path), where, "unknown tileset property " + Quoted(p.name));
    if (!r.Has("tiles")) return;
    const JsonReader tiles = r["tiles"];
    std::vector<std::pair<int, std::string>> animated;  // tile id, where, for the check of the frames' tiles
    std::set<int> listed;
    for (size_t i = 0; i < tiles.ArraySize(); ++i) {
        const JsonReader t = tiles.At(i);
        // An image collection keeps the ids of tiles removed from it, so its ids may pass its count; a tile
        // of one image must lie within the count, which sized the image check above.
        const int id = t["id"].Integer(0, (1 << 20) - 1);
        if (!set.image.empty() && id >= count) {
            FailIn(t["id"], where,
                   "tile " + std::to_string(id) + " is past the tileset's " + std::to_string(count) +
                       " tiles (\"tilecount\")");
        }
        // A tile listed twice would have its two entries' properties, shapes and animations mixed.
        if (!listed.insert(id).second)
            FailIn(t["id"], where, "tile " + std::to_string(id) + " is listed twice");
        // Growing may move the records, so the reference `tile` is taken after it and must not be
        // kept past this round of the loop. The skipped ids become default records without an
        // image, which FindTileset treats as gaps.
        if (static_cast<size_t>(id) >= set.tiles.size()) set.tiles.resize(static_cast<size_t>(id) + 1);
        const std::string tileWhere = (where.empty() ? "" : where + ", ") + "tile " + std::to_string(id);
        TiledTile& tile = set.tiles[static_cast<size_t>(id)];
        if (t.Has("image")) {
            if (!set.image.empty())
                FailIn(t["image"], tileWhere, "a tile of a tileset with one image has its own image");
            tile.image = OptString(t, "image", tileWhere);
            tile.imageWidth = RequiredInt(t, "imagewidth", 1, 1 << 16);
            tile.imageHeight = RequiredInt(t, "imageheight", 1, 1 << 16);
            if (t.Has("width") || t.Has("height") || t.Has("x") || t.Has("y")) {
                FailIn(t, tileWhere,
                       "a sub-rectangle of a tile's image is not supported: crop the image instead");
            }
        }
        for (const TiledProperty& p : ReadProperties(t, tileWhere)) {
            const JsonReader at(r.file(), kNoValue, p.path);
            if (p.name == "collision") {
                if (!p.value.IsBool()) FailIn(at, tileWhere, "property \"collision\" must be a bool");
                // Either source can make a tile solid: this property or a whole-tile rectangle
                // further down. A "collision" of false therefore does not undo such a rectangle.
                tile.solid = tile.solid || p.value.AsBool();
            } else if (p.name == "sprite") {
                FailIn(at, tileWhere,
                       "tiles are drawn from the tileset's image: remove the property \"sprite\"");
            } else {
                FailIn(at, tileWhere, "unknown tile property " + Quoted(p.name) + " (expected collision)");
            }
        }
        if (t.Has("animation")) {
            tile.animation = ReadAnimation(t["animation"], tileWhere);
            // Only noted here, because a frame may show a tile that comes later in the list.
            animated.emplace_back(id, tileWhere);
        }
        if (!t.Has("objectgroup")) continue;
        const JsonReader group = t["objectgroup"];
        if (!group.Has("objects")) continue;
        const JsonReader shapes = group["objects"];
        for (size_t k = 0; k < shapes.ArraySize(); ++k) {
            const JsonReader s = shapes.At(k);
            if (s.Has("ellipse") || s.Has("polygon") || s.Has("polyline") || s.Has("point") ||
                OptNumber(s, "rotation", 0, tileWhere) != 0.0f) {
                FailIn(s, tileWhere, "a tile's collision shapes must be unturned rectangles");
            }
            TiledRect rect{OptNumber(s, "x", 0, tileWhere), OptNumber(s, "y", 0, tileWhere),
                           OptNumber(s, "width", 0, tileWhere), OptNumber(s, "height", 0, tileWhere)};
            if (rect.width <= 0 || rect.height <= 0)
                FailIn(s, tileWhere, "a collision rectangle has no area");
            // A rectangle that covers the tile or reaches past it makes the tile solid, so its
            // cells can be merged with their neighbours. On a 16x16 tile, 0,0 with 16x16 is whole,
            // while 0,8 with 16x8 is kept as a shape. Each rectangle is judged alone: two halves
            // stay two shapes.
            const bool whole = rect.x <= 0 && rect.y <= 0 && rect.x + rect.width >= set.tileWidth &&
                               rect.y + rect.height >= set.tileHeight;
            if (whole) {
                tile.solid = true;
            } else {
                tile.shapes.push_back(rect);
            }
        }
    }
    for (const auto& [id, tileWhere] : animated) {
        for (const TiledFrame& f : set.tiles[static_cast<size_t>(id)].animation) {
            // With one image, each index within the list can be drawn; in an image collection the
            // tile must also have a picture of its own, since its list may have gaps.
            const bool exists = static_cast<size_t>(f.tile) < set.tiles.size() &&
                                (!set.image.empty() || !set.tiles[static_cast<size_t>(f.tile)].image.empty());
            if (!exists) {
                FailIn(tiles, tileWhere,
                       "the animation shows tile " + std::to_string(f.tile) +
                           ", which the tileset does not hold");
            }
        }
    }
}

// Reads a tileset file of its own. `path` and firstGid stay at their defaults: the empty path
// marks the set as external for TilesetKey, and the first id belongs to the map that uses it.
TiledTileset ParseTileset(const std::string& text, const std::string& file) {
    TiledTileset set;
    set.file = file;
    const Json document = ParseJson(text, file);
    const JsonReader top(set.file, document);
    if (!document.IsObject()) top.Fail("a tileset must be a JSON object");
    ReadTilesetBody(top, set, "");
    return set;
}

TiledTileset ReadTileset(const JsonReader& r, const std::string& mapFile) {
    TiledTileset set;
    // The upper limit leaves the top four bits of the id clear.
    set.firstGid = static_cast<uint32_t>(r["firstgid"].Integer(1, 0x0FFFFFFF));
    if (!r.Has("source")) {
        // An embedded tileset has no file of its own, so it takes the map's, and its JSON path
        // tells it apart from others in the same map.
        set.file = mapFile;
        set.path = r.path();
        ReadTilesetBody(r, set, "tileset " + Quoted(OptString(r, "name", "")));
        return set;
    }
    const JsonReader source = r["source"];
    // The source is relative to the folder of the map, not to the working directory; an absolute
    // source replaces the folder.
    const std::filesystem::path file =
        std::filesystem::path(mapFile).parent_path() / std::filesystem::path(source.String());
    const std::string ext = file.extension().string();
    if (ext == ".tsx")
        FailIn(source, "", "tileset " + Quoted(source.String()) + " is XML; save it as JSON (.tsj)");
    // Anything else named here would be read as a tileset and its complaint would not name the map.
    if (ext != ".tsj" && ext != ".json")
        FailIn(source, "", "tileset " + Quoted(source.String()) + " is not a JSON tileset (.tsj or .json)");
    std::error_code ec;
    std::string text, error;
    if (!ReadRegularFile(file.string(), &text, &error)) {
        // The error_code form of exists does not throw, so a folder that cannot be searched still
        // ends in the message below.
        const bool missing = !std::filesystem::exists(file, ec);
        FailIn(source, "",
               (missing ? "missing tileset " : "tileset ") + Quoted(source.String()) + " (" + file.string() +
                   ")" + (missing ? std::string() : ": " + error));
    }
    // ParseTileset returns a whole new struct, so the first id read from the map is saved and put
    // back after the assignment.
    const uint32_t firstGid = set.firstGid;
    set = ParseTileset(text, file.string());
    set.firstGid = firstGid;
    return set;
}

// Fills the cells of `layer`, whose id and name must already be set for the messages. `map` must
// have its size and tilesets by now. On return there is one cell per map cell, top row first, each
// either empty or held by a tileset.
void ReadTileLayer(const JsonReader& r, TiledLayer& layer, const TiledMap& map) {
    const std::string where = layer.Describe();
    if (r.Has("chunks")) FailIn(r["chunks"], where, "infinite maps are not supported (uncheck \"Infinite\")");
    layer.width = RequiredInt(r, "width", 0, 4096);
    layer.height = RequiredInt(r, "height", 0, 4096);
    if (layer.width != map.width || layer.height != map.height) {
        FailIn(r, where,
               "the layer is " + std::to_string(layer.width) + "x" + std::to_string(layer.height) +
                   " tiles, the map " + std::to_string(map.width) + "x" + std::to_string(map.height));
    }
    const size_t count = static_cast<size_t>(layer.width) * static_cast<size_t>(layer.height);
    const JsonReader data = r["data"];
    const std::string encoding = OptString(r, "encoding", where);
    if (encoding.empty() || encoding == "csv") {
        if (data.ArraySize() != count) {
            FailIn(data, where,
                   "the tile data holds " + std::to_string(data.ArraySize()) + " cells, the layer has " +
                       std::to_string(count));
        }
        layer.cells.resize(count);
        for (size_t i = 0; i < count; ++i) {
            const JsonReader cell = data.At(i);
            // Flip flags sit in the high bits, so a flagged id can pass the range of int. It is
            // read as 64-bit unsigned and then checked to fit in 32 bits.
            if (!cell.json().IsUnsigned() || cell.json().AsUint64() > 0xFFFFFFFFull) {
                FailIn(cell, where, "expected a tile id");
            }
            layer.cells[i] = static_cast<uint32_t>(cell.json().AsUint64());
        }
    } else if (encoding == "base64") {
        if (!data.json().IsString()) FailIn(data, where, "expected base64 text");
        layer.cells = DecodeTileData(data.String(), OptString(r, "compression", where), count,
                                     [&](const std::string& message) { FailIn(data, where, message); });
    } else {
        FailIn(r["encoding"], where, "unknown encoding " + Quoted(encoding) + " (expected csv or base64)");
    }
    for (size_t i = 0; i < count; ++i) {
        const uint32_t gid = layer.cells[i];
        // An id of 0 once the flags are off is an empty cell. For the message, index 25 in a layer
        // 10 wide is column 25 % 10 = 5, row 25 / 10 = 2.
        if ((gid & ~kTileFlagMask) != 0 && !map.FindTileset(gid, nullptr)) {
            const int x = static_cast<int>(i % static_cast<size_t>(layer.width));
            const int y = static_cast<int>(i / static_cast<size_t>(layer.width));
            FailIn(data, where,
                   "the cell at column " + std::to_string(x) + ", row " + std::to_string(y) +
                       " has tile id " + std::to_string(gid & ~kTileFlagMask) +
                       ", which no tileset of the map holds");
        }
    }
}

// Reads one object as the file states it, with no change of units or axes. The map's tilesets must
// be read already, for the check of a tile object's id.
TiledObject ReadObject(const JsonReader& r, const TiledLayer& layer, const TiledMap& map) {
    TiledObject o;
    o.id = RequiredInt(r, "id", 0, 1 << 30);
    o.name = OptString(r, "name", "");
    o.path = r.path();
    const std::string where = layer.Describe() + ", " + o.Describe();
    const std::string type = OptString(r, "type", where);
    const std::string cls = OptString(r, "class", where);
    // The class may be stored under either member, depending on the editor's version. Both may be
    // present if they agree.
    if (!type.empty() && !cls.empty() && type != cls) FailIn(r, where, "both \"type\" and \"class\" are set");
    o.type = type.empty() ? cls : type;
    if (r.Has("template")) {
        FailIn(r["template"], where,
               "Tiled object templates (.tx) are not supported: name a game template in the "
               "object's class");
    }
    if (r.Has("text")) FailIn(r["text"], where, "text objects are not supported");
    o.x = OptNumber(r, "x", 0, where);
    o.y = OptNumber(r, "y", 0, where);
    o.width = OptNumber(r, "width", 0, where);
    o.height = OptNumber(r, "height", 0, where);
    o.rotation = OptNumber(r, "rotation", 0, where);
    o.visible = OptBool(r, "visible", true, where);
    if (r.Has("gid")) {
        const JsonReader gid = r["gid"];
        if (!gid.json().IsUnsigned() || gid.json().AsUint64() > 0xFFFFFFFFull)
            FailIn(gid, where, "expected a tile id");
        // Stored with its flags. An id of 0 fails the next check, because FindTileset returns
        // nullptr for it.
        o.gid = static_cast<uint32_t>(gid.json().AsUint64());
        if (!map.FindTileset(o.gid, nullptr)) FailIn(gid, where, "no tileset of the map holds this tile id");
        o.shape = TiledObject::Shape::Tile;
    } else if (OptBool(r, "point", false, where)) {
        o.shape = TiledObject::Shape::Point;
    } else if (OptBool(r, "ellipse", false, where)) {
        o.shape = TiledObject::Shape::Ellipse;
    } else if (r.Has("polygon") || r.Has("polyline")) {
        // The tests run from the most specific mark on, and the first match wins; an object with
        // none of them keeps the shape a TiledObject starts with. If both lists are present, the
        // polygon is read.
        const bool polygon = r.Has("polygon");
        o.shape = polygon ? TiledObject::Shape::Polygon : TiledObject::Shape::Polyline;
        const JsonReader points = r[polygon ? "polygon" : "polyline"];
        for (size_t i = 0; i < points.ArraySize(); ++i) {
            const JsonReader p = points.At(i);
            o.points.push_back({OptNumber(p, "x", 0, where), OptNumber(p, "y", 0, where)});
        }
    }
    o.properties = ReadProperties(r, where);
    return o;
}

// Reads a layer and, for a group, its children. `depth` is 0 for a layer of the map and grows by
// one per group.
TiledLayer ReadLayer(const JsonReader& r, const TiledMap& map, int depth) {
    TiledLayer layer;
    layer.id = r.Has("id") ? RequiredInt(r, "id", 0, 1 << 30) : 0;
    layer.name = OptString(r, "name", "");
    layer.path = r.path();
    const std::string where = layer.Describe();
    layer.visible = OptBool(r, "visible", true, where);
    // An opacity outside 0 to 1 is clipped, not refused.
    layer.opacity = std::clamp(OptNumber(r, "opacity", 1, where), 0.0f, 1.0f);
    if (r.Has("tintcolor")) layer.tint = TiledColor(r["tintcolor"], where);
    layer.offset = {OptNumber(r, "offsetx", 0, where), OptNumber(r, "offsety", 0, where)};
    if (OptNumber(r, "parallaxx", 1, where) != 1.0f || OptNumber(r, "parallaxy", 1, where) != 1.0f) {
        FailIn(r, where, "parallax layers are not supported");
    }
    layer.properties = ReadProperties(r, where);
    const std::string type = r["type"].String();
    if (type == "tilelayer") {
        layer.kind = TiledLayer::Kind::Tiles;
        ReadTileLayer(r, layer, map);
    } else if (type == "objectgroup") {
        layer.kind = TiledLayer::Kind::Objects;
        if (r.Has("objects")) {
            const JsonReader objects = r["objects"];
            for (size_t i = 0; i < objects.ArraySize(); ++i)
                layer.objects.push_back(ReadObject(objects.At(i), layer, map));
        }
    } else if (type == "group") {
        layer.kind = TiledLayer::Kind::Group;
        // Bounds the recursion: groups at depths 0 to 16 are read, one at depth 17 fails.
        if (depth > 16) FailIn(r, where, "group layers nest too deeply");
        if (r.Has("layers")) {
            const JsonReader layers = r["layers"];
            for (size_t i = 0; i < layers.ArraySize(); ++i)
                layer.layers.push_back(ReadLayer(layers.At(i), map, depth + 1));
        }
    } else if (type == "imagelayer") {
        FailIn(r["type"], where, "image layers are not supported: draw rooms with tiles");
    } else {
        FailIn(r["type"], where, "unknown layer type " + Quoted(type));
    }
    return layer;
}

// Objects refer to each other by id, so two objects of one id would leave a reference picking one silently.
void CheckObjectIds(const std::vector<TiledLayer>& layers, const std::string& file,
                    std::map<int, std::string>& seen) {
    for (const TiledLayer& layer : layers) {
        for (const TiledObject& o : layer.objects) {
            // `seen` is shared by the whole recursion, so ids are compared across layers and
            // groups, not just within one layer. The error is placed at the later object and names
            // the earlier one.
            const auto [it, added] = seen.emplace(o.id, o.Describe());
            if (!added) {
                FailIn(JsonReader(file, kNoValue, o.path + "/id"), layer.Describe() + ", " + o.Describe(),
                       it->second + " has the same id");
            }
        }
        CheckObjectIds(layer.layers, file, seen);
    }
}

}  // namespace

TiledMap ParseTiledMap(const std::string& text, const std::string& file) {
    const Json document = ParseJson(text, file);
    const JsonReader top(file, document);
    if (!document.IsObject()) top.Fail("a map must be a JSON object");
    TiledMap map;
    map.file = file;
    if (top.Has("type") && top["type"].String() != "map") top["type"].Fail("expected a Tiled map");
    const std::string orientation = top["orientation"].String();
    if (orientation != "orthogonal") {
        top["orientation"].Fail("the map is " + orientation + "; rooms must be orthogonal maps");
    }
    // Tested before the size and layers, so an infinite map gets this message first.
    if (OptBool(top, "infinite", false, ""))
        top["infinite"].Fail("infinite maps are not supported (uncheck \"Infinite\")");
    map.width = RequiredInt(top, "width", 1, 4096);
    map.height = RequiredInt(top, "height", 1, 4096);
    map.tileWidth = RequiredInt(top, "tilewidth", 1, 4096);
    map.tileHeight = RequiredInt(top, "tileheight", 1, 4096);
    map.className = OptString(top, "class", "");
    map.properties = ReadProperties(top, "");
    if (top.Has("tilesets")) {
        const JsonReader sets = top["tilesets"];
        for (size_t i = 0; i < sets.ArraySize(); ++i) {
            map.tilesets.push_back(ReadTileset(sets.At(i), file));
            const TiledTileset& set = map.tilesets.back();
            // Each tileset must start at or after the end of the one before: after a set at 1 with
            // 100 tiles, the next may start at 101 but not at 100. Comparing neighbours is enough
            // to keep the whole list ascending, which FindTileset needs. The size counts gaps in
            // an image collection, as the list reaches its highest id.
            if (i > 0 && set.firstGid < map.tilesets[i - 1].firstGid + map.tilesets[i - 1].tiles.size()) {
                sets.At(i)["firstgid"].Fail("the tileset's ids overlap those of the tileset before it");
            }
        }
    }
    const JsonReader layers = top["layers"];
    for (size_t i = 0; i < layers.ArraySize(); ++i)
        map.layers.push_back(ReadLayer(layers.At(i), map, 0));
    // Done after the layers are complete, since it walks the finished tree.
    std::map<int, std::string> objectIds;
    CheckObjectIds(map.layers, file, objectIds);
    return map;
}

TiledTileset LoadTiledTileset(const std::string& path) {
    return ParseTileset(ReadTextFile(path), path);
}

TiledMap LoadTiledMap(const std::string& path) {
    return ParseTiledMap(ReadTextFile(path), path);
}

// Loads the map on the first request and returns the kept one afterwards, without looking at the
// file again. The path is compared as written, so two spellings of it load two maps. If loading
// throws, nothing is added and the next call tries again.
const TiledMap& TiledMapLibrary::Get(const std::string& path) {
    auto it = maps_.find(path);
    if (it == maps_.end()) it = maps_.emplace(path, std::make_unique<TiledMap>(LoadTiledMap(path))).first;
    return *it->second;
}

// Embedded tilesets share the map's file, so their JSON path is added. The file path is normalised
// as text, so that "rooms/../tiles/a.tsj" and "tiles/a.tsj" give one key; links on disk are not
// followed.
std::string TiledMapLibrary::TilesetKey(const TiledTileset& tileset) {
    const std::string file = std::filesystem::path(tileset.file).lexically_normal().string();
    return tileset.path.empty() ? file : file + "#" + tileset.path;
}

// The key leaves out firstGid, so maps that number the same external tileset differently share its
// images. The images are cut before the entry is made, so a failure leaves no empty entry behind.
const std::vector<Image>& TiledMapLibrary::TileImages(const TiledTileset& tileset) {
    const std::string key = TilesetKey(tileset);
    auto it = tileImages_.find(key);
    if (it == tileImages_.end()) it = tileImages_.emplace(key, CutTileImages(tileset)).first;
    return it->second;
}

}  // namespace eng
