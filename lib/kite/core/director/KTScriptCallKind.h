#pragma once
// Names the kind of callback ("a collision handler") that native code is
// about to call a script for, so the script engine can say where an error
// was raised. Native code puts one on its stack before it calls the engine;
// the engine marks each script call it makes with a Call, which takes the
// name in force. Within one script call the first name given wins: the code
// that knows the event names it before the engine's generic entry point
// names it again. A name given outside the script call in progress (a
// scheduled function that runs a menu item's handler through a binding)
// does not name the calls made inside it: those carry their own name, or
// none. Main thread only.

namespace kite {

class KTScriptCallKind
{
public:
    /// kind is a static text ("a scheduled function"); it names the script
    /// calls made while this object lives.
    explicit KTScriptCallKind(const char* kind);
    ~KTScriptCallKind();
    KTScriptCallKind(const KTScriptCallKind&) = delete;
    KTScriptCallKind& operator=(const KTScriptCallKind&) = delete;

    /// The name a script call starting now would take; null when none was
    /// given since the script call in progress began.
    static const char* current();

    /// One script call: while it lives, the names given before it no
    /// longer apply.
    class Call
    {
    public:
        Call();
        ~Call();
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;

        /// The name the call took when it began; null: unnamed.
        const char* kind() const { return m_kind; }

    private:
        const char* m_kind;
        unsigned m_uOuterFloor;
    };

private:
    const char* m_kind;
    unsigned m_uSerial;
    KTScriptCallKind* m_pOuter;
};

} // namespace kite
