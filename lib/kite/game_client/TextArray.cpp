/*
 * Turns a marked-up string into a list of runs in one pass from left to right. The bold tags are
 * erased first, then parseNext runs until m_position reaches the end of m_markup, each call taking
 * the plain text before the next "<" or one whole tagged span. plainRun makes each run with the
 * defaults; for a tagged span the attributes and the inner text are then written over them.
 */
#include "kite/game_client/TextArray.h"

#include "kite/core/objects/KTArray.h"
#include "kite/game_client/TextInfo.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace kite {

namespace {

void eraseAll(std::string& s, const std::string& what)
{
    // Erasing pulls the following bytes back to the same index, so the search goes on from there
    // and adjacent tags are both removed.
    for (auto at = s.find(what); at != std::string::npos; at = s.find(what, at))
        s.erase(at, what.size());
}

/// "#rrggbb" only; each pair read up to its first non-hexadecimal byte.
bool readColor(const std::string& value, ktColor3B& color)
{
    if (value.size() != 7 || value[0] != '#')
        return false;
    // "#ff8000" gives 255, 128, 0; a pair with no hexadecimal digit at its start gives 0.
    auto pair = [&](int at) { return static_cast<unsigned char>(std::strtol(value.substr(at, 2).c_str(), nullptr, 16)); };
    color = {pair(1), pair(3), pair(5)};
    return true;
}

} // namespace

TextArray* TextArray::create(const char* text, const char* fontName, const ktColor3B& color, float fontSize)
{
    TextArray* array = new TextArray(fontName, color, fontSize);
    array->initWithString(text);
    array->autorelease();
    return array;
}

TextArray::TextArray(const char* fontName, const ktColor3B& color, float fontSize)
    : m_fontSize(fontSize), m_fontName(fontName ? fontName : ""), m_color(color), m_runs(KTArray::create())
{
    m_runs->retain();
}

TextArray::~TextArray() { m_runs->release(); }

void TextArray::initWithString(const char* text)
{
    m_markup = text ? text : "";
    eraseAll(m_markup, "<b>");
    eraseAll(m_markup, "</b>");
    m_position = 0;
    // The loop ends because each parseNext moves m_position forward: to the next "<", past a
    // closing tag, or to the end. Empty text makes no runs.
    while (m_position != m_markup.size())
        m_runs->addObject(parseNext());
}

unsigned int TextArray::count() const { return m_runs->count(); }

TextInfo* TextArray::getTextInfo(unsigned int index) const
{
    return index < m_runs->count() ? static_cast<TextInfo*>(m_runs->objectAtIndex(index)) : nullptr;
}

TextInfo* TextArray::plainRun(std::string::size_type end)
{
    TextInfo* run = TextInfo::create();
    run->fontSize = m_fontSize;
    run->fontName = m_fontName;
    run->color = m_color;
    run->text = m_markup.substr(m_position, end - m_position);
    m_position = end;
    return run;
}

TextInfo* TextArray::parseNext()
{
    const auto open = m_markup.find('<', m_position);
    if (open == std::string::npos)
        return plainRun(m_markup.size());
    if (open != m_position)
        return plainRun(open);

    const auto blank = m_markup.find(' ', open + 1);
    const auto close = m_markup.find('>', open);
    if (blank == std::string::npos || close == std::string::npos || blank > close)
        return plainRun(m_markup.size());
    // In "<font size=20>Hi</font>" open is 0, blank 5 and close 13, so the name is "font";
    // "</font>" is found at 16, the text is "Hi" and the next run starts at 23.
    const std::string closingTag = "</" + m_markup.substr(open + 1, blank - open - 1) + ">";
    const auto end = m_markup.find(closingTag, open);
    if (end == std::string::npos || end < close)
        return plainRun(m_markup.size());

    // Here m_position equals open, so plainRun yields an empty run with the defaults and does not
    // advance; text and position are set below.
    TextInfo* run = plainRun(open);
    applyAttributes(run, m_markup.substr(blank + 1, close - blank - 1) + " ");
    run->text = m_markup.substr(close + 1, end - close - 1);
    m_position = end + closingTag.size();
    return run;
}

void TextArray::applyAttributes(TextInfo* run, const std::string& attributes)
{
    std::string list = attributes;
    // Quotes go before the split at blanks, so they do not protect a blank inside a value.
    list.erase(std::remove_if(list.begin(), list.end(), [](char c) { return c == '\'' || c == '"'; }), list.end());
    std::istringstream pieces(list);
    std::string piece;
    while (std::getline(pieces, piece, ' ')) {
        const auto equals = piece.find('=');
        // Doubled blanks give empty pieces, which are skipped here like any word without "=".
        if (equals == std::string::npos)
            continue;
        const std::string key = piece.substr(0, equals);
        const std::string value = piece.substr(equals + 1);
        // A malformed colour leaves the default in place, while a size that does not parse becomes
        // 0.
        if (key == "size")
            run->fontSize = std::strtof(value.c_str(), nullptr);
        else if (key == "color")
            readColor(value, run->color);
        else if (key == "family")
            run->fontName = value;
    }
}

} // namespace kite
