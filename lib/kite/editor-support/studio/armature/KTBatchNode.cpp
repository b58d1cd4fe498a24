/*
 * Draws armatures through a shared set of texture atlases, so that neighbours on the same atlas go
 * out in one flush. Adding an armature points its skins at this node's atlases, and removing it
 * points them back at its own. While drawing, quads stay pending in the current atlas until an
 * armature with another one comes up or the children end. init() must run before armatures are
 * added, since it makes the dictionary the atlases come from.
 */
#include "kite/editor-support/studio/armature/KTBatchNode.h"

#include "kite/core/gl/KTShaderCache.h"
#include "kite/core/gl/kmGL.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/editor-support/studio/armature/ArmatureAtlases.h"
#include "kite/editor-support/studio/armature/ArmatureReadiness.h"
#include "kite/editor-support/studio/armature/KTArmature.h"
#include "kite/editor-support/studio/armature/KTBone.h"
#include "kite/editor-support/studio/armature/KTDecorativeDisplay.h"
#include "kite/editor-support/studio/armature/KTDisplayManager.h"
#include "kite/editor-support/studio/armature/KTSkin.h"

namespace kite::extension {

KTBatchNode* KTBatchNode::create()
{
    auto* node = new KTBatchNode();
    return ktAutoreleasedIf(node, node->init());
}

KTBatchNode::~KTBatchNode()
{
    if (m_pTextureAtlasDic != nullptr)
        m_pTextureAtlasDic->release();
}

bool KTBatchNode::init()
{
    const bool ok = KTNode::init();
    setShaderProgram(KTShaderCache::sharedShaderCache()->programForKey("ShaderPositionTextureColor"));
    if (m_pTextureAtlasDic != nullptr)
        m_pTextureAtlasDic->release();
    m_pTextureAtlasDic = new KTDictionary();
    return ok;
}

// A template because the owner is either this node or the armature itself. It covers the whole
// display list of each bone and not just the shown display, so a later switch of display still
// finds the right atlas. Displays that are not skins are passed over.
template <typename AtlasOwner>
void KTBatchNode::reassignSkinAtlases(KTArmature* armature, AtlasOwner* owner)
{
    KTDICT_FOREACH(armature->getBoneDic(), element)
    {
        KTArray* displays = static_cast<KTBone*>(element->getObject())->getDisplayManager()->getDecorativeDisplayList();
        for (unsigned int i = 0; i < displays->count(); ++i) {
            auto* decoDisplay = static_cast<KTDecorativeDisplay*>(displays->objectAtIndex(i));
            if (auto* skin = dynamic_cast<KTSkin*>(decoDisplay->getDisplay()))
                skin->setTextureAtlas(owner->getTexureAtlasWithTexture(skin->getTexture()));
        }
    }
}

void KTBatchNode::addChild(KTNode* child, int zOrder, int tag)
{
    KTNode::addChild(child, zOrder, tag);
    if (auto* armature = dynamic_cast<KTArmature*>(child)) {
        armature->setBatchNode(this);
        reassignSkinAtlases(armature, this);
    }
}

void KTBatchNode::removeChild(KTNode* child, bool cleanup)
{
    // The skins are pointed back before the base call, which may drop the last reference to the
    // armature.
    if (auto* armature = dynamic_cast<KTArmature*>(child)) {
        armature->setBatchNode(nullptr);
        reassignSkinAtlases(armature, armature);
    }
    KTNode::removeChild(child, cleanup);
}

KTTextureAtlas* KTBatchNode::getTexureAtlasWithTexture(KTTexture2D* texture)
{
    return ArmatureAtlases::atlasFor(m_pTextureAtlasDic, texture);
}

void KTBatchNode::visit()
{
    visitSelfDrawn();
}

void KTBatchNode::draw()
{
    // The armatures leave their pending quads to this node; they blend by default.
    if (m_pShaderProgram == nullptr)
        return;
    kmGLGetMatrix(KM_GL_MODELVIEW, &m_tModelView);
    const ktBlendFunc blend = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    ktArray* children = m_pChildren != nullptr ? m_pChildren->data : nullptr;
    for (unsigned int i = 0; children != nullptr && i < children->num; ++i) {
        auto* child = static_cast<KTNode*>(children->arr[i]);
        auto* armature = dynamic_cast<KTArmature*>(child);
        if (armature == nullptr) {
            child->visit();
            continue;
        }
        // With armatures on atlases A, A and B, the second adds to A's pending quads, the third
        // has A flushed before its visit, and B is flushed after the loop.
        if (m_pAtlas != nullptr && armature->getTextureAtlas() != m_pAtlas)
            flushAtlas(m_pAtlas, blend);
        armature->visit();
        // Read after the visit, so that it is the atlas the armature ended on.
        m_pAtlas = armature->getTextureAtlas();
    }
    if (m_pAtlas != nullptr)
        flushAtlas(m_pAtlas, blend);
}

void KTBatchNode::flushAtlas(KTTextureAtlas* atlas, const ktBlendFunc& blend)
{
    kmGLPushMatrix();
    // Replaces the armature's matrix on the stack instead of multiplying onto it, because the
    // quads are already in this node's space. The pop gives the armature its matrix back.
    kmGLLoadIdentity();
    kmGLMultMatrix(&m_tModelView);
    ArmatureAtlases::flush(atlas, m_pShaderProgram, blend);
    kmGLPopMatrix();
}

bool KTBatchNode::isReadyFor(const char* operation) const
{
    return readyOrLogged(m_pTextureAtlasDic != nullptr, "KTBatchNode", operation);
}

} // namespace kite::extension
