#pragma once
// Sets up atlas labels from the options the editor stored: the text, the
// character-map image (a file only: sprite frames cannot serve), item size
// and first character.
// A process-wide instance, registered with the object factory as "LabelAtlasReader".

#include "kite/editor-support/studio/WidgetReader.h"

namespace kite::extension {

class LabelAtlasReader : public WidgetReader
{
public:
    static LabelAtlasReader* getInstance();
    /// The object factory's creator: getInstance.
    static kite::KTObject* createInstance();

    void setPropsFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options) override;
    void setPropsFromBinary(kite::ui::Widget* widget, CsbLoader* loader, const stExpCsbNode* options) override;
};

} // namespace kite::extension
