#include "engine/data/JsonReader.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <set>

#include "engine/core/DataError.h"

namespace eng {

namespace {

std::string FormatNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Builds the document from the parser's events, checking what the parser lets through: repeated keys,
// nesting depth and numbers out of range. Every complaint names the file and the JSON path of the place.
class CheckedBuilder {
  public:
    using Object = Json::object_t::Container;  // the vector under the ordered map: appended to directly
    CheckedBuilder(const std::string& text, const std::string& file) : text_(text), file_(file) {}

    Json& document() { return root_; }

    bool null() { return Add(Json(nullptr)); }
    bool boolean(bool v) { return Add(Json(v)); }
    bool number_integer(Json::number_integer_t v) { return Add(Json(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return Add(Json(v)); }
    bool number_float(Json::number_float_t v, const std::string&) { return Add(Json(v)); }
    bool string(std::string& v) { return Add(Json(std::move(v))); }
    bool binary(Json::binary_t& v) { return Add(Json::binary(std::move(v))); }

    bool start_object(size_t) { return Open(Json::object()); }
    bool start_array(size_t) { return Open(Json::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(std::string& k) {
        Frame& top = open_.back();
        if (!top.keys.insert(k).second) {
            Fail(JsonPathAppend(ContainerPath(), k), QuoteForMessage(k) + " appears twice");
        }
        top.key = std::move(k);
        top.keyPending = true;
        return true;
    }

    bool parse_error(size_t position, const std::string& lastToken, const nlohmann::detail::exception& e) {
        // what() reads "[json.exception.parse_error.101] parse error at line 2, column 10: syntax error
        // while parsing value - invalid literal; last read: 'tru}'": keep the reason, leave out the echo of
        // the text (it may be huge) and say where with our own line and column.
        std::string reason = e.what();
        if (const size_t bracket = reason.find("] "); bracket != std::string::npos)
            reason.erase(0, bracket + 2);
        if (e.id == 406) {
            reason = "number " + QuoteForMessage(lastToken) + " is beyond the range of a double";
        } else {
            if (reason.rfind("parse error", 0) == 0) {
                if (const size_t colon = reason.find(": "); colon != std::string::npos)
                    reason.erase(0, colon + 2);
            }
            if (const size_t echo = reason.find("; last read: "); echo != std::string::npos)
                reason.erase(echo);
            if (!lastToken.empty()) reason += "; last read: " + QuoteForMessage(lastToken);
        }
        size_t line = 1;
        size_t column = 1;
        for (size_t i = 0; i < position && i < text_.size(); ++i) {
            if (text_[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        Fail(ValuePath(), "invalid JSON at line " + std::to_string(line) + ", column " +
                              std::to_string(column) + ": " + reason);
    }

  private:
    struct Frame {
        Json* container;
        std::string key;          // objects: the key of the member being read, or of the last one read
        bool keyPending = false;  // objects: a key was read and its value has not yet been added
        size_t count = 0;         // arrays: the elements added so far
        std::set<std::string> keys;
    };

    [[noreturn]] void Fail(const std::string& path, const std::string& message) const {
        throw DataError(file_ + ": " + (path.empty() ? std::string("/") : path) + ": " + message);
    }

    // The path of the innermost open container.
    std::string ContainerPath() const {
        std::string path;
        for (size_t i = 0; i + 1 < open_.size(); ++i) {
            const Frame& f = open_[i];
            path = f.container->is_array() ? JsonPathAppend(path, f.count - 1) : JsonPathAppend(path, f.key);
        }
        return path;
    }
    // The path of the value about to be added.
    std::string ValuePath() const {
        if (open_.empty()) return {};
        const Frame& top = open_.back();
        if (top.container->is_array()) return JsonPathAppend(ContainerPath(), top.count);
        return top.keyPending ? JsonPathAppend(ContainerPath(), top.key) : ContainerPath();
    }

    Json* Place(Json&& value) {
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Frame& top = open_.back();
        if (top.container->is_array()) {
            ++top.count;
            return &top.container->get_ref<Json::array_t&>().emplace_back(std::move(value));
        }
        // The key was checked to be new, so append without the map's own linear search.
        Object& members = top.container->get_ref<Json::object_t&>();
        top.keyPending = false;
        return &members.emplace_back(top.key, std::move(value)).second;
    }
    bool Add(Json&& value) {
        Place(std::move(value));
        return true;
    }
    bool Open(Json&& container) {
        if (open_.size() >= static_cast<size_t>(kMaxJsonDepth)) {
            Fail(ValuePath(),
                 "arrays and objects nest deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        }
        Json* placed = Place(std::move(container));
        open_.push_back(Frame{placed, {}, false, 0, {}});
        return true;
    }
    bool Close() {
        open_.pop_back();
        return true;
    }

    const std::string& text_;
    const std::string& file_;
    Json root_;
    std::vector<Frame> open_;
};

// How many leading bytes of text a message shows: at most 40, never splitting a UTF-8 sequence
// (backs up over continuation bytes).
size_t MessageCut(std::string_view text) {
    constexpr size_t kShown = 40;
    if (text.size() <= kShown) return text.size();
    size_t cut = kShown;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}

}  // namespace

std::string ReadTextFile(const std::string& path) {
    std::string text;
    std::string error;
    if (!ReadRegularFile(path, &text, &error)) throw DataError(path + ": " + error);
    return text;
}

std::string ReadLimitedTextFile(const std::string& path, size_t maxBytes, const std::string& kind) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) throw DataError(path + ": no such file");
    if (!S_ISREG(info.st_mode)) throw DataError(path + ": not a regular file");
    const auto size = static_cast<unsigned long long>(info.st_size);
    if (size > maxBytes) {
        throw DataError(path + ": " + std::to_string(size) + " bytes; " + kind + " has at most " +
                        std::to_string(maxBytes));
    }
    std::string text;
    std::string error;
    if (!ReadRegularFile(path, &text, &error, maxBytes)) throw DataError(path + ": " + error);
    return text;
}

bool ReadRegularFile(const std::string& path, std::string* bytes, std::string* error, size_t maxBytes) {
    auto fail = [error](std::string reason) {
        if (error) *error = std::move(reason);
        return false;
    };
    // Only plain files: a folder has no text, a FIFO would wait for a writer forever and a device such as
    // /dev/zero never ends. The check comes before the open, which would block on a FIFO.
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return fail(errno == ENOENT ? "cannot open file" : std::strerror(errno));
    if (S_ISDIR(info.st_mode)) return fail("is a folder, not a file");
    if (!S_ISREG(info.st_mode)) return fail("not a regular file");
    if (static_cast<unsigned long long>(info.st_size) > maxBytes) return fail("too large");
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return fail("cannot open file");
    std::string text;
    char buffer[16384];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        // The file may have grown since the check.
        if (text.size() + n > maxBytes) {
            std::fclose(file);
            return fail("too large");
        }
        text.append(buffer, n);
    }
    const bool bad = std::ferror(file) != 0;
    std::fclose(file);
    if (bad) return fail("cannot read file");
    *bytes = std::move(text);
    return true;
}

std::string JsonPathAppend(const std::string& path, const std::string& key) {
    // Paths only name places in messages: a huge key is cut as QuoteForMessage cuts values.
    const size_t cut = MessageCut(key);
    std::string out = path;
    out += '/';
    for (size_t i = 0; i < cut; ++i) {
        const char c = key[i];
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    if (cut < key.size()) out += "...";
    return out;
}

std::string JsonPathAppend(const std::string& path, size_t index) {
    return path + "/" + std::to_string(index);
}

Json ParseJson(const std::string& text, const std::string& file) {
    CheckedBuilder builder(text, file);
    Json::sax_parse(text, &builder);
    return std::move(builder.document());
}

Json ReadJsonFile(const std::string& path) {
    return ParseJson(ReadTextFile(path), path);
}

std::string QuoteForMessage(std::string_view text) {
    const size_t cut = MessageCut(text);
    std::string out = "\"";
    for (size_t i = 0; i < cut; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
    if (cut < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

void JsonReader::Fail(const std::string& message) const {
    throw DataError(*file_ + ": " + (path_.empty() ? std::string("/") : path_) + ": " + message);
}

void JsonReader::ExpectObject(std::initializer_list<const char*> allowed) const {
    if (!value_->is_object()) Fail("expected an object");
    for (const auto& item : value_->items()) {
        bool known = false;
        for (const char* name : allowed)
            known = known || item.key() == name;
        if (known) continue;
        std::string list;
        for (const char* name : allowed)
            list += (list.empty() ? "" : ", ") + std::string(name);
        JsonReader(*file_, item.value(), JsonPathAppend(path_, item.key()))
            .Fail("unknown key " + QuoteForMessage(item.key()) + " (expected " +
                  (list.empty() ? "none" : list) + ")");
    }
}

bool JsonReader::Has(const std::string& key) const {
    return value_->is_object() && value_->contains(key);
}

JsonReader JsonReader::operator[](const std::string& key) const {
    if (!value_->is_object()) Fail("expected an object");
    auto it = value_->find(key);
    if (it == value_->end()) Fail("missing " + QuoteForMessage(key));
    return JsonReader(*file_, *it, JsonPathAppend(path_, key));
}

std::vector<std::pair<std::string, JsonReader>> JsonReader::Members() const {
    if (!value_->is_object()) Fail("expected an object");
    std::vector<std::pair<std::string, JsonReader>> members;
    for (const auto& item : value_->items()) {
        members.emplace_back(item.key(), JsonReader(*file_, item.value(), JsonPathAppend(path_, item.key())));
    }
    return members;
}

size_t JsonReader::ArraySize() const {
    if (!value_->is_array()) Fail("expected an array");
    return value_->size();
}

JsonReader JsonReader::At(size_t index) const {
    return JsonReader(*file_, (*value_)[index], JsonPathAppend(path_, index));
}

double JsonReader::Number(double min, double max) const {
    if (!value_->is_number()) Fail("expected a number");
    const double value = value_->get<double>();
    if (!(value >= min && value <= max)) {
        Fail("number " + FormatNumber(value) + " is outside " + FormatNumber(min) + " to " +
             FormatNumber(max));
    }
    return value;
}

int JsonReader::Integer(int min, int max) const {
    if (!value_->is_number_integer()) Fail("expected a whole number");
    const bool tooBig = value_->is_number_unsigned() && value_->get<uint64_t>() > static_cast<uint64_t>(max);
    if (tooBig || value_->get<int64_t>() < min || value_->get<int64_t>() > max) {
        Fail("number " + value_->dump() + " is outside " + std::to_string(min) + " to " +
             std::to_string(max));
    }
    return value_->get<int>();
}

bool JsonReader::Bool() const {
    if (!value_->is_boolean()) Fail("expected true or false");
    return value_->get<bool>();
}

const std::string& JsonReader::String() const {
    if (!value_->is_string()) Fail("expected a string");
    return value_->get_ref<const std::string&>();
}

}  // namespace eng
