/*
 * Reads a list view in layers: ScrollViewReader handles its options first, then the list's own
 * direction, gravity and item margin are set on top. The JSON path looks up the three keys by
 * name, while the binary path walks the children of the options a second time.
 */
#include "kite/editor-support/studio/ListViewReader.h"

#include "kite/editor-support/studio/DictionaryHelper.h"
#include "kite/gui/ListView.h"
#include "kite/gui/ObjectFactory.h"

#include <rapidjson/document.h>

namespace kite::extension {
namespace {
// Registers the creator during static initialisation.
const ObjectFactory::TInfo s_listViewReaderType("ListViewReader", &ListViewReader::createInstance);
} // namespace

ListViewReader* ListViewReader::getInstance()
{
    return instanceOf<ListViewReader>();
}

kite::KTObject* ListViewReader::createInstance()
{
    return getInstance();
}

void ListViewReader::setPropsFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options)
{
    // Null for a null widget or another class; the scroll view part is then skipped too.
    auto* listView = dynamic_cast<kite::ui::ListView*>(widget);
    if (listView == nullptr)
        return;
    // Must come before the list's own options, or the direction set there would replace the
    // list's.
    ScrollViewReader::setPropsFromJsonDictionary(widget, options);
    DictionaryHelper* helper = json();
    // The scroll view's default (vertical) gives way to the list's own.
    listView->setDirection(helper->getIntValue_json(options, "direction", kite::ui::SCROLLVIEW_DIR_HORIZONTAL));
    listView->setGravity(helper->getIntValue_json(options, "gravity", kite::ui::LISTVIEW_GRAVITY_TOP));
    listView->setItemsMargin(helper->getFloatValue_json(options, "itemMargin"));
}

void ListViewReader::setPropsFromBinary(kite::ui::Widget* widget, CsbLoader* loader, const stExpCsbNode* options)
{
    auto* listView = dynamic_cast<kite::ui::ListView*>(widget);
    if (listView == nullptr)
        return;
    ScrollViewReader::setPropsFromBinary(widget, loader, options);
    // Here nothing is defaulted: a key that is absent leaves what the list view already has.
    forEachChild(loader, options, [&](const stExpCsbNode&, std::string_view key, const char* v) {
        if (key == "direction")
            listView->setDirection(valueToInt(v));
        else if (key == "gravity")
            listView->setGravity(valueToInt(v));
        else if (key == "itemMargin")
            listView->setItemsMargin(valueToFloat(v));
    });
}

} // namespace kite::extension
