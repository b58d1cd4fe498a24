#include "kite/core/objects/KTStringHash.h"

namespace kite {

namespace {

// The "C" locale's toupper, kept here so that a program changing its locale
// cannot change class ids.
unsigned char asciiUpper(unsigned char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

} // namespace

unsigned int getHashCodeByString(const char* key)
{
    constexpr unsigned int kPrime = 16777619u; // the FNV prime, without an offset basis
    unsigned int hash = 0;
    for (const char* p = key; p != nullptr && *p != '\0'; ++p)
        hash = (hash * kPrime) ^ asciiUpper(static_cast<unsigned char>(*p));
    return hash;
}

} // namespace kite
