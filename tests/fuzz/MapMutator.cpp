/*
 * Turns one map text into another for the fuzzer. MutateMap parses the bytes into a JsonNode tree,
 * lets MutateMapTree change it one to three times and writes it back into the same buffer; when
 * the parse fails or the result does not fit, it falls back to byte mutation. Changes to tile
 * layers go through DecodeLayerCells and EncodeLayerCells, so cells are edited as numbers whatever
 * their encoding. CrossOverMaps instead copies a node of one tree over a node of another.
 * InitMapMutator fills gWords and gTilesets, the state kept between calls, and so belongs before
 * the first mutation.
 */
#include "tests/fuzz/MapMutator.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "engine/data/JsonReader.h"

// libFuzzer's byte mutator; weak so the unit tests, which link this file without libFuzzer, build.
extern "C" __attribute__((weak)) size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace fuzz {

namespace {

// Sorted and without duplicates, since InitMapMutator copies it from a set: a seed then picks the
// same word in whatever order the folders were listed.
std::vector<std::string> gWords;
std::map<std::string, JsonNode> gTilesets;  // the real tilesets by file name

// A uniform index from 0 to count - 1. The count must be at least 1, as 0 - 1 wraps to the largest
// size_t.
size_t Pick(Rng& rng, size_t count) {
    return std::uniform_int_distribution<size_t>(0, count - 1)(rng);
}

// A character's position is its 6-bit value, for encoding and decoding alike, so the order must
// stay.
const std::string kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Three bytes make 24 bits and so four characters. The four bytes 01 00 00 00, cell 1, give "AQAA"
// for the first three and "AA==" for the last.
std::string EncodeBase64(const std::string& bytes) {
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // The casts to uint8_t matter where char is signed: a byte from 0x80 up would otherwise
        // extend its sign over the bits of its neighbours.
        const uint32_t v = static_cast<uint8_t>(bytes[i]) << 16 | static_cast<uint8_t>(bytes[i + 1]) << 8 |
                           static_cast<uint8_t>(bytes[i + 2]);
        for (int k = 18; k >= 0; k -= 6)
            out.push_back(kBase64[(v >> k) & 63]);
    }
    // One or two bytes are left over. They are filled up with zero bits and written as two or
    // three characters, then padded with '=' to four.
    if (i < bytes.size()) {
        uint32_t v = static_cast<uint8_t>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<uint8_t>(bytes[i + 1]) << 8;
        out.push_back(kBase64[(v >> 18) & 63]);
        out.push_back(kBase64[(v >> 12) & 63]);
        out.push_back(i + 1 < bytes.size() ? kBase64[(v >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

// Appends to `out` without clearing it. Padding and line breaks are skipped wherever they stand,
// and fewer than 8 bits left at the end are dropped: "AQ==" gives 12 bits, of which the first 8
// are the byte 01.
bool DecodeBase64(const std::string& text, std::string* out) {
    uint32_t bits = 0;
    int count = 0;
    for (const char ch : text) {
        if (ch == '=' || ch == '\n' || ch == '\r' || ch == ' ') continue;
        const size_t v = kBase64.find(ch);
        if (v == std::string::npos) return false;
        // Bits already written out stay in the value; they shift off its top in time, and the 0xFF
        // mask below hides them until then.
        bits = (bits << 6) | static_cast<uint32_t>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out->push_back(static_cast<char>((bits >> count) & 0xFF));
        }
    }
    return true;
}

// zlib (windowBits 15) or gzip (31) compression of `bytes`.
std::string Deflate(const std::string& bytes, int windowBits) {
    // The zeroed struct leaves zalloc and zfree null, which makes zlib use its own allocator.
    z_stream zs{};
    if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // deflateBound needs the initialized stream, as the bound depends on its settings. With room
    // for the worst case, a single deflate call with Z_FINISH completes the stream, so no loop is
    // needed.
    std::string out(deflateBound(&zs, static_cast<uLong>(bytes.size())) + 32, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    zs.avail_in = static_cast<uInt>(bytes.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// Inflates at most `limit` bytes; false when the stream is damaged or holds more.
bool Inflate(const std::string& in, int windowBits, size_t limit, std::string* out) {
    z_stream zs{};
    if (inflateInit2(&zs, windowBits) != Z_OK) return false;
    // The buffer gets its full size up front and is not grown, so a few bytes that expand
    // enormously cannot take more than `limit`.
    out->assign(limit, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = reinterpret_cast<Bytef*>(out->data());
    zs.avail_out = static_cast<uInt>(out->size());
    // With Z_FINISH, Z_STREAM_END means that the whole stream was read and its checksum matched. A
    // full buffer or input that ends early gives another code; `out` then still holds what was
    // inflated so far.
    const int result = inflate(&zs, Z_FINISH);
    out->resize(zs.total_out);
    inflateEnd(&zs);
    return result == Z_STREAM_END;
}

// Every tile layer of the map, in groups too.
void CollectTileLayers(JsonNode& layers, std::vector<JsonNode*>* out) {
    if (layers.kind != JsonNode::Kind::Array) return;
    for (JsonNode& layer : layers.items) {
        const JsonNode* type = layer.Find("type");
        if (type && type->IsString("tilelayer")) out->push_back(&layer);
        if (JsonNode* children = layer.Find("layers")) CollectTileLayers(*children, out);
    }
}

// The tile ids worth writing into a cell: none, each tileset's first and last tile and the one past it, the
// flip flags over a real tile, and ids no tileset holds.
uint32_t PickGid(const JsonNode& map, Rng& rng) {
    std::vector<uint32_t> ids = {0, 1, 2, 0xFFFFFFFFu, 0x0FFFFFFFu};
    if (const JsonNode* sets = map.Find("tilesets"); sets && sets->kind == JsonNode::Kind::Array) {
        for (const JsonNode& set : sets->items) {
            const auto first =
                static_cast<uint32_t>(set.Find("firstgid") ? set.Find("firstgid")->Integer(1) : 1);
            // The count assumed when neither the map nor a loaded tileset gives one.
            uint32_t count = 8;
            if (const JsonNode* source = set.Find("source");
                source && source->kind == JsonNode::Kind::String) {
                // A reference by `source` leaves the tile count to the tileset's own file, so it
                // is looked up among the loaded ones.
                auto real = gTilesets.find(source->text);
                if (real != gTilesets.end() && real->second.Find("tilecount"))
                    count = static_cast<uint32_t>(real->second.Find("tilecount")->Integer(8));
            } else if (const JsonNode* c = set.Find("tilecount")) {
                count = static_cast<uint32_t>(c->Integer(8));
            }
            // A tileset with firstgid 1 and 64 tiles adds 1, 33, 64 and 65. A count of 0 makes the
            // third one first - 1; the arithmetic is unsigned, so it wraps rather than overflows.
            for (const uint32_t id : {first, first + count / 2, first + count - 1, first + count})
                ids.push_back(id);
        }
    }
    uint32_t id = ids[Pick(rng, ids.size())];
    // The shift of 0 to 3 sets one of the top four bits, 0x10000000 to 0x80000000. It is or-ed in,
    // so the tile number below stays as picked.
    if (Pick(rng, 6) == 0) id |= 0x10000000u << Pick(rng, 4);  // a flip or rotation flag
    return id;
}

// Decodes the layer, perhaps changes its cells, and encodes it again in an encoding picked without
// regard to the old one.
void MutateTileLayer(JsonNode& map, JsonNode& layer, Rng& rng) {
    const long long width = layer.Find("width") ? layer.Find("width")->Integer(0) : 0;
    const long long height = layer.Find("height") ? layer.Find("height")->Integer(0) : 0;
    const size_t count =
        width > 0 && height > 0 && width * height <= 1 << 16 ? static_cast<size_t>(width * height) : 0;
    std::vector<uint32_t> cells;
    if (!DecodeLayerCells(layer, &cells)) cells.clear();
    // Data shorter or longer than width times height is first brought to that size, with empty
    // cells added or the end cut. A layer that could not be decoded becomes all empty cells.
    cells.resize(count);
    if (!cells.empty()) {
        switch (Pick(rng, 3)) {
            case 0:  // a few cells
                for (size_t k = 1 + Pick(rng, 4); k > 0; --k)
                    cells[Pick(rng, cells.size())] = PickGid(map, rng);
                break;
            case 1:  // a row or a run
                // The run goes from the picked cell to the end of the layer, across the rows below
                // it, with one id throughout.
                std::fill(cells.begin() + static_cast<std::ptrdiff_t>(Pick(rng, cells.size())), cells.end(),
                          PickGid(map, rng));
                break;
            default:  // only the encoding changes
                break;
        }
    }
    // One time in twelve the data comes out one cell short or long, as a file cut or pasted into does.
    if (Pick(rng, 12) == 0)
        cells.resize(Pick(rng, 2) && !cells.empty() ? cells.size() - 1 : cells.size() + 1);
    // The cast relies on TileEncoding having four values numbered from 0.
    EncodeLayerCells(layer, cells, static_cast<TileEncoding>(Pick(rng, 4)));
}

// A new size for the map and every tile layer, with their cells kept where they were.
void ResizeMap(JsonNode& map, Rng& rng) {
    // The old size must be read before Set replaces it, as the cells are found by it further down.
    const long long oldWidth = map.Find("width") ? map.Find("width")->Integer(1) : 1;
    const long long oldHeight = map.Find("height") ? map.Find("height")->Integer(1) : 1;
    const long long choices[] = {1, 2, 3, oldWidth - 1, oldWidth + 1, oldHeight, 16, 48};
    // Width and height draw from the same list, so the height may come from the old width. The
    // clamp turns oldWidth - 1 into 1 for a map one cell wide, and keeps a layer to 64 * 64 = 4096
    // cells.
    const long long width = std::clamp<long long>(choices[Pick(rng, std::size(choices))], 1, 64);
    const long long height = std::clamp<long long>(choices[Pick(rng, std::size(choices))], 1, 64);
    map.Set("width", JsonNode::Number(width));
    map.Set("height", JsonNode::Number(height));
    std::vector<JsonNode*> layers;
    if (JsonNode* list = map.Find("layers")) CollectTileLayers(*list, &layers);
    for (JsonNode* layer : layers) {
        // `resized` starts as all zeros, so new cells are empty, and so is the whole layer when
        // its data cannot be decoded.
        std::vector<uint32_t> cells, resized(static_cast<size_t>(width * height));
        if (DecodeLayerCells(*layer, &cells) && oldWidth > 0) {
            for (long long y = 0; y < std::min(height, oldHeight); ++y) {
                for (long long x = 0; x < std::min(width, oldWidth); ++x) {
                    // A cell keeps its column and row, not its index: going from 3 to 4 cells
                    // wide, column 0 of row 1 moves from index 3 to index 4. The check below
                    // covers layers with less data than the map's old size asks for.
                    const auto from = static_cast<size_t>(y * oldWidth + x);
                    if (from < cells.size()) resized[static_cast<size_t>(y * width + x)] = cells[from];
                }
            }
        }
        layer->Set("width", JsonNode::Number(width));
        layer->Set("height", JsonNode::Number(height));
        // The layer keeps its encoding, which has to be read here because EncodeLayerCells erases
        // both keys. Base64 with a compression other than zlib or gzip becomes plain base64.
        TileEncoding encoding = TileEncoding::Csv;
        if (const JsonNode* e = layer->Find("encoding"); e && e->IsString("base64")) {
            const JsonNode* c = layer->Find("compression");
            encoding = c && c->IsString("zlib")   ? TileEncoding::Zlib
                       : c && c->IsString("gzip") ? TileEncoding::Gzip
                                                  : TileEncoding::Base64;
        }
        EncodeLayerCells(*layer, resized, encoding);
    }
}

// An external tileset of the map becomes an embedded copy of the real one, so its fields can change.
bool EmbedTileset(JsonNode& map, Rng& rng) {
    JsonNode* sets = map.Find("tilesets");
    if (!sets || sets->kind != JsonNode::Kind::Array) return false;
    std::vector<JsonNode*> external;
    for (JsonNode& set : sets->items) {
        const JsonNode* source = set.Find("source");
        if (source && source->kind == JsonNode::Kind::String && gTilesets.count(source->text))
            external.push_back(&set);
    }
    if (external.empty()) return false;
    JsonNode& set = *external[Pick(rng, external.size())];
    // A copy, so that later changes to the map leave the tileset in gTilesets as it was loaded.
    JsonNode embedded = gTilesets[set.Find("source")->text];
    embedded.Erase("type");
    embedded.Erase("version");
    embedded.Erase("tiledversion");
    // An object's keys and values are two parallel lists, so both inserts must use the same
    // position. The firstgid is carried over from the reference, which keeps the layers' ids on
    // the same tiles, and must be read before `set` is replaced.
    embedded.keys.insert(embedded.keys.begin(), "firstgid");
    embedded.items.insert(embedded.items.begin(),
                          set.Find("firstgid") ? *set.Find("firstgid") : JsonNode::Number(1));
    set = std::move(embedded);
    return true;
}

// A tileset's count, columns, image size and tile list set from each other: the geometry its checks compare,
// made to agree or to miss by one.
bool ReshapeTileset(JsonNode& map, Rng& rng) {
    JsonNode* sets = map.Find("tilesets");
    if (!sets || sets->kind != JsonNode::Kind::Array) return false;
    std::vector<JsonNode*> embedded;
    // A tileset with a `source` is passed over, as its geometry stands in another file. One that
    // EmbedTileset copied in during an earlier round qualifies.
    for (JsonNode& set : sets->items) {
        if (set.kind == JsonNode::Kind::Object && !set.Find("source")) embedded.push_back(&set);
    }
    if (embedded.empty()) return false;
    JsonNode& set = *embedded[Pick(rng, embedded.size())];
    const auto value = [&](const char* key, long long fallback) {
        const JsonNode* n = set.Find(key);
        return n ? n->Integer(fallback) : fallback;
    };
    const auto nudge = [&] { return static_cast<long long>(Pick(rng, 3)) - 1; };  // -1, 0 or +1
    const long long tileWidth = value("tilewidth", 16), tileHeight = value("tileheight", 16);
    const long long margin = value("margin", 0), spacing = value("spacing", 0);
    long long columns = std::max<long long>(value("columns", 1), 1);
    JsonNode* tiles = set.Find("tiles");
    const bool hasList = tiles && tiles->kind == JsonNode::Kind::Array;
    const long long listed = hasList ? static_cast<long long>(tiles->items.size()) : 0;
    // The spacing is added once because n rows have n - 1 gaps. With tiles 16 high, margin 2,
    // spacing 1 and an image 54 high, (54 - 4 + 1) / 17 gives 3 rows. The max keeps the divisor
    // from being zero.
    const long long imageRows = (value("imageheight", tileHeight) - 2 * margin + spacing) /
                                std::max<long long>(tileHeight + spacing, 1);
    // The count: none, one, the tiles listed, what the image holds, or as it was.
    const long long counts[] = {0, 1, listed, columns * imageRows, value("tilecount", 0)};
    const long long count = std::max<long long>(counts[Pick(rng, std::size(counts))] + nudge(), 0);
    set.Set("tilecount", JsonNode::Number(count));
    // The columns change after the count was chosen, so the two may now disagree. They stay at
    // least 1 because the row count below divides by them.
    if (Pick(rng, 3) == 0) {
        columns = std::max<long long>(columns + nudge(), 1);
        set.Set("columns", JsonNode::Number(columns));
    }
    if (hasList && Pick(rng, 2)) {
        // The listed tiles whose ids lie within the count, or within one past it.
        const long long limit = count + static_cast<long long>(Pick(rng, 2));
        std::vector<JsonNode> kept;
        // Ids start at 0, so a count of 4 keeps 0 to 3, or 0 to 4 when the limit is one higher. A
        // tile without an id is dropped.
        for (const JsonNode& tile : tiles->items) {
            const JsonNode* id = tile.Find("id");
            if (id && id->Integer(-1) >= 0 && id->Integer(-1) < limit) kept.push_back(tile);
        }
        tiles->items = std::move(kept);
    }
    if (Pick(rng, 2)) {
        // The image the count needs, give or take a pixel.
        const long long rows = (count + columns - 1) / columns;
        // Rows are rounded up: 5 tiles in 4 columns need (5 + 3) / 4 = 2. With 16-pixel tiles,
        // spacing 1 and no margin, the image is then 4 * 17 - 1 = 67 by 2 * 17 - 1 = 33. No rows
        // means no gap to take off.
        const long long width = 2 * margin + columns * (tileWidth + spacing) - spacing;
        const long long height = 2 * margin + rows * (tileHeight + spacing) - (rows > 0 ? spacing : 0);
        // Half the time there is no nudge, and a third of the nudges are 0, so a side is exact two
        // times in three. The nudge comes after the max, so a side can end up 0.
        set.Set("imagewidth", JsonNode::Number(std::max<long long>(width, 1) + (Pick(rng, 2) ? nudge() : 0)));
        set.Set("imageheight",
                JsonNode::Number(std::max<long long>(height, 1) + (Pick(rng, 2) ? nudge() : 0)));
    }
    return true;
}

// Of 20 rolls, 6 change a tile layer, 1 resizes, 2 embed a tileset, 3 reshape one and 8 go to the
// generic change. A branch that finds nothing to work on falls through to the generic change too.
void MutateMapTree(JsonNode& map, Rng& rng) {
    const size_t roll = Pick(rng, 20);
    if (roll < 6) {
        std::vector<JsonNode*> layers;
        if (JsonNode* list = map.Find("layers")) CollectTileLayers(*list, &layers);
        if (!layers.empty()) {
            MutateTileLayer(map, *layers[Pick(rng, layers.size())], rng);
            return;
        }
    } else if (roll < 7) {
        ResizeMap(map, rng);
        return;
    } else if (roll < 9) {
        if (EmbedTileset(map, rng)) return;
    } else if (roll < 12) {
        if (ReshapeTileset(map, rng)) return;
    }
    MutateJsonNode(map, rng, gWords);
}

// Writes all of the text or nothing. A result of 0 means it did not fit and `out` is untouched,
// which MutateMap's fallback relies on.
size_t Emit(const std::string& text, uint8_t* out, size_t maxSize) {
    if (text.size() > maxSize) return 0;
    std::memcpy(out, text.data(), text.size());
    return text.size();
}

// The limit of 40 characters keeps long strings, such as the base64 data of big layers, out of the
// words. Keys are taken at any length.
void AddWords(const JsonNode& n, std::set<std::string>* words) {
    if (n.kind == JsonNode::Kind::String && n.text.size() <= 40) words->insert(n.text);
    for (const std::string& key : n.keys)
        words->insert(key);
    for (const JsonNode& child : n.items)
        AddWords(child, words);
}

}  // namespace

// A data array is read as plain cells whatever `encoding` says; a string needs base64. On false
// `cells` is empty, because nothing is added before the last check has passed.
bool DecodeLayerCells(const JsonNode& layer, std::vector<uint32_t>* cells) {
    cells->clear();
    const JsonNode* data = layer.Find("data");
    if (!data) return false;
    if (data->kind == JsonNode::Kind::Array) {
        for (const JsonNode& cell : data->items)
            cells->push_back(static_cast<uint32_t>(cell.Integer(0)));
        return true;
    }
    const JsonNode* encoding = layer.Find("encoding");
    if (data->kind != JsonNode::Kind::String || !encoding || !encoding->IsString("base64")) return false;
    std::string bytes;
    if (!DecodeBase64(data->text, &bytes)) return false;
    if (const JsonNode* compression = layer.Find("compression"); compression && !compression->IsString("")) {
        const bool zlib = compression->IsString("zlib");
        if (!zlib && !compression->IsString("gzip")) return false;
        std::string raw;
        // The limit is 4 * 65536 = 262144 bytes, which at four bytes a cell is the 65536 cells
        // MutateTileLayer allows.
        if (!Inflate(bytes, zlib ? 15 : 31, 4u << 16, &raw)) return false;
        bytes = std::move(raw);
    }
    // One to three bytes left at the end make no cell and are dropped.
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        const auto* b = reinterpret_cast<const uint8_t*>(bytes.data() + i);
        cells->push_back(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                         static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
    }
    return true;
}

void EncodeLayerCells(JsonNode& layer, const std::vector<uint32_t>& cells, TileEncoding encoding) {
    // Both keys go first, as the layer may have had another encoding: a leftover `compression`
    // would make plain base64 data be read as a compressed stream.
    layer.Erase("encoding");
    layer.Erase("compression");
    if (encoding == TileEncoding::Csv) {
        JsonNode data;
        data.kind = JsonNode::Kind::Array;
        for (const uint32_t cell : cells)
            data.items.push_back(JsonNode::Number(cell));
        layer.Set("data", std::move(data));
        return;
    }
    std::string bytes;
    // The low byte goes first, whatever the machine's byte order: 0x80000001 becomes 01 00 00 80.
    for (const uint32_t cell : cells) {
        for (int k = 0; k < 32; k += 8)
            bytes.push_back(static_cast<char>((cell >> k) & 0xFF));
    }
    if (encoding == TileEncoding::Zlib) bytes = Deflate(bytes, 15);
    if (encoding == TileEncoding::Gzip) bytes = Deflate(bytes, 31);
    layer.Set("encoding", JsonNode::String("base64"));
    if (encoding != TileEncoding::Base64)
        layer.Set("compression", JsonNode::String(encoding == TileEncoding::Zlib ? "zlib" : "gzip"));
    layer.Set("data", JsonNode::String(EncodeBase64(bytes)));
}

// A folder that does not exist throws from directory_iterator, while a file that cannot be read or
// parsed is skipped.
void InitMapMutator(const std::string& tilesets, const std::vector<std::string>& wordFolders) {
    namespace fs = std::filesystem;
    // Words put in by hand, whether or not the folders have them. Some are meant to be refused:
    // DecodeLayerCells, for one, does not take "zstd".
    std::set<std::string> words = {
        "csv",         "base64", "zlib",       "gzip",        "zstd",       "",        "tilelayer",
        "objectgroup", "group",  "imagelayer", "orthogonal",  "isometric",  "string",  "int",
        "float",       "bool",   "color",      "file",        "object",     "#ff00ff", "#80ff00ff",
        "[1e999]",     "../",    "/dev/zero",  "missing.tsj", "missing.png"};
    for (const auto& entry : fs::directory_iterator(tilesets)) {
        if (entry.path().extension() != ".tsj") continue;
        JsonNode set;
        std::string text, error;
        if (eng::ReadRegularFile(entry.path().string(), &text, &error) && ParseJsonTree(text, &set))
            gTilesets[entry.path().filename().string()] = set;
    }
    for (const std::string& folder : wordFolders) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            // The names go in before the file is read, so a file that is not JSON still adds them,
            // with and without its extension.
            words.insert(entry.path().filename().string());
            words.insert(entry.path().stem().string());
            JsonNode tree;
            std::string text, error;
            if (eng::ReadRegularFile(entry.path().string(), &text, &error) && ParseJsonTree(text, &tree))
                AddWords(tree, &words);
        }
    }
    gWords.assign(words.begin(), words.end());
}

size_t MutateMap(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
    // The weak symbol is null when libFuzzer is not linked; the input is then returned as it is.
    const auto bytes = [&] { return LLVMFuzzerMutate ? LLVMFuzzerMutate(data, size, maxSize) : size; };
    JsonNode map;
    Rng rng(seed);
    // One input in 16 gets byte mutation even if it would parse, so that damaged JSON is tried as
    // well.
    if (Pick(rng, 16) == 0 || !ParseJsonTree(std::string(reinterpret_cast<const char*>(data), size), &map) ||
        map.kind != JsonNode::Kind::Object) {
        return bytes();
    }
    for (size_t rounds = 1 + Pick(rng, 3); rounds > 0; --rounds)
        MutateMapTree(map, rng);
    const size_t written = Emit(WriteJsonTree(map), data, maxSize);
    // A text too long for the buffer was not written, so the byte mutation starts from the
    // original input.
    return written > 0 ? written : bytes();
}

// Returns 0 when either input does not parse, when the first has too few nodes, or when the result
// does not fit.
size_t CrossOverMaps(const uint8_t* a, size_t aSize, const uint8_t* b, size_t bSize, uint8_t* out,
                     size_t maxSize, unsigned int seed) {
    JsonNode first, second;
    if (!ParseJsonTree(std::string(reinterpret_cast<const char*>(a), aSize), &first) ||
        !ParseJsonTree(std::string(reinterpret_cast<const char*>(b), bSize), &second)) {
        return 0;
    }
    // A subtree of the second input, a layer or tileset or object, over a node of the first.
    Rng rng(seed);
    std::vector<JsonNode*> into, from;
    CollectNodes(first, &into);
    CollectNodes(second, &from);
    // The pick below leaves out the first entry of `into`, so there must be a second one.
    if (into.size() < 2) return 0;
    *into[1 + Pick(rng, into.size() - 1)] = *from[Pick(rng, from.size())];
    return Emit(WriteJsonTree(first), out, maxSize);
}

}  // namespace fuzz
