#pragma once
// The shortest text that reads back as the same number, as std::to_chars
// writes it. A C++ library without floating-point to_chars (the browser
// build's) gets the shortest %g form that reads back the same instead.

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>

namespace kite {

template <typename Number>
std::string ktNumberText(Number value)
{
    char buffer[64];
#if !defined(__cpp_lib_to_chars)
    if constexpr (std::is_floating_point_v<Number>) {
        constexpr int kMostDigits = std::is_same_v<Number, float> ? 9 : 17;
        for (int digits = 1;; ++digits) {
            std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
            if (digits == kMostDigits || static_cast<Number>(std::strtod(buffer, nullptr)) == value)
                return buffer;
        }
    } else
#endif
    {
        auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        return std::string(buffer, result.ptr);
    }
}

} // namespace kite
