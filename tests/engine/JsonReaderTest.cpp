/*
 * Feeds JSON text to ParseJson and reads the result through JsonReader, checking the wording of
 * the errors as closely as the values. ErrorOf turns a thrown DataError into its message and gives
 * "no error" otherwise, so good and bad inputs can share a table. A parse or read error is the
 * file name, the path of the value as a JSON pointer, then the reason. Changing a message in the
 * engine therefore means changing the tables here.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/DataError.h"
#include "engine/data/JsonReader.h"

namespace eng {
namespace {

// Catches DataError alone. An exception of another type passes through and fails the test, so it
// cannot be taken for a proper report.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const DataError& e) {
        return e.what();
    }
    return "no error";
}

TEST(JsonReaderTest, RepeatedKeysAreReportedWithTheirPath) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Path parts are array indexes counted from 0 or keys. A "/" in a key is written "~1" and a
    // "~" is written "~0", so the key m/n~ shows as m~1n~0, while the quoted name after the path
    // stays as it is in the file.
    const Case cases[] = {
        {R"({"a": 1, "a": 2})", "f.json: /a: \"a\" appears twice"},
        {R"({"a": [1, {"b": 2, "b": 3}]})", "f.json: /a/1/b: \"b\" appears twice"},
        {R"({"a": [[1], [2, "s", {"x": {}, "x": 2}]]})", "f.json: /a/1/2/x: \"x\" appears twice"},
        {R"([{"k": 1}, {"k": 1}, {"m/n~": 0, "m/n~": 1}])", "f.json: /2/m~1n~0: \"m/n~\" appears twice"},
        {R"({"o": {"p": {}, "q": [true, null, {}]}, "o2": {"r": 1, "r": 1}})",
         "f.json: /o2/r: \"r\" appears twice"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ErrorOf([&] { (void)ParseJson(c.text, "f.json"); }), c.message) << c.text;
    }
    // The same key in sibling objects is fine, and key order is kept.
    const eng::Json doc = ParseJson(R"({"z": {"k": 1}, "a": {"k": 2}})", "f.json");
    // A container that sorts its keys would give "a" first here.
    EXPECT_EQ(doc.Members().front().first, "z");
}

TEST(JsonReaderTest, SyntaxErrorNamesFileLineAndColumn) {
    const std::string error = ErrorOf([] { (void)ParseJson("{\n  \"a\": tru}\n", "f.json"); });
    EXPECT_EQ(error.rfind("f.json: /a: invalid JSON at line 2, column 11: ", 0), 0u) << error;
    // The parser library's own exception prefix must not reach the reader of the message.
    EXPECT_EQ(error.find("[json.exception"), std::string::npos) << error;
}

TEST(JsonReaderTest, HostileTextGivesOneShortMessage) {
    // nested(3) gives "[[[]]]".
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    const std::string longText(100000, 'x');
    std::string zeros;
    // The path follows kMaxJsonDepth, but the expected message spells out 100, so a change of the
    // limit has to be made in both places.
    for (int i = 0; i < kMaxJsonDepth; ++i)
        zeros += "/0";
    struct Case {
        std::string text;
        std::string message;
    };
    // Columns count bytes from 1. In the unterminated text, a bracket, a quote and 100000 letters
    // take 100002 columns, so the error is at 100003. The text with the NUL needs its length of 17
    // given (8 + 1 + 8), because a string built from the bare literal would end at the NUL.
    const Case cases[] = {
        {nested(kMaxJsonDepth), "no error"},
        // The array that would open level 101 is named by its path: 100 times "/0".
        {nested(kMaxJsonDepth + 1), "f.json: " + zeros + ": arrays and objects nest deeper than 100 levels"},
        {nested(1000000), "f.json: /0/0/"},
        {R"({"a": [1, -1e400]})",
         "f.json: /a/1: invalid JSON at line 1, column 11: number \"-1e400\" is beyond the range of a "
         "double"},
        {"{\"" + longText + "\": 1, \"" + longText + "\": 2}", "f.json: /" + std::string(40, 'x') +
                                                                   "...: \"" + std::string(40, 'x') +
                                                                   "\"... (100000 bytes) appears twice"},
        {"[\"" + longText, "f.json: /0: invalid JSON at line 1, column 100003: "},
        // Just past the largest double: the parser would hand on infinity.
        {"[1,\n 1.7976931348623159e308]",
         "f.json: /1: invalid JSON at line 2, column 2: number \"1.7976931348623159e308\" is beyond the "
         "range "
         "of a double"},
        // A NUL byte would otherwise end the text early, and what follows it would go unread.
        {std::string("{\"a\": 1}\0{\"b\": 2}", 17),
         "f.json: /: invalid JSON at line 1, column 9: not a value"},
        {"{\"a\": \"\xff\"}", "f.json: /a: invalid JSON at line 1, column 8: text that is not UTF-8"},
        // The text stops inside a UTF-8 sequence: the check of the sequence must not read past the end.
        {"[\"ab\xe8", "f.json: /0: invalid JSON at line 1, column 5: text that is not UTF-8"},
    };
    for (const Case& c : cases) {
        const std::string error = ErrorOf([&] { (void)ParseJson(c.text, "f.json"); });
        // Only as much of the error as the row spells out is compared, so a row can stop where the
        // remaining wording does not matter.
        EXPECT_EQ(error.substr(0, c.message.size()), c.message) << error.substr(0, 300);
        // The bound holds for each row, even for a million open arrays, whose full path would run
        // to megabytes.
        EXPECT_LT(error.size(), 400u) << error.substr(0, 300);
    }
    // The line feed comes out as \x0a, which keeps the message on one line.
    EXPECT_EQ(QuoteForMessage("a\"b\n"), R"("a\"b\x0a")");
    // A cut never splits a UTF-8 character: 39 ASCII bytes, then a two-byte letter that would straddle
    // byte 40.
    EXPECT_EQ(QuoteForMessage(std::string(39, 'a') + "\xc3\xa9zz"),
              "\"" + std::string(39, 'a') + "\"... (43 bytes)");
}

TEST(JsonReaderTest, TypedReadsFailWithPathAndReason) {
    const std::string file = "f.json";
    const eng::Json doc = ParseJson(
        R"({"n": 2.5, "i": 7, "big": 99999999999, "s": "x", "arr": [1, "two"], "o": {"k": 1}})", file);
    const JsonReader root(file, doc);
    EXPECT_DOUBLE_EQ(root["n"].Number(0, 3), 2.5);
    EXPECT_EQ(root["i"].Integer(0, 10), 7);
    EXPECT_EQ(root["s"].String(), "x");
    EXPECT_EQ(root["arr"].ArraySize(), 2u);
    EXPECT_EQ(root["arr"].At(1).path(), "/arr/1");

    struct Case {
        std::function<void()> read;
        const char* message;
    };
    // Integer refuses 2.5 although it lies within 0 to 9, and 99999999999, too large for 32 bits,
    // is reported with its real value instead of a wrapped one. A missing member is reported at
    // the object that lacks it (/o), an unknown one at its own path (/o/k).
    const Case cases[] = {
        {[&] { (void)root["n"].Number(3, 4); }, "f.json: /n: number 2.5 is outside 3 to 4"},
        {[&] { (void)root["n"].Integer(0, 9); }, "f.json: /n: expected a whole number"},
        {[&] { (void)root["i"].Integer(8, 9); }, "f.json: /i: number 7 is outside 8 to 9"},
        {[&] { (void)root["big"].Integer(0, 100); }, "f.json: /big: number 99999999999 is outside 0 to 100"},
        {[&] { (void)root["s"].Number(0, 1); }, "f.json: /s: expected a number"},
        {[&] { (void)root["arr"].At(1).Number(0, 1); }, "f.json: /arr/1: expected a number"},
        {[&] { (void)root["i"].String(); }, "f.json: /i: expected a string"},
        {[&] { (void)root["o"].ArraySize(); }, "f.json: /o: expected an array"},
        {[&] { (void)root["o"]["j"]; }, "f.json: /o: missing \"j\""},
        {[&] { (void)root["s"]["j"]; }, "f.json: /s: expected an object"},
        {[&] {
             // The object has neither a nor b, yet the complaint is about the key it does have.
             // The allowed keys are listed in the order given.
             root["o"].ExpectObject({"a", "b"});
         },
         "f.json: /o/k: unknown key \"k\" (expected a, b)"},
        {[&] { root["o"].ExpectObject({"k"}); }, "no error"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ErrorOf(c.read), c.message);
    }
}

TEST(JsonReaderTest, ReadTextFileReportsUnreadableFile) {
    EXPECT_EQ(ErrorOf([] { (void)ReadTextFile("/no/such/file.json"); }),
              "/no/such/file.json: cannot open file");
}

}  // namespace
}  // namespace eng
