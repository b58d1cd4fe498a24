#pragma once
// The receiver of the two hardware-key events. Every receiver in this system
// is also a KTObject, which its keypad handler keeps alive.

namespace kite {

/// Key codes (script constants).
enum
{
    kTypeBackClicked = 1,
    kTypeMenuClicked = 2,
};

class KTKeypadDelegate
{
public:
    /// The back key.
    virtual void keyBackClicked() {}
    /// The menu key.
    virtual void keyMenuClicked() {}

protected:
    virtual ~KTKeypadDelegate() = default;
};

} // namespace kite
