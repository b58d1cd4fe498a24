/*
 * Carries a failed audio call's text and code by exception and turns the code into readable form
 * for standard error.
 */
#include "kite/game_client/CAXException.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace kite {

namespace {
constexpr size_t kMaxOperation = 255;
} // namespace

CAXException::CAXException(const char* operation, int32_t error) : m_error(error)
{
    std::strncpy(m_operation, operation != nullptr ? operation : "", kMaxOperation);
    // strncpy adds no terminator when the text has 255 characters or more, so it is set here.
    m_operation[kMaxOperation] = '\0';
}

// For example 0x666D743F gives 'fmt?', -50 gives -50, and -200000 falls just outside the decimal
// range and gives 0xfffcf2c0.
std::string CAXException::formatError(int32_t error)
{
    const auto bits = static_cast<uint32_t>(error);
    char chars[4];
    bool printable = true;
    for (int i = 0; i < 4; ++i) {
        chars[i] = static_cast<char>((bits >> (24 - 8 * i)) & 0xFF);
        printable = printable && std::isprint(static_cast<unsigned char>(chars[i]));
    }
    if (printable)
        return "'" + std::string(chars, 4) + "'";
    if (error > -200000 && error < 200000)
        return std::to_string(error);
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%x", bits);
    return hex;
}

void CAXException::report() const
{
    std::fprintf(stderr, "Error: %s (%s)\n", m_operation, formatError(m_error).c_str());
}

void CAXException::check(int32_t status, const char* operation)
{
    if (status != 0)
        throw CAXException(operation, status);
}

} // namespace kite
