#pragma once
// Anything that can take keyboard text. A delegate is registered with the
// input-method dispatcher from construction to destruction; while it is the
// attached one it receives typed text and backspaces, and every registered
// delegate hears the keyboard's show and hide notifications.

#include "kite/core/objects/KTGeometry.h"

namespace kite {

/// The keyboard's begin and end frames (design-resolution points) and the
/// animation duration (seconds), as the GL view reports them.
struct KTIMEKeyboardNotificationInfo {
    KTRect begin;
    KTRect end;
    float duration = 0;
};

class KTIMEDelegate
{
public:
    /// Leaves the dispatcher (no detach callback when attached).
    virtual ~KTIMEDelegate();

    /// Asks the dispatcher to attach this delegate.
    virtual bool attachWithIME();
    /// Asks the dispatcher to detach this delegate.
    virtual bool detachWithIME();

    virtual bool canAttachWithIME() { return false; }
    virtual void didAttachWithIME() {}
    virtual bool canDetachWithIME() { return false; }
    virtual void didDetachWithIME() {}
    /// len bytes of UTF-8 text (not 0-terminated).
    virtual void insertText(const char* /*text*/, int /*len*/) {}
    virtual void deleteBackward() {}
    /// The input method's composition in progress: len bytes of UTF-8 (0
    /// when it ended), shown with the text until inserted text replaces it;
    /// not part of the text.
    virtual void setMarkedText(const char* /*text*/, int /*len*/) {}
    /// Whether the platform may copy getContentText (not a password's).
    virtual bool canCopyContentText() { return false; }
    /// The delegate's text, or null.
    virtual const char* getContentText() { return nullptr; }
    virtual void keyboardWillShow(KTIMEKeyboardNotificationInfo& /*info*/) {}
    virtual void keyboardDidShow(KTIMEKeyboardNotificationInfo& /*info*/) {}
    virtual void keyboardWillHide(KTIMEKeyboardNotificationInfo& /*info*/) {}
    virtual void keyboardDidHide(KTIMEKeyboardNotificationInfo& /*info*/) {}

protected:
    /// Registers with the dispatcher.
    KTIMEDelegate();
    KTIMEDelegate(const KTIMEDelegate&) = delete;
    KTIMEDelegate& operator=(const KTIMEDelegate&) = delete;
};

} // namespace kite
