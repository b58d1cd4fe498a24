#pragma once
// The per-frame step of the live particles, shared by KTParticleSystem and
// KTParticleSystemQuad: the quad system passes its own quad writer, so that
// the call inlines (the step runs once per particle per frame). Included by
// the particle sources only.

#include "kite/core/particle_nodes/KTParticleBatchNode.h"
#include "kite/core/particle_nodes/KTParticleSystem.h"

#include <algorithm>
#include <cmath>

namespace kite {

template <typename Writer> bool KTParticleSystem::stepParticles(float t, Writer write)
{
    m_uParticleIdx = 0;
    KTPoint currentPosition = KTPointZero;
    if (m_nPositionType == kKTPositionTypeFree)
        currentPosition = convertToWorldSpace(KTPointZero);
    else if (m_nPositionType == kKTPositionTypeRelative)
        currentPosition = m_tPosition;

    // Loop invariants, read once per frame (the per-particle work is hot).
    const bool gravityMode = m_nEmitterMode == kKTParticleModeGravity;
    const bool correctPosition = m_nPositionType == kKTPositionTypeFree || m_nPositionType == kKTPositionTypeRelative;
    const KTPoint batchOffset = m_pBatchNode != nullptr ? m_tPosition : KTPointZero;
    const KTPoint gravity = m_tGravity;
    if (m_bVisible) {
        while (m_uParticleIdx < m_uParticleCount) {
            sKTParticle* p = &m_pParticles[m_uParticleIdx];
            p->timeToLive -= t;
            if (p->timeToLive > 0) {
                if (gravityMode) {
                    // The unit vector from the emission point ((1, 0) for a
                    // length that underflows, as ktpNormalize gives).
                    float radialX = 0;
                    float radialY = 0;
                    if (p->pos.x != 0 || p->pos.y != 0) {
                        const float length = sqrtf(p->pos.x * p->pos.x + p->pos.y * p->pos.y);
                        radialX = length == 0 ? 1.0f : p->pos.x / length;
                        radialY = length == 0 ? 0.0f : p->pos.y / length;
                    }
                    const float radial = p->modeA.radialAccel;
                    const float tangential = p->modeA.tangentialAccel;
                    p->modeA.dir.x += (radialX * radial - radialY * tangential + gravity.x) * t;
                    p->modeA.dir.y += (radialY * radial + radialX * tangential + gravity.y) * t;
                    p->pos.x += p->modeA.dir.x * t;
                    p->pos.y += p->modeA.dir.y * t;
                } else {
                    p->modeB.angle += p->modeB.degreesPerSecond * t;
                    p->modeB.radius += p->modeB.deltaRadius * t;
                    p->pos = KTPoint(-cosf(p->modeB.angle) * p->modeB.radius,
                                     -sinf(p->modeB.angle) * p->modeB.radius);
                }
                p->color.r += p->deltaColor.r * t;
                p->color.g += p->deltaColor.g * t;
                p->color.b += p->deltaColor.b * t;
                p->color.a += p->deltaColor.a * t;
                p->size = std::max(0.0f, p->size + p->deltaSize * t);
                p->rotation += p->deltaRotation * t;

                KTPoint newPos = p->pos;
                if (correctPosition)
                    newPos = p->pos - (currentPosition - p->startPos);
                newPos = newPos + batchOffset;
                write(p, newPos);
                ++m_uParticleIdx;
                continue;
            }
            // Dead: the last live particle takes its slot and is updated next,
            // at the same index; in a batch the atlas slots stay a permutation.
            const unsigned int slot = p->atlasIndex;
            const unsigned int last = m_uParticleCount - 1;
            if (m_uParticleIdx != last)
                m_pParticles[m_uParticleIdx] = m_pParticles[last];
            if (m_pBatchNode != nullptr) {
                m_pBatchNode->disableParticle(m_uAtlasIndex + slot);
                m_pParticles[last].atlasIndex = slot;
            }
            --m_uParticleCount;
            if (m_uParticleCount == 0 && m_bIsAutoRemoveOnFinish) {
                // The scheduler and the parent may hold the last references.
                retain();
                unscheduleUpdate();
                if (m_pParent != nullptr)
                    m_pParent->removeChild(this, true);
                release();
                return false;
            }
        }
    }
    return true;
}


} // namespace kite
