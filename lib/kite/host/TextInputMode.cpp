/*
 * Holds one process-wide identifier, empty until set; the setter stores it and posts no
 * notification.
 */
#include "kite/host/TextInputMode.h"

namespace kite {

namespace {

std::string s_identifier;

} // namespace

const std::string& TextInputMode::currentInputModeIdentifier()
{
    return s_identifier;
}

void TextInputMode::setCurrentInputModeIdentifier(const std::string& identifier)
{
    s_identifier = identifier;
}

} // namespace kite
