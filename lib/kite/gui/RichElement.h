#pragma once
// One piece of a rich text: a run of text, an image or any node, with the
// colour and opacity its renderer gets. Elements are plain values: changing
// one after it was added to a rich text does not lay the text out again.

#include "kite/core/objects/KTObject.h"
#include "kite/core/objects/ktTypes.h"
#include "kite/host/OpenGLES.h"

namespace kite::ui {

enum RichElementKind {
    /// A bare element (made without a kind): no layout knows it, a rich
    /// text passes over it with a log line.
    RICH_NONE = -1,
    RICH_TEXT = 0,
    RICH_IMAGE = 1,
    RICH_CUSTOM = 2,
};

class RichElement : public kite::KTObject
{
public:
    /// A bare element of no kind; init gives it its tag, colour and opacity.
    RichElement() : m_kind(RICH_NONE) {}

    /// Stores the three values; never fails.
    virtual bool init(int tag, const kite::ktColor3B& color, GLubyte opacity);

    RichElementKind getKind() const { return m_kind; }
    /// The caller's own tag; not used for layout.
    int getTag() const { return m_tag; }
    const kite::ktColor3B& getColor() const { return m_color; }
    GLubyte getOpacity() const { return m_opacity; }

protected:
    explicit RichElement(RichElementKind kind) : m_kind(kind) {}

    RichElementKind m_kind;
    int m_tag = 0;
    kite::ktColor3B m_color = {255, 255, 255};
    GLubyte m_opacity = 255;
};

} // namespace kite::ui
