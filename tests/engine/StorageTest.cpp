#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/storage/Storage.h"
#include "tests/engine/TempFolder.h"

namespace {

using Bytes = eng::Storage::Bytes;

Bytes B(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// Goes round Storage, so it makes no backup and calls no hook; tests use it to plant damaged or
// foreign files.
void WriteRaw(const std::string& path, const std::string& contents) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
}

// A missing file also gives an empty string, so this cannot tell missing from empty.
std::string ReadRaw(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Folders count as entries too, at any depth.
size_t FilesIn(const std::string& folder) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        ++n;
    return n;
}

TEST(StorageTest, WritesAndReadsBackAndCreatesTheFolder) {
    TempFolder tmp;
    // The folder is two levels deep and does not exist yet; the first write has to create both
    // levels.
    eng::Storage storage(tmp / "prefs/runedash/");
    int synced = 0;
    storage.SetAfterWrite([&] { ++synced; });

    EXPECT_FALSE(storage.Exists("sav.sav"));
    EXPECT_FALSE(storage.Read("sav.sav"));
    ASSERT_TRUE(storage.Write("sav.sav", B("first")));
    EXPECT_TRUE(storage.Exists("sav.sav"));
    EXPECT_EQ(storage.Read("sav.sav"), B("first"));
    EXPECT_EQ(ReadRaw(tmp / "prefs/runedash/sav.sav"), "first");
    EXPECT_FALSE(storage.Exists("sav.sav.bak"));  // nothing to keep on the first write
    EXPECT_FALSE(std::filesystem::exists(tmp / "prefs/runedash/sav.sav.tmp"));
    EXPECT_EQ(synced, 1);
    EXPECT_EQ(storage.writeCount(), 1);

    ASSERT_TRUE(storage.Write("empty", {}));
    // An empty file reads as a present but empty value, unlike the missing file above, which gives
    // no value at all.
    EXPECT_EQ(storage.Read("empty"), Bytes{});
    EXPECT_EQ(synced, 2);
}

TEST(StorageTest, EachWriteKeepsThePreviousContentsAsTheBackup) {
    TempFolder tmp;
    eng::Storage storage(tmp.path());
    for (const char* contents : {"one", "two", "three"})
        ASSERT_TRUE(storage.Write("sav.sav", B(contents)));
    // The backup is one step deep: after "one", "two", "three" the file holds "three", the backup
    // "two", and "one" is gone.
    EXPECT_EQ(storage.Read("sav.sav"), B("three"));
    EXPECT_EQ(storage.Read("sav.sav.bak"), B("two"));
}

TEST(StorageTest, ContentsTheCheckRejectsNeverReplaceTheBackup) {
    TempFolder tmp;
    eng::Storage storage(tmp.path());
    // Returns true for contents worth keeping. Storage applies it to the file about to be
    // replaced, to decide whether that file may become the backup.
    const eng::Storage::Check good = [](const Bytes& b) { return b != B("damaged"); };
    ASSERT_TRUE(storage.Write("sav.sav", B("one"), good));
    ASSERT_TRUE(storage.Write("sav.sav", B("two"), good));
    WriteRaw(tmp / "sav.sav", "damaged");

    // Before this write the file is "damaged" and the backup "one". The damaged contents fail the
    // check, so "one" stays as the backup instead of being pushed out.
    ASSERT_TRUE(storage.Write("sav.sav", B("three"), good));
    EXPECT_EQ(storage.Read("sav.sav"), B("three"));
    EXPECT_EQ(storage.Read("sav.sav.bak"), B("one"));
    // Now the file being replaced is "three", which passes, so the backup moves on again.
    ASSERT_TRUE(storage.Write("sav.sav", B("four"), good));
    EXPECT_EQ(storage.Read("sav.sav.bak"), B("three"));
}

TEST(StorageTest, RefusesNamesThatAreNotPlainFileNames) {
    TempFolder tmp;
    eng::Storage storage(tmp / "data");
    ASSERT_TRUE(storage.Write("sav.sav", B("kept")));
    // Lies beside the storage folder, where "../outside" and the absolute path in the list would
    // reach it.
    WriteRaw(tmp / "outside", "secret");
    // The explicit length 8 keeps the bytes after the NUL; without it the string would end at
    // "nul" and be a valid name. The last entry is one byte longer than the usual limit of 255 for
    // a file name.
    for (const std::string& name :
         {std::string(""), std::string("."), std::string(".."), std::string("../outside"),
          std::string("sub/file"), tmp / "outside", std::string("a\\b"), std::string("nul\0byte", 8),
          std::string(256, 'x')}) {
        EXPECT_FALSE(eng::Storage::IsPlainName(name)) << name;
        EXPECT_FALSE(storage.Write(name, B("overwritten"))) << name;
        EXPECT_FALSE(storage.Exists(name)) << name;
        EXPECT_FALSE(storage.Read(name)) << name;
    }
    EXPECT_EQ(ReadRaw(tmp / "outside"), "secret");
    EXPECT_EQ(FilesIn(tmp.path()), 3u);  // data/, data/sav.sav, outside
    // Dots are refused as the whole name "." or "..", not as part of a longer name.
    for (const char* name : {"sav.sav", ".hidden", "a..b", "with space"}) {
        EXPECT_TRUE(eng::Storage::IsPlainName(name)) << name;
    }
}

TEST(StorageTest, ReadRefusesFoldersPipesAndFilesBeyondTheLimit) {
    TempFolder tmp;
    eng::Storage storage(tmp.path());
    std::filesystem::create_directory(tmp / "folder");
    EXPECT_FALSE(storage.Exists("folder"));
    EXPECT_FALSE(storage.Read("folder"));
    // A pipe in place of a file neither counts as one nor blocks the read.
    ASSERT_EQ(::mkfifo((tmp / "pipe").c_str(), 0600), 0);
    // Opening a pipe for reading normally waits for a writer, and there is none here, so a plain
    // open would hang the test.
    EXPECT_FALSE(storage.Exists("pipe"));
    EXPECT_FALSE(storage.Read("pipe"));
    ASSERT_TRUE(storage.Write("big", Bytes(1000, 7)));
    // The limit is inclusive: 1000 bytes are refused at 999 and read in full at 1000.
    EXPECT_FALSE(storage.Read("big", 999));
    EXPECT_EQ(storage.Read("big", 1000), Bytes(1000, 7));
}

TEST(StorageTest, AFailedWriteLeavesTheOldFileAndReportsFailure) {
    TempFolder tmp;
    eng::Storage storage(tmp.path());
    int synced = 0;
    storage.SetAfterWrite([&] { ++synced; });
    std::vector<std::string> failures;
    storage.SetAfterFailedWrite([&](const std::string& reason) { failures.push_back(reason); });
    ASSERT_TRUE(storage.Write("sav.sav", B("old")));
    // The temporary file cannot be made when a folder stands in its place.
    std::filesystem::create_directory(tmp / "sav.sav.tmp");
    EXPECT_FALSE(storage.Write("sav.sav", B("new")));
    EXPECT_EQ(storage.Read("sav.sav"), B("old"));
    // Still 1 from the first write: a failed write neither calls the success hook nor raises the
    // count.
    EXPECT_EQ(synced, 1);
    EXPECT_EQ(storage.writeCount(), 1);
    // The reason is the path that failed, then the system's error text. The / binds tighter than
    // the +, so the suffix is added to the full path.
    EXPECT_EQ(failures, (std::vector<std::string>{tmp / "sav.sav.tmp" + ": Is a directory"}));

    // A folder that cannot be made (a file is in the way, or stands where the folder should be) fails the
    // same way, and says why.
    WriteRaw(tmp / "blocked", "x");
    for (const std::string& folder : {tmp / "blocked/inner", tmp / "blocked"}) {
        eng::Storage blocked(folder);
        std::string reason;
        blocked.SetAfterFailedWrite([&](const std::string& r) { reason = r; });
        EXPECT_FALSE(blocked.Write("sav.sav", B("new")));
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; the rest of the reason is left open.
        EXPECT_EQ(reason.rfind(folder + ": ", 0), 0u) << reason;
    }
}

// A stale temporary from a crash, read-only or not, is removed and a new one made: its mode never passes to
// the saved file.
TEST(StorageTest, AStaleTemporaryFileFromACrashIsIgnoredAndReplaced) {
    TempFolder tmp;
    eng::Storage storage(tmp.path());
    ASSERT_TRUE(storage.Write("sav.sav", B("first")));
    struct stat before {};
    ASSERT_EQ(::stat((tmp / "sav.sav").c_str(), &before), 0);
    for (const mode_t mode : {0644, 0444}) {
        ASSERT_TRUE(storage.Write("sav.sav", B("good")));
        WriteRaw(tmp / "sav.sav.tmp", "torn wri");
        ASSERT_EQ(::chmod((tmp / "sav.sav.tmp").c_str(), mode), 0);
        EXPECT_EQ(storage.Read("sav.sav"), B("good"));
        ASSERT_TRUE(storage.Write("sav.sav", B("newer")));
        EXPECT_EQ(storage.Read("sav.sav"), B("newer"));
        EXPECT_FALSE(std::filesystem::exists(tmp / "sav.sav.tmp"));
        struct stat after {};
        ASSERT_EQ(::stat((tmp / "sav.sav").c_str(), &after), 0);
        EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777) << std::oct << mode;
    }
}

// A link standing where the temporary goes is removed, not followed: the file it points at is untouched and
// the saved file is a plain file.
TEST(StorageTest, ALinkWhereTheTemporaryGoesIsNeverFollowed) {
    TempFolder tmp;
    std::filesystem::create_directory(tmp / "saves");
    WriteRaw(tmp / "precious", "someone else's file");
    eng::Storage storage(tmp / "saves");
    ASSERT_TRUE(storage.Write("sav.sav", B("good")));
    std::filesystem::create_symlink(tmp / "precious", tmp / "saves/sav.sav.tmp");
    ASSERT_TRUE(storage.Write("sav.sav", B("newer")));
    EXPECT_EQ(ReadRaw(tmp / "precious"), "someone else's file");
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(tmp / "saves/sav.sav")));
    EXPECT_EQ(storage.Read("sav.sav"), B("newer"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(tmp / "saves/sav.sav.tmp")));
}

// A save file that is a link into another folder (a synced one) stays a link: the file it leads to gets the
// new contents, by a temporary beside it, and the backup is kept in the storage's own folder. A link that
// leads nowhere or to a folder is not written through: the write fails and says why.
TEST(StorageTest, ASaveThatIsALinkIsWrittenWhereTheLinkLeads) {
    TempFolder tmp;
    std::filesystem::create_directory(tmp / "saves");
    std::filesystem::create_directory(tmp / "synced");
    WriteRaw(tmp / "synced/progress", "old");
    std::filesystem::create_symlink("../synced/progress", tmp / "saves/sav.sav");
    eng::Storage storage(tmp / "saves");
    std::vector<std::string> failures;
    storage.SetAfterFailedWrite([&](const std::string& reason) { failures.push_back(reason); });
    ASSERT_TRUE(storage.Write("sav.sav", B("new")));
    EXPECT_TRUE(std::filesystem::is_symlink(tmp / "saves/sav.sav"));
    EXPECT_EQ(ReadRaw(tmp / "synced/progress"), "new");
    EXPECT_EQ(storage.Read("sav.sav.bak"), B("old"));
    EXPECT_EQ(FilesIn(tmp / "synced"), 1u) << "no temporary left beside the target";

    std::filesystem::create_directory(tmp / "synced/folder");
    const std::pair<std::string, std::string> bad[] = {
        {tmp / "synced/missing",
         "sav.sav: a link to a file that cannot be reached (No such file or directory)"},
        {tmp / "synced/folder", "sav.sav: a link to " + tmp / "synced/folder" + ", which is not a file"},
    };
    for (const auto& [target, message] : bad) {
        std::filesystem::remove(tmp / "saves/other");
        std::filesystem::create_symlink(target, tmp / "saves/other");
        failures.clear();
        EXPECT_FALSE(storage.Write("other", B("new")));
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0], tmp / "saves/other" + message.substr(7)) << target;
        EXPECT_TRUE(std::filesystem::is_symlink(tmp / "saves/other"));
    }
}

// Keeping a file aside moves it to a name of its own and never replaces a file kept before.
TEST(StorageTest, KeepingAFileAsideNeverReplacesOneKeptBefore) {
    TempFolder tmp;
    eng::Storage storage(tmp.path());
    std::vector<std::string> told;
    storage.SetAfterKeptAside(
        [&](const std::string& name, const std::string& aside) { told.push_back(name + " -> " + aside); });
    ASSERT_TRUE(storage.Write("sav.sav", B("first")));
    EXPECT_EQ(storage.KeepAside("sav.sav", "damaged-1"), "sav.sav.damaged-1");
    EXPECT_FALSE(storage.Exists("sav.sav"));
    ASSERT_TRUE(storage.Write("sav.sav", B("second")));
    EXPECT_EQ(storage.KeepAside("sav.sav", "damaged-1"), "sav.sav.damaged-1-2");
    EXPECT_EQ(storage.Read("sav.sav.damaged-1"), B("first"));
    EXPECT_EQ(storage.Read("sav.sav.damaged-1-2"), B("second"));
    EXPECT_EQ(told,
              (std::vector<std::string>{"sav.sav -> sav.sav.damaged-1", "sav.sav -> sav.sav.damaged-1-2"}));
    EXPECT_EQ(storage.KeepAside("sav.sav", "damaged-1"), std::nullopt) << "nothing to keep";
    EXPECT_EQ(storage.KeepAside("../sav.sav", "x"), std::nullopt);
}

// A writer process killed at arbitrary moments never leaves a mixed or torn file: the file always holds one
// complete version, old or new.
TEST(StorageTest, AWriterKilledMidWriteLeavesEitherTheOldOrTheNewFile) {
    TempFolder tmp;
    // Each version repeats a single letter, so any mixture or short file differs from both. The
    // size gives the kill time to land inside a write.
    const Bytes a(256 * 1024, 'a');
    const Bytes b(256 * 1024, 'b');
    {
        eng::Storage storage(tmp.path());
        ASSERT_TRUE(storage.Write("sav.sav", a));
    }
    // The kill comes after 3, 7, 11, 15, 19 and 23 ms. Each round starts from whatever the
    // previous killed writer left behind.
    for (int round = 0; round < 6; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child never leaves this block, so it cannot go on to run the parent's checks. The
        // alarm ends it after 10 seconds if the parent dies before killing it.
        if (child == 0) {
            ::alarm(10);
            eng::Storage storage(tmp.path());
            for (int i = 0;; ++i)
                storage.Write("sav.sav", i % 2 ? a : b);
        }
        ::usleep(static_cast<useconds_t>(3000 + 4000 * round));
        ::kill(child, SIGKILL);
        // Waiting for the child makes sure it is gone before the file is read; otherwise the reads
        // below could race with its last write.
        int status = 0;
        ::waitpid(child, &status, 0);
        eng::Storage storage(tmp.path());
        const auto contents = storage.Read("sav.sav");
        // The file must exist in every round, so replacing it may not leave a moment with no file
        // under its name.
        ASSERT_TRUE(contents);
        EXPECT_TRUE(*contents == a || *contents == b)
            << "round " << round << ": " << contents->size() << " bytes";
        // The backup may be absent, but if it is there it has to be one complete version too.
        const auto backup = storage.Read("sav.sav.bak");
        if (backup) {
            EXPECT_TRUE(*backup == a || *backup == b) << "round " << round;
        }
    }
}

}  // namespace
