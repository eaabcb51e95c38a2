// Mutates every real room, tileset, template and scene the ways data files go wrong (types, ranges,
// references, ids, counts, tile data encodings, cycles, truncation, nesting) and runs the game on each
// mutated copy of the assets:
//
//   mutate-assets --game PATH/runedash [--assets DIR] [--jobs N] [--timeout S] [--memory MB] [--all]
//   [--verbose]
//
// Each case must end with the game playing on (the change was harmless) or with exactly one line on stderr,
// "runedash: FILE: ...", naming the mutated file and the place; it must not crash, not run past the time
// bound, and not use more than the memory bound (the address space is also capped). Prints a table of
// outcomes per kind of file and exits with 1 when any case fails.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/data/JsonReader.h"
#include "tests/fuzz/JsonTree.h"
#include "tests/fuzz/MapMutator.h"

namespace {

namespace fs = std::filesystem;
using fuzz::JsonNode;

// The numeric value of a kind indexes kKindNames and keys the maps that make up the final table,
// so the two lists must stay in the same order and the table prints its rows in this one.
enum class Kind { Room, Tileset, Template, Scene };
const char* const kKindNames[] = {"rooms", "tilesets", "templates", "scenes"};

// One run of the game. The text replaces the whole file, so a case needs nothing from the cases
// before it. `room` stays empty for templates and scenes, and RunCase picks the game's arguments
// by that.
struct Case {
    Kind kind;
    std::string relative;  // the file inside the assets folder, "rooms/Vault.tmj"
    std::string mutation;  // what was changed, for the report
    std::string text;      // the file's mutated content
    std::string room;      // the room the game previews (rooms and tilesets), relative
};

// How a run ended. Clear and Accepted pass and the others count as failures. The `names` array in
// main is indexed by these values, so a new outcome has to be added in both places, in the same
// position.
enum class Outcome { Clear, Accepted, Unclear, Crash, Hang, Memory };

// What RunCase reports for one case. `peakKiB` is the largest resident size the kernel recorded
// for that one process, and `detail` starts from the first line of its stderr.
struct Result {
    Outcome outcome = Outcome::Clear;
    long peakKiB = 0;
    std::string detail;
};

std::string ReadFile(const fs::path& path) {
    return eng::ReadTextFile(path.string());
}

// Replaces the file's content. When the file cannot be opened the whole tool ends with 2, the same
// code as for bad arguments, because a case that was never written would be judged on the wrong
// input.
void WriteFile(const fs::path& path, const std::string& text) {
    std::FILE* f = std::fopen(path.string().c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "mutate-assets: cannot write %s\n", path.string().c_str());
        std::exit(2);
    }
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

JsonNode Str(const std::string& s) {
    return JsonNode::String(s);
}
// The number is held as text, so spellings no numeric type can hold, such as 1e999, can be put
// into a tree without being converted here.
JsonNode Num(const std::string& text) {
    JsonNode n;
    n.kind = JsonNode::Kind::Number;
    n.text = text;
    return n;
}

// Collects nodes of `kind` with the key they sit under ("" in arrays).
void CollectKeyed(JsonNode& n, const std::string& key, std::vector<std::pair<std::string, JsonNode*>>* out) {
    // A node is listed before its children, so node 0 is the root and {"a": [1, 2]} gives the
    // root, "a" and two elements with an empty key. The same position names the same node in an
    // unchanged copy of the tree, which is what lets Generic carry numbers between copies. The
    // pointers hold only until the tree's arrays are changed.
    out->emplace_back(key, &n);
    for (size_t i = 0; i < n.items.size(); ++i)
        CollectKeyed(n.items[i], n.kind == JsonNode::Kind::Object ? n.keys[i] : std::string(), out);
}

// Up to `count` entries of `list` spread evenly over it.
template <typename T>
std::vector<T> Spread(const std::vector<T>& list, size_t count) {
    // The first entry is taken and the rest follow at even steps: 10 entries with a count of 4
    // give positions 0, 2, 5 and 7. A list no longer than `count` comes back whole.
    std::vector<T> out;
    if (list.empty()) return out;
    for (size_t k = 0; k < count && k < list.size(); ++k)
        out.push_back(list[k * list.size() / std::min(count, list.size())]);
    return out;
}

// A node for the report: its key (or its number among the nodes, in an array) and its number.
std::string Where(const std::vector<std::pair<std::string, JsonNode*>>& nodes, size_t at) {
    return (nodes[at].first.empty() ? std::string("an element") : "\"" + nodes[at].first + "\"") + " (node " +
           std::to_string(at) + ")";
}

// Turns one file into cases. The file is parsed once, and each change is made to a fresh copy of
// that tree, so a case carries a single change. Text changes go through AddText directly and work
// on a file that does not parse; tree changes go through Add and are dropped for such a file.
class CaseMaker {
  public:
    // Of the file's cases, every `stride`th is kept, starting at `offset`: each kind of change still meets
    // many files while the run stays short.
    CaseMaker(Kind kind, std::string relative, std::string original, std::string room, std::vector<Case>* out,
              size_t stride = 1, size_t offset = 0)
        : stride_(stride),
          counter_(offset),
          kind_(kind),
          relative_(std::move(relative)),
          original_(std::move(original)),
          room_(std::move(room)),
          out_(out) {
        // A failed parse is no error here: it only turns Add into a no-op, and the cases made from
        // raw text are still produced.
        parsed_ = fuzz::ParseJsonTree(original_, &tree_);
    }

    void AddText(const std::string& mutation, std::string text) {
        // The counter moves on for dropped cases too. With a stride of 4 and an offset of 10, the
        // cases counted 10 and 11 are dropped, 12 is kept, and the next one kept is 16.
        if (counter_++ % stride_ != 0) return;
        out_->push_back({kind_, relative_, mutation, std::move(text), room_});
    }
    // A change to a copy of the file's tree.
    template <typename F>
    void Add(const std::string& mutation, F change) {
        if (!parsed_) return;
        JsonNode copy = tree_;
        // A change returns false when the file lacks what it needs, such as a tile layer. The copy
        // is then thrown away, even if half changed, and the stride's counter does not move. The
        // change is called before Add returns, so it may capture locals by reference.
        if (change(copy)) AddText(mutation, fuzz::WriteJsonTree(copy));
    }

    void Generic() {
        AddText("empty file", "");
        AddText("cut in half", original_.substr(0, original_.size() / 2));
        AddText("an array, not an object", "[" + original_ + "]");
        // The brackets balance, so the depth is the only thing wrong with this text.
        AddText("nested 100000 deep", "{\"x\": " + std::string(100000, '[') + std::string(100000, ']') + "}");
        // The length 3 is given because the text starts with a NUL, which would otherwise end the
        // string at once and leave nothing to insert.
        AddText("a NUL and bad UTF-8", original_.substr(0, original_.size() / 3) +
                                           std::string("\0\xff\xfe", 3) +
                                           original_.substr(original_.size() / 3));
        Add("a key repeated", [](JsonNode& t) {
            if (t.keys.empty()) return false;
            // `keys` and `items` run in parallel, so an object's entry is added to or erased from
            // both at the same position. The repeated key keeps its first value, leaving the
            // repetition as the only change.
            t.keys.push_back(t.keys.front());
            t.items.push_back(t.items.front());
            return true;
        });
        // Only the first eight top-level members are tried, each removed on its own from a full
        // copy.
        for (size_t i = 0; i < tree_.keys.size() && i < 8; ++i) {
            Add("member \"" + tree_.keys[i] + "\" removed", [i](JsonNode& t) {
                t.keys.erase(t.keys.begin() + static_cast<std::ptrdiff_t>(i));
                t.items.erase(t.items.begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            });
        }
        // Types: scalars and containers swapped for another type, at places spread over the file.
        std::vector<size_t> scalars, numbers, strings;
        std::vector<std::pair<std::string, JsonNode*>> nodes;
        CollectKeyed(tree_, "", &nodes);
        // Starts at 1 to leave the root out: the array wrapped round the whole file already covers
        // a root of another type.
        for (size_t i = 1; i < nodes.size(); ++i) {
            const JsonNode::Kind k = nodes[i].second->kind;
            scalars.push_back(i);
            if (k == JsonNode::Kind::Number) numbers.push_back(i);
            if (k == JsonNode::Kind::String) strings.push_back(i);
        }
        for (const size_t at : Spread(scalars, 6)) {
            Add("a value of another type at " + Where(nodes, at), [at](JsonNode& t) {
                std::vector<std::pair<std::string, JsonNode*>> all;
                // The copy is walked again to find its own node at the same position. The copy
                // still equals the original at this point, so the numbers agree.
                CollectKeyed(t, "", &all);
                JsonNode& n = *all[at].second;
                switch (n.kind) {
                    case JsonNode::Kind::Number:
                        n = Str("7");
                        break;
                    case JsonNode::Kind::String:
                        n = Num("7");
                        break;
                    case JsonNode::Kind::Array:
                        // The node is emptied first and then given its new kind, so an array turns
                        // into an empty object with no items left without keys. The case below
                        // does the reverse.
                        n = JsonNode{}, n.kind = JsonNode::Kind::Object;
                        break;
                    case JsonNode::Kind::Object:
                        n = JsonNode{}, n.kind = JsonNode::Kind::Array;
                        break;
                    default:
                        // What is left over, such as true, false and null, becomes a string.
                        n = Str("yes");
                }
                return true;
            });
        }
        // Ranges: numbers past what any field takes.
        const char* const edges[] = {"1e999", "-1", "2147483648", "-1e9", "0", "4294967296", "0.5"};
        size_t e = 0;
        for (const size_t at : Spread(numbers, 7)) {
            // Values are paired with places in turn. Up to seven numbers are picked and there are
            // seven values, so a file with fewer numbers meets only the first few of them. The
            // strings below are paired with their names in the same way.
            const std::string value = edges[e++ % std::size(edges)];
            Add("number " + Where(nodes, at) + " set to " + value, [at, value](JsonNode& t) {
                std::vector<std::pair<std::string, JsonNode*>> all;
                CollectKeyed(t, "", &all);
                *all[at].second = Num(value);
                return true;
            });
        }
        // References: names of templates, sprites, images and files that are not there, or lead outside.
        const char* const names[] = {"Missing", "../../../../etc/passwd", "/dev/zero", "", "missing/frame"};
        size_t r = 0;
        for (const size_t at : Spread(strings, 5)) {
            const std::string value = names[r++ % std::size(names)];
            Add("string " + Where(nodes, at) + " set to \"" + value + "\"", [at, value](JsonNode& t) {
                std::vector<std::pair<std::string, JsonNode*>> all;
                CollectKeyed(t, "", &all);
                *all[at].second = Str(value);
                return true;
            });
        }
    }

    // Keeps every case from here on.
    void KeepAll() { stride_ = 1; }
    // The file's tree before any change. Add copies it for each case, so writing to it would leak
    // into all later cases.
    JsonNode& tree() { return tree_; }
    bool parsed() const { return parsed_; }

  private:
    // `counter_` counts the cases offered so far, starting from the offset, and `stride_` decides
    // which of them are kept.
    size_t stride_, counter_;
    Kind kind_;
    std::string relative_, original_, room_;
    // Not owned. The makers in main append to one shared list, so the cases of one file lie next
    // to each other in it, and the table's file count relies on that.
    std::vector<Case>* out_;
    JsonNode tree_;
    bool parsed_ = false;
};

// Finds tile layers at any depth, so those inside group layers count as well. A layer with no
// "data" member is left out, since the callers go on to decode it. The result points into `map`.
std::vector<JsonNode*> TileLayers(JsonNode& map) {
    std::vector<JsonNode*> out;
    std::vector<std::pair<std::string, JsonNode*>> all;
    CollectKeyed(map, "", &all);
    for (const auto& [key, n] : all) {
        const JsonNode* type = n->Find("type");
        if (type && type->IsString("tilelayer") && n->Find("data")) out.push_back(n);
    }
    return out;
}

// Gathers the elements of every array stored under the key "objects", at any depth, in document
// order. The first and last results may therefore belong to different layers.
std::vector<JsonNode*> Objects(JsonNode& map) {
    std::vector<JsonNode*> out;
    std::vector<std::pair<std::string, JsonNode*>> all;
    CollectKeyed(map, "", &all);
    for (const auto& [key, n] : all) {
        if (key == "objects" && n->kind == JsonNode::Kind::Array)
            for (JsonNode& o : n->items)
                out.push_back(&o);
    }
    return out;
}

void RoomCases(CaseMaker& m) {
    if (!m.parsed()) return;
    const fuzz::TileEncoding encodings[] = {fuzz::TileEncoding::Base64, fuzz::TileEncoding::Zlib,
                                            fuzz::TileEncoding::Gzip};
    const char* const encodingNames[] = {"base64", "zlib", "gzip"};
    for (size_t e = 0; e < 3; ++e) {
        m.Add(std::string("tile data as ") + encodingNames[e], [&](JsonNode& t) {
            // All layers are re-encoded with the cells they already had, so the room's content
            // stays the same and only its encoding differs. One layer that cannot be decoded drops
            // the case.
            for (JsonNode* layer : TileLayers(t)) {
                std::vector<uint32_t> cells;
                if (!fuzz::DecodeLayerCells(*layer, &cells)) return false;
                fuzz::EncodeLayerCells(*layer, cells, encodings[e]);
            }
            return true;
        });
    }
    // Decodes the first tile layer and passes its cells on to `change`. The cells are a separate
    // list, so `change` has to encode them back into the layer itself or nothing happens to the
    // tile data. A map with no tile layer, or one that does not decode, gives no case.
    const auto firstLayer = [](JsonNode& t,
                               const std::function<void(JsonNode&, std::vector<uint32_t>&)>& change) {
        const std::vector<JsonNode*> layers = TileLayers(t);
        if (layers.empty()) return false;
        std::vector<uint32_t> cells;
        if (!fuzz::DecodeLayerCells(*layers[0], &cells)) return false;
        change(*layers[0], cells);
        return true;
    };
    m.Add("tile data one cell short", [&](JsonNode& t) {
        return firstLayer(t, [](JsonNode& l, std::vector<uint32_t>& c) {
            // The layer's own width and height are left alone, so the data no longer matches the
            // size it declares.
            c.pop_back();
            fuzz::EncodeLayerCells(l, c, fuzz::TileEncoding::Csv);
        });
    });
    m.Add("zlib tile data one cell long", [&](JsonNode& t) {
        return firstLayer(t, [](JsonNode& l, std::vector<uint32_t>& c) {
            c.push_back(1);
            fuzz::EncodeLayerCells(l, c, fuzz::TileEncoding::Zlib);
        });
    });
    m.Add("a zlib bomb of 64 MB of cells", [&](JsonNode& t) {
        return firstLayer(t, [](JsonNode& l, std::vector<uint32_t>&) {
            static const JsonNode bomb = [] {  // compressed once: 64 MB of zeros take a while
                JsonNode layer;
                // An otherwise empty object serves as the layer, just to collect the members the
                // encoder writes. 16 << 20 is 16,777,216 cells, and at 4 bytes each that makes 64
                // MiB once unpacked.
                layer.kind = JsonNode::Kind::Object;
                fuzz::EncodeLayerCells(layer, std::vector<uint32_t>(16u << 20, 0), fuzz::TileEncoding::Zlib);
                return layer;
            }();
            // The three members belong together: the data can only be unpacked under the encoding
            // and compression it was written with, and the layer may have used others before.
            l.Set("encoding", *bomb.Find("encoding"));
            l.Set("compression", *bomb.Find("compression"));
            l.Set("data", *bomb.Find("data"));
        });
    });
    m.Add("gzip tile data damaged", [&](JsonNode& t) {
        return firstLayer(t, [](JsonNode& l, std::vector<uint32_t>& c) {
            fuzz::EncodeLayerCells(l, c, fuzz::TileEncoding::Gzip);
            std::string& text = l.Find("data")->text;
            // Keeps the first half of the encoded text, so the gzip stream breaks off before its
            // end.
            text = text.substr(0, text.size() / 2);
        });
    });
    m.Add("tile data compressed with zstd", [&](JsonNode& t) {
        return firstLayer(t, [](JsonNode& l, std::vector<uint32_t>& c) {
            fuzz::EncodeLayerCells(l, c, fuzz::TileEncoding::Base64);
            // Only the label says zstd. The data beneath it is plain base64 of uncompressed cells.
            l.Set("compression", Str("zstd"));
        });
    });
    m.Add("tile data not base64", [&](JsonNode& t) {
        return firstLayer(t, [](JsonNode& l, std::vector<uint32_t>& c) {
            fuzz::EncodeLayerCells(l, c, fuzz::TileEncoding::Base64);
            // Four characters fit base64's groups of four, so the length is in order and only the
            // characters are wrong.
            l.Find("data")->text = "!!!!";
        });
    });
    m.Add("a cell past every tileset", [&](JsonNode& t) {
        return firstLayer(t, [](JsonNode& l, std::vector<uint32_t>& c) {
            // Tiled keeps flip and rotation flags in the top four bits of a cell. They are clear
            // here, so the whole value reads as a tile number. Only the middle cell is changed.
            c[c.size() / 2] = 0x0FFFFFFF;
            fuzz::EncodeLayerCells(l, c, fuzz::TileEncoding::Csv);
        });
    });
    m.Add("a layer narrower than the map", [&](JsonNode& t) {
        const std::vector<JsonNode*> layers = TileLayers(t);
        if (layers.empty()) return false;
        const JsonNode* width = layers[0]->Find("width");
        // Lowers the declared width alone and keeps the data, so a layer of width 20 claims 19
        // while it still holds cells for 20. A layer with no width is given 1.
        layers[0]->Set("width", Num(std::to_string((width ? width->Integer(2) : 2) - 1)));
        return true;
    });
    m.Add("map 5000 tiles wide", [](JsonNode& t) {
        // Changes only the map's own width; its layers keep their size and their cells, so the two
        // disagree. The height case below works alike.
        t.Set("width", Num("5000"));
        return true;
    });
    m.Add("map 0 tiles high", [](JsonNode& t) {
        t.Set("height", Num("0"));
        return true;
    });
    m.Add("two objects of one id", [](JsonNode& t) {
        const std::vector<JsonNode*> objects = Objects(t);
        if (objects.size() < 2) return false;
        objects.back()->Set("id", *objects.front()->Find("id"));
        return true;
    });
    m.Add("an object on layer 99", [](JsonNode& t) {
        const std::vector<JsonNode*> objects = Objects(t);
        if (objects.empty()) return false;
        JsonNode props;
        fuzz::ParseJsonTree(R"([{"name": "layer", "type": "int", "value": 99}])", &props);
        // Puts this list in place of whatever properties the object had, so the layer number is
        // the only one left.
        objects.front()->Set("properties", props);
        return true;
    });
    m.Add("an object of a class no template has", [](JsonNode& t) {
        const std::vector<JsonNode*> objects = Objects(t);
        if (objects.empty()) return false;
        objects.front()->Set("type", Str("NoSuchTemplate"));
        return true;
    });
    m.Add("an object property \"[1e999]\"", [](JsonNode& t) {
        const std::vector<JsonNode*> objects = Objects(t);
        if (objects.empty()) return false;
        JsonNode props;
        // The outer file stays valid JSON, because the bad number sits inside a string. It only
        // comes to light if the string's text is itself read as JSON.
        fuzz::ParseJsonTree(R"([{"name": "points", "type": "string", "value": "[1e999]"}])", &props);
        objects.front()->Set("properties", props);
        return true;
    });
    // The sources stand for a file that is not there, a path leading out of the assets, a folder
    // and a device that never reaches an end. Only the map's first tileset is redirected.
    for (const char* source : {"missing.tsj", "../../../../etc/passwd", ".", "/dev/zero"}) {
        m.Add(std::string("tileset source \"") + source + "\"", [source](JsonNode& t) {
            JsonNode* sets = t.Find("tilesets");
            if (!sets || sets->items.empty()) return false;
            sets->items[0].Set("source", Str(source));
            return true;
        });
    }
    m.Add("group layers 40 deep", [](JsonNode& t) {
        JsonNode* layers = t.Find("layers");
        if (!layers) return false;
        // A copy is needed, since the map's list is overwritten at the end. Each round wraps the
        // list in one more group and makes that group the only entry of a new list, so after 40
        // rounds the original layers sit at the bottom, unchanged.
        JsonNode inner = *layers;
        for (int depth = 0; depth < 40; ++depth) {
            JsonNode group;
            fuzz::ParseJsonTree(R"({"id": 900, "name": "G", "type": "group"})", &group);
            group.Set("layers", inner);
            inner = JsonNode{};
            inner.kind = JsonNode::Kind::Array;
            inner.items.push_back(group);
        }
        *layers = inner;
        return true;
    });
}

void TilesetCases(CaseMaker& m) {
    if (!m.parsed()) return;
    // `value` is JSON text, not a plain string, so a string value has to bring its own quotes:
    // "\"missing.png\"". Text that does not parse gives no case.
    const auto set = [&m](const std::string& name, const std::string& key, const std::string& value) {
        m.Add(name, [key, value](JsonNode& t) {
            JsonNode v;
            if (!fuzz::ParseJsonTree(value, &v)) return false;
            t.Set(key, v);
            return true;
        });
    };
    set("tile count 0 with its tiles listed", "tilecount", "0");
    set("tile count past the image", "tilecount", "1048576");
    // A whole-number field of the tileset, 0 when it has none (an image collection has no image size).
    const auto field = [&m](const char* key) {
        // Read from the unchanged tree, so the values derived from it fit the file: an image width
        // of 256 becomes 255, and a height of 256 with tiles 16 high becomes 240. For a tileset
        // without an image width the first comes out as -1.
        const JsonNode* value = m.tree().Find(key);
        return value ? value->Integer(0) : 0;
    };
    set("image width off by one", "imagewidth", std::to_string(field("imagewidth") - 1));
    set("image height of one row less", "imageheight",
        std::to_string(field("imageheight") - field("tileheight")));
    set("image missing", "image", "\"missing.png\"");
    set("image outside the assets", "image", "\"../../../../etc/passwd\"");
    set("image a folder", "image", "\".\"");
    set("no columns", "columns", "0");
    set("columns past the image", "columns", "1000");
    set("margin past the image", "margin", "4096");
    set("a colour that is not one", "transparentcolor", "\"#12\"");
    set("tiles not an array", "tiles", "{}");
    set("an isometric grid", "grid", R"({"orientation": "isometric", "width": 16, "height": 16})");
    // Appends one entry to the tileset's list of tiles and keeps those already there. A tileset
    // with no "tiles" member gives none of these cases.
    const auto tile = [&m](const std::string& name, const std::string& json) {
        m.Add(name, [json](JsonNode& t) {
            JsonNode* tiles = t.Find("tiles");
            JsonNode v;
            if (!tiles || !fuzz::ParseJsonTree(json, &v)) return false;
            tiles->items.push_back(v);
            return true;
        });
    };
    tile("a tile of id -1", R"({"id": -1})");
    tile("a tile past the count", R"({"id": 100000})");
    tile("a tile listed twice",
         R"({"id": 0, "properties": [{"name": "collision", "type": "bool", "value": true}]})");
    tile("an animation frame past the count",
         R"({"id": 1, "animation": [{"tileid": 99999, "duration": 100}]})");
    tile("an animation frame of 0 ms", R"({"id": 1, "animation": [{"tileid": 0, "duration": 0}]})");
    tile("a tile with its own image",
         R"({"id": 2, "image": "bone.png", "imagewidth": 144, "imageheight": 48})");
    tile("a collision ellipse",
         R"({"id": 3, "objectgroup": {"objects": [{"ellipse": true, "width": 4, "height": 4}]}})");
    tile("an unknown tile property",
         R"({"id": 4, "properties": [{"name": "sprite", "type": "string", "value": "x"}]})");
}

// Which templates each template places as a child (by "template").
void CollectIncluded(const JsonNode& n, std::vector<std::string>* out) {
    // Only a string counts as a reference. The walk goes through all nested values, not just
    // "children", and a template placed twice is listed twice.
    if (const JsonNode* t = n.Find("template"); t && t->kind == JsonNode::Kind::String)
        out->push_back(t->text);
    for (const JsonNode& child : n.items)
        CollectIncluded(child, out);
}

void TemplateCases(CaseMaker& m, const std::string& name,
                   const std::map<std::string, std::vector<std::string>>& includes) {
    if (!m.parsed()) return;
    // A cycle: this template places one that (directly) places this one back; the file that closes the
    // cycle is this one.
    for (const auto& [other, placed] : includes) {
        // Looks for a template that places this one, and makes this one place it back. If A places
        // B, then B gets A as a child and loading either would go round B, A, B. A template that
        // no other places gives no such case.
        if (std::find(placed.begin(), placed.end(), name) == placed.end()) continue;
        m.Add("a cycle through " + other, [other](JsonNode& t) {
            JsonNode child;
            fuzz::ParseJsonTree(R"({"template": ")" + other + R"("})", &child);
            JsonNode* children = t.Find("children");
            if (!children) {
                JsonNode list;
                list.kind = JsonNode::Kind::Array;
                t.Set("children", list);
                // Looked up again because the child must go into the list held by the tree, not
                // into the local `list`.
                children = t.Find("children");
            }
            children->items.push_back(child);
            return true;
        });
        // One cycle per template is enough. The map is ordered by name, so it is the same one on
        // each run.
        break;
    }
    m.Add("a component of no known type", [](JsonNode& t) {
        JsonNode* components = t.Find("components");
        if (!components || components->kind != JsonNode::Kind::Array) return false;
        JsonNode c;
        fuzz::ParseJsonTree(R"({"type": "NoSuchComponent"})", &c);
        components->items.push_back(c);
        return true;
    });
}

// Runs the game on one case in `scratch` (a private copy of the assets).
Result RunCase(const Case& c, const std::string& game, const fs::path& scratch, int timeoutSeconds,
               long memoryMiB) {
    const fs::path file = scratch / c.relative;
    // Kept so that the file can be put back afterwards. The scratch copy serves many cases in
    // turn, and a change left behind would be blamed on the next one.
    const std::string original = ReadFile(file);
    WriteFile(file, c.text);
    // Placed beside the scratch folder, not in it, so the game's assets gain no extra file. It
    // still lies inside the work folder and is removed along with it.
    const fs::path errors = scratch.string() + ".stderr";
    std::vector<std::string> args = {game,     "--headless", "--frames", "2",
                                     "--seed", "1",          "--assets", scratch.string()};
    // Rooms and tilesets are shown through a room, and a scene is named by its file's stem:
    // "scenes/GameScene.json" becomes GameScene. A template case adds neither argument.
    if (!c.room.empty()) {
        args.push_back("--room");
        args.push_back((scratch / c.room).string());
    } else if (c.kind == Kind::Scene) {
        args.push_back("--scene");
        args.push_back(fs::path(c.relative).stem().string());
    }
    // Built before the fork. Other worker threads may hold the allocator's lock at that moment,
    // and a child that then allocated could wait for ever. The pointers lead into `args`, which
    // must not change before execv.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open("/dev/null", O_WRONLY);
        const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
        dup2(err, 2);
        // The shift turns MiB into bytes, so a bound of 512 MiB caps the address space at 2048
        // MiB. The cap is looser than the bound because address space also counts memory that is
        // reserved but never touched.
        const rlimit limit{static_cast<rlim_t>(memoryMiB * 4) << 20, static_cast<rlim_t>(memoryMiB * 4)
                                                                         << 20};
        setrlimit(RLIMIT_AS, &limit);
        execv(argv[0], argv.data());
        // Reached only if execv fails. _exit leaves out the exit handlers and the buffered output
        // that the child inherited from this process. The status 127 without a message is then
        // reported as Unclear.
        _exit(127);
    }
    Result result;
    int status = 0;
    rusage usage{};
    bool killed = false;
    // wait4 returns 0 while the child is still running. It reports the usage of this one child,
    // whereas a total over all children would mix in the runs of the other workers.
    while (wait4(pid, &status, WNOHANG, &usage) == 0) {
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(timeoutSeconds)) {
            kill(pid, SIGKILL);
            killed = true;
            // Waits for the killed process to be gone. This collects its usage and makes sure it
            // no longer reads the assets when the file is put back.
            wait4(pid, &status, 0, &usage);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    WriteFile(file, original);
    // Linux gives this figure in KiB.
    result.peakKiB = usage.ru_maxrss;
    std::string err;
    std::string readError;
    eng::ReadRegularFile(errors.string(), &err, &readError);
    std::vector<std::string> lines;
    // Splits stderr into lines and skips the empty ones. When no newline is left, `end` is held to
    // the text's size, so a last line without one still counts: "a\n\nb" gives two lines.
    for (size_t at = 0; at < err.size();) {
        const size_t end = std::min(err.find('\n', at), err.size());
        if (end > at) lines.push_back(err.substr(at, end - at));
        at = end + 1;
    }
    const std::string name = fs::path(c.relative).filename().string();
    result.detail = lines.empty() ? std::string("(nothing on stderr)") : lines.front().substr(0, 300);
    if (lines.size() > 1) result.detail += " (+" + std::to_string(lines.size() - 1) + " more lines)";
    // The order matters. A run stopped for time also ended by a signal, so it has to be recognised
    // before the crash check. Memory comes before the exit status, so a run that finished with 0
    // but went over the bound still fails.
    if (killed) {
        result.outcome = Outcome::Hang;
    } else if (WIFSIGNALED(status)) {
        result.outcome = Outcome::Crash;
        result.detail = "signal " + std::to_string(WTERMSIG(status)) + ": " + result.detail;
    } else if (result.peakKiB > memoryMiB * 1024) {
        result.outcome = Outcome::Memory;
    } else if (WEXITSTATUS(status) == 0) {
        result.outcome = Outcome::Accepted;
    } else {
        // rfind with position 0 can match only at the start of the line, which makes it a prefix
        // test.
        const bool one = lines.size() == 1 && lines[0].rfind("runedash: ", 0) == 0;
        // The name is searched for without its folder, as in "Vault.tmj: ", so the message may
        // print any path in front of it.
        const bool named = one && lines[0].find(name + ": ") != std::string::npos;
        result.outcome = named ? Outcome::Clear : Outcome::Unclear;
    }
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    std::string game, assets = RUNEDASH_ASSET_DIR;
    int jobs = 2, timeout = 10;
    long memory = 512;
    bool verbose = false, all = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Whether an argument follows this one. An option that needs a value but comes last
        // matches no branch and ends in the usage message.
        const bool value = i + 1 < argc;
        if (arg == "--game" && value)
            game = argv[++i];
        else if (arg == "--assets" && value)
            assets = argv[++i];
        else if (arg == "--jobs" && value)
            jobs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--timeout" && value)
            timeout = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--memory" && value)
            memory = std::max(16L, std::atol(argv[++i]));
        else if (arg == "--verbose")
            verbose = true;
        else if (arg == "--all")
            all = true;
        else {
            std::fprintf(stderr,
                         "usage: mutate-assets --game PATH [--assets DIR] [--jobs N] [--timeout S] [--memory "
                         "MB] [--all] [--verbose]\n");
            return 2;
        }
    }
    if (game.empty()) {
        std::fprintf(stderr, "mutate-assets: name the game with --game PATH\n");
        return 2;
    }
    // Every case of each room and template, or every 4th of a room's and every 6th generic one of a
    // template's.
    const size_t roomStride = all ? 1 : 4, templateStride = all ? 1 : 6;
    const fs::path root(assets);
    std::vector<Case> cases;
    // The first room that uses each tileset previews that tileset's mutations.
    std::map<std::string, std::string> roomOfTileset;
    std::vector<fs::path> rooms, tilesets, templates, scenes;
    for (const auto& [folder, list, ext] :
         {std::make_tuple("rooms", &rooms, ".tmj"), std::make_tuple("rooms", &tilesets, ".tsj"),
          std::make_tuple("templates", &templates, ".json"), std::make_tuple("scenes", &scenes, ".json")}) {
        for (const auto& entry : fs::directory_iterator(root / folder)) {
            if (entry.path().extension() == ext) list->push_back(entry.path());
        }
        // A directory is listed in no particular order. Sorting keeps the list of cases, and with
        // it the ones the strides pick, the same from run to run.
        std::sort(list->begin(), list->end());
    }
    for (const fs::path& room : rooms) {
        const std::string relative = "rooms/" + room.filename().string();
        const std::string text = ReadFile(room);
        for (const fs::path& set : tilesets) {
            const std::string name = set.filename().string();
            // The quotes are part of the search, so "cave.tsj" is not found inside "icecave.tsj".
            // Rooms come in sorted order and the first match stays.
            if (!roomOfTileset.count(name) && text.find("\"" + name + "\"") != std::string::npos)
                roomOfTileset[name] = relative;
        }
        // The number of cases so far serves as the offset, so rooms start at different points of
        // the stride and together cover more kinds of change than one fixed start would.
        CaseMaker m(Kind::Room, relative, text, relative, &cases, roomStride, cases.size());
        m.Generic();
        RoomCases(m);
    }
    for (const fs::path& set : tilesets) {
        const std::string name = set.filename().string();
        if (!roomOfTileset.count(name)) continue;  // no room uses it
        // Takes the default stride of 1, so every tileset case is kept, with or without --all. The
        // scenes below do the same.
        CaseMaker m(Kind::Tileset, "rooms/" + name, ReadFile(set), roomOfTileset[name], &cases);
        m.Generic();
        TilesetCases(m);
    }
    std::map<std::string, std::vector<std::string>> includes;
    for (const fs::path& t : templates) {
        JsonNode tree;
        // This pass has to finish before any template's cases are made, since a template may be
        // placed by one that sorts after it. A file that does not parse adds nothing.
        if (fuzz::ParseJsonTree(ReadFile(t), &tree)) CollectIncluded(tree, &includes[t.stem().string()]);
    }
    for (const fs::path& t : templates) {
        CaseMaker m(Kind::Template, "templates/" + t.filename().string(), ReadFile(t), "", &cases,
                    templateStride, cases.size());
        m.Generic();
        m.KeepAll();  // the cycle and the unknown component in every template
        TemplateCases(m, t.stem().string(), includes);
    }
    for (const fs::path& s : scenes) {
        CaseMaker m(Kind::Scene, "scenes/" + s.filename().string(), ReadFile(s), "", &cases);
        m.Generic();
    }

    // One private copy of the assets per job.
    const fs::path work = fs::temp_directory_path() / ("mutate-assets-" + std::to_string(getpid()));
    std::vector<fs::path> copies;
    for (int j = 0; j < jobs; ++j) {
        copies.push_back(work / std::to_string(j));
        fs::create_directories(copies.back());
        // Each job needs its own copy because a case is written over the real file's place, where
        // a run in another job would read it.
        fs::copy(root, copies.back(), fs::copy_options::recursive);
    }
    // Sized before the threads start and never resized while they run. Each worker writes only the
    // slots whose numbers it drew, so the results need no lock.
    std::vector<Result> results(cases.size());
    std::atomic<size_t> next{0};
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> workers;
    for (int j = 0; j < jobs; ++j) {
        workers.emplace_back([&, j] {
            // The atomic counter hands each case to exactly one worker. A worker held up by a slow
            // case simply draws fewer, and each stops once its number is past the end.
            for (size_t i = next++; i < cases.size(); i = next++)
                results[i] = RunCase(cases[i], game, copies[static_cast<size_t>(j)], timeout, memory);
        });
    }
    for (std::thread& w : workers)
        w.join();
    // Covers the runs alone, not the making of the cases or the copying of the assets.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    fs::remove_all(work);

    // The table: per kind of file, the cases and their outcomes.
    struct Row {
        size_t files = 0, cases = 0, clear = 0, accepted = 0, unclear = 0, crash = 0, hang = 0, memory = 0;
        long peakKiB = 0;
    };
    std::map<int, Row> rows;
    std::map<int, std::vector<std::string>> filesOfKind;
    int failures = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
        Row& row = rows[static_cast<int>(cases[i].kind)];
        std::vector<std::string>& files = filesOfKind[static_cast<int>(cases[i].kind)];
        // The cases of one file are adjacent, so comparing with the last name is enough to count
        // each file once. A file whose cases were all dropped by the stride is not counted.
        if (files.empty() || files.back() != cases[i].relative) files.push_back(cases[i].relative);
        row.files = files.size();
        ++row.cases;
        row.peakKiB = std::max(row.peakKiB, results[i].peakKiB);
        // The chain below selects one counter of the row and increments it. Memory is the branch
        // left when no other outcome matches.
        const Outcome o = results[i].outcome;
        (o == Outcome::Clear      ? row.clear
         : o == Outcome::Accepted ? row.accepted
         : o == Outcome::Unclear  ? row.unclear
         : o == Outcome::Crash    ? row.crash
         : o == Outcome::Hang     ? row.hang
                                  : row.memory)++;
        const bool failed = o != Outcome::Clear && o != Outcome::Accepted;
        if (failed) ++failures;
        if (failed || verbose) {
            static const char* const names[] = {"clear", "accepted", "UNCLEAR", "CRASH", "HANG", "MEMORY"};
            std::printf("%s: %s: %s: %s\n", names[static_cast<int>(o)], cases[i].relative.c_str(),
                        cases[i].mutation.c_str(), results[i].detail.c_str());
        }
    }
    std::printf("%-10s %6s %6s %8s %9s %8s %8s %6s %7s %9s\n", "kind", "files", "cases", "clear", "accepted",
                "unclear", "crashes", "hangs", "memory", "peak MiB");
    Row total;
    for (const auto& [kind, row] : rows) {
        std::printf("%-10s %6zu %6zu %8zu %9zu %8zu %8zu %6zu %7zu %9.1f\n", kKindNames[kind], row.files,
                    row.cases, row.clear, row.accepted, row.unclear, row.crash, row.hang, row.memory,
                    row.peakKiB / 1024.0);
        total.files += row.files, total.cases += row.cases, total.clear += row.clear,
            total.accepted += row.accepted;
        total.unclear += row.unclear, total.crash += row.crash, total.hang += row.hang,
            total.memory += row.memory;
        // The runs are separate processes, so the total takes the highest peak and does not add
        // them up.
        total.peakKiB = std::max(total.peakKiB, row.peakKiB);
    }
    std::printf("%-10s %6zu %6zu %8zu %9zu %8zu %8zu %6zu %7zu %9.1f\n", "all", total.files, total.cases,
                total.clear, total.accepted, total.unclear, total.crash, total.hang, total.memory,
                total.peakKiB / 1024.0);
    std::printf("mutate-assets: %zu cases in %.1f s with %d jobs (time bound %d s, memory bound %ld MiB)%s\n",
                cases.size(), seconds, jobs, timeout, memory, failures ? "" : ", all clear or accepted");
    // 1 means that some case failed; 2 is kept for bad arguments and for files that cannot be
    // written.
    return failures ? 1 : 0;
}
