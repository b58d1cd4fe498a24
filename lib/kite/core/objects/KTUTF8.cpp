/*
 * Converts UTF-8 text to 0-terminated UTF-16 and scans such units: forward to the terminator to
 * count or copy them, backward from the end to trim white space or find a differing unit.
 */
#include "kite/core/objects/KTUTF8.h"

#include "kite/core/objects/KTConvertUTF.h"
#include "kite/core/platform/ios/KTCommon.h"

#include <cstring>

namespace kite {

unsigned short* kt_utf8_to_utf16(const char* str, int* size)
{
    if (str == nullptr)
        return nullptr;
    // A 4-byte character becomes two units, a surrogate pair, so the byte count is still enough.
    // The trailing () zero-fills the buffer, which puts the terminator after the last converted
    // unit.
    const size_t length = std::strlen(str);
    // One unit per byte at most, plus the terminator.
    unsigned short* buffer = new unsigned short[length + 1]();
    const unsigned char* source = reinterpret_cast<const unsigned char*>(str);
    unsigned short* target = buffer;
    if (ktConvertUTF8toUTF16(&source, source + length, &target, buffer + length)
        != kKTConversionOK) {
        KTLog("kt_utf8_to_utf16: ill-formed UTF-8 at byte %ld",
              static_cast<long>(reinterpret_cast<const char*>(source) - str));
        delete[] buffer;
        return nullptr;
    }
    if (size != nullptr)
        *size = kt_wcslen(buffer);
    return buffer;
}

int kt_wcslen(const unsigned short* str)
{
    int length = 0;
    while (str != nullptr && str[length] != 0)
        ++length;
    return length;
}

std::vector<unsigned short> kt_utf16_vec_from_utf16_str(const unsigned short* str)
{
    if (str == nullptr)
        return {};
    return std::vector<unsigned short>(str, str + kt_wcslen(str));
}

bool isspace_unicode(unsigned short ch)
{
    return (ch >= 0x0009 && ch <= 0x000D) || ch == 0x0020 || ch == 0x0085 || ch == 0x00A0
        || ch == 0x1680 || (ch >= 0x2000 && ch <= 0x200A) || ch == 0x2028 || ch == 0x2029
        || ch == 0x202F || ch == 0x205F || ch == 0x3000;
}

void kt_utf8_trim_ws(std::vector<unsigned short>* str)
{
    if (str == nullptr)
        return;
    // end is one past the last unit kept, so text of white space alone becomes empty.
    size_t end = str->size();
    while (end > 0 && isspace_unicode((*str)[end - 1]))
        --end;
    str->resize(end);
}

int kt_utf8_find_last_not_char(const std::vector<unsigned short>& str, unsigned short c)
{
    // i is one past the unit examined, since an unsigned index cannot count below 0. For {5, 7, 7}
    // and c = 7 the result is 0.
    for (size_t i = str.size(); i > 0; --i)
        if (str[i - 1] != c)
            return static_cast<int>(i - 1);
    return -1;
}

} // namespace kite
