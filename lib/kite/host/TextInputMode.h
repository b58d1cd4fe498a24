#pragma once
// Stands in for the current text input mode of the keyboard: its identifier
// ("dictation" while the user dictates; empty when the mode has none). When
// it changes the platform posts kCurrentInputModeDidChangeNotification on
// the default notification centre; here whoever changes it (tests, a
// window) sets it and posts. Main thread only.

#include <string>

namespace kite {

class TextInputMode
{
public:
    static constexpr const char* kCurrentInputModeDidChangeNotification =
        "UITextInputCurrentInputModeDidChangeNotification";

    static const std::string& currentInputModeIdentifier();
    static void setCurrentInputModeIdentifier(const std::string& identifier);
};

} // namespace kite
