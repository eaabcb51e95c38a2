// The save file against the .NET BinaryFormatter (Mono's), the reference reader and writer of its format:
// our files read there into the game's SaveData class give the seven values, its files read here give the
// same values, and streams of every shape it reads into a SaveData are read here to what it makes of them.
// The probe (SaveDataProbe.cs, built by build-probe.sh before these tests) prints records as
// SaveData::Describe does.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/core/SaveData.h"
#include "tests/app/RunedashProcess.h"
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

// The exit code stays -1 when the command could not be started or did not exit normally, a value
// no real exit status takes, so a test for 0 fails in those cases too.
struct Output {
    int exitCode = -1;
    std::vector<std::string> lines;
};

// Runs `command` through the shell and collects its standard output by lines (its errors go to the test's).
Output Shell(const std::string& command) {
    Output out;
    FILE* pipe = popen(command.c_str(), "r");
    // Without a pipe the caller gets the default Output: exit code -1 and no lines.
    if (!pipe) return out;
    std::string text;
    char buffer[4096];
    // Reads blocks until fread returns 0. The text is gathered whole first because a block may end
    // in the middle of a line.
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        text.append(buffer, n);
    const int status = pclose(pipe);
    // pclose returns a wait status, not the exit code itself: the code has to be taken out of it,
    // and is there only after a normal exit.
    out.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(text);
    // getline drops the line ends and still gives a last line that lacks one.
    for (std::string line; std::getline(lines, line);)
        out.lines.push_back(line);
    return out;
}

// The probe built with the class version `version`: "current", "older" (no mute, no joystick) or "newer"
// (members in another order, two more).
std::string Probe(const std::string& version) {
    // The versions live in folders of their own but share one file name, because the assembly's
    // name is written into the streams and must be the same for each. The path is quoted since the
    // whole command goes through the shell.
    return "mono " + Quote(std::string(RUNEDASH_INTEROP_DIR) + "/" + version + "/Assembly-CSharp.exe");
}

void WriteFile(const std::string& path, const Bytes& bytes) {
    // Binary mode keeps bytes that look like line ends as they are, and truncation removes the
    // rest of a longer file of the same name.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives empty bytes rather than a failure, so tests check the probe's
// exit code before they read what it wrote.
Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The stream buffer iterators take every byte; formatted reading would skip those that look
    // like white space.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What the reference reader makes of each file (all in one folder): a record's line, or "error: ...". The
// files are read in one run; when a file crashes the runtime (some hostile streams do), it counts as
// unreadable and the run goes on with the next.
std::vector<std::string> ReferenceReads(const std::vector<std::string>& files) {
    // Holds one entry per file in the order of `files`, so its size is also the index of the next
    // file to read. A pass that ends badly adds at least one entry while files remain, and a pass
    // that ends well leaves the loop, so the loop ends.
    std::vector<std::string> lines;
    while (lines.size() < files.size()) {
        // Run in the files' folder: a crashing runtime leaves its crash report there.
        const std::string folder = files[0].substr(0, files[0].rfind('/'));
        // Each file is named by its full path, so the change of folder does not affect finding it.
        // The folder is taken from the first path, which therefore needs a slash in it.
        std::string command = "cd " + Quote(folder) + " && " + Probe("current") + " read";
        for (size_t i = lines.size(); i < files.size(); ++i)
            command += " " + Quote(files[i]);
        const Output out = Shell(command + " 2>/dev/null");
        // A crash report goes to the standard output too: only the probe's own lines count.
        for (const std::string& line : out.lines) {
            // The prefix is seven characters long, which is what substr(7) cuts off.
            if (line.rfind("probe: ", 0) == 0) lines.push_back(line.substr(7));
        }
        // The probe prints in file order, so the first file without a line is the one it crashed
        // on. With five files and a crash on the third, two lines arrive, the error becomes the
        // third entry and the next run starts at the fourth file.
        if (out.exitCode != 0 && lines.size() < files.size()) lines.push_back("error: the runtime crashed");
        // A normal exit ends the reading even when lines are lacking. Going round again would
        // repeat the same command with no reason for a better result; the count check below
        // reports the lack.
        if (out.exitCode == 0) break;
    }
    // A fatal ASSERT cannot be used in a function that returns a value, so the test goes on after
    // a mismatch.
    EXPECT_EQ(lines.size(), files.size());
    // Callers index the result by file number, so it must have exactly one entry per file,
    // whatever the probe printed.
    lines.resize(files.size(), "error: no output");
    return lines;
}

// What we make of the bytes, in the probe's terms.
std::string OurRead(const Bytes& bytes) {
    // A refusal is the bare word "error", while the reference adds its reason after a colon.
    // Comparing the two as they stand would fail on every refused stream, hence IsError.
    const auto record = SaveData::Decode(bytes);
    return record ? record->Describe() : "error";
}

// A record's line without its OwningSkin value.
std::string WithoutSkins(std::string line) {
    const size_t at = line.find("OwningSkin=");
    // Erases up to the next space and leaves that space, so two spaces remain in a row; this does
    // no harm as long as both compared lines come through here. With no space after the value, the
    // count runs past the end and erase stops at the end of the line.
    if (at != std::string::npos) line.erase(at, line.find(' ', at) - at);
    return line;
}

bool IsError(const std::string& line) {
    // rfind with position 0 can match only at the start, so this is a prefix test and covers both
    // "error" and "error: ...".
    return line.rfind("error", 0) == 0;
}

// Skins are written as one character per entry, '1' for owned, or as the word "null" for an array
// that is not there. An empty string is an array with no entries, which is a different record from
// "null".
SaveData Record(int highscore, int coins, int iterator, bool tutorial, const std::string& skins, bool mute,
                bool joystick) {
    // Starts with no skins, because the entries below are appended to the list.
    SaveData d(0);
    d.Highscore = highscore;
    d.Coins = coins;
    d.iterator = iterator;
    d.tutorial = tutorial;
    d.nullSkins = skins == "null";
    // For a null array the loop runs over an empty string; otherwise the word "null" would be
    // taken for four skins not owned.
    for (const char c : d.nullSkins ? std::string() : skins)
        d.OwningSkin.push_back(c == '1');
    d.mute = mute;
    d.joystick = joystick;
    return d;
}

// Default, typical and extreme records, with other skin counts.
std::vector<SaveData> Records() {
    // 300 entries make a count that does not fit in one byte, and owning every seventh, from 0 to
    // 294, gives 43 owned skins in a pattern that a shifted or cut array would not match.
    std::string many(300, '0');
    for (size_t i = 0; i < many.size(); i += 7)
        many[i] = '1';
    // The integers cover both ends of the Int32 range as well as zero and negative values. The
    // skin counts are 13 for the first three records, then 0, 1, 10, 15 and 300, so neither reader
    // can rely on a fixed number of skins.
    return {SaveData(13),
            Record(42, 1250, 3, true, "1101000000001", false, true),
            Record(INT_MAX, INT_MIN, 12, true, "1111111111111", true, false),
            Record(-1, 0, -7, false, "", true, true),
            Record(7, 99, 0, true, "1", false, false),
            Record(100, 5, 9, true, "1000000000", false, true),
            Record(3, 8, 14, false, "100000000000001", true, true),
            Record(0, 2147480000, 2, true, many, false, true)};
}

std::string Flag(bool b) {
    // The probe is given its flags as words; std::to_string of a bool would give 1 or 0.
    return b ? "true" : "false";
}

// The probe's write command for a record.
std::string WriteCommand(const std::string& version, const std::string& file, const SaveData& d,
                         const std::string& style = "") {
    std::string skins;
    for (const bool owned : d.OwningSkin)
        skins += owned ? '1' : '0';
    // The probe takes its values by position. An array with no entries is passed as "-", since an
    // empty string would vanish from the shell command and move the flags after it one place
    // forward. The style comes last, so leaving it empty moves nothing.
    return Probe(version) + " write " + Quote(file) + " " + std::to_string(d.Highscore) + " " +
           std::to_string(d.Coins) + " " + std::to_string(d.iterator) + " " + Flag(d.tutorial) + " " +
           (d.nullSkins     ? "null"
            : skins.empty() ? "-"
                            : skins) +
           " " + Flag(d.mute) + " " + Flag(d.joystick) + " " + style;
}

class SaveInteropTest : public ::testing::Test {
  protected:
    // The framework makes a new fixture for each test, so files of the same name in two tests do
    // not meet.
    TempFolder folder;
};

TEST_F(SaveInteropTest, OurFilesAreReadByTheReferenceToTheSevenValues) {
    const std::vector<SaveData> records = Records();
    std::vector<std::string> files;
    for (size_t i = 0; i < records.size(); ++i) {
        // The files get different names because they must all exist at once: they are written
        // first and then read in a single run of the probe.
        files.push_back(folder / ("ours" + std::to_string(i) + ".sav"));
        WriteFile(files.back(), records[i].Encode());
    }
    const std::vector<std::string> read = ReferenceReads(files);
    // The results are in the order of the files, which is the order of the records, so one index
    // serves all three.
    for (size_t i = 0; i < records.size(); ++i)
        EXPECT_EQ(read[i], records[i].Describe()) << files[i];
}

TEST_F(SaveInteropTest, TheReferenceWritesTheDefaultRecordByteForByteAsWeDo) {
    const std::string file = folder / "default.sav";
    // Fatal on purpose: without the file the comparison below would be against empty bytes and
    // hide the real cause.
    ASSERT_EQ(Shell(WriteCommand("current", file, SaveData(13))).exitCode, 0);
    // Compares bytes, not values: it also fixes the ids, the record order and the library name in
    // our output, which a test by values would let through.
    EXPECT_EQ(ReadBytes(file), SaveData(13).Encode());
}

TEST_F(SaveInteropTest, FilesTheReferenceWritesAreReadToTheSameValues) {
    const std::vector<SaveData> records = Records();
    // The formatter's default settings, members without types (record kind 3, values read by the class's
    // member types) and full assembly names.
    for (const char* style : {"", "types-when-needed", "assembly-full"}) {
        for (size_t i = 0; i < records.size(); ++i) {
            // The same file is written over for every record and style. The fatal check on the
            // exit code keeps a failed write from being followed by a read of the record before
            // it.
            const std::string file = folder / "theirs.sav";
            const std::string command = WriteCommand("current", file, records[i], style);
            ASSERT_EQ(Shell(command).exitCode, 0) << command;
            const auto read = SaveData::Decode(ReadBytes(file));
            // Must be fatal, since the next line reads through the optional.
            ASSERT_TRUE(read) << command;
            EXPECT_EQ(*read, records[i]) << command;
        }
    }
    // A null skin array: no skins owned, told apart from an empty one.
    const std::string file = folder / "null.sav";
    // The command is spelled out here, without a style, so the null reaches the probe
    // independently of WriteCommand. The values are in its usual order: 5, 6, 1, true, null,
    // false, true.
    ASSERT_EQ(Shell(Probe("current") + " write " + Quote(file) + " 5 6 1 true null false true").exitCode, 0);
    EXPECT_EQ(SaveData::Decode(ReadBytes(file)), Record(5, 6, 1, true, "null", false, true));
}

// Files written by earlier and later versions of the class are read here as the reference reads them into
// the current class: members it lacks keep the values of an unset field (0 and false), members it does not
// know are skipped, the order does not matter.
TEST_F(SaveInteropTest, FilesOfOlderAndNewerVersionsOfTheClassAreReadAsTheReferenceReadsThem) {
    // Both mute and joystick are true here, so that a file without them, which must read as false,
    // can be told from one that has them.
    const SaveData record = Record(31, 400, 4, true, "1001100000001", true, true);
    std::vector<std::string> files;
    std::vector<Bytes> bytes;
    for (const char* version : {"older", "newer"}) {
        for (const char* style : {"", "types-when-needed"}) {
            // The order of the loops gives index 0 and 1 to the older class and 2 and 3 to the
            // newer, with the untyped style at the odd ones. The checks below rely on it.
            files.push_back(folder / (std::string(version) + style + ".sav"));
            const std::string command = WriteCommand(version, files.back(), record, style);
            ASSERT_EQ(Shell(command).exitCode, 0) << command;
            bytes.push_back(ReadBytes(files.back()));
        }
    }
    const std::vector<std::string> read = ReferenceReads(files);
    for (size_t i = 0; i < files.size(); ++i) {
        // Without member types a record of another version cannot be told apart: both readers refuse it.
        EXPECT_EQ(IsError(read[i]), i % 2 == 1) << files[i] << ": " << read[i];
        // The refusal is expected as the bare word, since the reference's reason is not something
        // our reader repeats.
        EXPECT_EQ(OurRead(bytes[i]), IsError(read[i]) ? "error" : read[i]) << files[i];
    }
    // Index 0 is the older class with member types, so mute and joystick fall back to false
    // although the record written had both true. Index 2 is the newer class, from which the whole
    // record comes back despite the other order and the two extra members.
    EXPECT_EQ(SaveData::Decode(bytes[0]), Record(31, 400, 4, true, "1001100000001", false, false));
    EXPECT_EQ(SaveData::Decode(bytes[2]), record);
}

// Streams built by hand in shapes the format allows: what the reference reader makes of each is what ours
// makes of it, a record with the same values or no record at all.
TEST_F(SaveInteropTest, HandMadeStreamsAreReadAsTheReferenceReadsThem) {
    // Spelled out with its length byte: hexadecimal 46 is 70, the number of characters in the
    // name. The id before it, 2 with its lowest byte first, is the one the class record names as
    // its library.
    const std::string fullLibrary =
        R"(0C 02000000 46 "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null")";
    // Builds the same record for another name, keeping id 2 so that the class record still finds
    // it.
    const auto library = [](const std::string& name) {
        // Writes the length as two hexadecimal digits, high half first: "assembly-csharp" has 15
        // characters, giving "0F". A name must stay below 128 characters, because the format uses
        // a second length byte from there on.
        return "0C 02000000 " + std::string(1, "0123456789ABCDEF"[name.size() >> 4]) +
               "0123456789ABCDEF"[name.size() & 15] + " \"" + name + "\"";
    };
    // The usual seven members in the usual order, for the cases that change something else in the
    // class record.
    const std::string names =
        R"(s"Highscore" s"Coins" s"iterator" s"tutorial" s"OwningSkin" s"mute" s"joystick")";
    // Varies the member types and values while the names and the count of seven stay fixed, so
    // both arguments must describe exactly seven members in that order. The skin array follows as
    // object 3, which the values refer to as "09 03000000".
    const auto withTypes = [&](const std::string& types, const std::string& values) {
        return Join({kHeader, fullLibrary, R"(05 01000000 s"SaveData" 07000000)", names, types, values,
                     kArray, kEnd});
    };
    // The plain record that the cases depart from. It is a case itself, so a mistake in the shared
    // pieces shows there first.
    const std::string good = Join({kHeader, fullLibrary, kClassStart, kTypes, kValues, kArray, kEnd});
    // No expected result is kept here: the reference reader decides it when the test runs, so a
    // new case needs just a name and a layout.
    struct Case {
        const char* what;
        std::string layout;
        // The reference reader fills the skins from memory that is not the stream's (it puts an object of
        // another type in the array field): only the other values are compared.
        bool skinsFromMemory = false;
    };
    // Most cases change one thing in the plain record. Types and values must change together,
    // since a type sets how many bytes its value takes: for "Highscore an Int64" the first type
    // goes from 08 to 09 and the value grows from four bytes to eight, "0700000000000000", lowest
    // byte first. Leaving the value at four bytes would shift everything after it and test
    // something else. The last cases stop early: no message end, then a header alone, then no
    // bytes.
    const Case cases[] = {
        {"the default record", good},
        {"bytes after the message end", good + "00 01 02 03"},
        {"a second stream after the message end", good + good},
        {"a Boolean member of value 2", withTypes(kTypes, "00000000 00000000 00000000 02 09 03000000 00 01")},
        {"a skin entry of value 255",
         Join({kHeader, fullLibrary, kClassStart, kTypes, kValues, "0F 03000000 02000000 01 FF 00", kEnd})},
        {"library name without version",
         Join({kHeader, kLibrary, kClassStart, kTypes, kValues, kArray, kEnd})},
        {"library of another version",
         Join({kHeader, library("Assembly-CSharp, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null"),
               kClassStart, kTypes, kValues, kArray, kEnd})},
        {"library with a public key token",
         Join({kHeader,
               library("Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=0123456789abcdef"),
               kClassStart, kTypes, kValues, kArray, kEnd})},
        {"library of another culture",
         Join({kHeader, library("Assembly-CSharp, Version=0.0.0.0, Culture=de, PublicKeyToken=null"),
               kClassStart, kTypes, kValues, kArray, kEnd})},
        {"library name in lower case",
         Join({kHeader, library("assembly-csharp"), kClassStart, kTypes, kValues, kArray, kEnd})},
        {"library of another assembly",
         Join({kHeader, library("OtherGame, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"),
               kClassStart, kTypes, kValues, kArray, kEnd})},
        {"library with spaces around the name", Join({kHeader, library(" Assembly-CSharp , Version=0.0.0.0"),
                                                      kClassStart, kTypes, kValues, kArray, kEnd})},
        {"class in a namespace", Join({kHeader, fullLibrary, R"(05 01000000 s"Game.SaveData" 07000000)",
                                       names, kTypes, kValues, kArray, kEnd})},
        {"class name in lower case", Join({kHeader, fullLibrary, R"(05 01000000 s"savedata" 07000000)", names,
                                           kTypes, kValues, kArray, kEnd})},
        {"class as a system class (record kind 4)",
         Join({kHeader, R"(04 01000000 s"SaveData" 07000000)", names,
               "00 00 00 00 07 00 00  08 08 08 01 01 01 01", kValues, kArray, kEnd})},
        {"format version 2.0", Join({"00 01000000 FFFFFFFF 02000000 00000000", fullLibrary, kClassStart,
                                     kTypes, kValues, kArray, kEnd})},
        {"format version 1.1", Join({"00 01000000 FFFFFFFF 01000000 01000000", fullLibrary, kClassStart,
                                     kTypes, kValues, kArray, kEnd})},
        {"root id naming the skin array", Join({"00 03000000 FFFFFFFF 01000000 00000000", fullLibrary,
                                                kClassStart, kTypes, kValues, kArray, kEnd})},
        {"root id naming no object", Join({"00 09000000 FFFFFFFF 01000000 00000000", fullLibrary, kClassStart,
                                           kTypes, kValues, kArray, kEnd})},
        {"root id 0", Join({"00 00000000 FFFFFFFF 01000000 00000000", fullLibrary, kClassStart, kTypes,
                            kValues, kArray, kEnd})},
        {"negative ids",
         Join({"00 FBFFFFFF FFFFFFFF 01000000 00000000",
               R"(0C FEFFFFFF 46 "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null")",
               R"(05 FBFFFFFF s"SaveData" 07000000)", names,
               "00 00 00 00 07 00 00  08 08 08 01 01 01 01  FEFFFFFF",
               "05000000 00000000 00000000 00 09 FAFFFFFF 00 01", "0F FAFFFFFF 01000000 01 01", kEnd})},
        {"negative object ids",
         Join({"00 FBFFFFFF FFFFFFFF 01000000 00000000", fullLibrary, R"(05 FBFFFFFF s"SaveData" 07000000)",
               names, kTypes, "05000000 00000000 00000000 00 09 FAFFFFFF 00 01", "0F FAFFFFFF 01000000 01 01",
               kEnd})},
        {"negative library id",
         Join({kHeader,
               R"(0C FEFFFFFF 46 "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null")",
               R"(05 01000000 s"SaveData" 07000000)", names,
               "00 00 00 00 07 00 00  08 08 08 01 01 01 01  FEFFFFFF", kValues, kArray, kEnd})},
        {"skins a plain Boolean",
         withTypes("00 00 00 00 00 00 00  08 08 08 01 01 01 01  02000000",
                   "00000000 00000000 00000000 00 01 00 01"),
         true},
        {"skins a string",
         Join({kHeader, fullLibrary, kClassStart, kTypes, kValues, R"(06 03000000 s"all")", kEnd}), true},
        {"tutorial an Int32 of 256", withTypes("00 00 00 00 07 00 00  08 08 08 08 01 01 01  02000000",
                                               "00000000 00000000 00000000 00010000 09 03000000 00 01")},
        {"Highscore an Object that is null", withTypes("02 00 00 00 07 00 00  08 08 01 01 01 01  02000000",
                                                       "0A 00000000 00000000 00 09 03000000 00 01")},
        {"object id 0 for the skin array",
         Join({kHeader, fullLibrary, kClassStart, kTypes, "00000000 00000000 00000000 00 09 00000000 00 01",
               "0F 00000000 01000000 01 01", kEnd})},
        {"no members at all",
         Join({kHeader, fullLibrary, R"(05 01000000 s"SaveData" 00000000 02000000)", kEnd})},
        {"no mute and no joystick",
         Join(
             {kHeader, fullLibrary,
              R"(05 01000000 s"SaveData" 05000000 s"Highscore" s"Coins" s"iterator" s"tutorial" s"OwningSkin")",
              "00 00 00 00 07  08 08 08 01 01  02000000", "07000000 00000000 00000000 01 09 03000000", kArray,
              kEnd})},
        {"members in reverse order",
         Join(
             {kHeader, fullLibrary,
              R"(05 01000000 s"SaveData" 07000000 s"joystick" s"mute" s"OwningSkin" s"tutorial" s"iterator" s"Coins" s"Highscore")",
              "00 00 07 00 00 00 00  01 01 01 01 08 08 08  02000000",
              "00 01 09 03000000 01 02000000 03000000 04000000", kArray, kEnd})},
        {"an extra Int32, String and Double member",
         Join({kHeader, fullLibrary, R"(05 01000000 s"SaveData" 0A000000)", names,
               R"(s"version" s"name" s"time")", "00 00 00 00 07 00 00 00 01 00  08 08 08 01 01 01 01 08 06",
               "02000000", "00000000 00000000 00000000 00 09 03000000 00 01 05000000",
               R"(06 04000000 s"Ada" 000000000000F03F)", kArray, kEnd})},
        {"a member named twice",
         Join({kHeader, fullLibrary, R"(05 01000000 s"SaveData" 08000000)", names, R"(s"Coins")",
               "00 00 00 00 07 00 00 00  08 08 08 01 01 01 01 08  02000000",
               "00000000 01000000 00000000 00 09 03000000 00 01 02000000", kArray, kEnd})},
        {"Highscore an Int64", withTypes("00 00 00 00 07 00 00  09 08 08 01 01 01 01  02000000",
                                         "0700000000000000 00000000 00000000 00 09 03000000 00 01")},
        {"Highscore an Int64 beyond Int32",
         withTypes("00 00 00 00 07 00 00  09 08 08 01 01 01 01  02000000",
                   "0000000001000000 00000000 00000000 00 09 03000000 00 01")},
        {"Highscore an Int16", withTypes("00 00 00 00 07 00 00  07 08 08 01 01 01 01  02000000",
                                         "FFFF 00000000 00000000 00 09 03000000 00 01")},
        {"Highscore a Byte", withTypes("00 00 00 00 07 00 00  02 08 08 01 01 01 01  02000000",
                                       "C8 00000000 00000000 00 09 03000000 00 01")},
        {"Highscore a UInt32 beyond Int32", withTypes("00 00 00 00 07 00 00  0F 08 08 01 01 01 01  02000000",
                                                      "FFFFFFFF 00000000 00000000 00 09 03000000 00 01")},
        {"Highscore a Double", withTypes("00 00 00 00 07 00 00  06 08 08 01 01 01 01  02000000",
                                         "0000000000001440 00000000 00000000 00 09 03000000 00 01")},
        {"Highscore a Boolean", withTypes("00 00 00 00 07 00 00  01 08 08 01 01 01 01  02000000",
                                          "01 00000000 00000000 00 09 03000000 00 01")},
        {"Highscore a Char", withTypes("00 00 00 00 07 00 00  03 08 08 01 01 01 01  02000000",
                                       "C3A9 00000000 00000000 00 09 03000000 00 01")},
        {"Highscore a Decimal", withTypes("00 00 00 00 07 00 00  05 08 08 01 01 01 01  02000000",
                                          R"(s"-1.5" 00000000 00000000 00 09 03000000 00 01)")},
        {"skins an array of Char",
         Join({kHeader, fullLibrary, kClassStart, kTypes, kValues, "0F 03000000 02000000 03 41 00", kEnd})},
        {"Highscore a String", withTypes("01 00 00 00 07 00 00  08 08 01 01 01 01  02000000",
                                         R"(06 05000000 s"12" 00000000 00000000 00 09 03000000 00 01)")},
        {"Highscore an Object holding a typed Int32",
         withTypes("02 00 00 00 07 00 00  08 08 01 01 01 01  02000000",
                   "08 08 0C000000 00000000 00000000 00 09 03000000 00 01")},
        {"tutorial an Int32", withTypes("00 00 00 00 07 00 00  08 08 08 08 01 01 01  02000000",
                                        "00000000 00000000 00000000 01000000 09 03000000 00 01")},
        {"tutorial a Byte", withTypes("00 00 00 00 07 00 00  08 08 08 02 01 01 01  02000000",
                                      "00000000 00000000 00000000 01 09 03000000 00 01")},
        {"skins declared Object", withTypes("00 00 00 00 02 00 00  08 08 08 01 01 01  02000000", kValues)},
        {"skins declared an object array",
         withTypes("00 00 00 00 05 00 00  08 08 08 01 01 01  02000000", kValues)},
        {"skins a BinaryArray record", Join({kHeader, fullLibrary, kClassStart, kTypes, kValues,
                                             "07 03000000 00 01000000 03000000 00 01  01 00 01", kEnd})},
        {"skins a BinaryArray record with a lower bound",
         Join({kHeader, fullLibrary, kClassStart, kTypes, kValues,
               "07 03000000 03 01000000 03000000 01000000 00 01  01 00 01", kEnd})},
        {"skins an array of Int32",
         Join({kHeader, fullLibrary, kClassStart, "00 00 00 00 07 00 00  08 08 08 01 08 01 01  02000000",
               kValues, "0F 03000000 02000000 08 01000000 00000000", kEnd})},
        {"skins declared Boolean, an array of Byte",
         Join({kHeader, fullLibrary, kClassStart, kTypes, kValues, "0F 03000000 02000000 02 01 00", kEnd})},
        {"skins an object array of typed Booleans",
         Join({kHeader, fullLibrary, kClassStart, "00 00 00 00 02 00 00  08 08 08 01 01 01  02000000",
               kValues, "10 03000000 02000000 08 01 01 08 01 00", kEnd}),
         true},
        {"skins null", withTypes(kTypes, "00000000 00000000 00000000 00 0A 00 01")},
        {"skins null (a run of one)", withTypes(kTypes, "00000000 00000000 00000000 00 0D 01 00 01")},
        {"skins with no entries",
         Join({kHeader, fullLibrary, kClassStart, kTypes, kValues, "0F 03000000 00000000 01", kEnd})},
        {"skins the class record itself",
         withTypes(kTypes, "00000000 00000000 00000000 00 09 01000000 00 01"), true},
        {"skins in place",
         Join({kHeader, fullLibrary, kClassStart, kTypes,
               "00000000 00000000 00000000 00 0F 03000000 02000000 01 01 00  00 01", kEnd})},
        {"skins before the class", Join({kHeader, kArray, fullLibrary, kClassStart, kTypes, kValues, kEnd})},
        {"skins a reference to a missing object",
         Join({kHeader, fullLibrary, kClassStart, kTypes, "00000000 00000000 00000000 00 09 09000000 00 01",
               kArray, kEnd})},
        {"members without types (record kind 3)",
         Join({kHeader, fullLibrary, R"(03 01000000 s"SaveData" 07000000)", names, "02000000",
               "05000000 06000000 07000000 01 09 03000000 01 00", kArray, kEnd})},
        {"members without types with an unknown member",
         Join({kHeader, fullLibrary, R"(03 01000000 s"SaveData" 08000000)", names, R"(s"extra")", "02000000",
               "05000000 06000000 07000000 01 09 03000000 01 00 05000000", kArray, kEnd})},
        {"an unused string before the end",
         Join({kHeader, fullLibrary, kClassStart, kTypes, kValues, kArray, R"(06 09000000 s"note")", kEnd})},
        {"the root a second record of the class (record kind 1)",
         Join({"00 05000000 FFFFFFFF 01000000 00000000", fullLibrary, kClassStart, kTypes, kValues, kArray,
               "01 05000000 01000000  4D000000 00000000 02000000 01 09 06000000 01 01",
               "0F 06000000 03000000 01 00 00 01", kEnd})},
        {"a library record between member values",
         withTypes(kTypes, R"(00000000 00000000 00000000 00 0C 07000000 s"X" 09 03000000 00 01)")},
        {"no message end", Join({kHeader, fullLibrary, kClassStart, kTypes, kValues, kArray})},
        {"a header only", kHeader},
        {"an empty file", ""},
    };
    // Both lists run parallel to `cases`. Our reader gets the bytes straight from memory and the
    // reference gets them through the files, so the two see the same stream.
    std::vector<std::string> files;
    std::vector<Bytes> bytes;
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Named by index, so a file can be matched with its case and no two cases share one.
        files.push_back(folder / ("case" + std::to_string(i) + ".sav"));
        bytes.push_back(Layout(cases[i].layout));
        WriteFile(files.back(), bytes.back());
    }
    // Read together because starting the runtime for every case would be slow. A stream that
    // crashes it costs one more start and does not disturb the cases after it.
    const std::vector<std::string> reference = ReferenceReads(files);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string ours = OurRead(bytes[i]);
        // Here our reader must produce a record even where the reference fails, so this has to be
        // asked before the general rule that an error there means an error here.
        if (cases[i].skinsFromMemory) {
            // The reference may even crash on what it finds there; the skins we read there are our choice.
            EXPECT_NE(ours, "error") << cases[i].what;
            // After a failure there are no reference values to compare with, and the check above
            // is then the whole test.
            if (!IsError(reference[i])) {
                EXPECT_EQ(WithoutSkins(ours), WithoutSkins(reference[i])) << cases[i].what;
            }
        } else if (IsError(reference[i])) {
            // A stream the reference refuses must be refused here as well; reading it into some
            // plausible record counts as a failure. The reason goes into the message to show what
            // the reference objected to.
            EXPECT_EQ(ours, "error") << cases[i].what << "; the reference: " << reference[i];
        } else {
            // Compares the full printed line, so all seven values, the number of skins and a null
            // array count.
            EXPECT_EQ(ours, reference[i]) << cases[i].what;
        }
    }
}

TEST_F(SaveInteropTest, SaveShowPrintsFilesTheReferenceWrote) {
    const SaveData typical = Record(42, 1250, 3, true, "1101000000001", false, true);
    // The name sav.sav matters: the command below is given just the folder and has to find the
    // save in it.
    ASSERT_EQ(Shell(WriteCommand("current", folder / "sav.sav", typical)).exitCode, 0);
    // Runs the program itself rather than the decoder, so this also covers finding the file, the
    // exit code and the printed form. The second part of the test passes a file path instead of a
    // folder.
    const RunResult own = Runedash({"--save-dir", folder.path(), "save", "show"});
    EXPECT_EQ(own.exitCode, 0) << own.err;
    EXPECT_EQ(own.out,
              "Highscore=42 Coins=1250 iterator=3 tutorial=true OwningSkin=1101000000001 mute=false "
              "joystick=true\n");

    // The expected line stands beside the record written because the two can differ: the older
    // class has no joystick member, so the true in `typical` is printed as false. The newer entry
    // spells its line out, which shows a negative score and nothing after "OwningSkin=" when the
    // array has no entries.
    const struct {
        const char* version;
        SaveData record;
        const char* style;
        std::string line;
    } files[] = {
        {"current", SaveData(13), "types-when-needed", SaveData(13).Describe()},
        {"older", typical, "", Record(42, 1250, 3, true, "1101000000001", false, false).Describe()},
        {"newer", Record(-3, 9, 1, false, "", true, true), "",
         "Highscore=-3 Coins=9 iterator=1 tutorial=false OwningSkin= mute=true joystick=true"},
    };
    for (const auto& f : files) {
        // Named after the version, so each file is written once and none takes the place of
        // sav.sav.
        const std::string file = folder / (std::string(f.version) + ".sav");
        ASSERT_EQ(Shell(WriteCommand(f.version, file, f.record, f.style)).exitCode, 0) << f.version;
        const RunResult r = Runedash({"save", "show", file});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, f.line + "\n") << f.version;
    }
}

}  // namespace
