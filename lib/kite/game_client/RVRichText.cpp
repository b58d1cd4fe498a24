/*
 * Turns parsed text runs into positioned labels, wrapping where a line runs out of width. Creation
 * only parses and stores the runs; entering the scene starts layout(), which drops the earlier
 * labels, makes a label for each run and hands it to placeSegment(). That cuts a label that is too
 * wide where fittingPrefix() says and carries the remainder to the next line. These steps share
 * the pen (m_x, m_y), the line count and the height, which each layout resets.
 */
#include "kite/game_client/RVRichText.h"

#include "kite/core/label_nodes/KTLabelTTF.h"
#include "kite/game_client/TextArray.h"
#include "kite/game_client/TextInfo.h"

#include <algorithm>
#include <vector>

namespace kite {

namespace {

/// Bytes of the UTF-8 character that starts with lead; a stray continuation
/// byte counts as one.
std::string::size_type sequenceLength(unsigned char lead)
{
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

} // namespace

RVRichText* RVRichText::create()
{
    RVRichText* node = new RVRichText();
    node->init();
    node->autorelease();
    return node;
}

RVRichText* RVRichText::createWithString(const char* text, float fontSize, const char* fontName,
                                         const ktColor3B& color)
{
    return createWithStringAndMaxWitdh(text, fontSize, fontName, color, 0);
}

RVRichText* RVRichText::createWithStringAndMaxWitdh(const char* text, float fontSize, const char* fontName,
                                                    const ktColor3B& color, int maxWidth)
{
    RVRichText* node = create();
    node->m_maxWidth = float(maxWidth);
    node->setRuns(TextArray::create(text, fontName, color, fontSize));
    return node;
}

RVRichText::~RVRichText()
{
    removeLabels();
    if (m_runs)
        m_runs->release();
}

bool RVRichText::init()
{
    m_height = 0;
    return true;
}

void RVRichText::setRuns(TextArray* runs)
{
    // Retained before the old array is released, so passing the array already held does not free
    // it; runs must not be null.
    runs->retain();
    if (m_runs)
        m_runs->release();
    m_runs = runs;
}

void RVRichText::onEnter()
{
    KTNode::onEnter();
    layout();
}

void RVRichText::removeLabels()
{
    for (KTLabelTTF* label : m_labels) {
        // A label that has left this node is no longer its child, but the reference taken in
        // addLabel() still has to be given back.
        if (label->getParent() == this)
            removeChild(label, true);
        label->release();
    }
    m_labels.clear();
}

void RVRichText::layout()
{
    removeLabels();
    // A width taken from the parent stays in m_maxWidth, so a later layout under another parent
    // keeps it.
    if (m_maxWidth <= 0 && getParent())
        m_maxWidth = getParent()->getContentSize().width;
    m_x = 0;
    m_y = 0;
    m_height = 0;
    m_lines = 1;
    const unsigned int runs = m_runs ? m_runs->count() : 0;
    for (unsigned int i = 0; i < runs; ++i) {
        const TextInfo* run = m_runs->getTextInfo(i);
        KTLabelTTF* label = KTLabelTTF::create(run->text.c_str(), run->fontName.c_str(), run->fontSize);
        label->setColor(run->color);
        // Labels are anchored at their bottom left corner, so the pen starts one label height
        // below the origin: a first label 20 high sits at y = -20.
        if (m_height == 0) {
            m_height = label->getContentSize().height;
            m_y -= m_height;
        }
        placeSegment(label);
    }
    setContentSize(KTSize(m_lines < 2 ? m_x : m_maxWidth, m_height));
}

void RVRichText::addLabel(KTLabelTTF* label)
{
    label->retain();
    m_labels.push_back(label);
    addChild(label);
}

void RVRichText::placeSegment(KTLabelTTF* label)
{
    // With a width of 100, the pen at 70 and a label 50 wide and 20 high, room is 30: the part
    // that fits stays at x = 70, the pen moves to x = 0 and 20 lower, and the rest goes round the
    // loop as a new label.
    for (;;) {
        label->setAnchorPoint(KTPoint(0, 0));
        label->setPosition(m_x, m_y);
        const float room = m_maxWidth - m_x;
        const KTSize size = label->getContentSize();
        if (size.width <= room) {
            addLabel(label);
            m_x += size.width;
            return;
        }
        // Copied first, because fittingPrefix() changes the label's string while measuring, and
        // split is a byte offset into the whole text.
        const std::string text = label->getString();
        const std::string::size_type split = fittingPrefix(label, text, room);
        ++m_lines;
        addLabel(label);
        m_x = 0;
        m_y -= size.height;
        m_height += size.height;
        if (split == text.size())
            return;
        KTLabelTTF* rest = KTLabelTTF::create(text.c_str() + split, label->getFontName(), label->getFontSize());
        rest->setColor(label->getColor());
        label = rest;
    }
}

std::string::size_type RVRichText::fittingPrefix(KTLabelTTF* label, const std::string& text, float room) const
{
    // Every measure renders the label's text, and a prefix is never narrower
    // than a shorter one: a binary search over the character ends needs a
    // few renders instead of one per character.
    std::vector<std::string::size_type> ends;
    for (std::string::size_type end = 0; end < text.size();) {
        end = std::min(text.size(), end + sequenceLength(static_cast<unsigned char>(text[end])));
        ends.push_back(end);
    }
    const auto fits = [&](size_t characters) {
        label->setString(text.substr(0, ends[characters - 1]).c_str());
        return label->getContentSize().width <= room;
    };
    // The first `fitting` characters fit; the first `tooWide` do not (the
    // caller found the whole text too wide).
    size_t fitting = 0;
    size_t tooWide = ends.size();
    while (tooWide - fitting > 1) {
        const size_t middle = fitting + (tooWide - fitting) / 2;
        if (fits(middle))
            fitting = middle;
        else
            tooWide = middle;
    }
    // A character wider than a whole empty line goes alone on it.
    if (fitting == 0 && m_x == 0 && !ends.empty())
        fitting = 1;
    // 0 when not even one character fits beside earlier text; the caller then wraps and tries the
    // whole text again on an empty line.
    const std::string::size_type split = fitting == 0 ? 0 : ends[fitting - 1];
    label->setString(text.substr(0, split).c_str());
    return split;
}

} // namespace kite
