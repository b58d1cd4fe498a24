#pragma once
// A label item over a system-font label. New items take the class-wide font
// name and size ("Marker Felt", 32); each item may then change its own.

#include "kite/core/menu_nodes/KTMenuItemLabel.h"

#include <string>

namespace kite {

class KTMenuItemFont : public KTMenuItemLabel
{
public:
    /// The defaults of items created afterwards.
    static void setFontSize(unsigned int s);
    static unsigned int fontSize();
    /// Null counts as the empty name.
    static void setFontName(const char* name);
    static const char* fontName();

    static KTMenuItemFont* create(const char* value);
    static KTMenuItemFont* create(const char* value, KTObject* target, SEL_MenuHandler selector);

    bool initWithString(const char* value, KTObject* target, SEL_MenuHandler selector);

    /// The item's own font; the label is made again with the same text.
    void setFontSizeObj(unsigned int s);
    unsigned int fontSizeObj() const { return m_uFontSize; }
    void setFontNameObj(const char* name);
    const char* fontNameObj() const { return m_strFontName.c_str(); }

private:
    void recreateLabel();

    unsigned int m_uFontSize = 0;
    std::string m_strFontName;
};

} // namespace kite
