/*
 * Reads a recorded input file into a list of events and refuses the whole file at its first wrong
 * line. load fetches the text, parse splits it into lines, and Parser checks each line with the
 * words that LineReader cuts from it. A LineReader lives for one line; the Parser lives for the
 * whole text and remembers the last frame and the fingers that are down, so it can check across
 * lines. Error messages grow on the way out: the inner method says what is wrong, parse adds the
 * line number and load the path.
 */
#include "app/InputScript.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace kite {

namespace {

bool isSpace(char c)
{
    // std::getline leaves the '\r' of a CRLF line end in place; counting it as a space makes such
    // files read alike.
    return c == ' ' || c == '\t' || c == '\r';
}

/// The words of one line, a quoted text among them.
class LineReader
{
public:
    explicit LineReader(const std::string& line) : m_line(line) {}

    /// Whether only spaces or a comment remain.
    bool atEnd()
    {
        // Skipping the spaces is a side effect the other methods rely on: when atEnd returns
        // false, m_pos stands on the first character of the next word.
        while (m_pos < m_line.size() && isSpace(m_line[m_pos]))
            ++m_pos;
        return m_pos == m_line.size() || m_line[m_pos] == '#';
    }

    /// The next word, up to a space or a comment; empty at the end.
    std::string word()
    {
        if (atEnd())
            return {};
        const size_t start = m_pos;
        // A '#' ends a word even without a space before it: "Return#x" reads as "Return".
        while (m_pos < m_line.size() && !isSpace(m_line[m_pos]) && m_line[m_pos] != '#')
            ++m_pos;
        return m_line.substr(start, m_pos - start);
    }

    /// A text in double quotes, where \" and \\ stand for " and \.
    bool quoted(std::string& text, std::string& error)
    {
        // A '#' starts a comment only before the opening quote. The loop below reads the
        // characters itself, so inside the quotes it is plain text.
        if (atEnd() || m_line[m_pos] != '"') {
            error = "text in double quotes expected";
            return false;
        }
        text.clear();
        for (++m_pos; m_pos < m_line.size(); ++m_pos) {
            char c = m_line[m_pos];
            if (c == '"') {
                // Steps past the closing quote, so that the next call reads on behind the text.
                ++m_pos;
                return true;
            }
            if (c == '\\') {
                // The step comes first in the condition, so a backslash at the very end of the
                // line is caught before the next character is looked at.
                if (++m_pos == m_line.size() || (m_line[m_pos] != '"' && m_line[m_pos] != '\\')) {
                    error = "only \\\" and \\\\ may follow a backslash";
                    return false;
                }
                c = m_line[m_pos];
            }
            text += c;
        }
        error = "the text's closing quote is missing";
        return false;
    }

private:
    // Only a reference: the line must outlive the reader, as the argument of Parser::line does.
    const std::string& m_line;
    size_t m_pos = 0;
};

bool parseWhole(const std::string& word, long max, long& value)
{
    // strtol alone would also accept leading spaces and a sign.
    if (word.empty() || word.find_first_not_of("0123456789") != std::string::npos)
        return false;
    errno = 0;
    value = std::strtol(word.c_str(), nullptr, 10);
    // On overflow strtol returns LONG_MAX. Where long has 32 bits that equals INT_MAX and would
    // pass the comparison with max, hence the separate test for ERANGE.
    return errno != ERANGE && value <= max;
}

bool parseFinite(const std::string& word, double& value)
{
    // For an empty word strtod stops at once on the terminating zero, and the test below would
    // take it for a valid 0.
    if (word.empty())
        return false;
    char* end = nullptr;
    value = std::strtod(word.c_str(), &end);
    // The first test refuses rests such as the x of "1.5x". The second refuses "inf" and "nan",
    // which strtod accepts, and values too large for a double, such as 1e999.
    return *end == '\0' && std::isfinite(value);
}

/// Well-formed UTF-8 (no overlong forms, no surrogates) without control characters.
bool isTypableText(const std::string& text)
{
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length = 1;
        unsigned long code = lead;
        // The lead byte gives the length of the sequence, and the mask keeps its share of the code
        // point. Continuation bytes, 0xC0, 0xC1 and everything above 0xF4 cannot lead and end in
        // the last branch.
        if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07u;
        } else if (lead >= 0xE0 && lead < 0xF0) {
            length = 3;
            code = lead & 0x0Fu;
        } else if (lead >= 0xC2 && lead < 0xE0) {
            length = 2;
            code = lead & 0x1Fu;
        } else if (lead >= 0x80) {
            return false;
        }
        // Must come before the loop, which would otherwise read past the end for a sequence that
        // is cut off.
        if (i + length > text.size())
            return false;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0u) != 0x80u)
                return false;
            // Each further byte adds six bits: E2 82 AC starts with 2, becomes 2 * 64 + 2 = 130
            // and then 130 * 64 + 44 = 8364, which is U+20AC.
            code = (code << 6) | (next & 0x3Fu);
        }
        // Indexed by length, the smallest code point that needs that many bytes. E0 80 80 decodes
        // to 0, below 0x800, and is refused as overlong.
        const unsigned long smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        // Tabs and line breaks are refused too; a line break is written as key Return.
        if (code < 0x20 || (code >= 0x7F && code < 0xA0))
            return false;
        i += length;
    }
    return true;
}

/// Reads the lines in order, keeping which fingers are down.
class Parser
{
public:
    // Returns true with isEvent false for a blank line or a comment; false means error is set and
    // the event is not to be used.
    bool line(const std::string& text, InputEvent& event, bool& isEvent, std::string& error)
    {
        LineReader reader(text);
        isEvent = !reader.atEnd();
        if (!isEvent)
            return true;
        const std::string frame = reader.word();
        if (!parseWhole(frame, InputScript::kMaxFrame, event.frame)) {
            error = "a frame number from 0 to " + std::to_string(InputScript::kMaxFrame) + " expected, not '"
                    + frame + "'";
            return false;
        }
        // Equal frames are allowed, so several events can share one. InputReplay depends on this
        // order.
        if (event.frame < m_lLastFrame) {
            error = "frame " + frame + " comes after frame " + std::to_string(m_lLastFrame);
            return false;
        }
        m_lLastFrame = event.frame;
        if (!arguments(reader, event, error))
            return false;
        // Catches surplus words, such as the x in "5 key Return x".
        if (!reader.atEnd()) {
            error = "'" + reader.word() + "' after the whole event";
            return false;
        }
        return true;
    }

private:
    bool arguments(LineReader& reader, InputEvent& event, std::string& error)
    {
        const std::string kind = reader.word();
        if (kind == "touch")
            return touch(reader, event, error);
        if (kind == "key") {
            event.kind = InputEvent::kKey;
            event.text = reader.word();
            return oneOf(event.text, "Return", "BackSpace", "key", error);
        }
        if (kind == "text") {
            event.kind = InputEvent::kText;
            if (!reader.quoted(event.text, error))
                return false;
            if (!isTypableText(event.text)) {
                error = "the text is not UTF-8 or holds control characters";
                return false;
            }
            return true;
        }
        if (kind == "keypad") {
            const std::string key = reader.word();
            // Any word but "menu" sets the back kind for the moment; oneOf then refuses everything
            // except the two names.
            event.kind = key == "menu" ? InputEvent::kKeypadMenu : InputEvent::kKeypadBack;
            return oneOf(key, "back", "menu", "keypad key", error);
        }
        if (kind == "accel") {
            event.kind = InputEvent::kAccelerometer;
            // && stops at the first bad number, so error describes that one when the prefix is
            // added.
            if (number(reader, event.x, error) && number(reader, event.y, error) && number(reader, event.z, error))
                return true;
            error = "accel needs three finite numbers: " + error;
            return false;
        }
        error = kind.empty() ? "an event expected after the frame" : "unknown event '" + kind + "'";
        return false;
    }

    static bool oneOf(const std::string& word, const char* first, const char* second, const char* what,
                      std::string& error)
    {
        if (word == first || word == second)
            return true;
        error = std::string(what) + " '" + word + "': " + first + " or " + second + " expected";
        return false;
    }

    static bool number(LineReader& reader, double& value, std::string& error)
    {
        const std::string word = reader.word();
        if (parseFinite(word, value))
            return true;
        error = word.empty() ? "a number is missing" : "'" + word + "' is not a finite number";
        return false;
    }

    bool touch(LineReader& reader, InputEvent& event, std::string& error)
    {
        const std::string phase = reader.word();
        static const std::pair<const char*, InputEvent::Kind> kPhases[] = {
            {"began", InputEvent::kTouchBegan},
            {"moved", InputEvent::kTouchMoved},
            {"ended", InputEvent::kTouchEnded},
            {"cancelled", InputEvent::kTouchCancelled},
        };
        bool known = false;
        for (const auto& [name, kind] : kPhases) {
            if (phase == name) {
                event.kind = kind;
                known = true;
            }
        }
        if (!known) {
            error = "touch phase '" + phase + "': began, moved, ended or cancelled expected";
            return false;
        }
        // The ids on this line alone, to find a finger named twice; m_down holds those down from
        // earlier lines.
        std::set<int> inEvent;
        while (!reader.atEnd()) {
            if (!finger(reader, event, inEvent, error))
                return false;
        }
        if (event.fingers.empty()) {
            error = "a touch needs at least one finger: ID X Y";
            return false;
        }
        // m_down changes only once the whole line has been accepted, so finger compares every
        // finger with the state before this event. Both ended and cancelled lift a finger.
        for (const InputEvent::Finger& f : event.fingers) {
            if (event.kind == InputEvent::kTouchBegan)
                m_down.insert(f.id);
            else if (event.kind != InputEvent::kTouchMoved)
                m_down.erase(f.id);
        }
        return true;
    }

    bool finger(LineReader& reader, InputEvent& event, std::set<int>& inEvent, std::string& error)
    {
        // Tested before the next finger is read: exactly kMaxFingersPerEvent fingers pass, one
        // more is an error.
        if (event.fingers.size() == InputScript::kMaxFingersPerEvent) {
            error = "more than " + std::to_string(InputScript::kMaxFingersPerEvent) + " fingers in one touch";
            return false;
        }
        const std::string word = reader.word();
        long id = 0;
        // The limit INT_MAX makes the conversions to int below lossless.
        if (!parseWhole(word, INT_MAX, id)) {
            error = "finger id '" + word + "': a whole number from 0 to " + std::to_string(INT_MAX) + " expected";
            return false;
        }
        double x = 0;
        double y = 0;
        if (!number(reader, x, error) || !number(reader, y, error)) {
            error = "finger " + word + ": " + error;
            return false;
        }
        if (!inEvent.insert(int(id)).second) {
            error = "finger " + word + " twice in one touch";
            return false;
        }
        const bool down = m_down.count(int(id)) != 0;
        // began needs a finger that is up, the other phases one that is down, so equal sides are
        // the error: down and began is true == true, not down and moved is false == false.
        if (down == (event.kind == InputEvent::kTouchBegan)) {
            error = "finger " + word + (down ? " begins while down" : " is not down");
            return false;
        }
        event.fingers.push_back({int(id), float(x), float(y)});
        return true;
    }

    long m_lLastFrame = 0;
    std::set<int> m_down;
};

} // namespace

bool InputScript::parse(const std::string& text, std::string& error)
{
    // Starting empty, a second parse replaces the earlier events instead of adding to them.
    m_events.clear();
    Parser parser;
    std::istringstream lines(text);
    std::string line;
    // Blank lines and comments are counted as well, so the number matches what an editor shows.
    for (int number = 1; std::getline(lines, line); ++number) {
        InputEvent event;
        bool isEvent = false;
        if (!parser.line(line, event, isEvent, error)) {
            error = "line " + std::to_string(number) + ": " + error;
            // Events read before the bad line are dropped, so a failed parse leaves no half of a
            // session to replay.
            m_events.clear();
            return false;
        }
        event.line = number;
        if (isEvent)
            m_events.push_back(std::move(event));
    }
    return true;
}

bool InputScript::load(const std::string& path, std::string& error)
{
    std::error_code ignored;
    std::ifstream in(path, std::ios::binary);
    // On some platforms a directory can be opened as a stream, so the file's type is tested as
    // well. The overload with an error_code returns false where the other would throw.
    if (!std::filesystem::is_regular_file(path, ignored) || !in) {
        error = path + ": no such file, or it cannot be read";
        return false;
    }
    std::stringstream text;
    // For an empty file this inserts nothing and sets the fail bit of text; str() is then empty
    // and parses to no events, without an error.
    text << in.rdbuf();
    if (parse(text.str(), error))
        return true;
    error = path + ": " + error;
    return false;
}

} // namespace kite
