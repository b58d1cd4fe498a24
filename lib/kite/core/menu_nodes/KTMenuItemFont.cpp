/*
 * Builds label items from system-font text, using a font name and size shared by the class. Each
 * item copies both defaults when it is initialised, so changing them later affects only new items.
 * An item's own setters store the new value and then replace its label.
 */
#include "kite/core/menu_nodes/KTMenuItemFont.h"

#include "kite/core/label_nodes/KTLabelTTF.h"

namespace kite {
namespace {

unsigned int s_uFontSize = 32;

std::string& defaultFontName()
{
    // Built on first use, so it is ready even for a call made during static initialisation.
    static std::string s_name = "Marker Felt";
    return s_name;
}

} // namespace

void KTMenuItemFont::setFontSize(unsigned int s)
{
    s_uFontSize = s;
}

unsigned int KTMenuItemFont::fontSize()
{
    return s_uFontSize;
}

void KTMenuItemFont::setFontName(const char* name)
{
    defaultFontName() = name != nullptr ? name : "";
}

const char* KTMenuItemFont::fontName()
{
    // The pointer refers to the shared string and may dangle after the next setFontName.
    return defaultFontName().c_str();
}

KTMenuItemFont* KTMenuItemFont::create(const char* value)
{
    return create(value, nullptr, nullptr);
}

KTMenuItemFont* KTMenuItemFont::create(const char* value, KTObject* target, SEL_MenuHandler selector)
{
    KTMenuItemFont* pRet = new KTMenuItemFont();
    return ktAutoreleasedIf(pRet, pRet->initWithString(value, target, selector));
}

bool KTMenuItemFont::initWithString(const char* value, KTObject* target, SEL_MenuHandler selector)
{
    m_strFontName = defaultFontName();
    m_uFontSize = s_uFontSize;
    KTLabelTTF* label = KTLabelTTF::create(value, m_strFontName.c_str(), static_cast<float>(m_uFontSize));
    return label != nullptr && initWithLabel(label, target, selector);
}

void KTMenuItemFont::setFontSizeObj(unsigned int s)
{
    m_uFontSize = s;
    recreateLabel();
}

void KTMenuItemFont::setFontNameObj(const char* name)
{
    m_strFontName = name != nullptr ? name : "";
    recreateLabel();
}

void KTMenuItemFont::recreateLabel()
{
    // The old label stays in place until setLabel swaps it, so its text can still be read while
    // the new one is made.
    auto* pOld = dynamic_cast<KTLabelTTF*>(m_pLabel);
    KTLabelTTF* label = KTLabelTTF::create(pOld != nullptr ? pOld->getString() : "", m_strFontName.c_str(),
                                           static_cast<float>(m_uFontSize));
    setLabel(label);
}

} // namespace kite
