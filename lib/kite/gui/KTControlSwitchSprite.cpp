/*
 * Draws a switch by composing its two halves and labels into an off-screen texture and then
 * drawing that texture through a mask. Each change of the slider position is clamped and leads to
 * needsLayout, which places the parts and renders a new texture; draw then combines it with the
 * mask in one quad. The thumb is an ordinary child and so stays outside the composed texture and
 * the mask. Positions are relative to the on position at 0, with the off position to its left.
 */
#include "kite/gui/KTControlSwitchSprite.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/gl/KTGLProgram.h"
#include "kite/core/gl/KTGLStateCache.h"
#include "kite/core/gl/KTRenderTexture.h"
#include "kite/core/gl/KTShaderCache.h"
#include "kite/core/gl/KTTexture2D.h"
#include "kite/core/gl/ktVertexTypes.h"
#include "kite/core/label_nodes/KTLabelTTF.h"

#include <algorithm>
#include <cstddef>

namespace kite::extension {

namespace {

/// The built-in program that multiplies the texture by the mask's alpha.
constexpr const char* kMaskProgramKey = "Shader_ControlSwitch";

} // namespace

KTControlSwitchSprite::~KTControlSwitchSprite()
{
    // The labels may be null, and all of them are if initialising stopped early.
    for (KTObject* held : {static_cast<KTObject*>(m_pMaskTexture), static_cast<KTObject*>(m_pOnSprite),
                           static_cast<KTObject*>(m_pOffSprite), static_cast<KTObject*>(m_pThumbSprite),
                           static_cast<KTObject*>(m_pOnLabel), static_cast<KTObject*>(m_pOffLabel)}) {
        if (held != nullptr)
            held->release();
    }
}

bool KTControlSwitchSprite::initWithMaskSprite(KTSprite* maskSprite, KTSprite* onSprite, KTSprite* offSprite,
                                               KTSprite* thumbSprite, KTLabelTTF* onLabel, KTLabelTTF* offLabel)
{
    if (maskSprite == nullptr || onSprite == nullptr || offSprite == nullptr || thumbSprite == nullptr ||
        maskSprite->getTexture() == nullptr || !initWithTexture(maskSprite->getTexture()))
        return false;
    m_fOnPosition = 0;
    // Chosen so that the thumb's left edge is at 0 when off: an on half 80 wide and a thumb 40
    // wide give 20 - 80 = -60, and the thumb's centre lies at 80 - 60 = 20.
    m_fOffPosition = thumbSprite->getContentSize().width / 2 - onSprite->getContentSize().width;
    m_fSliderXPosition = m_fOnPosition;
    setOnSprite(onSprite);
    setOffSprite(offSprite);
    setThumbSprite(thumbSprite);
    setOnLabel(onLabel);
    setOffLabel(offLabel);
    // Only the thumb joins the child list. The halves and labels are visited by hand in
    // needsLayout, as they belong in the composed texture.
    addChild(thumbSprite);
    // The mask needs a reference of its own: this sprite starts with the mask as its texture, but
    // needsLayout replaces that texture. It must be set before needsLayout, which otherwise
    // returns at once.
    setMaskTexture(maskSprite->getTexture());
    KTGLProgram* program = KTShaderCache::sharedShaderCache()->programForKey(kMaskProgramKey);
    setShaderProgram(program);
    if (program != nullptr) {
        m_uTextureLocation = static_cast<GLuint>(program->getUniformLocationForName("u_texture"));
        m_uMaskLocation = static_cast<GLuint>(program->getUniformLocationForName("u_mask"));
    }
    setContentSize(m_pMaskTexture->getContentSize());
    needsLayout();
    return true;
}

void KTControlSwitchSprite::setMaskTexture(KTTexture2D* texture)
{
    ktAssignRetained(m_pMaskTexture, texture);
}

void KTControlSwitchSprite::setOnSprite(KTSprite* sprite)
{
    // This setter, like the others here, only swaps the reference; the picture changes at the next
    // needsLayout.
    ktAssignRetained(m_pOnSprite, sprite);
}

void KTControlSwitchSprite::setOffSprite(KTSprite* sprite)
{
    ktAssignRetained(m_pOffSprite, sprite);
}

void KTControlSwitchSprite::setThumbSprite(KTSprite* sprite)
{
    ktAssignRetained(m_pThumbSprite, sprite);
}

void KTControlSwitchSprite::setOnLabel(KTLabelTTF* label)
{
    ktAssignRetained(m_pOnLabel, label);
}

void KTControlSwitchSprite::setOffLabel(KTLabelTTF* label)
{
    ktAssignRetained(m_pOffLabel, label);
}

void KTControlSwitchSprite::setSliderXPosition(float sliderXPosition)
{
    // Written so that NaN ends at the off position.
    if (!(sliderXPosition > m_fOffPosition))
        sliderXPosition = m_fOffPosition;
    else if (sliderXPosition >= m_fOnPosition)
        sliderXPosition = m_fOnPosition;
    m_fSliderXPosition = sliderXPosition;
    needsLayout();
}

void KTControlSwitchSprite::updateTweenAction(float value, const char*)
{
    // The key is not looked at, so any tween run on this sprite moves the slider, with the same
    // clamping as a drag.
    setSliderXPosition(value);
}

void KTControlSwitchSprite::needsLayout()
{
    if (m_pOnSprite == nullptr || m_pOffSprite == nullptr || m_pThumbSprite == nullptr || m_pMaskTexture == nullptr)
        return;
    const KTSize onSize = m_pOnSprite->getContentSize();
    const KTSize offSize = m_pOffSprite->getContentSize();
    const KTSize maskSize = m_pMaskTexture->getContentSize();
    const float thumbWidth = m_pThumbSprite->getContentSize().width;
    m_pOnSprite->setPosition(KTPoint(onSize.width / 2 + m_fSliderXPosition, onSize.height / 2));
    // The halves lie end to end and the thumb is centred on their seam. With an on half 80 wide,
    // the seam moves from x = 80 at slider 0 to x = 20 at slider -60.
    m_pOffSprite->setPosition(KTPoint(onSize.width + offSize.width / 2 + m_fSliderXPosition, offSize.height / 2));
    m_pThumbSprite->setPosition(KTPoint(onSize.width + m_fSliderXPosition, maskSize.height / 2));
    // Each label is moved from the middle of its half away from the seam, because the thumb covers
    // the part next to it.
    if (m_pOnLabel != nullptr)
        m_pOnLabel->setPosition(KTPoint(m_pOnSprite->getPosition().x - thumbWidth / 6, onSize.height / 2));
    if (m_pOffLabel != nullptr)
        m_pOffLabel->setPosition(KTPoint(m_pOffSprite->getPosition().x + thumbWidth / 6, offSize.height / 2));

    // A new canvas is made on each call, so a drag costs one off-screen rendering per move. The
    // size of the mask is cut to whole units.
    KTRenderTexture* canvas = KTRenderTexture::create(static_cast<int>(maskSize.width),
                                                      static_cast<int>(maskSize.height));
    // The parts have been moved by now, but the sprite keeps showing its previous texture.
    if (canvas == nullptr)
        return;
    canvas->begin();
    // The order matters: the labels come after the halves so that they are drawn on top.
    m_pOnSprite->visit();
    m_pOffSprite->visit();
    if (m_pOnLabel != nullptr)
        m_pOnLabel->visit();
    if (m_pOffLabel != nullptr)
        m_pOffLabel->visit();
    canvas->end();
    setTexture(canvas->getSprite()->getTexture());
    // Render textures are upside down.
    setFlipY(true);
}

void KTControlSwitchSprite::draw()
{
    KTGLProgram* program = getShaderProgram();
    if (program == nullptr || getTexture() == nullptr || m_pMaskTexture == nullptr)
        return;
    program->use();
    program->setUniformsForBuiltins();
    ktGLEnableVertexAttribs(kKTVertexAttribFlag_PosColorTex);
    ktGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The composed picture goes to texture unit 0 and the mask to unit 1; the uniforms take these
    // unit numbers, not the texture names.
    ktGLBindTexture2DN(0, getTexture()->getName());
    glUniform1i(static_cast<GLint>(m_uTextureLocation), 0);
    ktGLBindTexture2DN(1, m_pMaskTexture->getName());
    glUniform1i(static_cast<GLint>(m_uMaskLocation), 1);

    constexpr GLsizei kStride = sizeof(ktV3F_C4B_T2F);
    // The strip reads four vertices in a row starting at tl, so it relies on tl being the first
    // corner in the quad's memory.
    const char* first = reinterpret_cast<const char*>(&getQuad().tl);
    glVertexAttribPointer(kKTVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, kStride,
                          first + offsetof(ktV3F_C4B_T2F, vertices));
    glVertexAttribPointer(kKTVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, kStride,
                          first + offsetof(ktV3F_C4B_T2F, texCoords));
    // GL_TRUE scales the colour bytes from 0..255 to 0..1 for the shader.
    glVertexAttribPointer(kKTVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride,
                          first + offsetof(ktV3F_C4B_T2F, colors));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++g_uNumberOfDraws;
    // Unit 1 was the last one used; later code that binds a texture without choosing a unit
    // expects unit 0.
    glActiveTexture(GL_TEXTURE0);
}

} // namespace kite::extension
