/*
 * Reads JSON text into a tree of nodes, writes such a tree back as text and makes one random
 * change to it per call. Reading is recursive descent: a parser moves a single index along the
 * text and fills nodes in place, and the writer walks the finished tree the same way. A mutation
 * first gathers pointers to the nodes, picks one and edits it according to its kind. An object's
 * keys and items are parallel vectors, so an edit that moves or removes an item must do the same
 * to its key. Random choices come from the caller's generator, so an equal tree, word list and
 * generator state give the same change.
 */
#include "tests/fuzz/JsonTree.h"

#include <cerrno>
#include <cstdlib>

namespace fuzz {

JsonNode JsonNode::Number(long long value) {
    JsonNode n;
    n.kind = Kind::Number;
    n.text = std::to_string(value);
    return n;
}

JsonNode JsonNode::String(std::string value) {
    JsonNode n;
    n.kind = Kind::String;
    n.text = std::move(value);
    return n;
}

JsonNode* JsonNode::Find(const std::string& key) {
    if (kind != Kind::Object) return nullptr;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == key) return &items[i];
    }
    return nullptr;
}

// Shares the lookup of the non-const overload, which changes nothing in the node, so casting const
// away here is not followed by a write.
const JsonNode* JsonNode::Find(const std::string& key) const {
    return const_cast<JsonNode*>(this)->Find(key);
}

// Replaces the value of the first match and leaves later repeats of the key alone. The node should
// already be an Object: on another kind Find gives nullptr, and a key and item would be appended
// without the kind changing.
void JsonNode::Set(const std::string& key, JsonNode value) {
    if (JsonNode* at = Find(key)) {
        *at = std::move(value);
        return;
    }
    keys.push_back(key);
    items.push_back(std::move(value));
}

// Removes the first match and stops, so a repeated key keeps its later entries. The key and its
// item go together to keep the two vectors aligned.
void JsonNode::Erase(const std::string& key) {
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == key) {
            keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(i));
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

long long JsonNode::Integer(long long fallback) const {
    if (kind != Kind::Number) return fallback;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // otherwise look like a failure of this call.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // The whole text must be consumed: "1.0e2" stops at the point and gives the fallback, while
    // "-0" gives 0. A value beyond long long sets errno and also gives the fallback.
    if (errno != 0 || end == text.c_str() || *end != '\0') return fallback;
    return v;
}

namespace {

// Holds a reference to the text, which must outlive the parser. A parser serves one document,
// since the index starts at 0 and is not reset.
class Parser {
  public:
    Parser(const std::string& text, int maxDepth) : s_(text), maxDepth_(maxDepth) {}

    bool Document(JsonNode* out) {
        if (!Value(out, 0)) return false;
        Space();
        // Only whitespace may follow the value, so "1 2" is refused although its first value
        // parsed.
        return i_ == s_.size();
    }

  private:
    void Space() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t'))
            ++i_;
    }
    // Compares the whole word before moving, so on a mismatch the index stays put and the caller
    // can try the next word or a number from the same place.
    bool Literal(const char* word) {
        for (size_t k = 0; word[k]; ++k) {
            if (i_ + k >= s_.size() || s_[i_ + k] != word[k]) return false;
        }
        while (*word++)
            ++i_;
        return true;
    }
    // Appends one code point as one to four bytes, the lead byte's high bits telling the length
    // and each later byte carrying six bits. For example 0x20AC takes the three-byte branch: 0xE0
    // | 2, 0x80 | 2 and 0x80 | 0x2C, which gives E2 82 AC.
    static void PutUtf8(uint32_t c, std::string* out) {
        if (c < 0x80) {
            out->push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out->push_back(static_cast<char>(0xC0 | (c >> 6)));
            out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out->push_back(static_cast<char>(0xE0 | (c >> 12)));
            out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out->push_back(static_cast<char>(0xF0 | (c >> 18)));
            out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    // Reads four hex digits of either case, four bits at a time. A bad digit returns false with
    // the index already past it, so a caller that wants to go on must restore the index itself.
    bool Hex4(uint32_t* c) {
        if (i_ + 4 > s_.size()) return false;
        *c = 0;
        for (int k = 0; k < 4; ++k) {
            const char h = s_[i_++];
            *c <<= 4;
            if (h >= '0' && h <= '9')
                *c |= static_cast<uint32_t>(h - '0');
            else if (h >= 'a' && h <= 'f')
                *c |= static_cast<uint32_t>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F')
                *c |= static_cast<uint32_t>(h - 'A' + 10);
            else
                return false;
        }
        return true;
    }
    // Expects the index on the opening quote, which both callers check. Decoded bytes are appended
    // to the output, and success comes solely from an unescaped closing quote; running out of text
    // is a failure.
    bool StringBody(std::string* out) {
        ++i_;  // the opening quote
        while (i_ < s_.size()) {
            const char ch = s_[i_++];
            if (ch == '"') return true;
            // The cast matters where char is signed: bytes from 0x80 up would be negative there
            // and be refused as control characters.
            if (static_cast<unsigned char>(ch) < 0x20) return false;
            if (ch != '\\') {
                out->push_back(ch);
                continue;
            }
            if (i_ >= s_.size()) return false;
            const char e = s_[i_++];
            switch (e) {
                case '"':
                    out->push_back('"');
                    break;
                case '\\':
                    out->push_back('\\');
                    break;
                case '/':
                    out->push_back('/');
                    break;
                case 'b':
                    out->push_back('\b');
                    break;
                case 'f':
                    out->push_back('\f');
                    break;
                case 'n':
                    out->push_back('\n');
                    break;
                case 'r':
                    out->push_back('\r');
                    break;
                case 't':
                    out->push_back('\t');
                    break;
                case 'u': {
                    uint32_t c = 0;
                    if (!Hex4(&c)) return false;
                    // A high surrogate may be half of a pair. The six characters needed are the
                    // backslash, the u and four digits, and the size test comes first so the
                    // lookahead stays inside the text.
                    if (c >= 0xD800 && c < 0xDC00 && i_ + 6 <= s_.size() && s_[i_] == '\\' &&
                        s_[i_ + 1] == 'u') {
                        const size_t back = i_;
                        i_ += 2;
                        uint32_t low = 0;
                        if (Hex4(&low) && low >= 0xDC00 && low < 0xE000) {
                            // Each half carries ten bits above 0x10000. For D83D and DE00 that is
                            // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                        } else {
                            // The second escape was no low half, so the index returns to its
                            // backslash and the main loop decodes it on its own.
                            i_ = back;
                        }
                    }
                    PutUtf8(c, out);
                    break;
                }
                default:
                    return false;
            }
        }
        return false;
    }
    // Checks the shape and keeps the characters as written, with no conversion. At least one digit
    // is needed after the sign, after the point and after the exponent mark, so "-", "1." and "1e"
    // are refused.
    bool NumberText(std::string* out) {
        const size_t start = i_;
        if (i_ < s_.size() && s_[i_] == '-') ++i_;
        const size_t digits = i_;
        while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9')
            ++i_;
        if (i_ == digits) return false;
        if (i_ < s_.size() && s_[i_] == '.') {
            ++i_;
            const size_t frac = i_;
            while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9')
                ++i_;
            if (i_ == frac) return false;
        }
        if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
            ++i_;
            if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
            const size_t exp = i_;
            while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9')
                ++i_;
            if (i_ == exp) return false;
        }
        *out = s_.substr(start, i_ - start);
        return true;
    }
    // Expects a fresh node, because members and string bytes are appended to what it holds. The
    // root has depth 0 and each nested value one more; the limit bounds the recursion, and so the
    // stack that deeply nested input can use. On failure the node keeps what was read so far.
    bool Value(JsonNode* out, int depth) {
        Space();
        if (i_ >= s_.size() || depth > maxDepth_) return false;
        const char ch = s_[i_];
        if (ch == '{' || ch == '[') {
            const bool object = ch == '{';
            out->kind = object ? JsonNode::Kind::Object : JsonNode::Kind::Array;
            ++i_;
            Space();
            // An empty container is settled before the loop, since the loop demands a value on
            // every pass. That is also why a trailing comma, as in "[1,]", fails.
            if (i_ < s_.size() && s_[i_] == (object ? '}' : ']')) {
                ++i_;
                return true;
            }
            while (true) {
                Space();
                if (object) {
                    std::string key;
                    if (i_ >= s_.size() || s_[i_] != '"' || !StringBody(&key)) return false;
                    Space();
                    if (i_ >= s_.size() || s_[i_++] != ':') return false;
                    out->keys.push_back(std::move(key));
                }
                out->items.emplace_back();
                // The pointer to the last item holds during the call, because the recursion grows
                // the child's vectors and not this one.
                if (!Value(&out->items.back(), depth + 1)) return false;
                Space();
                if (i_ >= s_.size()) return false;
                const char next = s_[i_++];
                if (next == ',') continue;
                return next == (object ? '}' : ']');
            }
        }
        if (ch == '"') {
            out->kind = JsonNode::Kind::String;
            return StringBody(&out->text);
        }
        if (Literal("true") || Literal("false")) {
            out->kind = JsonNode::Kind::Bool;
            // Both words end in e, and the letter before it tells them apart: u in "true", s in
            // "false".
            out->flag = s_[i_ - 1] == 'e' && s_[i_ - 2] == 'u';
            return true;
        }
        if (Literal("null")) {
            out->kind = JsonNode::Kind::Null;
            return true;
        }
        // Whatever is left must be a number; a stray letter or bracket fails there for want of a
        // digit.
        out->kind = JsonNode::Kind::Number;
        return NumberText(&out->text);
    }

    const std::string& s_;
    const int maxDepth_;
    size_t i_ = 0;
};

// Escapes what StringBody would not take back raw: quotes, backslashes and bytes below 0x20. A
// newline, byte 10, gets the hex digits 0a after two zeros. Bytes from 0x80 up pass through
// unchanged.
void WriteString(const std::string& text, std::string* out) {
    static const char kHex[] = "0123456789abcdef";
    out->push_back('"');
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out->push_back('\\');
            out->push_back(ch);
        } else if (c < 0x20) {
            *out += "\\u00";
            out->push_back(kHex[c >> 4]);
            out->push_back(kHex[c & 15]);
        } else {
            out->push_back(ch);
        }
    }
    out->push_back('"');
}

// Number text goes out verbatim. For an Object the loop runs over items and indexes keys with the
// same i, so there must be a key for every item.
void Write(const JsonNode& n, std::string* out) {
    switch (n.kind) {
        case JsonNode::Kind::Null:
            *out += "null";
            break;
        case JsonNode::Kind::Bool:
            *out += n.flag ? "true" : "false";
            break;
        case JsonNode::Kind::Number:
            *out += n.text;
            break;
        case JsonNode::Kind::String:
            WriteString(n.text, out);
            break;
        case JsonNode::Kind::Array:
        case JsonNode::Kind::Object: {
            const bool object = n.kind == JsonNode::Kind::Object;
            out->push_back(object ? '{' : '[');
            for (size_t i = 0; i < n.items.size(); ++i) {
                if (i > 0) out->push_back(',');
                if (object) {
                    WriteString(n.keys[i], out);
                    out->push_back(':');
                }
                Write(n.items[i], out);
            }
            out->push_back(object ? '}' : ']');
            break;
        }
    }
}

// Returns an index from 0 to count - 1. The count must not be 0, since count - 1 would wrap to the
// largest size_t; callers test for empty lists first.
size_t Pick(Rng& rng, size_t count) {
    return std::uniform_int_distribution<size_t>(0, count - 1)(rng);
}

// Edge values for the counts, sizes, ids and ranges a reader checks.
const char* const kEdgeNumbers[] = {
    "0",           "1",          "-1",         "2",         "3",          "7",
    "8",           "15",         "16",         "17",        "31",         "32",
    "33",          "255",        "256",        "4095",      "4096",       "4097",
    "65535",       "65536",      "1048575",    "1048576",   "2147483647", "2147483648",
    "-2147483648", "4294967295", "4294967296", "268435455", "0.5",        "-0.5",
    "-0",          "1e999",      "-1e999",     "1e-999",    "1.0e2",      "9007199254740993"};

// Draws 3 and 4 both land in the default, so two results in five are numbers.
JsonNode RandomScalar(Rng& rng, const std::vector<std::string>& words) {
    switch (Pick(rng, 5)) {
        case 0:
            return JsonNode{};
        case 1: {
            JsonNode b;
            b.kind = JsonNode::Kind::Bool;
            b.flag = Pick(rng, 2) == 0;
            return b;
        }
        case 2:
            if (!words.empty()) return JsonNode::String(words[Pick(rng, words.size())]);
            return JsonNode::String("");
        default: {
            JsonNode n;
            n.kind = JsonNode::Kind::Number;
            n.text = kEdgeNumbers[Pick(rng, std::size(kEdgeNumbers))];
            return n;
        }
    }
}

// Expects n to be a Number that is itself listed in all. Text that is not a whole number counts as
// 0 for the arithmetic, so "0.5" can step to 1 or -1.
void MutateNumber(JsonNode& n, Rng& rng, const std::vector<JsonNode*>& all) {
    const long long v = n.Integer(0);
    switch (Pick(rng, 6)) {
        case 0:
            n.text = kEdgeNumbers[Pick(rng, std::size(kEdgeNumbers))];
            break;
        case 1:
            n.text = std::to_string(v + (Pick(rng, 2) ? 1 : -1));
            break;
        case 2:
            // Halving truncates toward zero: 7 becomes 14 or 3.
            n.text = std::to_string(Pick(rng, 2) ? v * 2 : v / 2);
            break;
        case 3:
            // Draws around the present size: 10 gives 0 to 22, and 0 still gives 0 to 2. A
            // negative value has no such range and uses 0 to 64.
            n.text = std::to_string(std::uniform_int_distribution<long long>(0, v < 0 ? 64 : 2 * v + 2)(rng));
            break;
        default: {
            // Another number of the document: an id, a size or a count that belongs elsewhere.
            std::vector<const JsonNode*> numbers;
            for (const JsonNode* other : all) {
                if (other->kind == JsonNode::Kind::Number) numbers.push_back(other);
            }
            // The list cannot be empty, since n is in it. The draw may hit n itself.
            const JsonNode* from = numbers[Pick(rng, numbers.size())];
            // One time in three the borrowed number is lowered by one, which turns a count of 16
            // into its last index, 15.
            n.text = Pick(rng, 3) == 0 ? std::to_string(from->Integer(0) - 1) : from->text;
        }
    }
}

}  // namespace

// Clears the output first because the parser appends to the node it is given. After a false return
// the output may hold a partial tree.
bool ParseJsonTree(const std::string& text, JsonNode* out, int maxDepth) {
    *out = JsonNode{};
    return Parser(text, maxDepth).Document(out);
}

std::string WriteJsonTree(const JsonNode& node) {
    std::string out;
    Write(node, &out);
    return out;
}

// Appends without clearing the list. The pointers lead into the items vectors, so adding, removing
// or replacing items can leave some of them dangling.
void CollectNodes(JsonNode& root, std::vector<JsonNode*>* out) {
    out->push_back(&root);
    for (JsonNode& child : root.items)
        CollectNodes(child, out);
}

// Applies one change in place. The root is collected too, so there is a node to pick even in a
// tree of one. The tree may come out unchanged, for instance when a swap draws the same index
// twice.
void MutateJsonNode(JsonNode& root, Rng& rng, const std::vector<std::string>& words) {
    std::vector<JsonNode*> all;
    CollectNodes(root, &all);
    JsonNode& n = *all[Pick(rng, all.size())];
    // One time in eight the node's type changes or a subtree from elsewhere replaces it.
    const size_t roll = Pick(rng, 8);
    if (roll == 0) {
        // Replacing the node destroys its subtree and with it the targets of some collected
        // pointers, so nothing may use the list after this.
        n = RandomScalar(rng, words);
        return;
    }
    // The root is left out here and goes on to the change for its own kind.
    if (roll == 1 && &n != &root) {
        // The source may lie inside n or contain it. Taking a full copy first keeps the assignment
        // from reading nodes it is destroying, and makes a copied ancestor a finite tree.
        const JsonNode copy = *all[Pick(rng, all.size())];
        n = copy;
        return;
    }
    switch (n.kind) {
        case JsonNode::Kind::Null:
            n = RandomScalar(rng, words);
            break;
        case JsonNode::Kind::Bool:
            n.flag = !n.flag;
            break;
        case JsonNode::Kind::Number:
            MutateNumber(n, rng, all);
            break;
        case JsonNode::Kind::String:
            // With words at hand, three draws in four replace the text by one of them; the rest
            // alter it by bytes.
            if (!words.empty() && Pick(rng, 4) != 0) {
                n.text = words[Pick(rng, words.size())];
            } else if (!n.text.empty() && Pick(rng, 2) == 0) {
                n.text.erase(Pick(rng, n.text.size()), 1);
            } else {
                // Repeats a prefix of the text at its end: "abc" becomes "abca", "abcab" or
                // "abcabc".
                n.text += n.text.empty() ? std::string("x") : n.text.substr(0, 1 + Pick(rng, n.text.size()));
            }
            break;
        case JsonNode::Kind::Array:
        case JsonNode::Kind::Object: {
            const bool object = n.kind == JsonNode::Kind::Object;
            // An operation that the container is too small for falls through to adding, so an
            // empty container always gains an entry.
            const size_t op = Pick(rng, 4);
            if (op == 0 && !n.items.empty()) {  // remove one
                const size_t at = Pick(rng, n.items.size());
                n.items.erase(n.items.begin() + static_cast<std::ptrdiff_t>(at));
                if (object) n.keys.erase(n.keys.begin() + static_cast<std::ptrdiff_t>(at));
            } else if (op == 1 && !n.items.empty()) {  // repeat one (a repeated key, a duplicate id)
                const size_t at = Pick(rng, n.items.size());
                const JsonNode copy = n.items[at];
                n.items.push_back(copy);
                if (object) n.keys.push_back(n.keys[at]);
            } else if (op == 2 && n.items.size() > 1) {  // swap two
                const size_t a = Pick(rng, n.items.size()), b = Pick(rng, n.items.size());
                std::swap(n.items[a], n.items[b]);
                // Key and value move together, so the members stay the same and their order
                // changes.
                if (object) std::swap(n.keys[a], n.keys[b]);
            } else {  // add one: a known key with a value copied from elsewhere or a scalar
                // The value is copied before the container changes, since an insertion may move
                // the items and leave the collected pointers dangling.
                const JsonNode value = Pick(rng, 2) ? *all[Pick(rng, all.size())] : RandomScalar(rng, words);
                if (object) {
                    const std::string key = words.empty() ? "x" : words[Pick(rng, words.size())];
                    // A key already present gets a new value here; repeated keys come from the
                    // repeat operation above.
                    if (n.Find(key)) {
                        n.Set(key, value);
                    } else {
                        n.keys.push_back(key);
                        n.items.push_back(value);
                    }
                } else {
                    // Picking from size + 1 positions lets the new element land after the last
                    // one, and makes the draw valid for an empty array.
                    n.items.insert(
                        n.items.begin() + static_cast<std::ptrdiff_t>(Pick(rng, n.items.size() + 1)), value);
                }
            }
            break;
        }
    }
}

}  // namespace fuzz
