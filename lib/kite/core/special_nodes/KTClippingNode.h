#pragma once
// Clips its content by shape: the stencil node is drawn into one bit of
// the stencil buffer, then the content is drawn only where that bit and the
// bits of every enclosing clipping node are set (or, inverted, where this
// node's bit is not). Nested clipping nodes use successive bits; once every
// bit of the surface is in use, further nesting draws unclipped. The stencil
// is entered and exited with the node but is never its child. GL thread only.

#include "kite/core/nodes/KTNode.h"

namespace kite {

class KTClippingNode : public KTNode
{
public:
    /// Autoreleased, without a stencil (nothing is drawn until one is set,
    /// unless inverted).
    static KTClippingNode* create();
    /// Autoreleased, with the stencil (retained).
    static KTClippingNode* create(KTNode* pStencil);
    /// An inverted mask over a layer of `color`: the colour everywhere but
    /// inside the rectangle (points, in the node's space).
    static KTClippingNode* createWithParams(const KTRect& rect, const ktColor4B& color);

    KTClippingNode() = default;
    /// Releases the stencil.
    ~KTClippingNode() override;

    bool init() override;
    /// The stencil (retained), threshold 1, not inverted; reads the number of
    /// stencil bits of the surface the first time any clipping node does.
    virtual bool init(KTNode* pStencil);

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void visit() override;

    KTNode* getStencil() const { return m_pStencil; }
    /// Retained; null clears it, the node itself is refused with a log line.
    /// A running node does not enter the new stencil.
    void setStencil(KTNode* pStencil);
    /// Stencil pixels with alpha not above it do not count (below 1 only;
    /// the stencil and its subtree then keep the alpha-test program).
    float getAlphaThreshold() const { return m_fAlphaThreshold; }
    void setAlphaThreshold(float fAlphaThreshold) { m_fAlphaThreshold = fAlphaThreshold; }
    bool isInverted() const { return m_bInverted; }
    void setInverted(bool bInverted) { m_bInverted = bInverted; }

    /// The stencil layer in use: -1 outside any clipping node's drawing.
    static int getStencilLayer();

private:
    /// Draws the stencil into this layer's bit and the content through it.
    void visitClipped();
    void writeStencil();

    /// Calls forwarded to the stencil run one at a time: a stencil that
    /// reaches back to this node (an ancestor made stencil) is not followed
    /// round again.
    template <typename Call> void forwardToStencil(Call call);

    /// Retained.
    KTNode* m_pStencil = nullptr;
    /// Set while a call is forwarded to the stencil.
    bool m_bInStencil = false;
    float m_fAlphaThreshold = 1;
    bool m_bInverted = false;
};

} // namespace kite
