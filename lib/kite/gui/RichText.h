#pragma once
// A widget that lays out rich elements (text runs, images, any nodes) one
// after another in lines. Under ignore-size everything goes on one line and
// the widget takes the size of the result; otherwise lines break at the
// widget's width, a text run splitting between characters where it
// overflows, and the lines stack down from the top of the widget. Layout is
// lazy: insertions, removals and a new ignore-size choice mark it dirty, and
// it is rebuilt at the next draw (a new size or vertical space alone does
// not). Sizes in points; main thread only.

#include "kite/gui/Widget.h"

#include <string>
#include <vector>

namespace kite::ui {

class RichElement;
class RichElementText;

class RichText : public Widget
{
public:
    /// A new autoreleased rich text; null when init fails.
    static RichText* create();

    RichText() = default;
    /// Releases the elements and the renderer container.
    ~RichText() override;

    /// The widget's init, then the element list.
    bool init() override;

    /// At index 0 to the count (retained); null or other indices are refused.
    void insertElement(RichElement* element, int index);
    /// At the end (retained); null is refused.
    void pushBackElement(RichElement* element);
    /// The element at index 0 to count - 1; other indices are refused.
    void removeElement(int index);
    /// The first occurrence of the element.
    void removeElement(RichElement* element);
    /// Extra space above each line, from the next layout on.
    void setVerticalSpace(float space) { m_verticalSpace = space; }
    /// Lays the elements out now when they changed.
    void formatText();

    /// Lays out and draws only while enabled.
    void visit() override;
    /// Also on the renderer container.
    void setAnchorPoint(const kite::KTPoint& anchorPoint) override;
    /// The renderer container's size: what the last layout covered.
    const kite::KTSize& getContentSize() const override;
    /// A new choice marks the layout dirty.
    void ignoreContentAdaptWithSize(bool ignore) override;
    std::string getDescription() const override;

protected:
    void initRenderer() override;

private:
    /// Renderers of one line, alive for one layout pass (labels and sprites
    /// are autoreleased, custom nodes held by their elements).
    using Line = std::vector<kite::KTNode*>;

    void addNewLine();
    /// Places a text run, splitting it over as many lines as it needs.
    void handleTextRenderer(const RichElementText& element);
    /// Places an image or custom node, on a new line when it does not fit.
    void handleCustomRenderer(kite::KTNode* renderer);
    void formatRenderers();
    /// The renderer an element shows as, or null (an image that does not load).
    kite::KTNode* rendererOf(RichElement* element, bool tinted);

    bool m_layoutDirty = true;
    /// Retained.
    kite::KTArray* m_elements = nullptr;
    std::vector<Line> m_lines;
    float m_lineSpaceLeft = 0;
    float m_verticalSpace = 0;
    /// Retained; a node child of the widget holding every renderer.
    kite::KTNode* m_rendererContainer = nullptr;
};

} // namespace kite::ui
