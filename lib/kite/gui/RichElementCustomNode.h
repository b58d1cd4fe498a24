#pragma once
// Any node placed in a rich text as it is (its content width counts).

#include "kite/gui/RichElement.h"

namespace kite {
class KTNode;
}

namespace kite::ui {

class RichElementCustomNode : public RichElement
{
public:
    /// Empty until init.
    RichElementCustomNode() : RichElement(RICH_CUSTOM) {}
    /// Autoreleased.
    static RichElementCustomNode* create(int tag, const kite::ktColor3B& color, GLubyte opacity,
                                         kite::KTNode* customNode);

    /// Releases the node.
    ~RichElementCustomNode() override;

    using RichElement::init;
    /// Retains the node (null is kept as none: the rich text passes over it).
    bool init(int tag, const kite::ktColor3B& color, GLubyte opacity, kite::KTNode* customNode);

    kite::KTNode* getCustomNode() const { return m_customNode; }

protected:

    /// Retained.
    kite::KTNode* m_customNode = nullptr;
};

} // namespace kite::ui
