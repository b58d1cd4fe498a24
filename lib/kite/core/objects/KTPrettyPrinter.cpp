/*
 * Builds text by double dispatch: an object's acceptVisitor calls back the overload for its type,
 * which appends to the result. Containers share one frame that writes the tags and raises the
 * indentation around their elements. Each element is rendered by a fresh printer at the raised
 * level, and its text is then appended here. The result keeps growing over successive visits until
 * it is cleared.
 */
#include "kite/core/objects/KTPrettyPrinter.h"

#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTBool.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/core/objects/KTDouble.h"
#include "kite/core/objects/KTFloat.h"
#include "kite/core/objects/KTInteger.h"
#include "kite/core/objects/KTSet.h"
#include "kite/core/objects/KTString.h"

#include <cstdio>

namespace kite {

namespace {

template <typename... Args> std::string format(const char* fmt, Args... args)
{
    // The first call only measures, the second writes. For "%d" with 42 the length is 2, and the
    // second call may write 3 bytes because the terminator lands on the string's own. A negative
    // length, meaning a formatting error, gives empty text.
    int length = snprintf(nullptr, 0, fmt, args...);
    std::string text(static_cast<size_t>(length > 0 ? length : 0), '\0');
    snprintf(text.data(), text.size() + 1, fmt, args...);
    return text;
}

} // namespace

KTPrettyPrinter::KTPrettyPrinter(int indentLevel)
{
    setIndentLevel(indentLevel);
}

void KTPrettyPrinter::clear()
{
    _result.clear();
}

std::string KTPrettyPrinter::getResult()
{
    return _result;
}

void KTPrettyPrinter::setIndentLevel(int indentLevel)
{
    _indentLevel = indentLevel;
    _indentStr.assign(indentLevel > 0 ? static_cast<size_t>(indentLevel) : 0, '\t');
}

void KTPrettyPrinter::visitObject(const KTObject* p)
{
    // Objects without an overload of their own show up as their address, so this text can differ
    // from run to run.
    _result += format("%p", static_cast<const void*>(p));
}

void KTPrettyPrinter::visit(const KTBool* p)
{
    _result += p->getValue() ? "true" : "false";
}

void KTPrettyPrinter::visit(const KTInteger* p)
{
    _result += format("%d", p->getValue());
}

void KTPrettyPrinter::visit(const KTFloat* p)
{
    _result += format("%f", static_cast<double>(p->getValue()));
}

void KTPrettyPrinter::visit(const KTDouble* p)
{
    _result += format("%lf", p->getValue());
}

void KTPrettyPrinter::visit(const KTString* p)
{
    // The text goes in raw, without quotes or escapes, and ends at its first zero byte.
    _result += p->getCString();
}

void KTPrettyPrinter::visit(const KTArray* p)
{
    visitContainer("<array>\n", "</array>", [&] {
        ktArray* elements = p->data;
        // The walk ends at the first null slot, even if num is larger. Indices are padded to two
        // digits: 3 prints as 03, 100 as 100.
        for (unsigned int i = 0; i < elements->num && elements->arr[i] != nullptr; ++i) {
            if (i > 0)
                _result += "\n";
            _result += format("%s%02d: ", _indentStr.c_str(), static_cast<int>(i));
            appendRendered(elements->arr[i]);
        }
    });
}

void KTPrettyPrinter::visit(const KTDictionary* p)
{
    visitContainer("<dict>\n", "</dict>", [&] {
        bool bFirst = true;
        KTDICT_FOREACH(p, pElement)
        {
            if (!bFirst)
                _result += "\n";
            bFirst = false;
            _result += format("%s%s: ", _indentStr.c_str(), pElement->getStrKey());
            appendRendered(pElement->getObject());
        }
    });
}

void KTPrettyPrinter::visit(const KTSet* p)
{
    visitContainer("<set>\n", "</set>\n", [&] {
        bool bFirst = true;
        for (KTObject* pObject : *p) {
            // Nulls are skipped rather than ending the walk. The flag, not a position, decides on
            // the separator, so a skipped null leaves no stray line break.
            if (pObject == nullptr)
                continue;
            if (!bFirst)
                _result += "\n";
            bFirst = false;
            _result += _indentStr;
            appendRendered(pObject);
        }
    });
}

template <typename Render> void KTPrettyPrinter::visitContainer(const char* openTag, const char* closeTag, Render render)
{
    // An array holding the integer 7 at level 0 gives a line break, the opening tag, a line with
    // one tab and "00: 7", then the closing tag on its own line. The level goes up before render
    // runs because the callbacks read _indentStr for their prefixes, and comes down again so that
    // both tags line up.
    _result += "\n" + _indentStr + openTag;
    setIndentLevel(_indentLevel + 1);
    render();
    setIndentLevel(_indentLevel - 1);
    _result += "\n" + _indentStr + closeTag;
}

void KTPrettyPrinter::appendRendered(KTObject* pObject)
{
    // Nested containers render one level deeper with a printer of their own.
    KTPrettyPrinter printer(_indentLevel);
    pObject->acceptVisitor(printer);
    _result += printer.getResult();
}

} // namespace kite
