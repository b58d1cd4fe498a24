/*
 * Turns an XML document into start, text and end calls on a delegator. Both parse overloads share
 * one path: the file version loads the bytes and passes them on, tinyxml2 builds the whole tree in
 * memory, and XmlSaxHander walks it. Since the tree is complete before the walk starts, malformed
 * input is rejected before the first event. The strings handed to the delegator belong to the
 * tree, so it must copy what it wants to keep after parse returns.
 */
#include "kite/core/data/KTSAXParser.h"

#include "kite/core/data/CZHelperFunc.h"
#include "kite/core/data/KTSAXDelegator.h"
#include "kite/core/platform/ios/KTCommon.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace kite {

namespace {

// Forwards a document's elements and text, in document order, to the
// parser's delegator; declarations, comments and the rest are passed over.
class XmlSaxHander : public tinyxml2::XMLVisitor
{
public:
    XmlSaxHander(KTSAXParser* parser, KTSAXDelegator* delegator)
        : m_pParser(parser), m_pDelegator(delegator)
    {
    }

    bool VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute* attribute) override
    {
        // An element with x=1 and y=2 gives x, 1, y, 2, null. The array itself lasts only for this
        // startElement call.
        std::vector<const char*> atts;
        for (; attribute != nullptr; attribute = attribute->Next()) {
            atts.push_back(attribute->Name());
            atts.push_back(attribute->Value());
        }
        atts.push_back(nullptr);
        m_pDelegator->startElement(m_pParser, element.Value(), atts.data());
        // Returning true makes tinyxml2 go on into the element's children; false would skip them.
        return true;
    }

    bool VisitExit(const tinyxml2::XMLElement& element) override
    {
        m_pDelegator->endElement(m_pParser, element.Value());
        return true;
    }

    bool Visit(const tinyxml2::XMLText& text) override
    {
        const char* value = text.Value();
        m_pDelegator->textHandler(m_pParser, value, static_cast<int>(strlen(value)));
        return true;
    }

private:
    KTSAXParser* m_pParser;
    KTSAXDelegator* m_pDelegator;
};

} // namespace

bool KTSAXParser::init() { return true; }

bool KTSAXParser::parse(const char* xmlData, unsigned int dataLength)
{
    if (xmlData == nullptr || m_pDelegator == nullptr)
        return false;
    // The first argument turns on entity decoding; the second keeps blanks within text as written.
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (document.Parse(xmlData, dataLength) != tinyxml2::XML_SUCCESS) {
        KTLog("KTSAXParser: malformed XML (%s)", document.ErrorStr());
        return false;
    }
    XmlSaxHander handler(this, m_pDelegator);
    return document.Accept(&handler);
}

bool KTSAXParser::parse(const char* filename)
{
    unsigned long size = 0;
    // The deleter hands the buffer to free on each way out, including the early return.
    std::unique_ptr<unsigned char, void (*)(void*)> data(CZHelperFunc::getFileData(filename, "rb", &size),
                                                         free);
    if (!data || size == 0)
        return false;
    return parse(reinterpret_cast<const char*>(data.get()), static_cast<unsigned int>(size));
}

} // namespace kite
