/*
 * Formats log text and writes it to stdout, flushing after each call so that lines still show if
 * the process dies soon after.
 */
#include "kite/core/platform/ios/KTCommon.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace kite {

namespace {
constexpr size_t kMaxLogLength = 16 * 1024;
constexpr size_t kMaxLuaLogLength = 64 * 1024;
} // namespace

void KTLog(const char* format, ...)
{
    char buffer[kMaxLogLength + 1] = {};
    va_list args;
    va_start(args, format);
    // vsnprintf stops at the buffer's size and still terminates the text, so a longer message just
    // loses its end.
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    printf("Kite: %s\n", buffer);
    fflush(stdout);
}

void KTLuaLog(const char* text)
{
    if (text == nullptr)
        text = "";
    fputs("Kite: ", stdout);
    size_t length = strlen(text);
    if (length > kMaxLuaLogLength) {
        printf("Kite: [WARNING] log too long, max size is %0.2fKB, actual size is %0.2fKB\n",
               16.0, length / 1024.0);
        length = kMaxLogLength;
    }
    // Written as raw bytes, so percent signs in a script's text are not taken as format
    // directives.
    fwrite(text, 1, length, stdout);
    fputc('\n', stdout);
    fflush(stdout);
}

const char* kiteVersion()
{
    return "Kite 1.0.0";
}

} // namespace kite
