#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace eng {

// The application's persistent data folder: small files by plain name, each replaced atomically on write with
// the previous good copy kept as a backup ("NAME.bak"). The folder comes from the platform (the user's
// preferences folder on desktop, an IndexedDB-backed mount on the web) or from a test.
//
// A write goes to "NAME.tmp" in the same folder, is flushed to the device and then renamed over NAME, so a
// crash or power loss at any moment leaves either the old or the new file, never a torn one. The temporary
// is always a new file of its own: whatever stands at its name (a stale temporary, a link) is removed first,
// never followed or reused. When NAME is a link to a file elsewhere (a synced folder), the link stays and the
// file it leads to is replaced the same way, by a temporary beside it; a link to nothing is not written.
class Storage {
  public:
    using Bytes = std::vector<uint8_t>;
    // Decides whether existing contents are worth keeping as the backup.
    using Check = std::function<bool(const Bytes&)>;

    // Reads larger than this fail unless the caller asks for more; the game's files are far smaller.
    static constexpr size_t kDefaultMaxRead = size_t{1} << 20;

    // `folder` need not exist yet: the first write creates it.
    explicit Storage(std::string folder);

    [[nodiscard]] const std::string& folder() const { return folder_; }

    // A name is usable when it is one plain file name: not empty, no path separator, no NUL, not "." or "..",
    // at most 255 bytes. Every operation refuses other names, so outside input never changes the path.
    [[nodiscard]] static bool IsPlainName(const std::string& name);
    [[nodiscard]] static std::string BackupName(const std::string& name) { return name + ".bak"; }

    // Whether a regular file of that name exists.
    [[nodiscard]] bool Exists(const std::string& name) const;
    // The whole file; empty when it is absent, unreadable, not a regular file or larger than `maxBytes`.
    [[nodiscard]] std::optional<Bytes> Read(const std::string& name, size_t maxBytes = kDefaultMaxRead) const;

    // Replaces NAME with `data` atomically. The previous contents of NAME, if any, first become the backup
    // NAME.bak when `keepAsBackup` accepts them (always when no check is given); contents it rejects leave
    // the existing backup untouched, so a damaged file never replaces a good backup. True when NAME now holds
    // `data` durably; the after-write hook runs then.
    bool Write(const std::string& name, const Bytes& data, const Check& keepAsBackup = {});

    // Moves NAME aside to a name that did not exist, "NAME.TAG" (or "NAME.TAG-2", "-3"...), so that what it
    // holds outlives the next write of NAME: a damaged file kept for its owner. It never replaces another
    // file. The name it now has, or empty when it could not be moved (the after-kept-aside hook runs on
    // success).
    std::optional<std::string> KeepAside(const std::string& name, const std::string& tag);

    // Runs after each successful write (the web build flushes the mount to IndexedDB here).
    void SetAfterWrite(std::function<void()> hook) { afterWrite_ = std::move(hook); }
    // Runs after each write that failed, with why: "FILE: Read-only file system", "FOLDER: not a folder".
    // The platform layer tells the player; the callers only see Write return false.
    void SetAfterFailedWrite(std::function<void(const std::string& reason)> hook) {
        afterFailedWrite_ = std::move(hook);
    }

    // Runs after a file has been kept aside, with its old and new names.
    void SetAfterKeptAside(std::function<void(const std::string& name, const std::string& aside)> hook) {
        afterKeptAside_ = std::move(hook);
    }

    // Successful writes since construction.
    [[nodiscard]] int writeCount() const { return writeCount_; }

  private:
    [[nodiscard]] std::string PathOf(const std::string& name) const;
    // Both leave why they failed in error_.
    bool ReplaceFile(const std::string& name, const Bytes& data);
    bool EnsureFolder();
    bool Failed();
    // Syncs `folder` (the storage's own when empty).
    void SyncFolder(const std::string& folder = std::string()) const;

    std::string folder_;
    std::function<void()> afterWrite_;
    std::function<void(const std::string&)> afterFailedWrite_;
    std::function<void(const std::string&, const std::string&)> afterKeptAside_;
    std::string error_;
    int writeCount_ = 0;
};

}  // namespace eng
