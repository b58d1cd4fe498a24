#pragma once
// Sets up bitmap-font labels from the options the editor stored: the font
// file (a file only) and the text.
// A process-wide instance, registered with the object factory as "LabelBMFontReader".

#include "kite/editor-support/studio/WidgetReader.h"

namespace kite::extension {

class LabelBMFontReader : public WidgetReader
{
public:
    static LabelBMFontReader* getInstance();
    /// The object factory's creator: getInstance.
    static kite::KTObject* createInstance();

    void setPropsFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options) override;
    void setPropsFromBinary(kite::ui::Widget* widget, CsbLoader* loader, const stExpCsbNode* options) override;
};

} // namespace kite::extension
