// The JSON value the data files are read into and that code builds for the loaders: what a braced list
// becomes, how whole numbers keep their range, what counts as equal, and that copies and building keep
// values apart.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/data/Json.h"
#include "engine/data/JsonReader.h"

namespace eng {
namespace {

TEST(JsonTest, ABracedListIsAnObjectOnlyWhenEveryElementIsAPairWithAKey) {
    struct Case {
        const char* name;
        Json value;
        const char* written;
    };
    // A two-element list that starts with a text is a pair only if its neighbours are pairs too:
    // {{"a", 1}, 2} stays an array holding ["a",1]. Where an array of such pairs is wanted, as in
    // the MakeArray row, plain braces would make an object of it.
    const Case cases[] = {
        {"pairs", Json{{"name", "Door"}, {"size", 2}}, R"({"name":"Door","size":2})"},
        {"members in the order written", Json{{"z", 1}, {"a", 2}}, R"({"z":1,"a":2})"},
        {"the first of a repeated key", Json{{"k", 1}, {"k", 2}}, R"({"k":1})"},
        {"a pair without a text first", Json{{1, 2}, {"b", 3}}, R"([[1,2],["b",3]])"},
        {"not all pairs", Json{{"a", 1}, 2}, R"([["a",1],2])"},
        {"values", Json{1, "two", true, nullptr}, R"([1,"two",true,null])"},
        {"MakeArray keeps pairs as arrays", Json::MakeArray({{"a", 1}, {"b", 2}}), R"([["a",1],["b",2]])"},
        {"nested", Json{{"o", {{"p", Json::MakeArray({1, 2})}}}}, R"({"o":{"p":[1,2]}})"},
        {"empty MakeArray", Json::MakeArray(), "[]"},
        {"empty MakeObject", Json::MakeObject(), "{}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WriteJson(c.value), c.written) << c.name;
}

TEST(JsonTest, WholeNumbersKeepTheirSignAndRange) {
    // 9223372036854775808, the smallest value that does not fit a signed 64-bit number. The cast
    // comes before the addition, since INT64_MAX + 1 would overflow as a signed sum.
    const Json big(static_cast<uint64_t>(INT64_MAX) + 1);
    EXPECT_TRUE(big.IsUnsigned());
    EXPECT_EQ(big.type(), Json::Type::Unsigned);
    EXPECT_EQ(big.AsUint64(), static_cast<uint64_t>(INT64_MAX) + 1);
    EXPECT_EQ(big.AsInt64(), INT64_MAX) << "clamped, not wrapped round to a negative";
    const Json small(7u);
    EXPECT_EQ(small.type(), Json::Type::Integer) << "an unsigned number that fits is an ordinary one";
    EXPECT_EQ(small, Json(7));
    const Json negative(-3);
    EXPECT_FALSE(negative.IsUnsigned());
    // A negative number is clamped to 0, not wrapped round to a huge one.
    EXPECT_EQ(negative.AsUint64(), 0u);
    // A double gives 0 here, not its whole part 2.
    EXPECT_EQ(Json(2.5).AsInt64(), 0);
    EXPECT_FALSE(Json(2.0).IsInteger()) << "a number written with a point stays a double";
    // All 20 digits must come out; a detour through a double would round them.
    EXPECT_EQ(WriteJson(Json(std::numeric_limits<uint64_t>::max())), "18446744073709551615");
    // JSON has no way to write infinity or NaN. They become null, so the elements after them keep
    // their index.
    EXPECT_EQ(WriteJson(Json::MakeArray(
                  {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(), 0.5})),
              "[null,null,0.5]");
}

TEST(JsonTest, EqualityComparesTypeAndContentInOrder) {
    // The second argument is in parentheses because the preprocessor would otherwise split the
    // macro's arguments at the commas inside the braces.
    EXPECT_EQ(ParseJson(R"({"a": [1, "x"], "b": null})", "t.json"),
              (Json{{"a", Json::MakeArray({1, "x"})}, {"b", nullptr}}));
    EXPECT_NE(Json(2), Json(2.0));
    EXPECT_NE(Json("1"), Json(1));
    EXPECT_NE((Json{{"a", 1}, {"b", 2}}), (Json{{"b", 2}, {"a", 1}})) << "members compare in order";
    EXPECT_NE(Json::MakeArray(), Json::MakeObject());
    EXPECT_NE(Json(), Json(false));
}

TEST(JsonTest, CopiesAndBuildingKeepValuesApart) {
    Json doc{{"child", {{"name", "a"}}}, {"list", Json::MakeArray({1})}};
    Json copy = doc;
    // Writes two levels down, so a copy that shared its children with doc would show up in doc.
    copy["child"]["name"] = "b";
    copy["list"].PushBack(2);
    EXPECT_EQ(WriteJson(doc), R"({"child":{"name":"a"},"list":[1]})");
    EXPECT_EQ(WriteJson(copy), R"({"child":{"name":"b"},"list":[1,2]})");

    // A value replaced by a part of itself.
    copy = copy["child"];
    EXPECT_EQ(WriteJson(copy), R"({"name":"b"})");

    // A null value becomes what it is first used as; a value used as another type is refused.
    Json built;
    // Two steps on null values: built becomes an object to hold "a", then the new "a" becomes an
    // object to hold "b".
    built["a"]["b"] = 1;
    built["c"].PushBack("x");
    EXPECT_EQ(WriteJson(built), R"({"a":{"b":1},"c":["x"]})");
    EXPECT_THROW(built["c"]["key"], std::logic_error);
    EXPECT_THROW(built["a"].PushBack(1), std::logic_error);
    // An index past the end does not grow the array; PushBack does that. std::out_of_range is
    // itself a std::logic_error, so the two checks above would accept it as well, but this one
    // demands the narrower type.
    EXPECT_THROW(built["c"][5], std::out_of_range);
    // Through a const reference a missing key cannot be added, so [] throws where the same call on
    // built would create the member. Find answers with a null pointer instead.
    const Json& frozen = built;
    EXPECT_THROW((void)frozen["missing"], std::out_of_range);
    EXPECT_EQ(frozen.Find("missing"), nullptr);

    EXPECT_TRUE(built.Erase("a"));
    EXPECT_FALSE(built.Erase("a"));
    // The result tells whether something was removed: index 0 exists once, then lies past the end.
    // The emptied array stays an array and is written as [].
    EXPECT_TRUE(built["c"].Erase(size_t{0}));
    EXPECT_FALSE(built["c"].Erase(size_t{0}));
    EXPECT_EQ(WriteJson(built), R"({"c":[]})");

    Json moved = std::move(built);
    EXPECT_TRUE(built.IsNull());  // a value moved from is null
    EXPECT_EQ(WriteJson(moved), R"({"c":[]})");
}

}  // namespace
}  // namespace eng
