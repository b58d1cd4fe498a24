/*
 * Puts one script error at a time on the screen and gives the screen back afterwards. show accepts
 * or drops the error, build makes the nodes, works out the scroll range and installs the panel as
 * the notification node, and keyPressed moves the text within that range or closes the panel.
 * m_pPanel doubles as the "shown" flag. The panel and the game's saved node are each held by one
 * reference of this class.
 */
#include "app/ErrorPanel.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/gl/KTDrawNode.h"
#include "kite/core/label_nodes/KTLabelTTF.h"
#include "kite/core/nodes/KTNode.h"

#include <algorithm>

namespace kite {

namespace {

constexpr const char* kFont = "DejaVu Sans Mono";
// A traceback longer than this is cut: the label's bitmap has a size limit.
constexpr size_t kMaxTextBytes = 12000;
constexpr const char* kHint = "Up/Down, Page Up/Down, Home/End: scroll; any other key: close";

void fillRect(KTDrawNode* pNode, float x, float y, float width, float height, const ktColor4F& colour)
{
    const KTPoint corners[] = {KTPoint(x, y), KTPoint(x + width, y), KTPoint(x + width, y + height),
                               KTPoint(x, y + height)};
    pNode->drawPolygon(corners, 4, colour, 0, colour);
}

} // namespace

ErrorPanel::~ErrorPanel()
{
    // The run is over: the director may be gone, and is not asked for.
    for (KTNode* pNode : {m_pPanel, m_pGameNode}) {
        if (pNode != nullptr)
            pNode->release();
    }
}

void ErrorPanel::show(const char* kind, const std::string& message)
{
    // While the panel is up, further errors are dropped, not queued. Only the last closed message
    // is remembered: after A and then B were closed, A opens the panel again.
    if (isShown() || message == m_closedMessage)
        return;
    // The uncut message is kept, because show compares whole messages, not the shortened text on
    // the panel.
    m_sMessage = message;
    std::string text = message;
    if (text.size() > kMaxTextBytes)
        text = text.substr(0, kMaxTextBytes) + "\n...";
    build(kind != nullptr ? std::string("Script error in ") + kind : "Script error", text);
}

void ErrorPanel::reset()
{
    m_closedMessage.clear();
    // close may still have to put m_pGameNode back, so that reference is given up only afterwards.
    close();
    if (m_pGameNode != nullptr)
        m_pGameNode->release();
    m_pGameNode = nullptr;
}

void ErrorPanel::close()
{
    if (m_pPanel == nullptr)
        return;
    KTDirector* pDirector = KTDirector::sharedDirector();
    // If something else has become the notification node in the meantime, it stays in place.
    if (pDirector->getNotificationNode() == m_pPanel)
        pDirector->setNotificationNode(m_pGameNode);
    m_pPanel->release();
    m_pPanel = nullptr;
    // The label is a child of the panel and has no reference from this class, so the pointer must
    // not outlive the panel.
    m_pText = nullptr;
}

void ErrorPanel::build(const std::string& title, const std::string& text)
{
    KTDirector* pDirector = KTDirector::sharedDirector();
    const KTSize size = pDirector->getVisibleSize();
    const KTPoint origin = pDirector->getVisibleOrigin();
    // A 36th of the shorter side, but at least 8: 720 gives 20, while 240 would give 6.7 and is
    // raised to 8.
    const float fontSize = std::max(8.0f, std::min(size.width, size.height) / 36);
    const float margin = fontSize;
    const float barHeight = fontSize * 2.2f;

    m_pPanel = KTNode::create();
    // This reference belongs to the class; close or the destructor releases it.
    m_pPanel->retain();
    m_pPanel->setPosition(origin);
    KTDrawNode* pBackground = KTDrawNode::create();
    fillRect(pBackground, 0, 0, size.width, size.height, ktColor4F{0.08f, 0.02f, 0.02f, 0.92f});
    m_pPanel->addChild(pBackground);

    // The width is fixed to the screen less a margin on both sides. The height is passed as 0, and
    // the height the label ends up with is read back below for the scroll range.
    m_pText = KTLabelTTF::create(text.c_str(), kFont, fontSize, KTSize(size.width - 2 * margin, 0),
                                 kKTTextAlignmentLeft);
    if (m_pText != nullptr) {
        // With the anchor at the top left, the label's y is the top edge of the text, so adding
        // the scroll offset moves the lines up.
        m_pText->setAnchorPoint(KTPoint(0, 1));
        m_pPanel->addChild(m_pText);
    }
    // The title and hint bars go over the text, which scrolls beneath them.
    KTDrawNode* pBars = KTDrawNode::create();
    fillRect(pBars, 0, size.height - barHeight, size.width, barHeight, ktColor4F{0.75f, 0.1f, 0.1f, 1});
    fillRect(pBars, 0, 0, size.width, barHeight, ktColor4F{0.2f, 0.05f, 0.05f, 1});
    m_pPanel->addChild(pBars);
    KTLabelTTF* pTitle = KTLabelTTF::create(title.c_str(), kFont, fontSize * 1.2f, KTSize(), kKTTextAlignmentLeft);
    if (pTitle != nullptr) {
        pTitle->setAnchorPoint(KTPoint(0, 0.5f));
        pTitle->setPosition(margin, size.height - barHeight / 2);
        m_pPanel->addChild(pTitle);
    }
    if (KTLabelTTF* pHint = KTLabelTTF::create(kHint, kFont, fontSize * 0.8f, KTSize(), kKTTextAlignmentLeft)) {
        pHint->setAnchorPoint(KTPoint(0, 0.5f));
        pHint->setPosition(margin, barHeight / 2);
        m_pPanel->addChild(pHint);
    }

    m_fLineHeight = fontSize * 1.2f;
    m_fTextTop = size.height - barHeight - margin / 2;
    // On a screen whose height is its shorter side, 720, the font is 20 and a bar 44. The text's
    // top is then at 720 - 44 - 10 = 666 and a page is 666 - 44 = 622. A text 1000 high can scroll
    // by 378, one of 600 not at all.
    m_fPageHeight = std::max(m_fLineHeight, m_fTextTop - barHeight);
    const float textHeight = m_pText != nullptr ? m_pText->getContentSize().height : 0;
    m_fMaxScroll = std::max(0.0f, textHeight - m_fPageHeight);
    scrollTo(0);

    KTNode* pGameNode = pDirector->getNotificationNode();
    // The game's node is retained so that close can still put it back. It stays held after close,
    // so the same node is not retained a second time for the next error.
    if (pGameNode != nullptr && pGameNode != m_pGameNode) {
        pGameNode->retain();
        if (m_pGameNode != nullptr)
            m_pGameNode->release();
        m_pGameNode = pGameNode;
    }
    pDirector->setNotificationNode(m_pPanel);
}

void ErrorPanel::scrollTo(float offset)
{
    // std::clamp needs an upper bound not below the lower one; build keeps m_fMaxScroll at 0 or
    // more.
    m_fScroll = std::clamp(offset, 0.0f, m_fMaxScroll);
    if (m_pText != nullptr)
        m_pText->setPosition(m_pText->getFontSize(), m_fTextTop + m_fScroll);
}

bool ErrorPanel::keyPressed(Key key)
{
    // False tells the caller that the key was not used here.
    if (!isShown())
        return false;
    switch (key) {
    case Key::kUp:
        scrollTo(m_fScroll - m_fLineHeight);
        break;
    case Key::kDown:
        scrollTo(m_fScroll + m_fLineHeight);
        break;
    case Key::kPageUp:
        scrollTo(m_fScroll - m_fPageHeight);
        break;
    case Key::kPageDown:
        scrollTo(m_fScroll + m_fPageHeight);
        break;
    case Key::kHome:
        scrollTo(0);
        break;
    case Key::kEnd:
        scrollTo(m_fMaxScroll);
        break;
    default:
        // Only closing by key marks the message as seen; reset closes without doing so.
        m_closedMessage = m_sMessage;
        close();
        break;
    }
    return true;
}

} // namespace kite
