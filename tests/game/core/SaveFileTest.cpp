/*
 * Checks the save file from its bytes up to the fallback on a backup. Streams are written as hex
 * text, which Layout turns into bytes; nrbf::Read judges whether they follow the format, and
 * SaveData::Decode whether they also hold a usable record. Tables cover valid variants,
 * well-formed streams of the wrong class and damaged ones, and seeded mutations search between
 * them. The last tests go through SaveManager and a real folder, where the order of saves decides
 * which record is current and which is the backup.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/storage/Storage.h"
#include "game/core/Nrbf.h"
#include "game/core/SaveData.h"
#include "game/core/SaveManager.h"
#include "tests/engine/TempFolder.h"
#include "tests/support/NrbfLayout.h"

namespace game {
// Records in test messages: their seven values.
void PrintTo(const SaveData& d, std::ostream* os) {
    *os << d.Describe();
}
}  // namespace game

namespace {

using namespace nrbf_layout;
using game::SaveData;
using game::SaveManager;

// The record of a fresh install, worked out by hand from the published record layouts.
const char* const kDefaultFile = R"(
    00  01000000  FFFFFFFF  01000000  00000000
    0C  02000000  46 "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"
    05  01000000  08 "SaveData"  07000000
        09 "Highscore"  05 "Coins"  08 "iterator"  08 "tutorial"  0A "OwningSkin"  04 "mute"  08 "joystick"
        00 00 00 00 07 00 00
        08 08 08 01 01 01 01
        02000000
        00000000  00000000  00000000  00  09 03000000  00  01
    0F  03000000  0D000000  01  01 00 00 00 00 00 00 00 00 00 00 00 00
    0B
)";
// Record type 0 (header): root id 1, header id -1, version 1.0.
// Record type 12 (library): id 2, its name (70 bytes).
// Record type 5 (class with members and types): object 1, "SaveData", 7 members with their names; binary
// types primitive x4, primitive array, primitive x2; Int32 x3, Boolean (tutorial), Boolean (the array's
// elements), Boolean x2; library 2; then the values: 0, 0, 0, false, a member reference (9) to object 3,
// false, true. Record type 15 (single-dimension primitive array): object 3, 13 Booleans, the first true.
// Record type 11: message end.

SaveData Varied() {
    // Built so that a swapped or dropped field shows: the largest score, a negative coin count,
    // tutorial, mute and joystick all opposite to a default record, and skins set in an uneven
    // pattern. Two of the hand-written layouts below expect this record with only the skins
    // changed.
    SaveData d(0);
    d.Highscore = 2147483647;
    d.Coins = -5;
    d.iterator = 12;
    d.tutorial = true;
    d.OwningSkin = {true, false, true, true, false, false, false, false, false, false, false, false, true};
    d.mute = true;
    d.joystick = false;
    return d;
}

TEST(SaveFileTest, TheDefaultRecordIsWrittenByteForByteInThePublishedLayout) {
    EXPECT_EQ(SaveData(13).Encode(), Layout(kDefaultFile));
    // The fixture pieces describe the same stream, apart from the library name.
    EXPECT_EQ(SaveData::Decode(Layout(Join({kHeader, kLibrary, kClassStart, kTypes, kValues, kArray, kEnd}))),
              SaveData(13));
}

TEST(SaveFileTest, RecordsReadBackWithTheSameSevenValues) {
    SaveData empty(0);
    // 200 skins with every third one set: indices 0, 3 and so on to 198, 67 in all. Together with
    // the records of 0, 1 and 13 skins this shows that the array length comes from the stream.
    SaveData many(200);
    for (size_t i = 0; i < many.OwningSkin.size(); i += 3)
        many.OwningSkin[i] = true;
    many.Highscore = INT_MIN;
    many.Coins = 1 << 30;
    many.iterator = -1;
    for (const SaveData& record : {SaveData(13), Varied(), empty, SaveData(1), many}) {
        const auto back = SaveData::Decode(record.Encode());
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, record);
    }
}

TEST(SaveFileTest, StreamsWithOtherValidChoicesAreRead) {
    // The row below replaces its first 25 letters with the 25 of "Assembly-CSharp, Culture=", so
    // the name stays 200 bytes long. A length is stored seven bits at a time, low group first: 200
    // is 72 + 1 * 128, giving C8 (72 with the continue bit 80) and then 01.
    const std::string longName(200, 'L');  // a two-byte length: C8 01
    struct Case {
        const char* what;
        std::string layout;
        SaveData expected;
    };
    const SaveData noSkins(0);
    // Numbers are little-endian: FBFFFFFF is -5 and 0C000000 is 12. Text written as s"..." gets
    // its length from Layout, while plain quoted text needs the length spelled out before it.
    const Case cases[] = {
        {"other ids, header id 0",
         Join({"00 07000000 00000000 01000000 00000000", R"(0C 28000000 s"Assembly-CSharp, Version=1.0.0.0")",
               R"(05 07000000 s"SaveData" 07000000
                  s"Highscore" s"Coins" s"iterator" s"tutorial" s"OwningSkin" s"mute" s"joystick"
                  00 00 00 00 07 00 00  08 08 08 01 01 01 01  28000000)",
               "FFFFFF7F FBFFFFFF 0C000000 01 09 09000000 01 00", "0F 09000000 04000000 01 01 00 00 01",
               kEnd}),
         [] {
             SaveData d = Varied();
             d.OwningSkin = {true, false, false, true};
             return d;
         }()},
        {"members in another order, extra members, the array in place of the reference (which readers do not "
         "assign: no skins), a long library name",
         Join({kHeader, "0C 02000000 C801 \"Assembly-CSharp, Culture=" + longName.substr(25) + "\"",
               R"(05 01000000 s"SaveData" 09000000
                  s"joystick" s"note" s"OwningSkin" s"mute" s"tutorial" s"iterator" s"version"
                  s"Coins" s"Highscore"
                  00 01 07 00 00 00 00 00 00
                  01  01  01 01 08  09  08 08
                  02000000
                  00  06 05000000 s"hi"  0F 03000000 02000000 01 00 01  01 01 0C000000
                  0100000000000000 FBFFFFFF FFFFFF7F)",
               kEnd}),
         [] {
             // Members are matched by name: the values follow the shuffled order, joystick first
             // and Highscore last, and note and version, which the record does not have, are read
             // past.
             SaveData d = Varied();
             d.OwningSkin = {};
             d.nullSkins = true;  // the array is never assigned: the field stays null
             return d;
         }()},
        {"a null skin array",
         Join({kHeader, kLibrary, kClassStart, kTypes, "00000000 00000000 00000000 00 0A 00 01", kEnd}),
         [&noSkins] {
             // 0A is the null record. A null array and an empty one are kept apart: nullSkins is
             // set here, while SaveData(0) unchanged means an array without elements.
             SaveData d = noSkins;
             d.nullSkins = true;
             return d;
         }()},
        {"the root a second record of the class, written with the first one's layout (record type 1)",
         Join({"00 05000000 FFFFFFFF 01000000 00000000", kLibrary, kClassStart, kTypes, kValues, kArray,
               "01 05000000 01000000  4D000000 00000000 02000000 01 09 06000000 01 01",
               "0F 06000000 03000000 01 00 00 01", kEnd}),
         [] {
             // The header names object 5 as the root, so the ordinary record 1 ahead of it is read
             // but not returned. Record type 1 carries only its own id, 5, and the id whose member
             // layout it borrows, 1, followed by the values: 4D is 77, 02 is the iterator, and the
             // skins are in array 6.
             SaveData d(0);
             d.Highscore = 77;
             d.iterator = 2;
             d.tutorial = true;
             d.OwningSkin = {false, false, true};
             d.mute = true;
             return d;
         }()},
        {"what readers of the format accept: a minor version, Booleans of any byte, data after the end",
         Join({"00 01000000 FFFFFFFF 01000000 03000000", kLibrary, kClassStart, kTypes,
               "00000000 00000000 00000000 02 09 03000000 00 FF", "0F 03000000 02000000 01 FF 00", kEnd,
               "00 DE AD"}),
         [] {
             SaveData d(0);
             d.tutorial = true;
             d.OwningSkin = {true, false};
             return d;
         }()},
        {"an older record without mute and joystick: they read as unset fields do",
         Join({kHeader, kLibrary, R"(05 01000000 s"SaveData" 05000000
                  s"Highscore" s"Coins" s"iterator" s"tutorial" s"OwningSkin")",
               "00 00 00 00 07  08 08 08 01 01  02000000", "09000000 00000000 00000000 01 09 03000000",
               kArray, kEnd}),
         [] {
             // joystick must be false although SaveData(13) starts with true: a member absent from
             // the stream gets the zero value, not the constructor's. mute needs no line because
             // both agree on false.
             SaveData d(13);
             d.Highscore = 9;
             d.tutorial = true;
             d.joystick = false;
             return d;
         }()},
        {"members of other primitive types land by their low bytes; the later of two members of one name",
         Join({kHeader, kLibrary, R"(05 01000000 s"SaveData" 08000000
                  s"Highscore" s"Coins" s"iterator" s"tutorial" s"OwningSkin" s"mute" s"joystick" s"Coins")",
               "00 00 00 02 07 00 00 00  09 0F 07 08 01 01 08  02000000",
               "0700000001000000 FFFFFFFF FFFF 08 08 01000000 09 03000000 00 01 2A000000",
               "0F 03000000 02000000 08 01000000 00000000", kEnd}),
         [] {
             // Highscore is eight bytes, 7 + 1 * 2^32, and keeps the low four: 7. The iterator is
             // the two bytes FFFF and becomes 65535, not -1, since the upper half stays zero.
             // tutorial is an object member holding an Int32 of 1, whose low byte makes it true.
             // Coins comes first as FFFFFFFF and again at the end as 2A, 42, which wins.
             SaveData d(0);
             d.Highscore = 7;
             d.Coins = 42;
             d.iterator = 65535;
             d.tutorial = true;
             d.OwningSkin = {true, false};  // the first two bytes of the Int32 elements
             d.joystick = true;
             return d;
         }()},
        {"members without types (the class's own), skins in a general array record with bounds",
         Join({kHeader, kLibrary, R"(03 01000000 s"SaveData" 07000000
                  s"Highscore" s"Coins" s"iterator" s"tutorial" s"OwningSkin" s"mute" s"joystick"  02000000)",
               "05000000 06000000 07000000 01 09 03000000 01 00",
               "07 03000000 03 01000000 03000000 01000000 00 01  01 00 01", kEnd}),
         [] {
             // Record type 3 gives names but no types, so the reader has to know SaveData's own.
             // The skins' record 07 has shape 3, rank 1, length 3 and a lower bound of 1; the
             // bound is dropped, and the first element lands at index 0.
             SaveData d(0);
             d.Highscore = 5;
             d.Coins = 6;
             d.iterator = 7;
             d.tutorial = true;
             d.OwningSkin = {true, false, true};
             d.mute = true;
             d.joystick = false;
             return d;
         }()},
        {"skins a string: no skins",
         Join({kHeader, kLibrary, kClassStart, kTypes, kValues, R"(06 03000000 s"all")", kEnd}),
         [] {
             SaveData d(0);
             d.joystick = true;
             return d;
         }()},
        {"skins a plain Boolean: no skins",
         Join({kHeader, kLibrary, kClassStart, "00 00 00 00 00 00 00  08 08 08 01 01 01 01  02000000",
               "00000000 00000000 00000000 00 01 00 01", kEnd}),
         [] {
             SaveData d(0);
             d.joystick = true;
             return d;
         }()},
        {"the library just before the class, the array before the class",
         Join({kHeader, kArray, kLibrary, kClassStart, kTypes, kValues, kEnd}), SaveData(13)},
    };
    for (const Case& c : cases) {
        std::string why;
        const auto record = SaveData::Decode(Layout(c.layout), &why);
        ASSERT_TRUE(record) << c.what << ": " << why;
        EXPECT_EQ(*record, c.expected) << c.what;
    }
}

TEST(SaveFileTest, WellFormedStreamsOfAnotherShapeYieldNoRecord) {
    struct Case {
        const char* what;
        std::string layout;
    };
    const Case cases[] = {
        {"a root of another class", Join({kHeader, kLibrary, R"(05 01000000 s"Settings" 07000000
               s"Highscore" s"Coins" s"iterator" s"tutorial" s"OwningSkin" s"mute" s"joystick")",
                                          kTypes, kValues, kArray, kEnd})},
        {"a root that is the array", Join({"00 03000000 FFFFFFFF 01000000 00000000", kLibrary, kClassStart,
                                           kTypes, kValues, kArray, kEnd})},
        {"a SaveData of another assembly", Join({kHeader, R"(0C 02000000 s"OtherGame, Version=0.0.0.0")",
                                                 kClassStart, kTypes, kValues, kArray, kEnd})},
        {"a system class named SaveData",
         Join({kHeader, R"(04 01000000 s"SaveData" 07000000
               s"Highscore" s"Coins" s"iterator" s"tutorial" s"OwningSkin" s"mute" s"joystick")",
               "00 00 00 00 07 00 00  08 08 08 01 01 01 01", kValues, kArray, kEnd})},
    };
    for (const Case& c : cases) {
        game::nrbf::ReadError error;
        const Bytes bytes = Layout(c.layout);
        // Read has to succeed first: that places the refusal in Decode's check of the root and its
        // assembly, and not in a layout mistyped here.
        EXPECT_TRUE(game::nrbf::Read(bytes, &error))
            << c.what << ": " << error.what << " at " << error.offset;
        EXPECT_FALSE(SaveData::Decode(bytes)) << c.what;
    }
}

// A chain of `depth` system classes, each holding the next in place in its one member.
Bytes Nested(int depth) {
    // Ids are four little-endian bytes in hex, the low two taken from i: 500 is 01F4, written
    // F4010000. Binary type 02 is an object, so the next class record stands where the member's
    // value goes. The final 0A is the null in the innermost member, and 0B ends the stream.
    std::string layout = kHeader;
    for (int i = 1; i <= depth; ++i) {
        char id[9];
        std::snprintf(id, sizeof id, "%02X%02X0000", i & 0xFF, (i >> 8) & 0xFF);
        layout += std::string(" 04 ") + id + R"( s"Link" 01000000 s"next" 02)";
    }
    return Layout(layout + " 0A 0B");
}

TEST(SaveFileTest, DamagedStreamsFailToReadWithoutCrashing) {
    const Bytes good = Layout(kDefaultFile);
    std::vector<std::pair<std::string, Bytes>> cases;
    // Cut short anywhere: at each record boundary and inside every field.
    for (size_t n = 0; n < good.size(); ++n)
        cases.emplace_back("cut at " + std::to_string(n), Bytes(good.begin(), good.begin() + n));
    const auto add = [&](const char* what, const std::string& layout) {
        cases.emplace_back(what, Layout(layout));
    };
    const std::string body = Join({kLibrary, kClassStart, kTypes, kValues, kArray, kEnd});
    add("starts with another record", "01 01000000 FFFFFFFF 01000000 00000000" + body);
    add("format version 2.0", "00 01000000 FFFFFFFF 02000000 00000000" + body);
    add("huge member count",
        Join({kHeader, kLibrary, R"(05 01000000 s"SaveData" FFFFFF7F)", kTypes, kValues, kArray, kEnd}));
    add("negative member count",
        Join({kHeader, kLibrary, R"(05 01000000 s"SaveData" FEFFFFFF)", kTypes, kEnd}));
    add("huge array length",
        Join({kHeader, kLibrary, kClassStart, kTypes, kValues, "0F 03000000 FFFFFF7F 01 01 00", kEnd}));
    add("negative array length",
        Join({kHeader, kLibrary, kClassStart, kTypes, kValues, "0F 03000000 FFFFFFFF 01", kEnd}));
    add("array longer than its data",
        Join({kHeader, kLibrary, kClassStart, kTypes, kValues,
              "0F 03000000 0E000000 01 01 00 00 00 00 00 00 00 00 00 00 00 00", kEnd}));
    // Lengths carry seven bits a byte. FFFFFFFF0F makes 32 one bits, too many for a signed length.
    // FFFFFFFF07 is 2147483647, a legal number with almost no data behind it. In the third row the
    // fifth byte still has its continue bit set and asks for a sixth.
    add("string length beyond 31 bits", Join({kHeader, "0C 02000000 FFFFFFFF0F 41", kEnd}));
    add("string length beyond the data", Join({kHeader, "0C 02000000 FFFFFFFF07 41", kEnd}));
    add("string length of six bytes", Join({kHeader, "0C 02000000 8080808080 00", kEnd}));
    add("unknown record type", Join({kHeader, kLibrary, kClassStart, kTypes, kValues, "2A 03000000", kEnd}));
    add("unknown binary type",
        Join({kHeader, kLibrary, kClassStart, "00 00 00 00 0B 00 00  08 08 08 01 01 01 01  02000000", kValues,
              kArray, kEnd}));
    add("unused primitive type 4",
        Join({kHeader, kLibrary, kClassStart, "00 00 00 00 07 00 00  04 08 08 01 01 01 01  02000000", kValues,
              kArray, kEnd}));
    add("String as a primitive member",
        Join({kHeader, kLibrary, kClassStart, "00 00 00 00 07 00 00  12 08 08 01 01 01 01  02000000", kValues,
              kArray, kEnd}));
    // 63000000 is 99, an id that no record defines. A reference may come before its object, as in
    // the default file, so the gap is certain only once the end is reached.
    add("reference to a missing object",
        Join({kHeader, kLibrary, kClassStart, kTypes, "00000000 00000000 00000000 00 09 63000000 00 01",
              kArray, kEnd}));
    add("reference to id 0", Join({kHeader, kLibrary, kClassStart, kTypes,
                                   "00000000 00000000 00000000 00 09 00000000 00 01", kEnd}));
    add("array with the class's id",
        Join({kHeader, kLibrary, kClassStart, kTypes, "00000000 00000000 00000000 00 09 01000000 00 01",
              "0F 01000000 00000000 01", kEnd}));
    add("missing root", Join({"00 05000000 FFFFFFFF 01000000 00000000", kLibrary, kClassStart, kTypes,
                              kValues, kArray, kEnd}));
    add("missing library", Join({kHeader, kClassStart, kTypes, kValues, kArray, kEnd}));
    add("two libraries of one id",
        Join({kHeader, kLibrary, kLibrary, kClassStart, kTypes, kValues, kArray, kEnd}));
    add("no message end", Join({kHeader, kLibrary, kClassStart, kTypes, kValues, kArray}));
    // Reference and array agree on FDFFFFFF, -3, so the link itself would resolve; it is the
    // negative id that is refused.
    add("negative object id",
        Join({kHeader, kLibrary, kClassStart, kTypes, "00000000 00000000 00000000 00 09 FDFFFFFF 00 01",
              "0F FDFFFFFF 00000000 01", kEnd}));
    add("members without types, of a class the reader does not know",
        Join({kHeader, kLibrary, R"(03 01000000 s"Settings" 01000000 s"volume" 02000000 05000000)", kEnd}));
    // General array records (kind 7): object 3, shape, rank, lengths, element type.
    add("general array of rank 40", Join({kHeader, "07 03000000 00 28000000", kEnd}));
    add("general array of rank 0", Join({kHeader, "07 03000000 00 00000000 00 01", kEnd}));
    add("general array of an unknown shape",
        Join({kHeader, "07 03000000 06 01000000 01000000 00 01 01", kEnd}));
    // Each 00010000 is 256, so the three dimensions claim 256 * 256 * 256 = 16777216 elements
    // against a few bytes of data.
    add("general array whose lengths multiply beyond the data",
        Join({kHeader, "07 03000000 02 03000000 00010000 00010000 00010000 00 01 01 01", kEnd}));
    add("general array of negative length", Join({kHeader, "07 03000000 00 01000000 FFFFFFFF 00 01", kEnd}));
    add("general array of objects with a null run beyond its length",
        Join({kHeader, "07 03000000 00 01000000 02000000 02 0D 03", kEnd}));
    add("a null run beyond the members",
        Join({kHeader, kLibrary, kClassStart, kTypes, "00000000 00000000 00000000 00 0D 04", kEnd}));
    // A single null, 0A, is accepted in this place, as the null skin array in the earlier table
    // shows. A run of nulls, 0D, is not, even with values for mute and joystick after it.
    add("a null run in a class member",
        Join({kHeader, kLibrary, kClassStart, kTypes, "00000000 00000000 00000000 00 0D 05 00 01", kEnd}));
    add("a reference at the top level", Join({kHeader, "09 01000000", kEnd}));
    add("garbage", "DEADBEEF 0102030405060708");
    cases.emplace_back("zeros", Bytes(64, 0));
    std::mt19937 random(1234);
    Bytes noise(1000);
    for (uint8_t& b : noise)
        b = static_cast<uint8_t>(random());
    cases.emplace_back("noise", noise);

    for (const auto& [what, bytes] : cases) {
        game::nrbf::ReadError error;
        EXPECT_FALSE(game::nrbf::Read(bytes, &error)) << what;
        EXPECT_FALSE(error.what.empty()) << what;
        EXPECT_LE(error.offset, bytes.size()) << what;
        EXPECT_FALSE(SaveData::Decode(bytes)) << what;
    }
}

TEST(SaveFileTest, NestingAndClaimedSizesAreBoundedByTheInput) {
    EXPECT_TRUE(game::nrbf::Read(Nested(8)));
    EXPECT_FALSE(game::nrbf::Read(Nested(500)));
    // Object arrays whose elements are one run of nulls each: a few bytes claim 60000 elements each. The
    // lengths of such arrays together may not exceed the input, so reading stops at the second array.
    std::string runs = kHeader;
    // Each record is 14 bytes: type 10, the id, the length 60EA0000 (60000), then 0E and the same
    // number again as a run of nulls. All 300 would claim 18000000 elements.
    for (int id = 1; id <= 300; ++id) {
        char record[64];
        std::snprintf(record, sizeof record, " 10 %02X%02X0000 60EA0000 0E 60EA0000", id & 0xFF, id >> 8);
        runs += record;
    }
    Bytes nullRuns = Layout(runs);
    // The padding brings the input to about 64000 bytes, enough for one array's 60000 elements but
    // not for the 120000 of two. Without it the first array would already be refused, and the sum
    // across arrays would go untested.
    nullRuns.resize(60000 + nullRuns.size(), 0x0A);
    nullRuns.push_back(0x0B);
    game::nrbf::ReadError error;
    EXPECT_FALSE(game::nrbf::Read(nullRuns, &error));
    // The header takes 17 bytes, so the first array covers offsets 17 to 30 and the second 31 to
    // 44. An error below 60 shows that reading stopped near the start and did not expand the later
    // runs.
    EXPECT_LT(error.offset, 60u) << error.what;

    Bytes huge = SaveData(13).Encode();
    // Bytes after the end record are accepted elsewhere, so this valid record padded with zeros is
    // refused for its size alone, one byte over the limit.
    huge.resize(game::nrbf::kMaxStreamBytes + 1, 0);
    EXPECT_FALSE(game::nrbf::Read(huge));
}

// Mutations of valid files (flipped bits, overwritten, inserted and removed bytes, extreme 32-bit fields,
// cuts) read as a record or fail cleanly; a record read from any of them writes and reads back unchanged.
TEST(SaveFileTest, MutatedFilesNeverCrashTheReader) {
    std::mt19937 random(20261223);
    // Our files, and one without member types whose skins are a general array record.
    const Bytes untyped = Layout(Join({kHeader, kLibrary, R"(03 01000000 s"SaveData" 07000000
        s"Highscore" s"Coins" s"iterator" s"tutorial" s"OwningSkin" s"mute" s"joystick"  02000000)",
                                       "05000000 06000000 07000000 01 09 03000000 01 00",
                                       "07 03000000 03 01000000 03000000 01000000 00 01  01 00 01", kEnd}));
    const std::vector<Bytes> seeds = {SaveData(13).Encode(), Varied().Encode(), SaveData(0).Encode(),
                                      untyped};
    // Counts the files that were accepted. If every mutation were refused, the write-and-read
    // check below would never run, and the test would prove nothing about it.
    int records = 0;
    for (int round = 0; round < 20000; ++round) {
        Bytes bytes = seeds[static_cast<size_t>(round) % seeds.size()];
        const int edits = 1 + static_cast<int>(random() % 4);
        // An earlier edit can empty the buffer, and the position is a remainder by its size, so
        // the loop must end before that becomes a division by zero.
        for (int e = 0; e < edits && !bytes.empty(); ++e) {
            const size_t at = random() % bytes.size();
            switch (random() % 6) {
                case 0:
                    bytes[at] ^= static_cast<uint8_t>(1u << (random() % 8));
                    break;
                case 1:
                    bytes[at] = static_cast<uint8_t>(random());
                    break;
                case 2:
                    bytes.insert(bytes.begin() + static_cast<long>(at), static_cast<uint8_t>(random()));
                    break;
                case 3:
                    bytes.erase(bytes.begin() + static_cast<long>(at));
                    break;
                case 4: {
                    static const uint32_t extremes[] = {0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0, 1, 0x40000000};
                    const uint32_t v = extremes[random() % 6];
                    // Written low byte first, the file's own order, so that a hit on a count or an
                    // id gives exactly that extreme value. Near the end of the buffer the bytes
                    // that do not fit are dropped.
                    for (size_t k = 0; k < 4 && at + k < bytes.size(); ++k)
                        bytes[at + k] = static_cast<uint8_t>(v >> (8 * k));
                    break;
                }
                default:
                    bytes.resize(at);
                    break;
            }
        }
        const auto record = SaveData::Decode(bytes);
        if (record) {
            ++records;
            EXPECT_EQ(SaveData::Decode(record->Encode()), record);
        }
    }
    // Value bytes take mutations without breaking the stream; the table above covers what must fail.
    EXPECT_GT(records, 0);
}

// Gives each test a storage over a temporary folder of its own. Good records go in through
// SaveManager, which keeps a backup; damage goes in through Overwrite, so that it changes one file
// and leaves the other as it was.
class SaveManagerFileTest : public ::testing::Test {
  protected:
    // Damage in place, as a bad sector or a crashed foreign tool would: no backup logic involved.
    void Overwrite(const std::string& name, const Bytes& bytes) {
        std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    TempFolder folder;
    eng::Storage storage{folder.path()};
};

TEST_F(SaveManagerFileTest, WithoutAFileTheDefaultRecordIsReadAndNothingIsWritten) {
    EXPECT_EQ(SaveManager::LoadData(storage, 13), SaveData(13));
    // The second argument is the number of skins in the record made when there is no file, 5 here
    // in place of 13.
    EXPECT_EQ(SaveManager::LoadData(storage, 5), SaveData(5));
    EXPECT_FALSE(storage.Exists(SaveManager::kFileName));
    EXPECT_EQ(storage.writeCount(), 0);
}

TEST_F(SaveManagerFileTest, ASavedRecordIsReadBackAndTheOneBeforeIsKeptAsBackup) {
    SaveData first(13);
    first.Coins = 10;
    ASSERT_TRUE(SaveManager::SaveData(storage, first));
    EXPECT_EQ(storage.Read("sav.sav"), first.Encode());
    ASSERT_TRUE(SaveManager::SaveData(storage, Varied()));
    EXPECT_EQ(SaveManager::LoadData(storage, 13), Varied());
    EXPECT_EQ(storage.Read("sav.sav.bak"), first.Encode());
}

TEST_F(SaveManagerFileTest, ADamagedFileFallsBackToTheBackupAndNeverReplacesIt) {
    SaveData older(13);
    older.Highscore = 7;
    const Bytes good = Varied().Encode();
    // Both names have eight letters, so writing one over the other keeps the length byte and
    // everything after it right: the stream still reads, and only the check of the class refuses
    // it.
    Bytes otherClass = good;
    const std::string name = "SaveData";
    const std::string other = "Settings";
    std::copy(other.begin(), other.end(),
              std::search(otherClass.begin(), otherClass.end(), name.begin(), name.end()));
    // The rows fail at different stages: 60 bytes stop inside the library's name, the swapped
    // class reads but gives no SaveData, and the last is one byte over kMaxFileBytes.
    const std::vector<std::pair<const char*, Bytes>> damaged = {
        {"cut short", Bytes(good.begin(), good.begin() + 60)},
        {"empty", {}},
        {"garbage", Bytes(40, 0xAB)},
        {"another class", otherClass},
        {"too large", Bytes(SaveManager::kMaxFileBytes + 1, 0)},
    };
    for (const auto& [what, bytes] : damaged) {
        // Two saves put both files in a known state whatever the round before left: the first
        // makes older the current record, the second pushes it into the backup.
        ASSERT_TRUE(SaveManager::SaveData(storage, older));
        ASSERT_TRUE(SaveManager::SaveData(storage, Varied()));
        Overwrite("sav.sav", bytes);
        EXPECT_EQ(SaveManager::LoadData(storage, 13), older) << what;
        // Saving over the damaged file keeps the good backup.
        ASSERT_TRUE(SaveManager::SaveData(storage, Varied())) << what;
        EXPECT_EQ(storage.Read("sav.sav.bak"), older.Encode()) << what;
        EXPECT_EQ(SaveManager::LoadData(storage, 13), Varied()) << what;
    }
}

TEST_F(SaveManagerFileTest, DamagedFilesWithoutAGoodBackupGiveNoRecord) {
    Overwrite("sav.sav", Bytes(40, 0xAB));
    // No record is a different answer from the default record, which stands for a fresh install,
    // so a caller can tell damage from a first start.
    EXPECT_FALSE(SaveManager::LoadData(storage, 13));
    Overwrite("sav.sav.bak", Bytes(5, 2));
    EXPECT_FALSE(SaveManager::LoadData(storage, 13));
    ASSERT_TRUE(SaveManager::SaveData(storage, Varied()));
    EXPECT_EQ(storage.Read("sav.sav.bak"), Bytes(5, 2));  // the damaged file did not become the backup
    EXPECT_EQ(SaveManager::LoadData(storage, 13), Varied());
    // Only the backup left (the file removed by hand): the backup is read.
    ASSERT_TRUE(SaveManager::SaveData(storage, SaveData(13)));
    // The save just above found Varied intact in sav.sav and kept it as the backup, replacing the
    // damaged five bytes. That is why Varied, and not the default record saved last, comes back
    // once the current file is gone.
    std::remove((folder / "sav.sav").c_str());
    EXPECT_EQ(SaveManager::LoadData(storage, 13), Varied());
}

}  // namespace
