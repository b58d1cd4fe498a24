/*
 * Keeps the keyboard's visibility and frame, and tells observers by name when it slides in or out.
 * show() and hide() work out the begin and end frames, raise() turns them into three
 * notifications, and postNotification() calls the matching handlers. All of this happens before
 * show() or hide() returns; the duration is only reported, not waited for.
 */
#include "kite/host/Keyboard.h"

#include "kite/host/Device.h"

#include <algorithm>

namespace kite {

Keyboard& Keyboard::sharedKeyboard()
{
    static Keyboard s_keyboard;
    return s_keyboard;
}

void Keyboard::addObserver(const void* observer, const std::string& name, Handler handler)
{
    // Duplicates are not filtered: an observer added twice for one name is called twice.
    m_entries.push_back(Entry{observer, name, std::move(handler)});
}

void Keyboard::removeObserver(const void* observer)
{
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [observer](const Entry& entry) { return entry.observer == observer; }),
                    m_entries.end());
}

void Keyboard::postNotification(const KeyboardNotification& notification)
{
    // A handler may add or remove observers: deliver to those there now.
    const std::vector<Entry> entries = m_entries;
    for (const Entry& entry : entries) {
        if (entry.name != notification.name)
            continue;
        // An earlier handler in this round may have removed this observer, which may no longer
        // exist, so the live list is asked again before the call.
        const bool stillThere = std::any_of(m_entries.begin(), m_entries.end(), [&entry](const Entry& e) {
            return e.observer == entry.observer && e.name == entry.name;
        });
        if (stillThere)
            entry.handler(notification);
    }
}

Rect Keyboard::getFrame() const
{
    if (m_bFrameSet)
        return m_tFrame;
    const Device& device = Device::currentDevice();
    // Worked out at each call from the current screen: a height of 480 puts the top at 264.
    return Rect{0, device.getScreenHeight() - kDefaultHeight, device.getScreenWidth(), kDefaultHeight};
}

void Keyboard::setFrame(const Rect& frame)
{
    m_tFrame = frame;
    m_bFrameSet = true;
}

void Keyboard::show()
{
    if (m_bVisible)
        return;
    // Set before the notifications go out, so handlers already see the new state and a nested
    // show() does nothing.
    m_bVisible = true;
    const Rect shown = getFrame();
    Rect below = shown;
    // Same size and x, with the top edge on the screen's bottom edge, so just out of view.
    below.y = Device::currentDevice().getScreenHeight();
    raise(kWillShowNotification, kDidShowNotification, below, shown);
}

void Keyboard::hide()
{
    if (!m_bVisible)
        return;
    m_bVisible = false;
    const Rect shown = getFrame();
    Rect below = shown;
    below.y = Device::currentDevice().getScreenHeight();
    raise(kWillHideNotification, kDidHideNotification, shown, below);
}

void Keyboard::raise(const char* willName, const char* didName, const Rect& begin, const Rect& end)
{
    KeyboardNotification notification;
    notification.frameBegin = begin;
    notification.frameEnd = end;
    notification.bounds = Rect{0, 0, end.width, end.height};
    notification.duration = kAnimationDuration;
    for (const char* name : {willName, kDidChangeFrameNotification, didName}) {
        notification.name = name;
        postNotification(notification);
    }
}

} // namespace kite
