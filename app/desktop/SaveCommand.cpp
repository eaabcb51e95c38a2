/*
 * Carries out the save-file commands on the files themselves, without starting the game. Showing
 * reads and decodes a save and prints one line; resetting renames the save and its backup, then
 * writes default progress through the game's own SaveManager. Both return 0 on success, or 1 after
 * a message on `err`.
 */
#include "app/desktop/SaveCommand.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <vector>

#include "engine/storage/Storage.h"
#include "game/core/SaveData.h"
#include "game/core/SaveManager.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// The whole file, or why it cannot be had.
bool ReadSaveFile(const std::string& path, std::vector<uint8_t>* bytes, std::string* why) {
    // Any failure to get the status, not just a missing file, is reported as "no such file".
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status)) {
        *why = "no such file";
        return false;
    }
    if (!fs::is_regular_file(status)) {
        *why = "not a regular file";
        return false;
    }
    // Checked before reading, so an oversized file is never loaded into memory. If the size cannot
    // be had, opening the file decides.
    const uintmax_t size = fs::file_size(path, ec);
    if (!ec && size > game::SaveManager::kMaxFileBytes) {
        *why = std::to_string(size) + " bytes, more than a save file can be";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *why = std::strerror(errno);
        return false;
    }
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        *why = "read error";
        return false;
    }
    return true;
}

// The reason as one line of plain text: names from the file may hold anything.
std::string OneLine(const std::string& text) {
    // At most 300 bytes are kept and control characters become '?', so a line break turns "a\nb"
    // into "a?b". Bytes from 0x80 up pass, which the unsigned cast ensures where char is signed.
    std::string out;
    for (const char ch : text.substr(0, 300))
        out += static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F ? '?' : ch;
    return out;
}

int Show(const Options& options, const std::string& folder, std::ostream& out, std::ostream& err) {
    const bool own = options.saveFile.empty();
    const std::string path = own ? folder + "/" + game::SaveManager::kFileName : options.saveFile;
    std::vector<uint8_t> bytes;
    std::string why;
    if (ReadSaveFile(path, &bytes, &why)) {
        // `why` is filled by whichever step fails, reading or decoding, and is printed below.
        if (const auto record = game::SaveData::Decode(bytes, &why)) {
            out << record->Describe() << "\n";
            return 0;
        }
    }
    std::string note;
    if (own) {
        // What the game does instead, so that a missing or damaged file does not read as lost progress.
        const std::string backup = eng::Storage::BackupName(path);
        std::vector<uint8_t> backupBytes;
        std::string ignored;
        // The backup must decode, not merely exist, before the note promises it. Its own errors go
        // to `ignored`, so `why` keeps the reason for the main file.
        if (ReadSaveFile(backup, &backupBytes, &ignored) && game::SaveData::Decode(backupBytes, &ignored)) {
            note = " (the game reads the backup " + backup + ")";
        } else if (why == "no such file" && !fs::exists(backup)) {
            // Depends on the exact text set by ReadSaveFile; change the two together.
            note = " (the game starts from a fresh install's progress)";
        }
    }
    err << "runedash: " << path << ": " << OneLine(why) << note << "\n";
    return 1;
}

// A name beside `path` that does not exist yet: PATH.reset-YYYYMMDD-HHMMSS, with -2, -3... if taken.
std::string AsideName(const std::string& path, const std::string& stamp) {
    std::string name = path + ".reset-" + stamp;
    // symlink_status does not follow links, so a dangling link also counts as a taken name. A
    // second reset within the same second ends in "-2".
    for (int n = 2; fs::exists(fs::symlink_status(name)); ++n)
        name = path + ".reset-" + stamp + "-" + std::to_string(n);
    return name;
}

int Reset(const std::string& folder, std::ostream& out, std::ostream& err) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Made once, so the save and its backup normally get the same stamp, such as 20300102-030405.
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);

    const std::string file = folder + "/" + game::SaveManager::kFileName;
    // The backup goes too: the game reads it when the file is missing, which would bring the old progress
    // back.
    std::vector<std::string> moved;
    for (const std::string& path : {file, eng::Storage::BackupName(file)}) {
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(path, ec))) continue;
        const std::string aside = AsideName(path, stamp);
        fs::rename(path, aside, ec);
        if (ec) {
            err << "runedash: cannot move " << path << " aside: " << ec.message() << "\n";
            // Stops before the new save is written: fresh progress is stored only once neither old
            // file is in the way.
            return 1;
        }
        moved.push_back(path + " is now " + aside);
    }
    eng::Storage storage(folder);
    // Used when saving fails without the hook below supplying a reason.
    std::string reason = file + ": cannot be written";
    storage.SetAfterFailedWrite([&reason](const std::string& why) { reason = why; });
    if (!game::SaveManager::SaveData(storage, game::SaveData())) {
        err << "runedash: cannot save a fresh install's progress: " << reason << "\n";
        return 1;
    }
    if (moved.empty()) {
        out << "runedash: there was no save in " << folder << "; " << file
            << " now holds a fresh install's progress\n";
    } else {
        out << "runedash: ";
        for (size_t i = 0; i < moved.size(); ++i)
            out << (i ? ", " : "") << moved[i];
        out << "; " << file << " now holds a fresh install's progress\n";
    }
    return 0;
}

}  // namespace

// Anything but Reset is shown, so call this only when a save command was given.
int RunSaveCommand(const Options& options, const std::string& folder, std::ostream& out, std::ostream& err) {
    if (options.saveCommand == Options::SaveCommand::Reset) return Reset(folder, out, err);
    return Show(options, folder, out, err);
}

}  // namespace app
