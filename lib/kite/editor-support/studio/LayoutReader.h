#pragma once
// Sets up layouts (panels) from the options the editor stored: size, clipping,
// background colour (none, solid or gradient; JSON defaults by the layout's
// class), background image (optionally nine-slice) and layout type. The
// readers of the scrolling layouts build on it.
// A process-wide instance, registered with the object factory as "LayoutReader".

#include "kite/editor-support/studio/WidgetReader.h"

namespace kite::extension {

class LayoutReader : public WidgetReader
{
public:
    static LayoutReader* getInstance();
    /// The object factory's creator: getInstance.
    static kite::KTObject* createInstance();

    void setPropsFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options) override;
    void setPropsFromBinary(kite::ui::Widget* widget, CsbLoader* loader, const stExpCsbNode* options) override;
};

} // namespace kite::extension
