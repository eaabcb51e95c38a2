// The map fuzz target's structure-aware mutator. An input that is JSON is parsed into a JsonTree and changed
// the ways a map goes wrong while staying readable as a map: tile layers decoded, their cells changed and
// encoded again as CSV, base64, zlib or gzip; the map resized with its layers; an external tileset embedded
// from the real one so its counts and sizes can change; a tileset's count, columns and image size set from
// each other (so the image checks are passed or missed by a little); generic node changes with the keys and
// values of the real rooms and templates. Inputs that are not JSON get libFuzzer's own byte mutations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/fuzz/JsonTree.h"

namespace fuzz {

// `tilesets` holds the tilesets a map may name; `wordFolders` the rooms and templates whose keys, string
// values and file names become the mutator's words.
void InitMapMutator(const std::string& tilesets, const std::vector<std::string>& wordFolders);

size_t MutateMap(uint8_t* data, size_t size, size_t maxSize, unsigned int seed);
size_t CrossOverMaps(const uint8_t* a, size_t aSize, const uint8_t* b, size_t bSize, uint8_t* out,
                     size_t maxSize, unsigned int seed);

// Tile layer data as the reader takes it: cells as a JSON array (CSV) or little-endian base64, raw, zlib or
// gzip. Decode returns false when the layer's data is none of these.
enum class TileEncoding { Csv, Base64, Zlib, Gzip };
bool DecodeLayerCells(const JsonNode& layer, std::vector<uint32_t>* cells);
void EncodeLayerCells(JsonNode& layer, const std::vector<uint32_t>& cells, TileEncoding encoding);

}  // namespace fuzz
