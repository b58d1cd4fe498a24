#pragma once
// Sets up page views: a page view has no options of its own, so it is read
// exactly as a layout (its JSON background colours default by its class).
// A process-wide instance, registered with the object factory as "PageViewReader".

#include "kite/editor-support/studio/LayoutReader.h"

namespace kite::extension {

class PageViewReader : public LayoutReader
{
public:
    static PageViewReader* getInstance();
    /// The object factory's creator: getInstance.
    static kite::KTObject* createInstance();
};

} // namespace kite::extension
