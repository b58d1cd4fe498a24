#pragma once
// Sets up image views from the options the editor stored: the image, nine-slice
// mode, size and cap insets.
// A process-wide instance, registered with the object factory as "ImageViewReader".

#include "kite/editor-support/studio/WidgetReader.h"

namespace kite::extension {

class ImageViewReader : public WidgetReader
{
public:
    static ImageViewReader* getInstance();
    /// The object factory's creator: getInstance.
    static kite::KTObject* createInstance();

    void setPropsFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options) override;
    void setPropsFromBinary(kite::ui::Widget* widget, CsbLoader* loader, const stExpCsbNode* options) override;
};

} // namespace kite::extension
