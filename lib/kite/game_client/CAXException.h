#pragma once
// An audio error on its way from the step that failed to the place that
// reports it: the operation's text (at most 255 characters) and the
// platform's result code. Reported on standard error as
// "Error: <operation> (<code>)".

#include <cstdint>
#include <string>

namespace kite {

class CAXException
{
public:
    CAXException(const char* operation, int32_t error);

    const char* operation() const { return m_operation; }
    int32_t error() const { return m_error; }

    /// 'abcd' when all four bytes (most significant first) are printable,
    /// the decimal value when it lies strictly between -200000 and 200000,
    /// else "0x" and lowercase hexadecimal.
    static std::string formatError(int32_t error);
    /// Writes "Error: %s (%s)\n" to standard error.
    void report() const;
    /// Throws a CAXException when status is not 0.
    static void check(int32_t status, const char* operation);

private:
    char m_operation[256];
    int32_t m_error;
};

} // namespace kite
