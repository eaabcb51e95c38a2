#include "engine/data/JsonReader.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <set>

#include "engine/core/DataError.h"

// The one file that sees the parser: the rest of the code reads eng::Json.
#include <rapidjson/prettywriter.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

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
    explicit CheckedBuilder(const std::string& file) : file_(file) {}

    Json& document() { return root_; }

    bool Null() { return Add(Json()); }
    bool Bool(bool v) { return Add(Json(v)); }
    bool Int(int v) { return Add(Json(v)); }
    bool Uint(unsigned v) { return Add(Json(v)); }
    bool Int64(int64_t v) { return Add(Json(v)); }
    bool Uint64(uint64_t v) { return Add(Json(v)); }
    bool Double(double v) {
        // The parser turns a number just past the largest double into infinity without a complaint.
        // Stopping here makes the parser report where the number starts (see SyntaxError).
        if (!std::isfinite(v)) {
            infinite_ = true;
            return false;
        }
        return Add(Json(v));
    }
    bool RawNumber(const char*, rapidjson::SizeType, bool) { return false; }  // not asked for
    bool String(const char* text, rapidjson::SizeType length, bool) {
        return Add(Json(std::string(text, length)));
    }

    bool StartObject() { return Open(Json::MakeObject()); }
    bool StartArray() { return Open(Json::MakeArray()); }
    bool EndObject(rapidjson::SizeType) { return Close(); }
    bool EndArray(rapidjson::SizeType) { return Close(); }

    bool Key(const char* text, rapidjson::SizeType length, bool) {
        Frame& top = open_.back();
        std::string key(text, length);
        if (!top.keys.insert(key).second) {
            Fail(JsonPathAppend(ContainerPath(), key), QuoteForMessage(key) + " appears twice");
        }
        top.key = std::move(key);
        top.keyPending = true;
        return true;
    }

    // The parser stopped at byte `offset` of `text`: says where, as an editor counts lines and columns.
    [[noreturn]] void SyntaxError(const std::string& text, rapidjson::ParseErrorCode code,
                                  size_t offset) const {
        std::string reason;
        if (code == rapidjson::kParseErrorNumberTooBig ||
            (code == rapidjson::kParseErrorTermination && infinite_)) {
            Fail(ValuePath(), "invalid JSON at " + LineAndColumn(text, offset) + ": " +
                                  NumberBeyondDouble(NumberAt(text, offset)));
        }
        reason = Reason(code);
        if (offset < text.size()) {
            size_t cut = std::min<size_t>(16, text.size() - offset);
            while (cut > 0 && offset + cut < text.size() &&
                   (static_cast<unsigned char>(text[offset + cut]) & 0xC0) == 0x80)
                --cut;
            reason += " at " + QuoteForMessage(std::string_view(text).substr(offset, cut));
        } else {
            reason += " at the end of the text";
        }
        Fail(ValuePath(), "invalid JSON at " + LineAndColumn(text, offset) + ": " + reason);
    }

  private:
    struct Frame {
        // Points at root_ or into the parent's element vector. The parent gets no new element
        // until this frame is popped, so its vector cannot reallocate and leave the pointer
        // dangling.
        Json* container;
        std::string key;          // objects: the key of the member being read, or of the last one read
        bool keyPending = false;  // objects: a key was read and its value has not yet been added
        size_t count = 0;         // arrays: the elements added so far
        std::set<std::string> keys;
    };

    static std::string Reason(rapidjson::ParseErrorCode code) {
        switch (code) {
            case rapidjson::kParseErrorDocumentEmpty:
                return "no value";
            case rapidjson::kParseErrorDocumentRootNotSingular:
                return "more text after the value";
            case rapidjson::kParseErrorValueInvalid:
                return "not a value";
            case rapidjson::kParseErrorObjectMissName:
                return "expected a key in double quotes";
            case rapidjson::kParseErrorObjectMissColon:
                return "expected ':' after the key";
            case rapidjson::kParseErrorObjectMissCommaOrCurlyBracket:
                return "expected ',' or '}'";
            case rapidjson::kParseErrorArrayMissCommaOrSquareBracket:
                return "expected ',' or ']'";
            case rapidjson::kParseErrorStringUnicodeEscapeInvalidHex:
                return "bad \\u escape";
            case rapidjson::kParseErrorStringUnicodeSurrogateInvalid:
                return "bad UTF-16 surrogate pair";
            case rapidjson::kParseErrorStringEscapeInvalid:
                return "bad escape or control character in a string";
            case rapidjson::kParseErrorStringMissQuotationMark:
                return "a string without its closing quote";
            case rapidjson::kParseErrorStringInvalidEncoding:
                return "text that is not UTF-8";
            case rapidjson::kParseErrorNumberMissFraction:
                return "expected digits after the decimal point";
            case rapidjson::kParseErrorNumberMissExponent:
                return "expected digits in the exponent";
            default:
                return "syntax error";
        }
    }

    static bool IsNumberChar(char c) {
        return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
    }
    // The number that starts at `offset` (where the parser reports one too big).
    static std::string NumberAt(const std::string& text, size_t offset) {
        size_t end = offset;
        while (end < text.size() && IsNumberChar(text[end]))
            ++end;
        return text.substr(offset, end - offset);
    }

    static std::string LineAndColumn(const std::string& text, size_t offset) {
        size_t line = 1;
        size_t column = 1;
        for (size_t i = 0; i < offset && i < text.size(); ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        return "line " + std::to_string(line) + ", column " + std::to_string(column);
    }

    static std::string NumberBeyondDouble(const std::string& number) {
        return "number " + QuoteForMessage(number) + " is beyond the range of a double";
    }
    [[noreturn]] void Fail(const std::string& path, const std::string& message) const {
        throw DataError(file_ + ": " + (path.empty() ? std::string("/") : path) + ": " + message);
    }

    // The path of the innermost open container.
    std::string ContainerPath() const {
        std::string path;
        for (size_t i = 0; i + 1 < open_.size(); ++i) {
            const Frame& f = open_[i];
            path = f.container->IsArray() ? JsonPathAppend(path, f.count - 1) : JsonPathAppend(path, f.key);
        }
        return path;
    }
    // The path of the value about to be added.
    std::string ValuePath() const {
        if (open_.empty()) return {};
        const Frame& top = open_.back();
        if (top.container->IsArray()) return JsonPathAppend(ContainerPath(), top.count);
        return top.keyPending ? JsonPathAppend(ContainerPath(), top.key) : ContainerPath();
    }

    Json* Place(Json&& value) {
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Frame& top = open_.back();
        if (top.container->IsArray()) {
            ++top.count;
            return &top.container->PushBack(std::move(value));
        }
        // The key was checked to be new.
        top.keyPending = false;
        return &top.container->AddMember(top.key, std::move(value));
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

    const std::string& file_;
    bool infinite_ = false;  // a number was read as infinity
    Json root_;
    std::vector<Frame> open_;
};

// The text as the parser reads it: a NUL at the end, and at every read past it. The parser's own string
// stream steps past the end when the text stops inside a UTF-8 sequence ("\xe0" last) and reads beyond the
// buffer.
class TextStream {
  public:
    using Ch = char;
    explicit TextStream(const std::string& text)
        : head_(text.data()), at_(head_), end_(head_ + text.size()) {}
    Ch Peek() const { return at_ < end_ ? *at_ : '\0'; }
    Ch Take() { return at_ < end_ ? *at_++ : '\0'; }
    size_t Tell() const { return static_cast<size_t>(at_ - head_); }
    // Writing is for parsing in place, which we do not ask for.
    Ch* PutBegin() { return nullptr; }
    void Put(Ch) {}
    void Flush() {}
    size_t PutEnd(Ch*) { return 0; }

  private:
    const char* head_;
    const char* at_;
    const char* end_;
};

// How many leading bytes of text a message shows: at most 40, never splitting a UTF-8 sequence
// (backs up over continuation bytes).
size_t MessageCut(std::string_view text) {
    constexpr size_t kShown = 40;
    if (text.size() <= kShown) return text.size();
    size_t cut = kShown;
    // text[cut] is the first byte left out. If a two-byte character occupies bytes 39 and 40, byte
    // 40 is a continuation byte, so cut drops to 39 and the whole character is left out.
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
    // Escaping one character at a time means the '~' of an added "~1" is never escaped again:
    // "a/b~c" becomes "/a~1b~0c". The cut counts bytes of the key before escaping, so the token
    // itself can be longer than 40.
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
    TextStream stream(text);
    CheckedBuilder builder(file);
    // The parser reads up to a NUL byte as the end of the text, which would drop the rest unseen.
    if (const size_t nul = text.find('\0'); nul != std::string::npos)
        builder.SyntaxError(text, rapidjson::kParseErrorValueInvalid, nul);
    rapidjson::Reader reader;
    // The parser's normal precision: exact for numbers of up to 15 digits (every number of our assets reads
    // as with full precision), at most a few units of the last digit of a double beyond; 1.8 KiB less code.
    constexpr unsigned kFlags = rapidjson::kParseValidateEncodingFlag;
    const rapidjson::ParseResult result = reader.Parse<kFlags>(stream, builder);
    if (result.IsError()) builder.SyntaxError(text, result.Code(), result.Offset());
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
    if (!value_->IsObject()) Fail("expected an object");
    for (const Json::Member& item : value_->Members()) {
        bool known = false;
        for (const char* name : allowed)
            known = known || item.first == name;
        if (known) continue;
        std::string list;
        for (const char* name : allowed)
            list += (list.empty() ? "" : ", ") + std::string(name);
        JsonReader(*file_, item.second, JsonPathAppend(path_, item.first))
            .Fail("unknown key " + QuoteForMessage(item.first) + " (expected " +
                  (list.empty() ? "none" : list) + ")");
    }
}

bool JsonReader::Has(const std::string& key) const {
    return value_->Contains(key);
}

JsonReader JsonReader::operator[](const std::string& key) const {
    if (!value_->IsObject()) Fail("expected an object");
    const Json* member = value_->Find(key);
    if (!member) Fail("missing " + QuoteForMessage(key));
    return JsonReader(*file_, *member, JsonPathAppend(path_, key));
}

std::vector<std::pair<std::string, JsonReader>> JsonReader::Members() const {
    if (!value_->IsObject()) Fail("expected an object");
    std::vector<std::pair<std::string, JsonReader>> members;
    for (const Json::Member& item : value_->Members())
        members.emplace_back(item.first, JsonReader(*file_, item.second, JsonPathAppend(path_, item.first)));
    return members;
}

size_t JsonReader::ArraySize() const {
    if (!value_->IsArray()) Fail("expected an array");
    return value_->Size();
}

JsonReader JsonReader::At(size_t index) const {
    return JsonReader(*file_, value_->At(index), JsonPathAppend(path_, index));
}

double JsonReader::Number(double min, double max) const {
    if (!value_->IsNumber()) Fail("expected a number");
    const double value = value_->AsDouble();
    if (!(value >= min && value <= max)) {
        Fail("number " + FormatNumber(value) + " is outside " + FormatNumber(min) + " to " +
             FormatNumber(max));
    }
    return value;
}

int JsonReader::Integer(int min, int max) const {
    if (!value_->IsInteger()) Fail("expected a whole number");
    const bool tooBig = value_->IsUnsigned() && value_->AsUint64() > static_cast<uint64_t>(max);
    if (tooBig || value_->AsInt64() < min || value_->AsInt64() > max) {
        Fail("number " + NumberText(*value_) + " is outside " + std::to_string(min) + " to " +
             std::to_string(max));
    }
    return static_cast<int>(value_->AsInt64());
}

bool JsonReader::Bool() const {
    if (!value_->IsBool()) Fail("expected true or false");
    return value_->AsBool();
}

const std::string& JsonReader::String() const {
    if (!value_->IsString()) Fail("expected a string");
    return value_->AsString();
}

std::string NumberText(const Json& value) {
    switch (value.type()) {
        case Json::Type::Integer:
            return std::to_string(value.AsInt64());
        case Json::Type::Unsigned:
            return std::to_string(value.AsUint64());
        case Json::Type::Double: {
            // The shortest text that reads back as the same double ("0.1", "1e+39").
            char text[32];
            const double d = value.AsDouble();
            for (int digits = 15; digits <= 17; ++digits) {
                std::snprintf(text, sizeof text, "%.*g", digits, d);
                if (std::strtod(text, nullptr) == d) break;
            }
            return text;
        }
        default:
            return {};
    }
}

namespace {
template <class Writer>
void WriteValue(Writer& out, const Json& value) {
    switch (value.type()) {
        case Json::Type::Null:
            out.Null();
            break;
        case Json::Type::Bool:
            out.Bool(value.AsBool());
            break;
        case Json::Type::Integer:
            out.Int64(value.AsInt64());
            break;
        case Json::Type::Unsigned:
            out.Uint64(value.AsUint64());
            break;
        case Json::Type::Double:
            // JSON has no infinity or NaN: such a value is written as null.
            if (std::isfinite(value.AsDouble())) {
                out.Double(value.AsDouble());
            } else {
                out.Null();
            }
            break;
        case Json::Type::String:
            out.String(value.AsString().data(), static_cast<rapidjson::SizeType>(value.AsString().size()));
            break;
        case Json::Type::Array:
            out.StartArray();
            for (const Json& element : value.Elements())
                WriteValue(out, element);
            out.EndArray();
            break;
        case Json::Type::Object:
            out.StartObject();
            for (const Json::Member& member : value.Members()) {
                out.Key(member.first.data(), static_cast<rapidjson::SizeType>(member.first.size()));
                WriteValue(out, member.second);
            }
            out.EndObject();
            break;
    }
}
}  // namespace

std::string WriteJson(const Json& value) {
    JsonWriter writer;
    writer.Value(value);
    return writer.Take();
}

std::string WriteJsonIndented(const Json& value, int indent) {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', static_cast<unsigned>(indent < 0 ? 0 : indent));
    WriteValue(writer, value);
    return std::string(buffer.GetString(), buffer.GetSize());
}

struct JsonWriter::Impl {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer{buffer};
};

JsonWriter::JsonWriter() : impl_(std::make_unique<Impl>()) {}
JsonWriter::~JsonWriter() = default;

JsonWriter& JsonWriter::StartObject() {
    impl_->writer.StartObject();
    return *this;
}
JsonWriter& JsonWriter::EndObject() {
    impl_->writer.EndObject();
    return *this;
}
JsonWriter& JsonWriter::StartArray() {
    impl_->writer.StartArray();
    return *this;
}
JsonWriter& JsonWriter::EndArray() {
    impl_->writer.EndArray();
    return *this;
}
JsonWriter& JsonWriter::Key(std::string_view key) {
    impl_->writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
    return *this;
}
JsonWriter& JsonWriter::Value(const Json& value) {
    WriteValue(impl_->writer, value);
    return *this;
}
std::string JsonWriter::Take() {
    std::string text(impl_->buffer.GetString(), impl_->buffer.GetSize());
    impl_->buffer.Clear();
    impl_->writer.Reset(impl_->buffer);
    return text;
}

}  // namespace eng
