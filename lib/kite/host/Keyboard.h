#pragma once
// Stands in for the on-screen keyboard as far as the engine follows it: it
// shows when a text field takes the focus and hides when the field lets it
// go, and each time it raises the keyboard notifications (will show, did
// change frame, did show; will hide, did change frame, did hide) with its
// begin and end frames in the window's points (origin top left). The frame
// it takes when shown is given by tests; by default it is the lower 216
// points of the screen, full width. Main thread only.

#include "kite/host/View.h"

#include <functional>
#include <string>
#include <vector>

namespace kite {

/// What the platform's keyboard notifications carry in their user info.
struct KeyboardNotification
{
    std::string name;
    Rect frameBegin;  ///< UIKeyboardFrameBeginUserInfoKey
    Rect frameEnd;    ///< UIKeyboardFrameEndUserInfoKey
    Rect bounds;      ///< UIKeyboardBoundsUserInfoKey: the keyboard's own size
    double duration = 0;  ///< seconds
};

class Keyboard
{
public:
    static constexpr const char* kWillShowNotification = "UIKeyboardWillShowNotification";
    static constexpr const char* kDidShowNotification = "UIKeyboardDidShowNotification";
    static constexpr const char* kWillHideNotification = "UIKeyboardWillHideNotification";
    static constexpr const char* kDidHideNotification = "UIKeyboardDidHideNotification";
    static constexpr const char* kDidChangeFrameNotification = "UIKeyboardDidChangeFrameNotification";
    /// Height of the default frame, points.
    static constexpr float kDefaultHeight = 216;
    /// The slide's duration, seconds.
    static constexpr double kAnimationDuration = 0.25;

    using Handler = std::function<void(const KeyboardNotification&)>;

    static Keyboard& sharedKeyboard();

    /// Calls handler for every later notification of that name.
    void addObserver(const void* observer, const std::string& name, Handler handler);
    /// Drops every entry of the observer.
    void removeObserver(const void* observer);
    /// Delivers a notification to its observers (in the order they were
    /// added); the platform re-posts a kept notification this way.
    void postNotification(const KeyboardNotification& notification);

    /// The frame when shown; the default one until set.
    Rect getFrame() const;
    void setFrame(const Rect& frame);
    /// Back to the default frame.
    void resetFrame() { m_bFrameSet = false; }

    bool isVisible() const { return m_bVisible; }
    /// Slides in from below the screen; nothing when already shown.
    void show();
    /// Slides out below the screen; nothing when hidden.
    void hide();

private:
    struct Entry
    {
        const void* observer;
        std::string name;
        Handler handler;
    };

    Keyboard() = default;
    void raise(const char* willName, const char* didName, const Rect& begin, const Rect& end);

    std::vector<Entry> m_entries;
    Rect m_tFrame;
    bool m_bFrameSet = false;
    bool m_bVisible = false;
};

} // namespace kite
