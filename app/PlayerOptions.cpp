#include "app/PlayerOptions.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace kite {

namespace {

constexpr long kMaxFrames = 10000000;
constexpr double kMaxTimeout = 1000000;

bool parseFrames(const char* text, int& frames)
{
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno == ERANGE || value < 0 || value > kMaxFrames)
        return false;
    frames = static_cast<int>(value);
    return true;
}

bool parseTimeout(const char* text, double& seconds)
{
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text, &end);
    // Also refuses NaN: every comparison with it is false.
    if (end == text || *end != '\0' || errno == ERANGE || !(value > 0 && value <= kMaxTimeout))
        return false;
    seconds = value;
    return true;
}

} // namespace

bool PlayerOptions::parse(int argc, char** argv, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--headless") {
            headless = true;
            continue;
        }
        if (option == "--help" || option == "-h") {
            help = true;
            continue;
        }
        const bool takesValue = option == "--root" || option == "--writable" || option == "--frames"
                                || option == "--screenshot" || option == "--timeout" || option == "--input";
        if (!takesValue) {
            error = "unknown option " + option;
            return false;
        }
        if (i + 1 >= argc || argv[i + 1][0] == '\0') {
            error = option + " needs a value";
            return false;
        }
        const char* value = argv[++i];
        if (option == "--root")
            root = value;
        else if (option == "--writable")
            writable = value;
        else if (option == "--screenshot")
            screenshot = value;
        else if (option == "--input")
            input = value;
        else if (option == "--timeout") {
            if (!parseTimeout(value, timeout)) {
                error = "--timeout needs a number of seconds above 0 and up to " + std::to_string(long(kMaxTimeout));
                return false;
            }
        } else if (!parseFrames(value, frames)) {
            error = std::string("--frames needs a whole number from 0 to ") + std::to_string(kMaxFrames);
            return false;
        }
    }
    return true;
}

} // namespace kite
