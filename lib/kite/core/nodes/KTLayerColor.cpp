/*
 * Draws a rectangle of a single colour from four vertices kept in the object. Size changes write
 * the corner positions, colour and opacity changes refill the vertex colours through updateColor,
 * and draw only passes both arrays to GL. A change that bypasses these methods therefore does not
 * show on screen.
 */
#include "kite/core/nodes/KTLayerColor.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/gl/KTGLProgram.h"
#include "kite/core/gl/KTGLStateCache.h"
#include "kite/core/gl/KTShaderCache.h"

namespace kite {

namespace {

constexpr ktBlendFunc kPremultipliedBlend = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
// Here GL multiplies the source colour by its alpha, while the premultiplied pair adds the source
// as it is. White at alpha 0.5 over black gives 0.5 with this pair and 1.0 with the other.
constexpr ktBlendFunc kStraightBlend = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};

} // namespace

KTLayerColor* KTLayerColor::create()
{
    KTLayerColor* pLayer = new KTLayerColor();
    return ktAutoreleasedIf(pLayer, pLayer->init());
}

KTLayerColor* KTLayerColor::create(const ktColor4B& color, float width, float height)
{
    KTLayerColor* pLayer = new KTLayerColor();
    return ktAutoreleasedIf(pLayer, pLayer->initWithColor(color, width, height));
}

KTLayerColor* KTLayerColor::create(const ktColor4B& color)
{
    KTLayerColor* pLayer = new KTLayerColor();
    pLayer->initWithColor(color);
    pLayer->autorelease();
    return pLayer;
}

KTLayerColor::KTLayerColor()
    : m_tVertices{}
    , m_tVertexColors{}
    , m_tBlendFunc(kPremultipliedBlend)
{
}

bool KTLayerColor::init()
{
    const KTSize winSize = KTDirector::sharedDirector()->getWinSize();
    return initWithColor(ktColor4B{0, 0, 0, 0}, winSize.width, winSize.height);
}

bool KTLayerColor::initWithColor(const ktColor4B& color, float width, float height)
{
    // The base init is named explicitly: a plain init() would call this class's own version, which
    // calls initWithColor again without end.
    if (KTLayer::init()) {
        // updateColor leaves the colour unmultiplied by the opacity, so the constructor's
        // premultiplied blend is replaced.
        m_tBlendFunc = kStraightBlend;
        setColor(ktColor3B{color.r, color.g, color.b});
        setOpacity(color.a);
        for (ktVertex2F& vertex : m_tVertices)
            vertex = ktVertex2F{0, 0};
        updateColor();
        setContentSize(KTSize(width, height));
        setShaderProgram(KTShaderCache::sharedShaderCache()->programForKey("ShaderPositionColor"));
    }
    return true;
}

bool KTLayerColor::initWithColor(const ktColor4B& color)
{
    const KTSize winSize = KTDirector::sharedDirector()->getWinSize();
    return initWithColor(color, winSize.width, winSize.height);
}

void KTLayerColor::setContentSize(const KTSize& size)
{
    // Only the coordinates that depend on the size are written; the rest stay 0. For 200 by 100
    // the corners are (0, 0), (200, 0), (0, 100) and (200, 100), an order that lets a triangle
    // strip cover the rectangle with two triangles.
    m_tVertices[1].x = size.width;
    m_tVertices[2].y = size.height;
    m_tVertices[3].x = size.width;
    m_tVertices[3].y = size.height;
    KTLayer::setContentSize(size);
}

void KTLayerColor::changeWidthAndHeight(float width, float height)
{
    setContentSize(KTSize(width, height));
}

void KTLayerColor::changeWidth(float width)
{
    setContentSize(KTSize(width, m_tContentSize.height));
}

void KTLayerColor::changeHeight(float height)
{
    setContentSize(KTSize(m_tContentSize.width, height));
}

void KTLayerColor::updateColor()
{
    const ktColor3B& color = getDisplayedColor();
    // Bytes become the 0 to 1 range GL expects: an opacity of 51 gives 0.2 and 255 gives 1.
    const ktColor4F vertexColor{color.r / 255.0f, color.g / 255.0f, color.b / 255.0f,
                                getDisplayedOpacity() / 255.0f};
    for (ktColor4F& c : m_tVertexColors)
        c = vertexColor;
}

void KTLayerColor::draw()
{
    KTGLProgram* pProgram = getShaderProgram();
    if (pProgram == nullptr)
        return;
    ktGLEnable(m_nGLServerState);
    pProgram->use();
    pProgram->setUniformsForBuiltins();
    ktGLEnableVertexAttribs(kKTVertexAttribFlag_Position | kKTVertexAttribFlag_Color);
    // These are pointers into the object, read when glDrawArrays runs. They work only while no
    // buffer is bound to GL_ARRAY_BUFFER, since GL would otherwise take them as offsets into it.
    glVertexAttribPointer(kKTVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, m_tVertices);
    glVertexAttribPointer(kKTVertexAttrib_Color, 4, GL_FLOAT, GL_FALSE, 0, m_tVertexColors);
    ktGLBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++g_uNumberOfDraws;
}

void KTLayerColor::setColor(const ktColor3B& color)
{
    // The base call comes first because updateColor reads the displayed colour back from the node.
    KTLayer::setColor(color);
    updateColor();
}

void KTLayerColor::setOpacity(GLubyte opacity)
{
    KTLayer::setOpacity(opacity);
    updateColor();
}

} // namespace kite
