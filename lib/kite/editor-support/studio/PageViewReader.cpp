/*
 * Registers the page view reader and hands out its shared instance; both ways of reading options
 * are inherited from LayoutReader unchanged.
 */
#include "kite/editor-support/studio/PageViewReader.h"

#include "kite/gui/ObjectFactory.h"

namespace kite::extension {
namespace {
const ObjectFactory::TInfo s_pageViewReaderType("PageViewReader", &PageViewReader::createInstance);
} // namespace

PageViewReader* PageViewReader::getInstance()
{
    return instanceOf<PageViewReader>();
}

kite::KTObject* PageViewReader::createInstance()
{
    return getInstance();
}

} // namespace kite::extension
