/*
 * Gives scripts helpers for scene nodes: stroke textures, cached shader programs, changes over a
 * whole subtree, copies of nodes, and moves between parents. Changes to a subtree go through
 * visitTree, which holds each node while a callback works on it. Copying has two layers: copyNode
 * picks a class and creates the node, and the duplicate overloads carry the properties over, with
 * the class-specific ones handing the shared part to the KTNode overload. duplicateByName reaches
 * the same overloads from a type name. Null nodes are accepted throughout and give null, a zero
 * point or no change.
 */
#include "kite/scripting/lua/UIUtil.h"

#include "kite/core/gl/KTGLProgram.h"
#include "kite/core/gl/KTGLStateCache.h"
#include "kite/core/gl/KTRenderTexture.h"
#include "kite/core/gl/KTShaderCache.h"
#include "kite/core/label_nodes/KTLabelBMFont.h"
#include "kite/core/label_nodes/KTLabelTTF.h"
#include "kite/core/nodes/KTLayer.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTObjectHold.h"
#include "kite/core/objects/KTString.h"
#include "kite/core/particle_nodes/KTParticleSystemQuad.h"
#include "kite/game_client/CStrokeLabel.h"
#include "kite/core/sprite_nodes/KTSprite.h"
#include "kite/gui/KTControlButton.h"
#include "kite/gui/KTScale9Sprite.h"
#include "kite/scripting/lua/LuaEventHandler.h"
#include "kite/scripting/lua/NodeTree.h"

#include <cmath>
#include <functional>
#include <string>

namespace kite {

namespace {

/// Calls fn for every child of the node, in order, over a copy of the
/// children list (fn may change the tree); each child is held meanwhile.
void forEachChild(KTNode* node, const std::function<void(KTNode*)>& fn)
{
    if (node->getChildren() == nullptr || node->getChildrenCount() == 0)
        return;
    // Because the list is copied, children that fn adds to the node are not visited in this pass,
    // and children it removes still are.
    KTArray* children = KTArray::createWithCapacity(node->getChildrenCount());
    children->addObjectsFromArray(node->getChildren());
    KTObjectHold hold(children);
    for (unsigned int i = 0; i < children->count(); ++i)
        fn(static_cast<KTNode*>(children->objectAtIndex(i)));
}

/// fn on the node, then, when recursive, on every descendant, depth first.
void visitTree(KTNode* node, bool recursive, const std::function<void(KTNode*)>& fn)
{
    if (node == nullptr)
        return;
    // fn may take the node out of its parent, and its children are read only afterwards. Children
    // that fn itself adds to the node are therefore visited too.
    KTObjectHold hold(node);
    fn(node);
    if (recursive)
        forEachChild(node, [&](KTNode* child) { visitTree(child, true, fn); });
}

/// A copy of the node made as its class T, or null when it is no T or T
/// cannot be made.
template <typename T> KTNode* copyAs(KTNode* node)
{
    // The cast also accepts subclasses of T, so an instance of a sprite subclass comes out as a
    // plain KTSprite.
    auto* source = dynamic_cast<T*>(node);
    if (source == nullptr)
        return nullptr;
    T* copy = T::create();
    // The overload is chosen at compile time from T; for KTParticleSystemQuad it is the
    // KTParticleSystem one, the nearest base.
    if (copy != nullptr)
        UIUtil::duplicate(copy, source);
    return copy;
}

/// duplicate of T when both nodes are Ts.
template <typename T> void duplicateAs(KTNode* target, KTNode* source)
{
    // If either node is not a T, nothing is copied, not even the plain node properties.
    auto* typedTarget = dynamic_cast<T*>(target);
    auto* typedSource = dynamic_cast<T*>(source);
    if (typedTarget != nullptr && typedSource != nullptr)
        UIUtil::duplicate(typedTarget, typedSource);
}

// Called only when the source is in radius mode, and after the target was put into the same mode;
// copyGravityMode is its counterpart.
void copyRadiusMode(KTParticleSystem* target, KTParticleSystem* source)
{
    target->setStartRadius(source->getStartRadius());
    target->setStartRadiusVar(source->getStartRadiusVar());
    target->setEndRadius(source->getEndRadius());
    target->setEndRadiusVar(source->getEndRadiusVar());
    target->setRotatePerSecond(source->getRotatePerSecond());
    target->setRotatePerSecondVar(source->getRotatePerSecondVar());
}

void copyGravityMode(KTParticleSystem* target, KTParticleSystem* source)
{
    target->setTangentialAccel(source->getTangentialAccel());
    target->setTangentialAccelVar(source->getTangentialAccelVar());
    target->setGravity(source->getGravity());
    target->setSpeed(source->getSpeed());
    target->setSpeedVar(source->getSpeedVar());
    target->setRadialAccel(source->getRadialAccel());
    target->setRadialAccelVar(source->getRadialAccelVar());
}

} // namespace

KTRenderTexture* UIUtil::createStroke(KTLabelTTF* label, float size, const ktColor3B& color)
{
    // Written as a negated comparison so that a NaN size is refused along with zero and negative
    // ones.
    if (label == nullptr || !(size > 0))
        return nullptr;
    // Additive copies around a centre one stroke size up and right of the texture's.
    return CStrokeLabel::renderStroke(label, color, size, {GL_SRC_ALPHA, GL_ONE}, KTPoint(size, size));
}

KTGLProgram* UIUtil::shaderForKey(const char* key, const char* vertexSource, const char* fragmentSource)
{
    if (key == nullptr || *key == '\0')
        return nullptr;
    // A cached program wins and the sources are then ignored, so a call with null sources works as
    // a pure lookup.
    KTShaderCache* cache = KTShaderCache::sharedShaderCache();
    if (KTGLProgram* cached = cache->programForKey(key))
        return cached;
    if (vertexSource == nullptr || fragmentSource == nullptr)
        return nullptr;
    auto* program = new KTGLProgram();
    // Autoreleased at once, so the early returns below need no release of their own.
    program->autorelease();
    if (!program->initWithVertexShaderByteArray(vertexSource, fragmentSource))
        return nullptr;
    // Attribute slots are bound before link because OpenGL applies such bindings only when a
    // program is linked.
    program->addAttribute("a_position", kKTVertexAttrib_Position);
    program->addAttribute("a_color", kKTVertexAttrib_Color);
    program->addAttribute("a_texCoord", kKTVertexAttrib_TexCoords);
    if (!program->link())
        return nullptr;
    // Uniform locations exist only once the program is linked. The cache is filled last, so a
    // program that failed to compile or link is not stored and the next call tries again.
    program->updateUniforms();
    cache->addProgram(program, key);
    return program;
}

void UIUtil::setShaderWithChildren(KTNode* node, KTGLProgram* program)
{
    // The same program is set on the node and on every descendant, whatever their classes.
    visitTree(node, true, [program](KTNode* each) { each->setShaderProgram(program); });
}

void UIUtil::fixLabel(KTNode* node, float scale, bool recursive, const char* fontName)
{
    // A scale of 0, below 0 or not finite has no inverse to show the label at.
    if (!(scale > 0) || !std::isfinite(scale))
        return;
    visitTree(node, recursive, [=](KTNode* each) {
        auto* label = dynamic_cast<KTLabelTTF*>(each);
        if (label == nullptr)
            return;
        // The font and the box grow by scale and the node shrinks by the same factor, so the label
        // keeps its size on screen but is drawn from a finer texture. With scale 2, font size 20
        // becomes 40, a box of 100 by 30 becomes 200 by 60, and the node scale is 0.5. That scale
        // replaces the label's former one, while font size and box are multiplied again on each
        // call, so fix a label once.
        label->setScale(1.0f / scale);
        label->setFontSize(label->getFontSize() * scale);
        // A dimension of 0 stays 0 under the multiplication.
        const KTSize dimensions = label->getDimensions();
        label->setDimensions(KTSize(dimensions.width * scale, dimensions.height * scale));
        if (fontName != nullptr)
            label->setFontName(fontName);
    });
}

void UIUtil::fixParticle(KTNode* node, float duration, float life, bool recursive)
{
    visitTree(node, recursive, [=](KTNode* each) {
        // Nodes of other classes are passed over but their children are still visited. Only the
        // three settings below change; variances and emission rate stay.
        if (auto* particles = dynamic_cast<KTParticleSystemQuad*>(each)) {
            particles->setDuration(duration);
            particles->setLife(life);
            particles->setAutoRemoveOnFinish(true);
        }
    });
}

void UIUtil::fixParticleWithHandler(KTNode* node, LuaEventHandler* handler, bool recursive)
{
    if (handler == nullptr)
        return;
    // The handler is called once per particle system, and a script run by one call may release it
    // before the next.
    KTObjectHold hold(handler);
    visitTree(node, recursive, [handler](KTNode* each) {
        if (auto* particles = dynamic_cast<KTParticleSystemQuad*>(each))
            handler->menuAction(particles);
    });
}

KTNode* UIUtil::copyNode(KTNode* node, bool recursive)
{
    if (node == nullptr)
        return nullptr;
    using Copier = KTNode* (*)(KTNode*);
    // The first kind that the node is and that can be made decides the copy.
    const Copier copiers[] = {
        copyAs<KTLabelTTF>,       copyAs<KTLabelBMFont>,           copyAs<KTParticleSystemQuad>,
        copyAs<KTSprite>,         copyAs<extension::KTScale9Sprite>, copyAs<extension::KTControlButton>,
        copyAs<KTNode>,
    };
    KTNode* copy = nullptr;
    for (Copier copier : copiers) {
        // A null result means either the wrong class or a failed creation, and in both cases the
        // next entry is tried.
        if ((copy = copier(node)) != nullptr)
            break;
    }
    // A button is returned without copies of its source's children even when recursive is set.
    if (copy == nullptr || !recursive || dynamic_cast<extension::KTControlButton*>(copy) != nullptr)
        return copy;
    forEachChild(node, [copy](KTNode* child) {
        // A child that cannot be copied is left out together with its subtree; the others are
        // still added in order.
        if (KTNode* childCopy = copyNode(child, true))
            copy->addChild(childCopy);
    });
    return copy;
}

void UIUtil::duplicate(KTNode* target, KTNode* source)
{
    if (target == nullptr || source == nullptr)
        return;
    // The part shared by the other overloads. Parent, children, tag and z-order are not carried
    // over. The two scales are set apart, so uneven scaling survives.
    target->setPosition(source->getPosition());
    target->setContentSize(source->getContentSize());
    target->setAnchorPoint(source->getAnchorPoint());
    target->setScaleX(source->getScaleX());
    target->setScaleY(source->getScaleY());
    target->setRotation(source->getRotation());
    target->setVisible(source->isVisible());
    target->setVertexZ(source->getVertexZ());
    target->setSkewX(source->getSkewX());
    target->setSkewY(source->getSkewY());
    target->setOrderOfArrival(source->getOrderOfArrival());
    target->ignoreAnchorPointForPosition(source->isIgnoreAnchorPointForPosition());
    target->setGLServerState(source->getGLServerState());
}

void UIUtil::duplicate(KTLayer* target, KTLayer* source)
{
    // The casts choose the KTNode overload; without them this call would pick itself and recurse
    // without end.
    duplicate(static_cast<KTNode*>(target), static_cast<KTNode*>(source));
}

void UIUtil::duplicate(KTLabelTTF* target, KTLabelTTF* source)
{
    if (target == nullptr || source == nullptr)
        return;
    target->setFontName(source->getFontName());
    target->setFontSize(source->getFontSize());
    target->setOpacity(source->getOpacity());
    target->setDimensions(source->getDimensions());
    target->setHorizontalAlignment(source->getHorizontalAlignment());
    target->setVerticalAlignment(source->getVerticalAlignment());
    // Comes after the font and box setters, so the source's content size and scale are the last
    // values written, whatever those setters did to them. The label's text is not among the copied
    // properties.
    duplicate(static_cast<KTNode*>(target), static_cast<KTNode*>(source));
}

void UIUtil::duplicate(KTLabelBMFont* target, KTLabelBMFont* source)
{
    if (target == nullptr || source == nullptr)
        return;
    // A label without a font file has none to give.
    if (*source->getFntFile() != '\0')
        target->setFntFile(source->getFntFile());
    target->setOpacity(source->getOpacity());
    target->setColor(source->getColor());
    target->setBlendFunc(source->getBlendFunc());
    duplicate(static_cast<KTNode*>(target), static_cast<KTNode*>(source));
}

void UIUtil::duplicate(KTSprite* target, KTSprite* source)
{
    if (target == nullptr || source == nullptr)
        return;
    // Without a frame in the source the target keeps the one it has. The frame is shared, not
    // copied.
    if (KTSpriteFrame* frame = source->displayFrame())
        target->setDisplayFrame(frame);
    target->setOpacity(source->getOpacity());
    target->setColor(source->getColor());
    target->setFlipX(source->isFlipX());
    target->setFlipY(source->isFlipY());
    target->setBlendFunc(source->getBlendFunc());
    duplicate(static_cast<KTNode*>(target), static_cast<KTNode*>(source));
}

void UIUtil::duplicate(extension::KTScale9Sprite* target, extension::KTScale9Sprite* source)
{
    if (target == nullptr || source == nullptr)
        return;
    target->setPreferredSize(source->getPreferredSize());
    target->setCapInsets(source->getCapInsets());
    target->setOpacity(source->getOpacity());
    target->setColor(source->getColor());
    duplicate(static_cast<KTNode*>(target), static_cast<KTNode*>(source));
}

void UIUtil::duplicate(extension::KTControlButton* target, extension::KTControlButton* source)
{
    if (target == nullptr || source == nullptr)
        return;
    // The node part goes first here, unlike in the other overloads, so the preferred size and the
    // states set below have the last word.
    duplicate(static_cast<KTNode*>(target), static_cast<KTNode*>(source));
    for (extension::KTControlState state :
         {extension::KTControlStateNormal, extension::KTControlStateHighlighted, extension::KTControlStateDisabled}) {
        // A state without a title leaves the target's own title for it alone, while the colour is
        // copied for each of the three states.
        if (KTString* title = source->getTitleForState(state))
            target->setTitleForState(title, state);
        target->setTitleColorForState(source->getTitleColorForState(state), state);
    }
    target->setEnabled(source->isEnabled());
    target->setSelected(source->isSelected());
    target->setHighlighted(source->isHighlighted());
    target->setAdjustBackgroundImage(source->doesAdjustBackgroundImage());
    target->setPreferredSize(source->getPreferredSize());
    target->setZoomOnTouchDown(source->getZoomOnTouchDown());
    target->setOpacity(source->getOpacity());
    target->setOpacityModifyRGB(source->isOpacityModifyRGB());
    target->setColor(source->getColor());
}

void UIUtil::duplicate(KTParticleSystem* target, KTParticleSystem* source)
{
    if (target == nullptr || source == nullptr)
        return;
    // The mode comes first because the target has to be in it before the radius or gravity values
    // further down are set.
    target->setEmitterMode(source->getEmitterMode());
    // Batch node and texture are handed over as pointers, so both systems use the same objects.
    target->setBatchNode(source->getBatchNode());
    target->setDuration(source->getDuration());
    target->setSourcePosition(source->getSourcePosition());
    target->setPosVar(source->getPosVar());
    target->setLife(source->getLife());
    target->setLifeVar(source->getLifeVar());
    target->setAngle(source->getAngle());
    target->setAngleVar(source->getAngleVar());
    // Only the values of the active mode are copied; those of the other mode are neither read nor
    // written.
    if (source->getEmitterMode() == kKTParticleModeRadius)
        copyRadiusMode(target, source);
    else if (source->getEmitterMode() == kKTParticleModeGravity)
        copyGravityMode(target, source);
    target->setScaleX(source->getScaleX());
    target->setScaleY(source->getScaleY());
    target->setRotation(source->getRotation());
    target->setBlendAdditive(source->isBlendAdditive());
    target->setStartSize(source->getStartSize());
    target->setStartSizeVar(source->getStartSizeVar());
    target->setEndSize(source->getEndSize());
    target->setEndSizeVar(source->getEndSizeVar());
    target->setStartColor(source->getStartColor());
    target->setStartColorVar(source->getStartColorVar());
    target->setEndColor(source->getEndColor());
    target->setEndColorVar(source->getEndColorVar());
    target->setStartSpin(source->getStartSpin());
    target->setStartSpinVar(source->getStartSpinVar());
    target->setEndSpin(source->getEndSpin());
    target->setEndSpinVar(source->getEndSpinVar());
    target->setEmissionRate(source->getEmissionRate());
    target->setTotalParticles(source->getTotalParticles());
    target->setTexture(source->getTexture());
    // Set after the additive flag and the texture, so the source's exact blend function is the
    // last one written.
    target->setBlendFunc(source->getBlendFunc());
    target->setOpacityModifyRGB(source->getOpacityModifyRGB());
    target->setPositionType(source->getPositionType());
    target->setAutoRemoveOnFinish(source->isAutoRemoveOnFinish());
    duplicate(static_cast<KTNode*>(target), static_cast<KTNode*>(source));
}

void UIUtil::duplicateByName(KTNode* target, KTNode* source, const char* typeName)
{
    using Duplicator = void (*)(KTNode*, KTNode*);
    struct Kind {
        const char* name;
        Duplicator duplicate;
    };
    // Names are compared whole and with case. Both particle names lead to the KTParticleSystem
    // overload, which covers the quad class as well.
    static const Kind kinds[] = {
        {"KTScale9Sprite", duplicateAs<extension::KTScale9Sprite>},
        {"KTSprite", duplicateAs<KTSprite>},
        {"KTLabelBMFont", duplicateAs<KTLabelBMFont>},
        {"KTLabelTTF", duplicateAs<KTLabelTTF>},
        {"KTParticleSystem", duplicateAs<KTParticleSystem>},
        {"KTParticleSystemQuad", duplicateAs<KTParticleSystem>},
        {"KTControlButton", duplicateAs<extension::KTControlButton>},
        {"KTLayer", duplicateAs<KTLayer>},
    };
    const std::string name = typeName != nullptr ? typeName : "";
    for (const Kind& kind : kinds) {
        if (name == kind.name) {
            // A known name settles the matter: if the nodes are not of that class nothing is
            // copied, and the plain node copy below is not tried.
            kind.duplicate(target, source);
            return;
        }
    }
    // An unknown or null name copies the plain node properties only.
    duplicate(target, source);
}

KTNode* UIUtil::changeParent(KTNode* node, KTNode* parent, int zOrder, int tag)
{
    // A node cannot go under itself or one of its descendants.
    if (node == nullptr || parent == nullptr || isSelfOrAncestorOf(node, parent))
        return node;
    // The old parent may own the last reference, and removal would then destroy the node before it
    // is added again.
    KTObjectHold hold(node);
    if (node->getParent() != nullptr) {
        // Worked out before the removal, while the old parent is still there to convert from. Only
        // the position is adapted; scale and rotation stay as they are, so the node can look
        // different under a parent that is scaled or rotated. A node without a parent keeps its
        // position, read from then on in the new parent's space.
        node->setPosition(positionRelative(node, parent));
        node->removeFromParentAndCleanup(true);
    }
    // A tag of 0 counts as not given and becomes -1, so 0 itself cannot be set through this
    // method.
    parent->addChild(node, zOrder, tag == 0 ? -1 : tag);
    return node;
}

KTPoint UIUtil::positionRelative(KTNode* node, KTNode* other)
{
    if (node == nullptr || other == nullptr)
        return KTPoint(0, 0);
    KTNode* parent = node->getParent();
    // A node's position is given in its parent's space, so the parent does the conversion; without
    // a parent the position is taken as a world point. With unscaled, unrotated nodes, (10, 20)
    // under a parent whose origin is at (100, 50) is (110, 70) in the world, and (80, 40) for
    // another node whose origin is at (30, 30).
    const KTPoint world = parent != nullptr ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
    return other->convertToNodeSpace(world);
}

} // namespace kite
