#pragma once
// Sets up loading bars from the options the editor stored: the bar image,
// nine-slice mode and cap insets, direction and percent.
// A process-wide instance, registered with the object factory as "LoadingBarReader".

#include "kite/editor-support/studio/WidgetReader.h"

namespace kite::extension {

class LoadingBarReader : public WidgetReader
{
public:
    static LoadingBarReader* getInstance();
    /// The object factory's creator: getInstance.
    static kite::KTObject* createInstance();

    void setPropsFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options) override;
    void setPropsFromBinary(kite::ui::Widget* widget, CsbLoader* loader, const stExpCsbNode* options) override;
};

} // namespace kite::extension
