#pragma once
// Sets up sliders from the options the editor stored: nine-slice mode and bar
// length, the bar, progress bar and ball images, and the percent.
// A process-wide instance, registered with the object factory as "SliderReader".

#include "kite/editor-support/studio/WidgetReader.h"

namespace kite::extension {

class SliderReader : public WidgetReader
{
public:
    static SliderReader* getInstance();
    /// The object factory's creator: getInstance.
    static kite::KTObject* createInstance();

    void setPropsFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options) override;
    void setPropsFromBinary(kite::ui::Widget* widget, CsbLoader* loader, const stExpCsbNode* options) override;
};

} // namespace kite::extension
