/*
 * Applies a saved scroll view's options to a ScrollView widget, from a JSON object or from a
 * binary option block. Both paths cast the widget first and change nothing for a null pointer or a
 * widget of another type. LayoutReader then does its part, and the scroll options go on top of the
 * result.
 */
#include "kite/editor-support/studio/ScrollViewReader.h"

#include "kite/editor-support/studio/DictionaryHelper.h"
#include "kite/gui/ObjectFactory.h"
#include "kite/gui/ScrollView.h"

#include <rapidjson/document.h>

namespace kite::extension {
namespace {
// Nothing reads this variable: constructing it at program start is what makes the reader known by
// name.
const ObjectFactory::TInfo s_scrollViewReaderType("ScrollViewReader", &ScrollViewReader::createInstance);
} // namespace

ScrollViewReader* ScrollViewReader::getInstance()
{
    return instanceOf<ScrollViewReader>();
}

kite::KTObject* ScrollViewReader::createInstance()
{
    return getInstance();
}

void ScrollViewReader::setPropsFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options)
{
    auto* scrollView = dynamic_cast<kite::ui::ScrollView*>(widget);
    if (scrollView == nullptr)
        return;
    LayoutReader::setPropsFromJsonDictionary(widget, options);
    DictionaryHelper* helper = json();
    scrollView->setInnerContainerSize(kite::KTSize(helper->getFloatValue_json(options, "innerWidth", 200),
                                                   helper->getFloatValue_json(options, "innerHeight", 200)));
    scrollView->setDirection(helper->getIntValue_json(options, "direction", kite::ui::SCROLLVIEW_DIR_VERTICAL));
    scrollView->setBounceEnabled(helper->getBooleanValue_json(options, "bounceEnable"));
    setColorPropsFromJsonDictionary(widget, options);
}

void ScrollViewReader::setPropsFromBinary(kite::ui::Widget* widget, CsbLoader* loader, const stExpCsbNode* options)
{
    auto* scrollView = dynamic_cast<kite::ui::ScrollView*>(widget);
    if (scrollView == nullptr)
        return;
    LayoutReader::setPropsFromBinary(widget, loader, options);
    kite::KTSize inner;
    // This walks the same options again, since the layout's pass has its own walk. Width and
    // height are separate keys in no fixed order, so they are gathered and set together
    // afterwards: a block with only "innerWidth" 480 passes 480 by 0. Without "direction" the
    // widget keeps its direction, where the JSON path sets vertical.
    forEachChild(loader, options, [&](const stExpCsbNode&, std::string_view key, const char* v) {
        if (key == "innerWidth")
            inner.width = valueToFloat(v);
        else if (key == "innerHeight")
            inner.height = valueToFloat(v);
        else if (key == "direction")
            scrollView->setDirection(valueToInt(v));
        else if (key == "bounceEnable")
            scrollView->setBounceEnabled(valueToBool(v));
    });
    scrollView->setInnerContainerSize(inner);
}

} // namespace kite::extension
