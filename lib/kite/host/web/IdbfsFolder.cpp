/*
 * Mounts a folder on IndexedDB and tracks its loading and storing in a small state object on the
 * page's Module, which the C++ methods read through JavaScript functions returning 0 or 1. A flush
 * asked for before the load has ended does nothing.
 */
#include "kite/host/web/IdbfsFolder.h"

#include <emscripten.h>

// The state lives on the page's Module: IDBFS answers through JavaScript
// callbacks, after the call that asked has returned.

EM_JS(void, kite_idbfs_load, (const char* pathText), {
    const path = UTF8ToString(pathText);
    const state = Module.kiteIdbfs = {loaded: false, storing: false, again: false};
    FS.mkdirTree(path);
    FS.mount(IDBFS, {}, path);
    FS.syncfs(true, function(error) {
        if (error)
            console.warn('Kite: the stored writable folder could not be read: ' + error);
        state.loaded = true;
    });
});

EM_JS(int, kite_idbfs_is_loaded, (), { return Module.kiteIdbfs && Module.kiteIdbfs.loaded ? 1 : 0; });

EM_JS(void, kite_idbfs_flush, (), {
    const state = Module.kiteIdbfs;
    if (!state || !state.loaded)
        return;
    if (state.storing) {
        // However many flushes arrive during a store, one more pass is enough, because it starts
        // after the last of them.
        state.again = true;
        return;
    }
    const store = function() {
        state.storing = true;
        // Cleared before the sync starts, so a flush arriving while it runs is noticed when it
        // ends.
        state.again = false;
        FS.syncfs(false, function(error) {
            if (error)
                console.warn('Kite: the writable folder could not be stored: ' + error);
            state.storing = false;
            if (state.again)
                store();
        });
    };
    store();
});

// Before load() there is no state, and the answer is 0.
EM_JS(int, kite_idbfs_is_flushed, (), {
    const state = Module.kiteIdbfs;
    return state && !state.storing && !state.again ? 1 : 0;
});

namespace kite {

void IdbfsFolder::load(const std::string& path)
{
    kite_idbfs_load(path.c_str());
}

bool IdbfsFolder::isLoaded()
{
    return kite_idbfs_is_loaded() != 0;
}

void IdbfsFolder::flush()
{
    kite_idbfs_flush();
}

bool IdbfsFolder::isFlushed()
{
    return kite_idbfs_is_flushed() != 0;
}

} // namespace kite
