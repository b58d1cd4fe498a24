#pragma once
// Sets up scroll views from the options the editor stored: everything a
// layout reads, then the inner container's size, the scroll direction and
// bouncing. The list-view reader builds on it.
// A process-wide instance, registered with the object factory as "ScrollViewReader".

#include "kite/editor-support/studio/LayoutReader.h"

namespace kite::extension {

class ScrollViewReader : public LayoutReader
{
public:
    static ScrollViewReader* getInstance();
    /// The object factory's creator: getInstance.
    static kite::KTObject* createInstance();

    /// Without "innerWidth" or "innerHeight" the inner container is 200 wide
    /// or high (the scroll view raises it to its own size).
    void setPropsFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options) override;
    /// A second pass after the layout's: a missing inner width or height
    /// reads 0, which the scroll view raises to its own size.
    void setPropsFromBinary(kite::ui::Widget* widget, CsbLoader* loader, const stExpCsbNode* options) override;
};

} // namespace kite::extension
