/*
 * Swaps a sprite's image at the moment its key frame is entered, through the sprite pointer that
 * setNode found beforehand.
 */
#include "kite/editor-support/studio/timeline/TextureFrame.h"

#include "kite/core/sprite_nodes/KTSprite.h"
#include "kite/core/sprite_nodes/KTSpriteFrameCache.h"

namespace studio::timeline {

TextureFrame* TextureFrame::create()
{
    return createKind<TextureFrame>();
}

void TextureFrame::setNode(kite::KTNode* node)
{
    Frame::setNode(node);
    // A failed cast gives null, which also drops the sprite of an earlier node.
    m_sprite = dynamic_cast<kite::KTSprite*>(node);
}

void TextureFrame::onEnter(Frame*)
{
    if (m_sprite == nullptr)
        return;
    if (kite::KTSpriteFrame* spriteFrame =
            kite::KTSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(m_textureName.c_str()))
        m_sprite->initWithSpriteFrame(spriteFrame);
    else
        m_sprite->initWithFile(m_textureName.c_str());
}

Frame* TextureFrame::clone()
{
    TextureFrame* frame = create();
    // m_sprite is not copied here; the clone finds its own through setNode.
    frame->cloneProperty(this);
    frame->m_textureName = m_textureName;
    return frame;
}

} // namespace studio::timeline
