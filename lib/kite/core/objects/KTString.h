#pragma once
// The engine's string object: an immutable byte string (UTF-8 by convention,
// not verified) used in containers, property lists and script arguments.

#include "kite/core/objects/KTObject.h"

#include <cstdarg>
#include <string>

namespace kite {

class KTString : public KTObject
{
public:
    /// Factories return autoreleased strings.
    static KTString* create(const std::string& str);
    /// printf-style; output longer than 102399 bytes is cut there.
    static KTString* createWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
    /// The bytes up to the first zero byte (or all of them); null for null data.
    static KTString* createWithData(const unsigned char* pData, unsigned long nLen);
    /// The file's text (up to its first zero byte) read through the file
    /// utilities; null when the file cannot be read.
    static KTString* createWithContentsOfFile(const char* pszFileName);

    KTString();
    explicit KTString(const char* str);
    explicit KTString(const std::string& str);

    /// Replaces the text with the formatted output (at most 102399 bytes);
    /// false, text unchanged, when the scratch buffer cannot be allocated.
    bool initWithFormatAndValist(const char* format, va_list ap) __attribute__((format(printf, 2, 0)));

    const char* getCString() const { return m_sString.c_str(); }
    unsigned int length() const { return static_cast<unsigned int>(m_sString.length()); }
    /// atoi of the text; 0 when empty.
    int intValue() const;
    unsigned int uintValue() const;
    /// atof of the text; 0 when empty.
    float floatValue() const;
    double doubleValue() const;
    /// False for the empty text, "0" and "false"; true otherwise.
    bool boolValue() const;
    /// strcmp of the text against str.
    int compare(const char* str) const;

    KTObject* copyWithZone(KTZone* pZone) override;
    /// True for a KTString with the same bytes.
    bool isEqual(const KTObject* pObject) override;
    void acceptVisitor(KTDataVisitor& visitor) override;

private:
    std::string m_sString;
};

} // namespace kite
