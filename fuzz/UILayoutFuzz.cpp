// UI layouts (game folders and hot updates) through the GUI reader: JSON of
// either format (the document's version picks the reader) or the binary
// .csb form, picked by the first byte. The reader either refuses the file
// (null) or builds a widget tree with its animations (a headless GL ES 2.0
// context current, the images the seeds name in the bundle); the tree dies
// at the frame's end and the animations with the action manager.

#include "FuzzSupport.h"

#include "kite/editor-support/studio/ActionManager.h"
#include "kite/editor-support/studio/GUIReader.h"
#include "kite/gui/Widget.h"

#include <string>

using kite::extension::ActionManager;
using kite::extension::GUIReader;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!kite::fuzz::glContextWithImages({"a.png", "b.png", "box.png", "bar.png"}) || size < 1)
        return 0;
    const bool binary = data[0] % 2 == 1;
    // In the bundle, so that resources may name the layout itself.
    const char* name = binary ? "layout.csb" : "layout.json";
    kite::fuzz::writeInput(data + 1, size - 1, std::string("bundle/") + name);
    GUIReader* reader = GUIReader::shareReader();
    kite::ui::Widget* root = binary ? reader->widgetFromBinaryFile(name) : reader->widgetFromJsonFile(name);
    if (root != nullptr) {
        root->onEnter();
        root->onExit();
    }
    ActionManager::purge();
    GUIReader::purge();
    kite::fuzz::endFrame();
    return 0;
}
