#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/data/Json.h"

namespace eng {

// How deeply arrays and objects may nest in a data file. Our deepest files (templates with animators,
// maps with group layers) stay below 20; the limit keeps hostile files from exhausting the stack in the
// code that walks or copies the document.
inline constexpr int kMaxJsonDepth = 100;
// The largest data file read (scenes, maps, tilesets, sprites, music, scripts, replays, images).
inline constexpr size_t kMaxDataFileBytes = size_t{64} << 20;

// Reads a whole file as bytes. Throws DataError "PATH: reason" when it cannot be read (see ReadRegularFile).
std::string ReadTextFile(const std::string& path);
// Reads a plain file of at most `maxBytes` into *bytes. False, with the reason in *error ("cannot open file",
// "is a folder, not a file", "not a regular file" for a FIFO or a device, "too large", "cannot read file"),
// for anything else; never waits on a FIFO.
// Reads a text file named on the command line (a touch script, a replay) of at most `maxBytes`, which
// `kind` names in the complaint. Throws DataError "PATH: no such file", "PATH: not a regular file" (a folder,
// a FIFO or a device, checked before anything is opened) or "PATH: N bytes; KIND has at most MAX".
std::string ReadLimitedTextFile(const std::string& path, size_t maxBytes, const std::string& kind);
bool ReadRegularFile(const std::string& path, std::string* bytes, std::string* error,
                     size_t maxBytes = kMaxDataFileBytes);

// Parses the JSON text of `file`. Throws DataError "FILE: PATH: message" naming the JSON path for a syntax
// error, a key repeated within one object (the parser would otherwise keep one of the two silently), a
// number beyond the range of a double and nesting deeper than kMaxJsonDepth.
Json ParseJson(const std::string& text, const std::string& file);
// ReadTextFile and ParseJson together.
Json ReadJsonFile(const std::string& path);

// The JSON text of `value`: compact, or with each element on its own line indented by `indent` spaces per
// level. Numbers that are not finite are written as null.
std::string WriteJson(const Json& value);
std::string WriteJsonIndented(const Json& value, int indent);

// Writes compact JSON text piece by piece, for text built once and handed on (the web page's test state),
// where building a Json first would only be copied out again:
//   JsonWriter w; w.StartObject(); w.Key("frames").Value(12); w.EndObject(); std::string text = w.Take();
// Keys and values must alternate inside an object, as JSON has them.
class JsonWriter {
  public:
    JsonWriter();
    ~JsonWriter();
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    JsonWriter& StartObject();
    JsonWriter& EndObject();
    JsonWriter& StartArray();
    JsonWriter& EndArray();
    JsonWriter& Key(std::string_view key);
    // Any value, written as WriteJson writes it (numbers that are not finite as null).
    JsonWriter& Value(const Json& value);
    // The text so far; the writer is empty afterwards.
    std::string Take();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
// A number as a message shows it: a whole number exactly, any other as the shortest text that reads back
// as the same double ("0.1", "1e+39"). Empty for a value that is not a number.
std::string NumberText(const Json& value);

// `path` followed by one JSON pointer token, with '~' and '/' escaped as "~0" and "~1". Paths name places in
// messages, so a key longer than 40 bytes is cut there and marked with "...".
std::string JsonPathAppend(const std::string& path, const std::string& key);
std::string JsonPathAppend(const std::string& path, size_t index);

// A text from a data file as a message quotes it: in double quotes, control characters escaped, and cut to
// its first 40 bytes (at a character boundary) with the full length added, so that a huge value does not
// flood the message.
std::string QuoteForMessage(std::string_view text);

// A value inside a parsed data file together with the file name and its JSON pointer path, so that every
// complaint about it can name the place: "assets/x.sprite: /frames/down_0/3: row has 5 characters". The file
// name and the document must outlive the reader and every reader made from it.
class JsonReader {
  public:
    JsonReader(const std::string& file, const Json& value, std::string path = {})
        : file_(&file), value_(&value), path_(std::move(path)) {}

    [[nodiscard]] const Json& json() const { return *value_; }
    [[nodiscard]] const std::string& path() const { return path_; }
    [[nodiscard]] const std::string& file() const { return *file_; }

    // Throws DataError "FILE: PATH: message" (the top level is shown as "/").
    [[noreturn]] void Fail(const std::string& message) const;

    // Fails unless this is an object whose keys are all in `allowed`.
    void ExpectObject(std::initializer_list<const char*> allowed) const;
    // Whether this is an object with the key.
    [[nodiscard]] bool Has(const std::string& key) const;
    // The member `key`; fails when this is not an object or the key is missing.
    [[nodiscard]] JsonReader operator[](const std::string& key) const;
    // The members of an object in file order; fails when this is not an object.
    [[nodiscard]] std::vector<std::pair<std::string, JsonReader>> Members() const;

    // The number of elements; fails when this is not an array.
    [[nodiscard]] size_t ArraySize() const;
    // Element `index` of an array; index must be below ArraySize().
    [[nodiscard]] JsonReader At(size_t index) const;

    // Typed reads; each fails with the expected type or range when the value does not fit.
    [[nodiscard]] double Number(double min, double max) const;
    [[nodiscard]] int Integer(int min, int max) const;
    [[nodiscard]] bool Bool() const;
    [[nodiscard]] const std::string& String() const;

  private:
    const std::string* file_;
    const Json* value_;
    std::string path_;
};

}  // namespace eng
