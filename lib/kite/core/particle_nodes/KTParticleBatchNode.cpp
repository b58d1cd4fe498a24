/*
 * Packs the quads of several particle systems into one atlas and draws that atlas as a whole. The
 * order of the child array decides the layout: a child's start index is the sum of the particle
 * totals of the children before it. Adding, removing and reordering therefore each change three
 * things that must agree: the array, the atlas quads and the start indexes, which
 * updateAllAtlasIndexes recomputes from the array. Between such changes the children write their
 * own quads, and visit only sets up the transform and draws.
 */
#include "kite/core/particle_nodes/KTParticleBatchNode.h"

#include "kite/core/gl/KTGLProgram.h"
#include "kite/core/gl/KTGLStateCache.h"
#include "kite/core/gl/KTShaderCache.h"
#include "kite/core/gl/KTTexture2D.h"
#include "kite/core/gl/KTTextureAtlas.h"
#include "kite/core/gl/KTTextureCache.h"
#include "kite/core/gl/kmGL.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/particle_nodes/KTParticleSystem.h"
#include "kite/core/platform/ios/KTCommon.h"

namespace kite {

namespace {

// The unchecked cast holds because addChild refuses any node that is not a KTParticleSystem. The
// index must be below the child count.
KTParticleSystem* systemAt(KTArray* children, unsigned int index)
{
    return static_cast<KTParticleSystem*>(children->objectAtIndex(index));
}

} // namespace

KTParticleBatchNode* KTParticleBatchNode::createWithTexture(KTTexture2D* texture, unsigned int capacity)
{
    KTParticleBatchNode* batch = new KTParticleBatchNode();
    return ktAutoreleasedIf(batch, batch->initWithTexture(texture, capacity));
}

KTParticleBatchNode* KTParticleBatchNode::create(const char* imageFile, unsigned int capacity)
{
    // Without a file name the batch is still made, with a null texture that setTexture can replace
    // later.
    KTTexture2D* texture = imageFile != nullptr ? KTTextureCache::sharedTextureCache()->addImage(imageFile) : nullptr;
    return createWithTexture(texture, capacity);
}

KTParticleBatchNode::~KTParticleBatchNode()
{
    // Children that outlive the batch (the scheduler may hold them) draw on
    // their own again instead of writing into a freed atlas.
    if (m_pChildren != nullptr) {
        for (unsigned int i = 0; i < m_pChildren->count(); ++i)
            systemAt(m_pChildren, i)->setBatchNode(nullptr);
    }
    // Released only after the children were detached above, as they write into this atlas. It is
    // null when no init has succeeded.
    if (m_pTextureAtlas != nullptr)
        m_pTextureAtlas->release();
}

bool KTParticleBatchNode::initWithTexture(KTTexture2D* texture, unsigned int capacity)
{
    // The new atlas is built before the old one is let go, so a failed second init leaves the
    // batch as it was.
    KTTextureAtlas* atlas = new KTTextureAtlas();
    if (!atlas->initWithTexture(texture, capacity)) {
        atlas->release();
        return false;
    }
    if (m_pTextureAtlas != nullptr)
        m_pTextureAtlas->release();
    m_pTextureAtlas = atlas;
    // The child array starts no larger than 64 whatever the quad capacity: 500 quads give 64, 10
    // quads give 10. A second init keeps the array it finds.
    if (m_pChildren == nullptr)
        m_pChildren = new KTArray(capacity < 64 ? capacity : 64);
    m_tBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    setShaderProgram(KTShaderCache::sharedShaderCache()->programForKey("ShaderPositionTextureColor"));
    return true;
}

// ---- Children ------------------------------------------------------------------------

void KTParticleBatchNode::addChild(KTNode* child, int zOrder, int tag)
{
    // A null child also gives a null cast, so the same test refuses it.
    auto* system = dynamic_cast<KTParticleSystem*>(child);
    if (system == nullptr || m_pTextureAtlas == nullptr) {
        KTLog("KTParticleBatchNode::addChild: a particle batch takes only particle systems");
        return;
    }
    if (child->getParent() != nullptr) {
        KTLog("KTParticleBatchNode::addChild: the child already has a parent");
        return;
    }
    // Has to run before the child enters the array, because the count then no longer tells the
    // first child from later ones.
    if (m_pChildren == nullptr || m_pChildren->count() == 0)
        setBlendFunc(system->getBlendFunc());

    // Equal z goes after the children already there.
    unsigned int pos = m_pChildren != nullptr ? m_pChildren->count() : 0;
    // With children at z 0, 1, 1, 3 a new child at z 1 gets position 3, just before the one at z
    // 3.
    for (unsigned int i = 0; i < pos; ++i) {
        if (systemAt(m_pChildren, i)->getZOrder() > zOrder) {
            pos = i;
            break;
        }
    }
    KTNode::addChild(child, zOrder, tag);
    if (child->getParent() != this)
        return;
    // KTNode appended it: move it to its place in z order.
    child->retain();
    // The retain above keeps the child alive while the array does not hold it.
    m_pChildren->removeObject(child);
    m_pChildren->insertObject(child, pos);
    child->release();
    // The array is already in z order here, so no later sort is due.
    m_bReorderChildDirty = false;

    // The range starts where the previous child's ends: if that one starts at 100 and has 150
    // particles, this one starts at 250. The first child starts at 0.
    unsigned int atlasIndex = 0;
    if (pos > 0) {
        KTParticleSystem* previous = systemAt(m_pChildren, pos - 1);
        atlasIndex = previous->getAtlasIndex() + previous->getTotalParticles();
    }
    insertChild(system, atlasIndex);
    // Comes after insertChild, which sets the start index the system writes from.
    system->setBatchNode(this);
}

void KTParticleBatchNode::insertChild(KTParticleSystem* system, unsigned int index)
{
    if (system == nullptr || m_pTextureAtlas == nullptr)
        return;
    const unsigned int totalQuads = m_pTextureAtlas->getTotalQuads();
    const unsigned int count = system->getTotalParticles();
    // An index equal to the total is valid and means appending at the end.
    if (index > totalQuads) {
        KTLog("KTParticleBatchNode::insertChild: index %u is past the %u quads", index, totalQuads);
        return;
    }
    system->setAtlasIndex(index);
    // Compares with the free space. With capacity 500, 400 quads in use and 150 wanted, only 100
    // are free, so the atlas grows to 550 and quads 400 to 549 are cleared.
    if (count > m_pTextureAtlas->getCapacity() - totalQuads) {
        if (!m_pTextureAtlas->resizeCapacity(totalQuads + count)) {
            KTLog("KTParticleBatchNode: no room for %u more quads", count);
            return;
        }
        m_pTextureAtlas->fillWithEmptyQuadsFromIndex(m_pTextureAtlas->getCapacity() - count, count);
    }
    // Opens a gap of count quads for a system that goes in front of others; an appended one has
    // nothing behind it to shift.
    if (index != totalQuads)
        m_pTextureAtlas->moveQuadsFromIndex(index, index + count);
    m_pTextureAtlas->increaseTotalQuadsWith(count);
    // Moves the start of each later child up by count. This relies on addChild having put the
    // system into the array already.
    updateAllAtlasIndexes();
}

void KTParticleBatchNode::removeChild(KTNode* child, bool cleanup)
{
    if (child == nullptr || child->getParent() != this)
        return;
    auto* system = static_cast<KTParticleSystem*>(child);
    child->retain();
    // The range is noted first, since it is needed to close the gap in the atlas once the child
    // has left the array.
    const unsigned int atlasIndex = system->getAtlasIndex();
    const unsigned int count = system->getTotalParticles();
    KTNode::removeChild(child, cleanup);
    m_pTextureAtlas->removeQuadsAtIndex(atlasIndex, count);
    // Clear the freed tail so no stale quad remains past the used ones.
    m_pTextureAtlas->fillWithEmptyQuadsFromIndex(m_pTextureAtlas->getTotalQuads(), count);
    system->setBatchNode(nullptr);
    updateAllAtlasIndexes();
    child->release();
}

void KTParticleBatchNode::removeAllChildrenWithCleanup(bool cleanup)
{
    if (m_pChildren != nullptr) {
        // Detaching needs the array still filled, so it comes before the base class empties it.
        for (unsigned int i = 0; i < m_pChildren->count(); ++i)
            systemAt(m_pChildren, i)->setBatchNode(nullptr);
    }
    KTNode::removeAllChildrenWithCleanup(cleanup);
    if (m_pTextureAtlas != nullptr)
        m_pTextureAtlas->removeAllQuads();
}

void KTParticleBatchNode::reorderChild(KTNode* child, int zOrder)
{
    if (child == nullptr || child->getParent() != this || child->getZOrder() == zOrder)
        return;
    const unsigned int count = m_pChildren->count();
    if (count > 1) {
        const unsigned int oldIndex = m_pChildren->indexOfObject(child);
        // Stays at count when no child has a greater z, which means the end of the array.
        unsigned int newIndex = count;
        for (unsigned int i = 0; i < count; ++i) {
            if (systemAt(m_pChildren, i)->getZOrder() > zOrder) {
                newIndex = i;
                break;
            }
        }
        // The child leaves its own slot first.
        if (oldIndex < newIndex)
            --newIndex;
        // Example: in z order 0, 1, 2 the first child goes to z 1. The first greater z is at 2,
        // less its own slot gives 1, so it lands behind the other child at z 1.
        if (oldIndex != newIndex) {
            auto* system = static_cast<KTParticleSystem*>(child);
            child->retain();
            m_pChildren->removeObjectAtIndex(oldIndex);
            m_pChildren->insertObject(child, newIndex);
            child->release();
            // Read before the renumbering overwrites it, because the move below needs both the old
            // and the new start.
            const unsigned int oldAtlasIndex = system->getAtlasIndex();
            updateAllAtlasIndexes();
            m_pTextureAtlas->moveQuadsFromIndex(oldAtlasIndex, system->getTotalParticles(),
                                                system->getAtlasIndex());
            // A step of zero time makes the system write its live particles' quads again at the
            // new place.
            system->updateWithNoTime();
        }
    }
    // Set even when the position did not change, and only after the search, which compares the z
    // values held so far.
    child->_setZOrder(zOrder);
}

// Counts whole pools, not live particles: totals of 100, 50 and 200 give the starts 0, 100 and
// 150.
void KTParticleBatchNode::updateAllAtlasIndexes()
{
    if (m_pChildren == nullptr)
        return;
    unsigned int index = 0;
    for (unsigned int i = 0; i < m_pChildren->count(); ++i) {
        KTParticleSystem* system = systemAt(m_pChildren, i);
        system->setAtlasIndex(index);
        index += system->getTotalParticles();
    }
}

// The index counts from the start of the atlas, not of a child's range. With all four corners at
// the same x and y the quad has no area, while its colours and texture coordinates stay as they
// were.
void KTParticleBatchNode::disableParticle(unsigned int particleIndex)
{
    if (m_pTextureAtlas == nullptr || particleIndex >= m_pTextureAtlas->getCapacity())
        return;
    ktV3F_C4B_T2F_Quad& quad = m_pTextureAtlas->getQuads()[particleIndex];
    quad.br.vertices.x = quad.br.vertices.y = 0;
    quad.tr.vertices.x = quad.tr.vertices.y = 0;
    quad.tl.vertices.x = quad.tl.vertices.y = 0;
    quad.bl.vertices.x = quad.bl.vertices.y = 0;
}

// ---- Texture -------------------------------------------------------------------------

KTTexture2D* KTParticleBatchNode::getTexture()
{
    return m_pTextureAtlas != nullptr ? m_pTextureAtlas->getTexture() : nullptr;
}

void KTParticleBatchNode::setTexture(KTTexture2D* texture)
{
    if (m_pTextureAtlas == nullptr)
        return;
    m_pTextureAtlas->setTexture(texture);
    // Only the default pair is replaced; a blend function chosen otherwise, such as an additive
    // one, is kept.
    if (texture != nullptr && !texture->hasPremultipliedAlpha() && m_tBlendFunc.src == GL_ONE &&
        m_tBlendFunc.dst == GL_ONE_MINUS_SRC_ALPHA)
        m_tBlendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
}

void KTParticleBatchNode::setTextureAtlas(KTTextureAtlas* atlas)
{
    ktAssignRetained(m_pTextureAtlas, atlas);
}

// ---- Drawing ---------------------------------------------------------------------------

void KTParticleBatchNode::visit()
{
    // Counted before the visibility test, so a hidden batch takes a number too. Returning before
    // the push keeps the matrix stack balanced.
    m_nDrawOrder = ++s_globalDrawOrder;
    if (!m_bVisible)
        return;
    kmGLPushMatrix();
    transform();
    draw();
    kmGLPopMatrix();
}

void KTParticleBatchNode::draw()
{
    // The total counts whole ranges, so it can be above 0 while no particle is alive.
    if (m_pTextureAtlas == nullptr || m_pTextureAtlas->getTotalQuads() == 0 || m_pShaderProgram == nullptr)
        return;
    ktGLEnable(m_nGLServerState);
    // The program must be in use before its uniforms are set, since GL writes uniforms to the
    // current program.
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    ktGLBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);
    m_pTextureAtlas->drawQuads();
}

} // namespace kite
