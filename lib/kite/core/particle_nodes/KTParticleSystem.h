#pragma once
// The particle emitter: a node that owns a fixed pool of particle records,
// emits new particles at a steady rate for a duration (or for ever), moves the
// live ones every frame in gravity or radius mode and hands each live
// particle with its final position to updateQuadWithParticle. It draws
// nothing itself: KTParticleSystemQuad turns particles into quads, alone or
// inside a KTParticleBatchNode. Emitters are configured by code or read from
// a particle property list (possibly downloaded: every value is checked
// before it sizes or selects anything).
//
// Units: positions in points, angles in degrees unless stated, times in
// seconds, colours 0 to 1. Random variances draw from the C library's rand()
// stream in a fixed order, so a seeded run repeats. Main thread only.

#include "kite/core/nodes/KTNode.h"
#include "kite/core/sprite_nodes/KTTextureProtocol.h"

#include <string>

namespace kite {

class KTDictionary;
class KTParticleBatchNode;
class KTTexture2D;

/// One pool slot. Both mode parts are present in every record.
struct sKTParticle {
    /// In the emitter's space, before the position-type correction.
    KTPoint pos;
    /// Emitter reference point at emission (see the position types).
    KTPoint startPos;
    ktColor4F color;
    /// Per second.
    ktColor4F deltaColor;
    /// Edge length of the quad, points.
    float size;
    float deltaSize;
    /// Degrees; positive turns clockwise.
    float rotation;
    float deltaRotation;
    /// Seconds left; dead when not above 0.
    float timeToLive;
    /// Quad slot inside a batch node's atlas, relative to the emitter's atlasIndex.
    unsigned int atlasIndex;

    struct {
        /// Velocity, points per second.
        KTPoint dir;
        float radialAccel;
        float tangentialAccel;
    } modeA;

    struct {
        /// Radians.
        float angle;
        /// Radians per second.
        float degreesPerSecond;
        float radius;
        float deltaRadius;
    } modeB;
};

/// The script interface's name of the particle record.
using tKTParticle = sKTParticle;

enum {
    /// The emitter never stops by itself.
    kKTParticleDurationInfinity = -1,
    /// As endSize: every particle keeps its start size.
    kKTParticleStartSizeEqualToEndSize = -1,
    /// As endRadius: every particle keeps its start radius.
    kKTParticleStartRadiusEqualToEndRadius = -1,
    kParticleStartSizeEqualToEndSize = kKTParticleStartSizeEqualToEndSize,
    kParticleDurationInfinity = kKTParticleDurationInfinity,
};

/// Emitter modes.
enum {
    kKTParticleModeGravity = 0,
    kKTParticleModeRadius = 1,
};

/// Position types: free particles keep their world position when the emitter
/// or an ancestor moves; relative ones keep their place relative to the
/// emitter's parent; grouped ones move with the emitter.
enum {
    kKTPositionTypeFree = 0,
    kKTPositionTypeRelative = 1,
    kKTPositionTypeGrouped = 2,
};

/// Pools above this many particles are refused as unallocatable: counts come
/// from files and scripts, and a pool this size already takes over 200 MB
/// with its quads.
constexpr unsigned int kKTParticleMaxCount = 1u << 20;

/// A value in [-1, 1] from the C library's rand().
float KTRANDOM_MINUS1_1();

class KTParticleSystem : public KTNode, public KTTextureProtocol
{
public:
    KTParticleSystem() = default;
    /// Frees the pool and releases the texture.
    ~KTParticleSystem() override;

    /// initWithTotalParticles(150).
    bool init() override;
    /// A pool of n zeroed particles (the old one freed); free positions,
    /// gravity mode, blend (ONE, ONE_MINUS_SRC_ALPHA); schedules the update at
    /// priority 1. False, with a log line, when the pool cannot be allocated.
    virtual bool initWithTotalParticles(unsigned int numberOfParticles);
    /// Reads a particle property list; the texture name in it is taken
    /// relative to the list's folder. False when the list cannot be read or
    /// holds a bad emitter type or an undecodable embedded texture.
    bool initWithFile(const char* plistFile);
    /// dirname: "" or a folder ending in "/" that texture names are taken in.
    bool initWithDictionary(KTDictionary* dictionary, const char* dirname);
    bool initWithDictionary(KTDictionary* dictionary);

    /// Emits one particle; false when the pool is full.
    bool addParticle();
    /// Randomises a new particle (draws in a fixed order).
    void initParticle(sKTParticle* particle);
    /// Stops emitting; live particles finish their lives.
    void stopSystem();
    /// Emits again from the start; the live particles die in the next update.
    void resetSystem();
    bool isFull();

    /// The per-frame step (scheduled at priority 1).
    void update(float dt) override;
    virtual void updateWithNoTime();
    /// Writes the particle's quad; nothing here.
    virtual void updateQuadWithParticle(sKTParticle* particle, const KTPoint& newPosition);
    /// Once per update when not batched; nothing here.
    virtual void postStep();
    /// With a texture: opacityModifyRGB follows its premultiplied alpha under
    /// the default blend, else the default blend becomes (SRC_ALPHA, ONE_MINUS_SRC_ALPHA).
    virtual void updateBlendFunc();

    // Batch.
    virtual KTParticleBatchNode* getBatchNode() { return m_pBatchNode; }
    /// Not retained (the batch node is the parent); numbers the particles' slots.
    virtual void setBatchNode(KTParticleBatchNode* batchNode);
    virtual unsigned int getAtlasIndex() { return m_uAtlasIndex; }
    virtual void setAtlasIndex(unsigned int index) { m_uAtlasIndex = index; }
    virtual unsigned int getParticleCount() { return m_uParticleCount; }

    // Emission.
    virtual float getDuration() { return m_fDuration; }
    virtual void setDuration(float duration) { m_fDuration = duration; }
    virtual const KTPoint& getSourcePosition() { return m_tSourcePosition; }
    virtual void setSourcePosition(const KTPoint& position) { m_tSourcePosition = position; }
    virtual const KTPoint& getPosVar() { return m_tPosVar; }
    virtual void setPosVar(const KTPoint& posVar) { m_tPosVar = posVar; }
    virtual float getLife() { return m_fLife; }
    virtual void setLife(float life) { m_fLife = life; }
    virtual float getLifeVar() { return m_fLifeVar; }
    virtual void setLifeVar(float lifeVar) { m_fLifeVar = lifeVar; }
    virtual float getAngle() { return m_fAngle; }
    virtual void setAngle(float angle) { m_fAngle = angle; }
    virtual float getAngleVar() { return m_fAngleVar; }
    virtual void setAngleVar(float angleVar) { m_fAngleVar = angleVar; }

    // Gravity mode.
    virtual const KTPoint& getGravity() { return m_tGravity; }
    virtual void setGravity(const KTPoint& gravity) { m_tGravity = gravity; }
    virtual float getSpeed() { return m_fSpeed; }
    virtual void setSpeed(float speed) { m_fSpeed = speed; }
    virtual float getSpeedVar() { return m_fSpeedVar; }
    virtual void setSpeedVar(float speedVar) { m_fSpeedVar = speedVar; }
    virtual float getTangentialAccel() { return m_fTangentialAccel; }
    virtual void setTangentialAccel(float accel) { m_fTangentialAccel = accel; }
    virtual float getTangentialAccelVar() { return m_fTangentialAccelVar; }
    virtual void setTangentialAccelVar(float accelVar) { m_fTangentialAccelVar = accelVar; }
    virtual float getRadialAccel() { return m_fRadialAccel; }
    virtual void setRadialAccel(float accel) { m_fRadialAccel = accel; }
    virtual float getRadialAccelVar() { return m_fRadialAccelVar; }
    virtual void setRadialAccelVar(float accelVar) { m_fRadialAccelVar = accelVar; }
    virtual bool getRotationIsDir() { return m_bRotationIsDir; }
    virtual void setRotationIsDir(bool rotationIsDir) { m_bRotationIsDir = rotationIsDir; }

    // Radius mode.
    virtual float getStartRadius() { return m_fStartRadius; }
    virtual void setStartRadius(float radius) { m_fStartRadius = radius; }
    virtual float getStartRadiusVar() { return m_fStartRadiusVar; }
    virtual void setStartRadiusVar(float radiusVar) { m_fStartRadiusVar = radiusVar; }
    virtual float getEndRadius() { return m_fEndRadius; }
    virtual void setEndRadius(float radius) { m_fEndRadius = radius; }
    virtual float getEndRadiusVar() { return m_fEndRadiusVar; }
    virtual void setEndRadiusVar(float radiusVar) { m_fEndRadiusVar = radiusVar; }
    /// Degrees per second.
    virtual float getRotatePerSecond() { return m_fRotatePerSecond; }
    virtual void setRotatePerSecond(float degrees) { m_fRotatePerSecond = degrees; }
    virtual float getRotatePerSecondVar() { return m_fRotatePerSecondVar; }
    virtual void setRotatePerSecondVar(float degrees) { m_fRotatePerSecondVar = degrees; }

    virtual bool isActive() { return m_bIsActive; }
    /// Blend (SRC_ALPHA, ONE).
    virtual bool isBlendAdditive();
    virtual void setBlendAdditive(bool additive);

    // Particle looks.
    virtual float getStartSize() { return m_fStartSize; }
    virtual void setStartSize(float size) { m_fStartSize = size; }
    virtual float getStartSizeVar() { return m_fStartSizeVar; }
    virtual void setStartSizeVar(float sizeVar) { m_fStartSizeVar = sizeVar; }
    virtual float getEndSize() { return m_fEndSize; }
    virtual void setEndSize(float size) { m_fEndSize = size; }
    virtual float getEndSizeVar() { return m_fEndSizeVar; }
    virtual void setEndSizeVar(float sizeVar) { m_fEndSizeVar = sizeVar; }
    virtual const ktColor4F& getStartColor() { return m_tStartColor; }
    virtual void setStartColor(const ktColor4F& color) { m_tStartColor = color; }
    virtual const ktColor4F& getStartColorVar() { return m_tStartColorVar; }
    virtual void setStartColorVar(const ktColor4F& color) { m_tStartColorVar = color; }
    virtual const ktColor4F& getEndColor() { return m_tEndColor; }
    virtual void setEndColor(const ktColor4F& color) { m_tEndColor = color; }
    virtual const ktColor4F& getEndColorVar() { return m_tEndColorVar; }
    virtual void setEndColorVar(const ktColor4F& color) { m_tEndColorVar = color; }
    virtual float getStartSpin() { return m_fStartSpin; }
    virtual void setStartSpin(float spin) { m_fStartSpin = spin; }
    virtual float getStartSpinVar() { return m_fStartSpinVar; }
    virtual void setStartSpinVar(float spinVar) { m_fStartSpinVar = spinVar; }
    virtual float getEndSpin() { return m_fEndSpin; }
    virtual void setEndSpin(float spin) { m_fEndSpin = spin; }
    virtual float getEndSpinVar() { return m_fEndSpinVar; }
    virtual void setEndSpinVar(float spinVar) { m_fEndSpinVar = spinVar; }
    /// Particles per second.
    virtual float getEmissionRate() { return m_fEmissionRate; }
    virtual void setEmissionRate(float rate) { m_fEmissionRate = rate; }
    /// Most live particles.
    virtual unsigned int getTotalParticles() { return m_uTotalParticles; }
    /// A plain store here (the quad system grows its pool).
    virtual void setTotalParticles(unsigned int totalParticles) { m_uTotalParticles = totalParticles; }

    // Texture and blending.
    KTTexture2D* getTexture() override { return m_pTexture; }
    /// Retained; updateBlendFunc follows.
    void setTexture(KTTexture2D* texture) override;
    ktBlendFunc getBlendFunc() override { return m_tBlendFunc; }
    void setBlendFunc(ktBlendFunc blendFunc) override;
    /// Colours premultiplied by alpha when quads are built.
    virtual bool getOpacityModifyRGB() { return m_bOpacityModifyRGB; }
    void setOpacityModifyRGB(bool modify) override { m_bOpacityModifyRGB = modify; }
    bool isOpacityModifyRGB() override { return m_bOpacityModifyRGB; }

    virtual float getTimeScale() { return m_fTimeScale; }
    virtual void setTimeScale(float scale) { m_fTimeScale = scale; }
    virtual int getPositionType() { return m_nPositionType; }
    virtual void setPositionType(int type) { m_nPositionType = type; }
    /// Removed from its parent when the live count drops to 0.
    virtual bool isAutoRemoveOnFinish() { return m_bIsAutoRemoveOnFinish; }
    virtual void setAutoRemoveOnFinish(bool autoRemove) { m_bIsAutoRemoveOnFinish = autoRemove; }
    virtual int getEmitterMode() { return m_nEmitterMode; }
    virtual void setEmitterMode(int mode) { m_nEmitterMode = mode; }

    /// Live particles the last update processed: the quads to draw.
    unsigned int getParticleIndex() const { return m_uParticleIdx; }
    /// The pool (getTotalParticles() records are in use).
    sKTParticle* getParticles() { return m_pParticles; }

protected:
    /// Moves the live particles by t seconds (dead ones give their slot to
    /// the last live one) and hands each to write(particle, position); false
    /// when the emitter removed itself. Defined in KTParticleSystemStep.h.
    template <typename Writer> bool stepParticles(float t, Writer write);
    /// stepParticles with updateQuadWithParticle.
    virtual bool stepLiveParticles(float t);
    /// Numbers the particles' atlas slots 0, 1... when batched.
    void numberAtlasSlots();
    /// Finds and sets the texture named in a property list.
    bool loadTexture(KTDictionary* dictionary, const std::string& textureName);

    float m_fElapsed = 0;
    KTPoint m_tGravity;
    float m_fSpeed = 0;
    float m_fSpeedVar = 0;
    float m_fTangentialAccel = 0;
    float m_fTangentialAccelVar = 0;
    float m_fRadialAccel = 0;
    float m_fRadialAccelVar = 0;
    bool m_bRotationIsDir = false;
    float m_fStartRadius = 0;
    float m_fStartRadiusVar = 0;
    float m_fEndRadius = 0;
    float m_fEndRadiusVar = 0;
    float m_fRotatePerSecond = 0;
    float m_fRotatePerSecondVar = 0;
    /// Owned (malloc'd, m_uAllocatedParticles records).
    sKTParticle* m_pParticles = nullptr;
    /// Fractional particles owed to the emission loop.
    float m_fEmitCounter = 0;
    /// Reset by every update, advanced over the live particles while visible.
    unsigned int m_uParticleIdx = 0;
    /// Not retained: the batch node is the parent.
    KTParticleBatchNode* m_pBatchNode = nullptr;
    /// First quad of this emitter in the batch node's atlas.
    unsigned int m_uAtlasIndex = 0;
    unsigned int m_uAllocatedParticles = 0;
    bool m_bIsActive = true;
    /// Live particles occupy slots 0 .. count - 1.
    unsigned int m_uParticleCount = 0;
    float m_fDuration = 0;
    KTPoint m_tSourcePosition;
    KTPoint m_tPosVar;
    float m_fLife = 0;
    float m_fLifeVar = 0;
    float m_fAngle = 0;
    float m_fAngleVar = 0;
    float m_fStartSize = 0;
    float m_fStartSizeVar = 0;
    float m_fEndSize = 0;
    float m_fEndSizeVar = 0;
    ktColor4F m_tStartColor = {0, 0, 0, 0};
    ktColor4F m_tStartColorVar = {0, 0, 0, 0};
    ktColor4F m_tEndColor = {0, 0, 0, 0};
    ktColor4F m_tEndColorVar = {0, 0, 0, 0};
    float m_fStartSpin = 0;
    float m_fStartSpinVar = 0;
    float m_fEndSpin = 0;
    float m_fEndSpinVar = 0;
    float m_fEmissionRate = 0;
    unsigned int m_uTotalParticles = 0;
    /// Retained.
    KTTexture2D* m_pTexture = nullptr;
    ktBlendFunc m_tBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    float m_fTimeScale = 1;
    int m_nPositionType = kKTPositionTypeFree;
    bool m_bIsAutoRemoveOnFinish = false;
    int m_nEmitterMode = kKTParticleModeGravity;
};

} // namespace kite
