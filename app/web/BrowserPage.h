#pragma once

#include <functional>
#include <string>

namespace web {

// The browser side of the persistent data folder: an IndexedDB-backed mount. Mount() loads the stored files
// into it and calls `loaded` once they are there (with false when IndexedDB is unavailable — a private
// window, storage switched off — and the folder then lasts only as long as the page). Sync() writes the
// folder back to IndexedDB; calls made while a sync is running are merged into one more sync after it.
class PersistentFolder {
  public:
    static void Mount(const std::string& path, std::function<void(bool persistent)> loaded);
    static void Sync();
    // Called after each sync: true when IndexedDB took the folder, else false with the browser's reason
    // (QuotaExceededError, ...), in which case IndexedDB keeps what it held before.
    static void SetSyncResult(std::function<void(bool ok, const std::string& reason)> result);
    // True while a sync is running or queued: data written may not be in IndexedDB yet.
    [[nodiscard]] static bool syncing();
    [[nodiscard]] static bool persistent();
};

// Tells the page (web/page.js) that the game has drawn its first frame (the loading screen goes away) or
// that it cannot go on (the loading screen comes back with the message).
void SignalReady();
void SignalFailed(const std::string& message);

}  // namespace web
