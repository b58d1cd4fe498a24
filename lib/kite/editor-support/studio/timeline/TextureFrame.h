#pragma once
// A key frame that gives its sprite another image: a sprite frame of that
// name from the sprite frame cache, else the image file of that name. On a
// node that is not a sprite it does nothing.

#include "kite/editor-support/studio/timeline/Frame.h"

#include <string>

namespace kite {
class KTSprite;
}

namespace studio::timeline {

class TextureFrame : public Frame
{
public:
    static TextureFrame* create();

    /// Also keeps the node as the sprite when it is one.
    void setNode(kite::KTNode* node) override;
    void onEnter(Frame* nextFrame) override;
    Frame* clone() override;

    void setTextureName(const std::string& textureName) { m_textureName = textureName; }
    const std::string& getTextureName() const { return m_textureName; }

private:
    /// The node as a sprite, or null; held through the node's reference.
    kite::KTSprite* m_sprite = nullptr;
    std::string m_textureName;
};

} // namespace studio::timeline
