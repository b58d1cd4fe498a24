#pragma once
// A second analytics entry that scripts call (class name "TalkingDataUtils"):
// it accepts onRegister:, onLogin:, onCreateRole:, onPay: and onCustEvent1
// to onCustEvent5 and does nothing with them. It has no code of its own: its
// methods are registered with the native bridge as no-ops.

namespace kite {

class TalkingDataUtils
{
public:
    TalkingDataUtils() = delete;

    /// The selectors scripts call; null-terminated.
    static const char* const* methodNames();
};

} // namespace kite
