#include "app/web/BrowserPage.h"

#include <emscripten.h>

#include <utility>

namespace {

std::function<void(bool)>& LoadedCallback() {
    static std::function<void(bool)> callback;
    return callback;
}

std::function<void(bool, const std::string&)>& ResultCallback() {
    static std::function<void(bool, const std::string&)> callback;
    return callback;
}

bool g_persistent = false;

}  // namespace

// The mount and the sync queue live on the JavaScript side, where FS and IDBFS are.
// clang-format off
EM_JS(void, runedash_js_mount_persistent, (const char* path_ptr), {
    const path = UTF8ToString(path_ptr);
    const state = Module['runedashPersistent'] = { path: path, running: false, queued: false };
    // The database connection IDBFS keeps open is dropped when it failed or the browser closed it (its
    // storage cleared by the user or the browser), so the next copy opens the database afresh and, finding
    // it empty, writes the whole folder again: what the game still holds is not lost with the old one.
    const forget = function() {
        const db = IDBFS.dbs[path];
        delete IDBFS.dbs[path];
        try { if (db) db.close(); } catch (e) {}
    };
    const watch = function() {
        const db = IDBFS.dbs[path];
        if (!db || db.runedashWatched) return;
        db.runedashWatched = true;
        db.addEventListener('close', function() {
            if (IDBFS.dbs[path] !== db) return;
            console.warn('runedash: the browser closed the saved data; writing it again');
            delete IDBFS.dbs[path];
            state.sync();
        });
    };
    // Copies the folder to IndexedDB, one copy at a time (a write during a copy queues one more).
    state.sync = function() {
        if (state.running) {
            state.queued = true;
            return;
        }
        state.running = true;
        attempt(false);
    };
    const attempt = function(retry) {
        let answered = false;
        const answer = function(err) {
            if (answered) return;
            answered = true;
            clearTimeout(timer);
            if (err && !retry) {
                // One more try on a fresh connection: a closed or lost one fails every transaction.
                forget();
                attempt(true);
                return;
            }
            // A refused write (quota exceeded, storage switched off) leaves what IndexedDB held before, the
            // last good save; the game says that progress is not being saved until a copy works.
            if (err) {
                console.warn('runedash: saving to IndexedDB failed: ' + err);
                forget();
            } else {
                watch();
            }
            const quota = !!err && /quota/i.test(String(err.name || '') + ' ' + String(err.message || err));
            _runedash_web_persist_result(err ? (quota ? 2 : 1) : 0);
            state.running = false;
            if (state.queued) {
                state.queued = false;
                state.sync();
            }
        };
        // IDBFS never answers when a transaction aborts (a full quota can end a commit so): after 10 s
        // without an answer the copy counts as refused.
        const timer = setTimeout(answer, 10000, 'no answer from IndexedDB');
        FS.syncfs(false, answer);
    };
    try {
        FS.mkdirTree(path);
        FS.mount(IDBFS, {}, path);
    } catch (e) {
        console.warn('runedash: cannot mount the persistent folder: ' + e);
        _runedash_web_persistent_loaded(0);
        return;
    }
    FS.syncfs(true, function(err) {
        if (err) console.warn('runedash: saved data could not be loaded (' + err + '); progress will not be kept');
        if (!err) watch();
        _runedash_web_persistent_loaded(err ? 0 : 1);
    });
});

EM_JS(void, runedash_js_sync_persistent, (void), {
    const state = Module['runedashPersistent'];
    if (state) state.sync();
});

EM_JS(int, runedash_js_syncing, (void), {
    const state = Module['runedashPersistent'];
    return state && (state.running || state.queued) ? 1 : 0;
});

EM_JS(void, runedash_js_signal_ready, (void), {
    if (Module['onGameReady']) Module['onGameReady']();
});

EM_JS(void, runedash_js_signal_failed, (const char* message), {
    const text = UTF8ToString(message);
    console.error('runedash: ' + text);
    if (Module['onGameFailed']) Module['onGameFailed'](text);
});
// clang-format on

// 0: IndexedDB took the folder; 1: it refused it; 2: it refused it for lack of space.
extern "C" EMSCRIPTEN_KEEPALIVE void runedash_web_persist_result(int result) {
    auto& callback = ResultCallback();
    if (!callback) return;
    if (result == 0) {
        callback(true, "");
    } else {
        callback(false, result == 2 ? "the browser's storage for this site is full"
                                    : "the browser refused to store it");
    }
}

extern "C" EMSCRIPTEN_KEEPALIVE void runedash_web_persistent_loaded(int ok) {
    g_persistent = ok != 0;
    // Emptied before the call, so the callback runs once and may itself mount again.
    auto callback = std::move(LoadedCallback());
    LoadedCallback() = nullptr;
    if (callback) callback(g_persistent);
}

namespace web {

void PersistentFolder::Mount(const std::string& path, std::function<void(bool persistent)> loaded) {
    // Stored first because a failed mount reports back before the JavaScript call returns.
    LoadedCallback() = std::move(loaded);
    runedash_js_mount_persistent(path.c_str());
}

void PersistentFolder::SetSyncResult(std::function<void(bool ok, const std::string& reason)> result) {
    ResultCallback() = std::move(result);
}

void PersistentFolder::Sync() {
    if (g_persistent) runedash_js_sync_persistent();
}

bool PersistentFolder::syncing() {
    return runedash_js_syncing() != 0;
}

bool PersistentFolder::persistent() {
    return g_persistent;
}

void SignalReady() {
    runedash_js_signal_ready();
}

void SignalFailed(const std::string& message) {
    runedash_js_signal_failed(message.c_str());
}

}  // namespace web
