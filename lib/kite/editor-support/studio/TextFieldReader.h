#pragma once
// Sets up text fields from the options the editor stored: placeholder, text,
// font, touch size, maximum length, password mode, text area and alignments.
// A process-wide instance, registered with the object factory as "TextFieldReader".

#include "kite/editor-support/studio/WidgetReader.h"

namespace kite::extension {

class TextFieldReader : public WidgetReader
{
public:
    static TextFieldReader* getInstance();
    /// The object factory's creator: getInstance.
    static kite::KTObject* createInstance();

    void setPropsFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options) override;
    void setPropsFromBinary(kite::ui::Widget* widget, CsbLoader* loader, const stExpCsbNode* options) override;
};

} // namespace kite::extension
