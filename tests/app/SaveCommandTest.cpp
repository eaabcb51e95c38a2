// `runedash save show` and `runedash save reset` run as a user runs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/core/SaveData.h"
#include "tests/app/RunedashProcess.h"
#include "tests/engine/TempFolder.h"

namespace {

// Binary mode keeps every byte as given on platforms that would otherwise translate line ends, and
// trunc replaces what an earlier call left at the same path. The stream closes when the function
// returns, so the bytes are written out before a test starts the executable.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Differs from a fresh SaveData(13) in the six fields set here, so output that fell back to
// defaults would show. The joystick setting keeps its default, which `save show` prints as true.
game::SaveData Progress() {
    game::SaveData d(13);
    d.Highscore = 17;
    d.Coins = 230;
    d.iterator = 2;
    d.tutorial = true;
    d.OwningSkin[2] = true;
    d.mute = true;
    return d;
}

TEST(SaveCommandTest, ShowPrintsTheSevenValuesOfTheOwnFileOrOfAnother) {
    TempFolder folder;
    WriteFile(folder / "sav.sav", Progress().Encode());
    const RunResult own = Runedash({"--save-dir", folder.path(), "save", "show"});
    EXPECT_EQ(own.exitCode, 0) << own.err;
    // OwningSkin prints one digit per skin, index 0 first. Of the two 1s, index 2 is set by
    // Progress() and index 0 comes from SaveData(13) itself.
    EXPECT_EQ(
        own.out,
        "Highscore=17 Coins=230 iterator=2 tutorial=true OwningSkin=1010000000000 mute=true joystick=true\n");
    EXPECT_EQ(own.err, "");

    // With zero skins nothing follows "OwningSkin=", which must stay distinct from the word null
    // expected further down.
    WriteFile(folder / "other.sav", game::SaveData(0).Encode());
    const RunResult other = Runedash({"save", "show", folder / "other.sav"});
    EXPECT_EQ(other.exitCode, 0) << other.err;
    EXPECT_EQ(other.out,
              "Highscore=0 Coins=0 iterator=0 tutorial=false OwningSkin= mute=false joystick=true\n");

    // A null in place of the skin array reads as the reference reader reads it, not as an empty array.
    game::SaveData none(0);
    none.nullSkins = true;
    WriteFile(folder / "null.sav", none.Encode());
    const RunResult null = Runedash({"save", "show", folder / "null.sav"});
    EXPECT_EQ(null.exitCode, 0) << null.err;
    EXPECT_EQ(null.out,
              "Highscore=0 Coins=0 iterator=0 tutorial=false OwningSkin=null mute=false joystick=true\n");
}

TEST(SaveCommandTest, ShowSaysInOneLineWhyAFileCannotBeRead) {
    TempFolder folder;
    std::vector<uint8_t> cut = Progress().Encode();
    // The file ends after 60 bytes but the message names byte 23: the number is where the reader
    // stopped, not the length of the file.
    cut.resize(60);
    WriteFile(folder / "cut.sav", cut);
    std::vector<uint8_t> other = Progress().Encode();
    // "Settings" is as long as "SaveData", so no later byte moves and the record name is the only
    // difference. The name has to occur in the encoded bytes, as a search without a match would
    // make the copy start at the end of the vector.
    std::copy_n("Settings", 8, std::search(other.begin(), other.end(), "SaveData", "SaveData" + 8));
    WriteFile(folder / "other.sav", other);
    std::vector<uint8_t> named = Progress().Encode();
    // Also eight bytes, counting the line feed. The message shows that byte as a question mark, so
    // a name taken from the file cannot split the error into two lines.
    std::copy_n("Set\ntins", 8, std::search(named.begin(), named.end(), "SaveData", "SaveData" + 8));
    WriteFile(folder / "named.sav", named);
    // A directory exists at its path, so it needs another message than a missing file.
    std::filesystem::create_directory(folder / "dir.sav");
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"save", "show", folder / "cut.sav"},
         "runedash: " + folder / "cut.sav" +
             ": not a save file: unexpected end of data (reading stopped at byte 23)\n"},
        {{"save", "show", folder / "other.sav"},
         "runedash: " + folder / "other.sav" + ": the stream holds a Settings record, not a SaveData\n"},
        {{"save", "show", folder / "named.sav"},
         "runedash: " + folder / "named.sav" + ": the stream holds a Set?tins record, not a SaveData\n"},
        {{"save", "show", folder / "none.sav"}, "runedash: " + folder / "none.sav" + ": no such file\n"},
        {{"save", "show", folder / "dir.sav"}, "runedash: " + folder / "dir.sav" + ": not a regular file\n"},
        // The player's own file: what the game does instead.
        {{"--save-dir", folder / "empty", "save", "show"},
         "runedash: " + folder / "empty/sav.sav" +
             ": no such file (the game starts from a fresh install's progress)\n"},
    };
    for (const auto& c : cases) {
        const RunResult r = Runedash(c.args);
        EXPECT_EQ(r.exitCode, 1) << c.err;
        EXPECT_EQ(r.out, "");
        // Comparing the whole text also proves that nothing else was written to the error stream.
        EXPECT_EQ(r.err, c.err);
    }
    // A damaged own file with a good backup.
    TempFolder saves;
    WriteFile(saves / "sav.sav", cut);
    WriteFile(saves / "sav.sav.bak", Progress().Encode());
    const RunResult r = Runedash({"--save-dir", saves.path(), "save", "show"});
    // A readable backup does not turn the failure into success: the command still exits with 1 and
    // only mentions the backup.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(
        r.err,
        "runedash: " + saves / "sav.sav" +
            ": not a save file: unexpected end of data (reading stopped at byte 23) (the game reads the "
            "backup " +
            saves / "sav.sav.bak" + ")\n");
}

TEST(SaveCommandTest, ResetKeepsTheOldFilesAsideAndStartsFromAFreshInstall) {
    TempFolder folder;
    WriteFile(folder / "sav.sav", Progress().Encode());
    // The backup holds other values than the main file, so swapping the two while setting them
    // aside would be noticed below.
    WriteFile(folder / "sav.sav.bak", game::SaveData(13).Encode());
    const RunResult r = Runedash({"--save-dir", folder.path(), "save", "reset"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::vector<std::string> aside;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        aside.push_back(entry.path().filename().string());
    // Directory order is unspecified. Sorted, "sav.sav" comes first as the prefix of the others,
    // and ".bak.reset-" precedes ".reset-" because b sorts before r. The indexes below rely on
    // this.
    std::sort(aside.begin(), aside.end());
    // The new save plus the two files set aside.
    ASSERT_EQ(aside.size(), 3u);
    EXPECT_EQ(aside[0], "sav.sav");
    // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
    // rest of the name open.
    EXPECT_EQ(aside[1].rfind("sav.sav.bak.reset-", 0), 0u) << aside[1];
    EXPECT_EQ(aside[2].rfind("sav.sav.reset-", 0), 0u) << aside[2];
    // It says where they went, and they hold what they held.
    EXPECT_NE(r.out.find(folder / aside[2]), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(folder / aside[1]), std::string::npos) << r.out;
    const std::string kept = ReadFile(folder / aside[2]);
    EXPECT_EQ(std::vector<uint8_t>(kept.begin(), kept.end()), Progress().Encode());
    const std::string keptBackup = ReadFile(folder / aside[1]);
    EXPECT_EQ(std::vector<uint8_t>(keptBackup.begin(), keptBackup.end()), game::SaveData(13).Encode());
    // Runs the command again to prove that the new sav.sav can be read and holds the values of a
    // fresh install.
    const RunResult show = Runedash({"--save-dir", folder.path(), "save", "show"});
    EXPECT_EQ(show.out, game::SaveData(13).Describe() + "\n");

    // A second reset in the same second does not overwrite the first one's files.
    const RunResult again = Runedash({"--save-dir", folder.path(), "save", "reset"});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    // Only sav.sav was left to set aside, since the first reset had already moved the backup: 3
    // files plus 1 make 4. Overwriting the earlier copy would leave 3.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 4);
}

TEST(SaveCommandTest, BadSaveCommandLinesShowTheUsage) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"save"},
                                                 {"save", "list"},
                                                 {"save", "show", "--headless"},
                                                 {"save", "show", "a", "b"}}) {
        const RunResult r = Runedash(args);
        // A bad command line exits with 2, while a file that cannot be read exits with 1. The four
        // cases are no subcommand, an unknown one, an option after show, and one file too many.
        EXPECT_EQ(r.exitCode, 2) << args.back();
        EXPECT_EQ(r.err.rfind("runedash: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("save show [FILE]"), std::string::npos);
    }
}

}  // namespace
