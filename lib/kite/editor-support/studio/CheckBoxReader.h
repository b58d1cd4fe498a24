#pragma once
// Sets up check boxes from the options the editor stored: their five images.
// The .csb path sizes and moves the box only at the end of its pass.
// A process-wide instance, registered with the object factory as "CheckBoxReader".

#include "kite/editor-support/studio/WidgetReader.h"

namespace kite::extension {

class CheckBoxReader : public WidgetReader
{
public:
    static CheckBoxReader* getInstance();
    /// The object factory's creator: getInstance.
    static kite::KTObject* createInstance();

    void setPropsFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options) override;
    void setPropsFromBinary(kite::ui::Widget* widget, CsbLoader* loader, const stExpCsbNode* options) override;
};

} // namespace kite::extension
