#pragma once
// Sets up list views from the options the editor stored: everything a
// scroll view reads, then the direction once more (in JSON horizontal unless
// stated), the gravity (in JSON top unless stated) and the margin between items.
// A process-wide instance, registered with the object factory as "ListViewReader".

#include "kite/editor-support/studio/ScrollViewReader.h"

namespace kite::extension {

class ListViewReader : public ScrollViewReader
{
public:
    static ListViewReader* getInstance();
    /// The object factory's creator: getInstance.
    static kite::KTObject* createInstance();

    void setPropsFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options) override;
    void setPropsFromBinary(kite::ui::Widget* widget, CsbLoader* loader, const stExpCsbNode* options) override;
};

} // namespace kite::extension
