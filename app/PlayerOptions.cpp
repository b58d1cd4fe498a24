/*
 * Turns the command line into the fields of PlayerOptions, stopping at the first fault with a
 * message. parse walks the arguments once: flags set a bool and go on, while the other options
 * take the next argument, which the helpers above it check when it is a number or a list. Options
 * already read keep their values when a later one fails. The rule that ties two options together
 * is tested after the loop, so their order doesn't matter.
 */
#include "app/PlayerOptions.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace kite {

namespace {

constexpr long kMaxFrames = 10000000;
constexpr double kMaxTimeout = 1000000;

// A whole number from `least` to kMaxFrames at the start of text (digits
// only: no sign or space); end points past it.
bool parseFrameNumber(const char* text, long least, const char*& end, int& frame)
{
    // strtol would skip leading spaces and accept a sign, so the first character must be a digit.
    // This also refuses an empty text.
    if (!std::isdigit(static_cast<unsigned char>(*text)))
        return false;
    char* after = nullptr;
    // strtol sets errno on overflow but never clears it, so an old ERANGE would otherwise refuse a
    // good number.
    errno = 0;
    const long value = std::strtol(text, &after, 10);
    if (errno == ERANGE || value < least || value > kMaxFrames)
        return false;
    end = after;
    // The cast can't lose anything, as value is at most kMaxFrames.
    frame = static_cast<int>(value);
    return true;
}

bool parseFrames(const char* text, int& frames)
{
    const char* end = nullptr;
    return parseFrameNumber(text, 0, end, frames) && *end == '\0';
}

// "N[,M...]", without empty items.
bool parseFrameList(const char* text, std::set<int>& frames)
{
    // For "30,60" the first pass stores 30 and stops at the comma, and the second stores 60 and
    // meets the end. "30," fails on its second pass, where no digit is left. Repeated frames
    // collapse in the set.
    for (;;) {
        const char* end = nullptr;
        int frame = 0;
        if (!parseFrameNumber(text, 1, end, frame) || (*end != ',' && *end != '\0'))
            return false;
        frames.insert(frame);
        if (*end == '\0')
            return true;
        text = end + 1;
    }
}

bool parseTimeout(const char* text, double& seconds)
{
    char* end = nullptr;
    errno = 0;
    // strtod also reads forms such as "1e3", which gives 1000, and "inf", which the upper bound
    // refuses.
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
        if (option == "--strict") {
            strict = true;
            continue;
        }
        if (option == "--console") {
            console = true;
            continue;
        }
        if (option == "--watch") {
            watch = true;
            continue;
        }
        if (option == "--help" || option == "-h") {
            help = true;
            continue;
        }
        // The chain below treats whatever it doesn't name as --frames, so a new option with a
        // value needs both an entry here and a branch there.
        const bool takesValue = option == "--root" || option == "--writable" || option == "--frames"
                                || option == "--screenshot" || option == "--timeout" || option == "--input"
                                || option == "--record"
                                || option == "--screenshot-at" || option == "--screenshot-dir";
        if (!takesValue) {
            error = "unknown option " + option;
            return false;
        }
        // Refusing an empty value lets an empty string field mean that the option was not given,
        // which the check after the loop relies on.
        if (i + 1 >= argc || argv[i + 1][0] == '\0') {
            error = option + " needs a value";
            return false;
        }
        // Stepping i here keeps the loop from reading the value as an option.
        const char* value = argv[++i];
        if (option == "--root")
            root = value;
        else if (option == "--writable")
            writable = value;
        else if (option == "--screenshot")
            screenshot = value;
        else if (option == "--input")
            input = value;
        else if (option == "--record")
            record = value;
        else if (option == "--screenshot-dir")
            screenshotFolder = value;
        else if (option == "--screenshot-at") {
            if (!parseFrameList(value, screenshotFrames)) {
                error = "--screenshot-at needs frame numbers from 1 to " + std::to_string(kMaxFrames)
                        + " parted by commas, as in 30,60";
                return false;
            }
        } else if (option == "--timeout") {
            if (!parseTimeout(value, timeout)) {
                error = "--timeout needs a number of seconds above 0 and up to " + std::to_string(long(kMaxTimeout));
                return false;
            }
        } else if (!parseFrames(value, frames)) {
            error = std::string("--frames needs a whole number from 0 to ") + std::to_string(kMaxFrames);
            return false;
        }
    }
    // True when just one of the two was given: frames without a folder, or a folder without
    // frames.
    if (screenshotFrames.empty() != screenshotFolder.empty()) {
        error = "--screenshot-at and --screenshot-dir go together";
        return false;
    }
    return true;
}

} // namespace kite
