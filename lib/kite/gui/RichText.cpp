/*
 * Turns a list of elements into child nodes placed in lines inside one renderer container.
 * Inserting and removing edit the list and set m_layoutDirty; visit, or a direct call of
 * formatText, then rebuilds. formatText first fills m_lines with renderers, using m_lineSpaceLeft
 * as the width still free on the last line, and formatRenderers then positions them and adds them
 * to the container. m_lines holds plain pointers and is emptied before the pass ends.
 */
#include "kite/gui/RichText.h"

#include "kite/core/label_nodes/KTLabelTTF.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTUTF8.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/core/sprite_nodes/KTSprite.h"
#include "kite/gui/RichElementCustomNode.h"
#include "kite/gui/RichElementImage.h"
#include "kite/gui/RichElementText.h"

#include <algorithm>
#include <cmath>

namespace kite::ui {

namespace {

/// Where the character at offset ends: after its lead byte and the
/// continuation bytes that follow, so a split never falls inside a
/// character and malformed bytes still advance.
size_t characterEnd(const std::string& text, size_t offset)
{
    ++offset;
    while (offset < text.size() && kt_utf8_is_continuation(text[offset]))
        ++offset;
    return offset;
}

/// The byte offset after `count` characters of UTF-8 text (or its length).
size_t utf8Offset(const std::string& text, size_t count)
{
    size_t offset = 0;
    for (size_t i = 0; i < count && offset < text.size(); ++i)
        offset = characterEnd(text, offset);
    return offset;
}

// Counts with the same characterEnd steps as utf8Offset, so a count made here can be turned back
// into an offset there. A one-byte letter followed by a two-byte one counts as 2, not 3.
size_t utf8Length(const std::string& text)
{
    size_t count = 0;
    for (size_t offset = 0; offset < text.size(); offset = characterEnd(text, offset))
        ++count;
    return count;
}

} // namespace

RichText* RichText::create()
{
    auto* text = new RichText();
    return ktAutoreleasedIf(text, text->init());
}

RichText::~RichText()
{
    // Either pointer is still null when the text was made without init, or when init failed before
    // setting it.
    if (m_elements != nullptr)
        m_elements->release();
    if (m_rendererContainer != nullptr)
        m_rendererContainer->release();
}

bool RichText::init()
{
    // m_rendererContainer starts null and is set in initRenderer alone, so initRenderer must have
    // run by the time Widget::init returns.
    if (!Widget::init() || m_rendererContainer == nullptr)
        return false;
    m_elements = KTArray::create();
    if (m_elements == nullptr)
        return false;
    // The retain keeps the list alive past the autorelease pool; the destructor gives it back.
    m_elements->retain();
    return true;
}

void RichText::initRenderer()
{
    m_rendererContainer = KTNode::create();
    if (m_rendererContainer == nullptr)
        return;
    m_rendererContainer->retain();
    m_rendererContainer->setAnchorPoint(KTPoint(0.5f, 0.5f));
    // The qualified call adds the container as a plain node child, past any addChild override in
    // the widget classes.
    KTNode::addChild(m_rendererContainer, 0, -1);
}

std::string RichText::getDescription() const
{
    return "RichText";
}

// ---- Elements ----------------------------------------------------------------

void RichText::insertElement(RichElement* element, int index)
{
    if (element == nullptr) {
        KTLog("RichText: a null element was refused");
        return;
    }
    // An index equal to the count is allowed and appends. The sign is tested first because a
    // negative int cast to unsigned becomes a huge number.
    if (index < 0 || static_cast<unsigned int>(index) > m_elements->count()) {
        KTLog("RichText: cannot insert at %d of %u elements", index, m_elements->count());
        return;
    }
    m_elements->insertObject(element, static_cast<unsigned int>(index));
    m_layoutDirty = true;
}

void RichText::pushBackElement(RichElement* element)
{
    if (element == nullptr) {
        KTLog("RichText: a null element was refused");
        return;
    }
    m_elements->addObject(element);
    m_layoutDirty = true;
}

void RichText::removeElement(int index)
{
    if (index < 0 || static_cast<unsigned int>(index) >= m_elements->count()) {
        KTLog("RichText: no element %d of %u to remove", index, m_elements->count());
        return;
    }
    m_elements->removeObjectAtIndex(static_cast<unsigned int>(index));
    m_layoutDirty = true;
}

void RichText::removeElement(RichElement* element)
{
    if (element == nullptr) {
        KTLog("RichText: cannot remove a null element");
        return;
    }
    // The layout is marked dirty even when the element was not in the list; the cost is one
    // rebuild.
    m_elements->removeObject(element);
    m_layoutDirty = true;
}

// ---- Widget overrides ----------------------------------------------------------

void RichText::visit()
{
    // A disabled text is not laid out either, so its changes wait, still marked dirty, until it is
    // enabled. formatText must come before Widget::visit, or this frame would draw the old
    // renderers.
    if (!m_enabled || !isReadyFor("visit"))
        return;
    formatText();
    Widget::visit();
}

void RichText::setAnchorPoint(const KTPoint& anchorPoint)
{
    Widget::setAnchorPoint(anchorPoint);
    if (isReadyFor("setAnchorPoint"))
        m_rendererContainer->setAnchorPoint(anchorPoint);
}

const KTSize& RichText::getContentSize() const
{
    // Made without init, it has no laid-out lines: its own size stands.
    return isInitialised() ? m_rendererContainer->getContentSize() : Widget::getContentSize();
}

void RichText::ignoreContentAdaptWithSize(bool ignore)
{
    // An unchanged choice returns here and so costs no rebuild.
    if (ignore == m_ignoreSize)
        return;
    m_layoutDirty = true;
    Widget::ignoreContentAdaptWithSize(ignore);
}

// ---- Layout ------------------------------------------------------------------

void RichText::addNewLine()
{
    m_lineSpaceLeft = m_customSize.width;
    m_lines.emplace_back();
}

// Makes a new label or sprite at each call, but hands back the element's own node for a custom
// element. formatText asks for tinting in ignore-size mode only; handleTextRenderer colours its
// labels itself.
KTNode* RichText::rendererOf(RichElement* element, bool tinted)
{
    KTNode* renderer = nullptr;
    switch (element->getKind()) {
    case RICH_TEXT: {
        auto* text = static_cast<RichElementText*>(element);
        renderer = KTLabelTTF::create(text->getText().c_str(), text->getFontName().c_str(), text->getFontSize());
        break;
    }
    case RICH_IMAGE:
        renderer = KTSprite::create(static_cast<RichElementImage*>(element)->getFilePath().c_str());
        break;
    case RICH_CUSTOM:
        renderer = static_cast<RichElementCustomNode*>(element)->getCustomNode();
        break;
    case RICH_NONE:
        KTLog("RichText: an element of no kind is passed over");
        break;
    }
    if (renderer != nullptr && tinted) {
        renderer->setColor(element->getColor());
        renderer->setOpacity(element->getOpacity());
    }
    return renderer;
}

void RichText::formatText()
{
    // Nothing to lay out before init (the engine may draw such a text).
    if (!m_layoutDirty || m_elements == nullptr)
        return;
    // Without cleanup: custom nodes keep their actions across layouts.
    m_rendererContainer->removeAllChildrenWithCleanup(false);
    // One open line must exist before any element is placed, because the placing code calls
    // m_lines.back() without a test.
    m_lines.clear();
    addNewLine();
    ktArray* elements = m_elements->data;
    for (unsigned int i = 0; i < elements->num; ++i) {
        auto* element = static_cast<RichElement*>(elements->arr[i]);
        // Under ignore-size no further line is opened, so formatRenderers can read the front line
        // alone.
        if (m_ignoreSize) {
            if (KTNode* renderer = rendererOf(element, true))
                m_lines.back().push_back(renderer);
        } else if (element->getKind() == RICH_TEXT) {
            handleTextRenderer(*static_cast<RichElementText*>(element));
        } else if (KTNode* renderer = rendererOf(element, false)) {
            handleCustomRenderer(renderer);
        }
    }
    formatRenderers();
    m_layoutDirty = false;
}

// Measures the whole rest of the run and, when it is too wide, estimates how many characters fit
// from their average width. With 100 points left and a run of 10 characters 150 wide, the space
// becomes -50, the overstep is 1/3 and 6 characters stay; the other 4 are measured again on the
// next line.
void RichText::handleTextRenderer(const RichElementText& element)
{
    const char* font = element.getFontName().c_str();
    const float size = element.getFontSize();
    std::string rest = element.getText();
    // One pass per line the run reaches.
    while (true) {
        KTLabelTTF* label = KTLabelTTF::create(rest.c_str(), font, size);
        if (label == nullptr)
            return;
        const float width = label->getContentSize().width;
        m_lineSpaceLeft -= width;
        // A label without width cannot be split and would divide by zero below, so it is placed
        // even when no space is left.
        if (m_lineSpaceLeft >= 0 || width <= 0) {
            label->setColor(element.getColor());
            label->setOpacity(element.getOpacity());
            m_lines.back().push_back(label);
            return;
        }
        // The characters that fit in the space left before this run, at the
        // run's average character width.
        const double overstep = -m_lineSpaceLeft / width;
        const size_t count = utf8Length(rest);
        // The clamp matters when an oversized node has already left the space negative: with -20
        // left and a run 50 wide, the overstep is 1.4 and the estimate falls below zero, which
        // becomes 0 characters.
        size_t fit = static_cast<size_t>(std::clamp((1 - overstep) * static_cast<double>(count), 0.0,
                                                    static_cast<double>(count)));
        // A line too narrow for one character still takes one, so the run ends.
        if (fit == 0 && m_lines.back().empty())
            fit = 1;
        // fit counts characters while split counts bytes, and substr and erase need bytes.
        const size_t split = utf8Offset(rest, fit);
        if (fit > 0) {
            KTLabelTTF* head = KTLabelTTF::create(rest.substr(0, split).c_str(), font, size);
            if (head != nullptr) {
                head->setColor(element.getColor());
                head->setOpacity(element.getOpacity());
                m_lines.back().push_back(head);
            }
        }
        // Opening the line resets the space to the full width, which the next pass measures
        // against. When nothing remains of the run, the new line stays open for the next element.
        addNewLine();
        rest.erase(0, split);
        if (rest.empty())
            return;
    }
}

// A node is never split. With 30 points left on a line of 100, a node 50 wide opens a new line and
// leaves 50 there. A node wider than a whole line is still placed and leaves negative space, so a
// following node moves to another line.
void RichText::handleCustomRenderer(KTNode* renderer)
{
    const float width = renderer->getContentSize().width;
    m_lineSpaceLeft -= width;
    if (m_lineSpaceLeft < 0) {
        addNewLine();
        m_lines.back().push_back(renderer);
        m_lineSpaceLeft -= width;
    } else {
        m_lines.back().push_back(renderer);
    }
}

void RichText::formatRenderers()
{
    if (m_ignoreSize) {
        float x = 0;
        float height = 0;
        const Line& line = m_lines.front();
        for (size_t i = 0; i < line.size(); ++i) {
            KTNode* renderer = line[i];
            renderer->setAnchorPoint(KTPointZero);
            renderer->setPosition(KTPoint(x, 0));
            m_rendererContainer->addChild(renderer, 1, static_cast<int>(i));
            const KTSize& s = renderer->getContentSize();
            x += s.width;
            height = std::max(height, s.height);
        }
        m_rendererContainer->setContentSize(KTSize(x, height));
    } else {
        float y = m_customSize.height;
        for (size_t lineIndex = 0; lineIndex < m_lines.size(); ++lineIndex) {
            const Line& line = m_lines[lineIndex];
            float lineHeight = 0;
            for (KTNode* renderer : line)
                lineHeight = std::max(lineHeight, renderer->getContentSize().height);
            y -= lineHeight + m_verticalSpace;
            float x = 0;
            for (size_t i = 0; i < line.size(); ++i) {
                KTNode* renderer = line[i];
                renderer->setAnchorPoint(KTPointZero);
                renderer->setPosition(KTPoint(x, y));
                // Tags repeat after ten renderers on a line, as scripts expect.
                m_rendererContainer->addChild(renderer, 1, static_cast<int>(lineIndex * 10 + i));
                x += renderer->getContentSize().width;
            }
        }
        m_rendererContainer->setContentSize(m_size);
    }
    // The container now has the renderers as children, and the plain pointers must not be kept
    // beyond this pass.
    m_lines.clear();
    // m_size has to be updated before onSizeChanged, which announces it.
    m_size = m_ignoreSize ? m_rendererContainer->getContentSize() : m_customSize;
    onSizeChanged();
}

} // namespace kite::ui
