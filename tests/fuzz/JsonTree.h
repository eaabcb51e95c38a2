// A small JSON tree of the fuzzers' own, for structure-aware mutation: inputs are parsed into it, changed
// node by node and written back as text, so a mutated map is still JSON and reaches the readers behind the
// parser. It is independent of the JSON library the game reads with, keeps numbers as their text (so
// "1e999" or "-0" survive a round trip) and keeps objects' keys in order, repeated keys included.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace fuzz {

struct JsonNode {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool flag = false;              // a Bool's value
    std::string text;               // a Number's text or a String's bytes (unescaped)
    std::vector<std::string> keys;  // an Object's keys, one per item
    std::vector<JsonNode> items;    // an Array's elements or an Object's values

    static JsonNode Number(long long value);
    static JsonNode String(std::string value);

    // The member `key` of an object (the first of that name), or nullptr.
    [[nodiscard]] JsonNode* Find(const std::string& key);
    [[nodiscard]] const JsonNode* Find(const std::string& key) const;
    // Sets the member `key` of an object, adding it at the end when missing.
    void Set(const std::string& key, JsonNode value);
    void Erase(const std::string& key);
    [[nodiscard]] bool IsString(const char* value) const { return kind == Kind::String && text == value; }
    // A Number's value as an integer, or `fallback` when it is not a number that fits.
    [[nodiscard]] long long Integer(long long fallback) const;
};

// Parses `text` (at most `maxDepth` levels of nesting); false when it is not JSON.
bool ParseJsonTree(const std::string& text, JsonNode* out, int maxDepth = 64);
// Writes the tree compactly.
std::string WriteJsonTree(const JsonNode& node);

// Every node of the tree, parents before children.
void CollectNodes(JsonNode& root, std::vector<JsonNode*>* out);

using Rng = std::minstd_rand;

// A generic change to one node of `root`, chosen with `rng`: a number to an edge value or another number of
// the tree, a string to one of `words`, a type swapped, a member or element removed, repeated or added, a
// subtree copied over another. `words` should hold the keys and values the reader knows.
void MutateJsonNode(JsonNode& root, Rng& rng, const std::vector<std::string>& words);

}  // namespace fuzz
