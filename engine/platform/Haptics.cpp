#include "engine/platform/Haptics.h"

#include <algorithm>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// A browser without the call, or one that refuses it (no touch yet, a frame without the permission), is
// left alone.
EM_JS(void, runedash_js_vibrate, (int milliseconds), {
    try {
        if (typeof navigator !== "undefined" && typeof navigator.vibrate === "function")
            navigator.vibrate(milliseconds);
    } catch (e) {
    }
});
#endif

namespace eng::haptics {

namespace {
long asked = 0;
int last = 0;
}  // namespace

void Vibrate(int milliseconds) {
    if (milliseconds <= 0) return;
    milliseconds = std::min(milliseconds, 1000);
    ++asked;
    last = milliseconds;
#ifdef __EMSCRIPTEN__
    runedash_js_vibrate(milliseconds);
#endif
}

long Asked() {
    return asked;
}

int LastMilliseconds() {
    return last;
}

}  // namespace eng::haptics
