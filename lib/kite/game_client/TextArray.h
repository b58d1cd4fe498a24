#pragma once
// A marked-up text parsed into runs. Plain text takes the defaults; a tag
//   <name key=value ...>text</name>
// gives its text the "size", "color" (#rrggbb) and "family" it names, the
// defaults otherwise. Tags do not nest (an inner tag is shown as text);
// "<b>" and "</b>" are dropped. Markup that breaks the grammar (no blank
// after the tag name, no ">", no closing tag) ends the parse: the rest is one
// plain run.

#include "kite/core/objects/KTObject.h"
#include "kite/core/objects/ktTypes.h"

#include <string>

namespace kite {

class KTArray;
class TextInfo;

class TextArray : public KTObject
{
public:
    /// Autoreleased, with text parsed; fontSize in points.
    static TextArray* create(const char* text, const char* fontName, const ktColor3B& color, float fontSize);

    ~TextArray() override;

    void initWithString(const char* text);
    unsigned int count() const;
    /// Null past the end.
    TextInfo* getTextInfo(unsigned int index) const;

private:
    TextArray(const char* fontName, const ktColor3B& color, float fontSize);

    /// Parses the run at m_position, moves past it and returns it.
    TextInfo* parseNext();
    TextInfo* plainRun(std::string::size_type end);
    /// Sets size, colour and font of run from "key=value " pieces.
    static void applyAttributes(TextInfo* run, const std::string& attributes);

    std::string m_markup;
    std::string::size_type m_position = 0;
    float m_fontSize;
    std::string m_fontName;
    ktColor3B m_color;
    KTArray* m_runs; // of TextInfo; retained
};

} // namespace kite
