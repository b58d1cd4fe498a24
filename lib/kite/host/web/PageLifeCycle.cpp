/*
 * Turns the browser's visibility events into calls of two functions. The object's address is
 * registered as the callback's user data, so the destructor must clear the registration before the
 * object goes.
 */
#include "kite/host/web/PageLifeCycle.h"

#include <emscripten/html5.h>

#include <utility>

namespace kite {

namespace {

EM_BOOL onVisibilityChange(int /*type*/, const EmscriptenVisibilityChangeEvent* event, void* userData)
{
    static_cast<PageLifeCycle*>(userData)->visibilityChanged(event->hidden != 0);
    return EM_FALSE;
}

} // namespace

PageLifeCycle::PageLifeCycle(std::function<void()> hidden, std::function<void()> shown)
    : m_hidden(std::move(hidden))
    , m_shown(std::move(shown))
    , m_bHidden(isPageHidden())
{
    emscripten_set_visibilitychange_callback(this, EM_FALSE, onVisibilityChange);
}

PageLifeCycle::~PageLifeCycle()
{
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
}

bool PageLifeCycle::isPageHidden()
{
    // A failed query counts as a visible page.
    EmscriptenVisibilityChangeEvent status;
    return emscripten_get_visibility_status(&status) == EMSCRIPTEN_RESULT_SUCCESS && status.hidden != 0;
}

void PageLifeCycle::visibilityChanged(bool hidden)
{
    // The browser repeats a state now and then (a page shown twice): each change once.
    if (hidden == m_bHidden)
        return;
    // Stored before the listener runs, so a notification repeated during that call is ignored.
    m_bHidden = hidden;
    if (hidden)
        m_hidden();
    else
        m_shown();
}

} // namespace kite
