/*
 * Wraps a std::string as an engine object. The factories for raw bytes, files and formats all go
 * through create, which puts the new string in the autorelease pool, so callers must retain what
 * they want to keep. The numeric and truth conversions parse the text on every call and cache
 * nothing.
 */
#include "kite/core/objects/KTString.h"

#include "kite/core/data/KTFileUtils.h"
#include "kite/core/objects/KTDataVisitor.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace kite {

namespace {
// Formatting bound, terminator included; allocated per call, not held.
constexpr size_t kMaxStringLen = 1024 * 100;
} // namespace

KTString* KTString::create(const std::string& str)
{
    return static_cast<KTString*>((new KTString(str))->autorelease());
}

KTString* KTString::createWithFormat(const char* format, ...)
{
    // The string exists before formatting starts, so a failed scratch allocation yields an empty
    // string here, not null.
    KTString* pString = create("");
    va_list ap;
    va_start(ap, format);
    pString->initWithFormatAndValist(format, ap);
    va_end(ap);
    return pString;
}

KTString* KTString::createWithData(const unsigned char* pData, unsigned long nLen)
{
    if (pData == nullptr)
        return nullptr;
    // The input need not be terminated, so one extra byte is reserved: 5 bytes of data take a
    // buffer of 6, with the zero at index 5.
    char* pBuffer = static_cast<char*>(malloc(nLen + 1));
    if (pBuffer == nullptr)
        return nullptr;
    memcpy(pBuffer, pData, nLen);
    pBuffer[nLen] = '\0';
    KTString* pString = create(pBuffer);
    free(pBuffer);
    return pString;
}

KTString* KTString::createWithContentsOfFile(const char* pszFileName)
{
    if (pszFileName == nullptr)
        return nullptr;
    unsigned long size = 0;
    unsigned char* pData = KTFileUtils::sharedFileUtils()->getFileData(pszFileName, "rb", &size);
    if (pData == nullptr)
        return nullptr;
    KTString* pString = createWithData(pData, size);
    // The file buffer belongs to this function once returned; createWithData has already copied
    // from it.
    free(pData);
    return pString;
}

KTString::KTString()
{
}

// Constructing a std::string from a null pointer is undefined, so null becomes the empty text.
KTString::KTString(const char* str) : m_sString(str != nullptr ? str : "")
{
}

KTString::KTString(const std::string& str) : m_sString(str)
{
}

bool KTString::initWithFormatAndValist(const char* format, va_list ap)
{
    char* pBuffer = new (std::nothrow) char[kMaxStringLen];
    if (pBuffer == nullptr)
        return false;
    // vsnprintf cuts at the bound and still terminates. Writing to a scratch buffer leaves
    // m_sString intact until the assignment, so the arguments may point into this string's own
    // text.
    vsnprintf(pBuffer, kMaxStringLen, format, ap);
    m_sString = pBuffer;
    delete[] pBuffer;
    return true;
}

int KTString::intValue() const
{
    return m_sString.empty() ? 0 : atoi(m_sString.c_str());
}

unsigned int KTString::uintValue() const
{
    // Negative text wraps around: "-1" becomes the largest unsigned int.
    return static_cast<unsigned int>(intValue());
}

float KTString::floatValue() const
{
    return static_cast<float>(doubleValue());
}

double KTString::doubleValue() const
{
    return m_sString.empty() ? 0.0 : atof(m_sString.c_str());
}

bool KTString::boolValue() const
{
    // The match is exact, so "0.0", "False" and a single space all count as true.
    return !(m_sString.empty() || m_sString == "0" || m_sString == "false");
}

int KTString::compare(const char* str) const
{
    return strcmp(getCString(), str != nullptr ? str : "");
}

KTObject* KTString::copyWithZone(KTZone*)
{
    return new KTString(getCString());
}

bool KTString::isEqual(const KTObject* pObject)
{
    // The cast gives null both for a null argument and for an object of another type, so either
    // compares unequal.
    const KTString* pString = dynamic_cast<const KTString*>(pObject);
    return pString != nullptr && pString->m_sString == m_sString;
}

void KTString::acceptVisitor(KTDataVisitor& visitor)
{
    visitor.visit(this);
}

} // namespace kite
