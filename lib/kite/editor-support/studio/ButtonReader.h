#pragma once
// Sets up buttons from the options the editor stored: nine-slice mode, the
// three state images, cap insets and nine-slice size, and the title text,
// colour (bytes, modulo 256) and font.
// A process-wide instance, registered with the object factory as "ButtonReader".

#include "kite/editor-support/studio/WidgetReader.h"

namespace kite::extension {

class ButtonReader : public WidgetReader
{
public:
    static ButtonReader* getInstance();
    /// The object factory's creator: getInstance.
    static kite::KTObject* createInstance();

    void setPropsFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options) override;
    void setPropsFromBinary(kite::ui::Widget* widget, CsbLoader* loader, const stExpCsbNode* options) override;
};

} // namespace kite::extension
