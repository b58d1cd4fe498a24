#pragma once
// Sets up labels from the options the editor stored: text, font (a .ttf name
// is looked for in the UI file's folder), size, text area and alignments.
// A process-wide instance, registered with the object factory as "LabelReader".

#include "kite/editor-support/studio/WidgetReader.h"

namespace kite::extension {

class LabelReader : public WidgetReader
{
public:
    static LabelReader* getInstance();
    /// The object factory's creator: getInstance.
    static kite::KTObject* createInstance();

    void setPropsFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options) override;
    void setPropsFromBinary(kite::ui::Widget* widget, CsbLoader* loader, const stExpCsbNode* options) override;
};

} // namespace kite::extension
