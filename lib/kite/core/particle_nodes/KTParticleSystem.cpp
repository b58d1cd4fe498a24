/*
 * Runs an emitter on the CPU. An init call allocates a fixed pool, whose live particles lie packed
 * at the front, below m_uParticleCount. Each update first turns elapsed time into new particles,
 * then steps the live ones and hands each to updateQuadWithParticle, which is empty here, as is
 * postStep. The emitter's values can come from a property list, which also names or embeds the
 * texture. Texture and blend function depend on each other, so their two setters both end in
 * updateBlendFunc.
 */
#include "kite/core/particle_nodes/KTParticleSystem.h"
#include "kite/core/data/KTAssetFailure.h"

#include "kite/core/data/KTFileUtils.h"
#include "kite/core/data/ZipUtils.h"
#include "kite/core/data/base64.h"
#include "kite/core/gl/KTImage.h"
#include "kite/core/gl/KTTexture2D.h"
#include "kite/core/gl/KTTextureCache.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/core/objects/KTPointExtension.h"
#include "kite/core/objects/KTString.h"
#include "kite/core/particle_nodes/KTParticleBatchNode.h"
#include "kite/core/particle_nodes/KTParticleSystemStep.h"
#include "kite/core/platform/ios/KTCommon.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace kite {

namespace {

/// The capacity init() gives.
constexpr unsigned int kDefaultCapacity = 150;
/// Degrees to radians and back, as floats.
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.29578f;

// The decoders' buffers are released with free, so the default delete of unique_ptr would not
// match them.
struct FreeDeleter {
    void operator()(unsigned char* p) const { free(p); }
};
using MallocBytes = std::unique_ptr<unsigned char, FreeDeleter>;

/// base + variance × a fresh random draw.
float varied(float base, float variance)
{
    // The draw lies between -1 and 1, so a base of 90 with variance 10 gives 80 to 100.
    return base + variance * KTRANDOM_MINUS1_1();
}

// Keeps a varied channel in range: 0.8 with variance 0.5 could reach 1.3, which would not fit a
// byte after the multiplication by 255.
float clamp01(float value)
{
    return std::min(1.0f, std::max(0.0f, value));
}

/// Each channel of base + variance × draw, clamped to 0..1; draws r, g, b, a in turn.
ktColor4F variedColour(const ktColor4F& base, const ktColor4F& variance)
{
    ktColor4F colour;
    colour.r = clamp01(varied(base.r, variance.r));
    colour.g = clamp01(varied(base.g, variance.g));
    colour.b = clamp01(varied(base.b, variance.b));
    colour.a = clamp01(varied(base.a, variance.a));
    return colour;
}

float floatFor(KTDictionary* dictionary, const char* key)
{
    return dictionary->valueForKey(key)->floatValue();
}

/// The texture name of a property list taken in its folder: a name with a
/// folder of its own keeps only its file name unless that folder is dirname.
std::string textureNameInFolder(const std::string& name, const std::string& dirname)
{
    // With dirname "fx/", both "a.png" and "old/a.png" become "fx/a.png", and "fx/a.png" stays as
    // it is. With an empty dirname "old/a.png" becomes "a.png".
    const size_t slash = name.rfind('/');
    if (slash == std::string::npos)
        return dirname + name;
    if (name.compare(0, slash + 1, dirname) == 0 && dirname.size() == slash + 1)
        return name;
    return dirname + name.substr(slash + 1);
}

/// Decodes an embedded texture (base64 of a gzip or zlib stream of an image
/// file) into an image; null when any stage fails.
KTImage* imageFromEmbeddedData(const std::string& data)
{
    unsigned char* decoded = nullptr;
    const unsigned int decodedLength = base64Decode(reinterpret_cast<const unsigned char*>(data.data()),
                                                    static_cast<unsigned int>(data.size()), &decoded);
    // Takes ownership before the length is tested, so the buffer is freed on every way out,
    // failures included.
    MallocBytes decodedHolder(decoded);
    if (decodedLength == 0) {
        KTLog("KTParticleSystem: the embedded texture is not base64");
        return nullptr;
    }
    unsigned char* inflated = nullptr;
    const unsigned int inflatedLength = ZipUtils::ktInflateMemory(decoded, decodedLength, &inflated);
    MallocBytes inflatedHolder(inflated);
    // The upper bound protects the cast to int below, where a larger length would not fit.
    if (inflatedLength == 0 || inflatedLength > INT_MAX) {
        KTLog("KTParticleSystem: the embedded texture does not inflate");
        return nullptr;
    }
    KTImage* image = new KTImage();
    if (!image->initWithImageData(inflated, static_cast<int>(inflatedLength))) {
        KTLog("KTParticleSystem: the embedded texture is not an image");
        image->release();
        return nullptr;
    }
    // The reference made by new passes to the caller, who has to release the image.
    return image;
}

} // namespace

// Scales rand() to 0..1 and then to -1..1. With a RAND_MAX of 2147483647 a draw of 0 gives -1, a
// draw in the middle about 0 and the largest about 1.
float KTRANDOM_MINUS1_1()
{
    return static_cast<float>(rand()) * 4.656613e-10f * 2.0f - 1.0f;
}

KTParticleSystem::~KTParticleSystem()
{
    // Pairs with the calloc in initWithTotalParticles; free accepts the null of a system without a
    // pool.
    free(m_pParticles);
    if (m_pTexture != nullptr)
        m_pTexture->release();
}

bool KTParticleSystem::init()
{
    return initWithTotalParticles(kDefaultCapacity);
}

bool KTParticleSystem::initWithTotalParticles(unsigned int numberOfParticles)
{
    // The old pool goes first and all counts drop to 0, so after a failure the system counts as
    // full and addParticle refuses instead of writing through a null pointer.
    free(m_pParticles);
    m_pParticles = nullptr;
    m_uAllocatedParticles = 0;
    m_uParticleCount = 0;
    m_uTotalParticles = 0;
    // Also meets negative counts from a property list: -1 arrives here as 4294967295.
    if (numberOfParticles > kKTParticleMaxCount) {
        KTLog("KTParticleSystem: a pool of %u particles is above the %u allowed", numberOfParticles,
              kKTParticleMaxCount);
        return false;
    }
    m_pParticles = static_cast<sKTParticle*>(calloc(numberOfParticles, sizeof(sKTParticle)));
    // calloc may return null for a count of 0, which is no failure.
    if (m_pParticles == nullptr && numberOfParticles > 0) {
        KTLog("KTParticleSystem: out of memory for %u particles", numberOfParticles);
        return false;
    }
    // The total is the emission limit and the allocated count is the size of the memory. Both
    // start out equal, and addParticle tests them both.
    m_uTotalParticles = numberOfParticles;
    m_uAllocatedParticles = numberOfParticles;
    // The new pool is zeroed, so a system already in a batch needs its slots numbered again.
    if (m_pBatchNode != nullptr)
        numberAtlasSlots();
    // These defaults overwrite earlier settings, so an emitter's own values have to be set after
    // this call.
    m_nPositionType = kKTPositionTypeFree;
    m_bIsActive = true;
    m_tBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    m_nEmitterMode = kKTParticleModeGravity;
    m_bIsAutoRemoveOnFinish = false;
    scheduleUpdateWithPriority(1);
    return true;
}

void KTParticleSystem::numberAtlasSlots()
{
    // The smaller of the two counts keeps the loop inside the allocated memory. The numbers are
    // relative to this system's own range and do not include its start in the atlas.
    const unsigned int count = std::min(m_uTotalParticles, m_uAllocatedParticles);
    for (unsigned int i = 0; i < count; ++i)
        m_pParticles[i].atlasIndex = i;
}

// ---- Property lists ------------------------------------------------------------------

bool KTParticleSystem::initWithFile(const char* plistFile)
{
    if (plistFile == nullptr)
        return false;
    const std::string path = KTFileUtils::sharedFileUtils()->fullPathForFilename(plistFile);
    KTDictionary* dictionary = KTDictionary::createWithContentsOfFileThreadSafe(path.c_str());
    if (dictionary == nullptr) {
        KTLog("KTParticleSystem: cannot read the particle list %s", plistFile);
        KTAssetFailure::report(plistFile, "KTParticleSystem:initWithFile");
        return false;
    }
    // The folder comes from the name as passed in, not from the resolved path: "fx/fire.plist"
    // gives "fx/", and a name without a slash gives an empty string.
    const std::string name(plistFile);
    const size_t slash = name.rfind('/');
    const std::string dirname = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    const bool ok = initWithDictionary(dictionary, dirname.c_str());
    // The dictionary belongs to this method once loaded, so it is released whether or not the init
    // worked.
    dictionary->release();
    return ok;
}

bool KTParticleSystem::initWithDictionary(KTDictionary* dictionary)
{
    return initWithDictionary(dictionary, "");
}

bool KTParticleSystem::initWithDictionary(KTDictionary* dictionary, const char* dirname)
{
    if (dictionary == nullptr)
        return false;
    KTDictionary* d = dictionary;
    // Has to come first, because it resets the blend function and the emitter mode that are read
    // from the list below.
    if (!initWithTotalParticles(static_cast<unsigned int>(d->valueForKey("maxParticles")->intValue())))
        return false;
    m_fAngle = floatFor(d, "angle");
    m_fAngleVar = floatFor(d, "angleVariance");
    m_fDuration = floatFor(d, "duration");
    m_tBlendFunc.src = static_cast<unsigned int>(d->valueForKey("blendFuncSource")->intValue());
    m_tBlendFunc.dst = static_cast<unsigned int>(d->valueForKey("blendFuncDestination")->intValue());
    m_tStartColor = {floatFor(d, "startColorRed"), floatFor(d, "startColorGreen"),
                     floatFor(d, "startColorBlue"), floatFor(d, "startColorAlpha")};
    m_tStartColorVar = {floatFor(d, "startColorVarianceRed"), floatFor(d, "startColorVarianceGreen"),
                        floatFor(d, "startColorVarianceBlue"), floatFor(d, "startColorVarianceAlpha")};
    m_tEndColor = {floatFor(d, "finishColorRed"), floatFor(d, "finishColorGreen"),
                   floatFor(d, "finishColorBlue"), floatFor(d, "finishColorAlpha")};
    m_tEndColorVar = {floatFor(d, "finishColorVarianceRed"), floatFor(d, "finishColorVarianceGreen"),
                      floatFor(d, "finishColorVarianceBlue"), floatFor(d, "finishColorVarianceAlpha")};
    m_fStartSize = floatFor(d, "startParticleSize");
    m_fStartSizeVar = floatFor(d, "startParticleSizeVariance");
    m_fEndSize = floatFor(d, "finishParticleSize");
    m_fEndSizeVar = floatFor(d, "finishParticleSizeVariance");
    setPosition(KTPoint(floatFor(d, "sourcePositionx"), floatFor(d, "sourcePositiony")));
    m_tPosVar = KTPoint(floatFor(d, "sourcePositionVariancex"), floatFor(d, "sourcePositionVariancey"));
    m_fStartSpin = floatFor(d, "rotationStart");
    m_fStartSpinVar = floatFor(d, "rotationStartVariance");
    m_fEndSpin = floatFor(d, "rotationEnd");
    m_fEndSpinVar = floatFor(d, "rotationEndVariance");
    m_nEmitterMode = d->valueForKey("emitterType")->intValue();
    if (m_nEmitterMode == kKTParticleModeGravity) {
        m_tGravity = KTPoint(floatFor(d, "gravityx"), floatFor(d, "gravityy"));
        m_fSpeed = floatFor(d, "speed");
        m_fSpeedVar = floatFor(d, "speedVariance");
        m_fRadialAccel = floatFor(d, "radialAcceleration");
        m_fRadialAccelVar = floatFor(d, "radialAccelVariance");
        m_fTangentialAccel = floatFor(d, "tangentialAcceleration");
        m_fTangentialAccelVar = floatFor(d, "tangentialAccelVariance");
        m_bRotationIsDir = d->valueForKey("rotationIsDir")->boolValue();
    } else if (m_nEmitterMode == kKTParticleModeRadius) {
        // The list's maximum is the radius at birth and its minimum the radius at the end of life.
        // The list gives no variance for the end, so it is set to 0.
        m_fStartRadius = floatFor(d, "maxRadius");
        m_fStartRadiusVar = floatFor(d, "maxRadiusVariance");
        m_fEndRadius = floatFor(d, "minRadius");
        m_fEndRadiusVar = 0;
        m_fRotatePerSecond = floatFor(d, "rotatePerSecond");
        m_fRotatePerSecondVar = floatFor(d, "rotatePerSecondVariance");
    } else {
        KTLog("KTParticleSystem: emitter type %d is neither gravity (0) nor radius (1)", m_nEmitterMode);
        return false;
    }
    m_fLife = floatFor(d, "particleLifespan");
    m_fLifeVar = floatFor(d, "particleLifespanVariance");
    // Emits one full pool per mean lifetime: 200 particles with a life of 4 seconds give 50 per
    // second.
    m_fEmissionRate = static_cast<float>(m_uTotalParticles) / m_fLife;
    // A system in a batch is drawn with the batch's texture, so it loads none of its own.
    if (m_pBatchNode != nullptr)
        return true;
    m_bOpacityModifyRGB = false;
    const std::string name = textureNameInFolder(d->valueForKey("textureFileName")->getCString(),
                                                 dirname != nullptr ? dirname : "");
    return loadTexture(d, name);
}

bool KTParticleSystem::loadTexture(KTDictionary* dictionary, const std::string& textureName)
{
    // The named file is tried first and the embedded image is the fallback. Popups are off during
    // the try because a missing file is no error yet, and the earlier setting is put back whatever
    // the result.
    if (!textureName.empty()) {
        KTFileUtils* files = KTFileUtils::sharedFileUtils();
        const bool notify = files->isPopupNotify();
        files->setPopupNotify(false);
        KTTexture2D* texture = KTTextureCache::sharedTextureCache()->addImage(textureName.c_str());
        files->setPopupNotify(notify);
        if (texture != nullptr) {
            setTexture(texture);
            return true;
        }
    }
    const std::string data = dictionary->valueForKey("textureImageData")->getCString();
    // A list with neither a loadable file nor embedded data still counts as success; the system
    // then has no texture from it.
    if (data.empty())
        return true;
    KTImage* image = imageFromEmbeddedData(data);
    if (image == nullptr)
        return false;
    // The texture name, when there is one, serves as the cache key for the embedded image.
    KTTexture2D* texture = KTTextureCache::sharedTextureCache()->addUIImage(
        image, textureName.empty() ? nullptr : textureName.c_str());
    image->release();
    if (texture == nullptr)
        return false;
    // Must come before the release below, so that the system holds its own reference by then.
    setTexture(texture);
    // Without a key the cache handed over a texture of its own.
    if (textureName.empty())
        texture->release();
    return true;
}

// ---- Emission --------------------------------------------------------------------------

bool KTParticleSystem::addParticle()
{
    // The first test is the emission limit and the second the end of the memory, as the two counts
    // are kept apart.
    if (isFull() || m_uParticleCount >= m_uAllocatedParticles)
        return false;
    // The slot just past the last live particle is filled before the count takes it in, which
    // keeps the live ones contiguous.
    initParticle(&m_pParticles[m_uParticleCount]);
    ++m_uParticleCount;
    return true;
}

void KTParticleSystem::initParticle(sKTParticle* particle)
{
    particle->timeToLive = std::max(0.0f, varied(m_fLife, m_fLifeVar));
    particle->pos.x = varied(m_tSourcePosition.x, m_tPosVar.x);
    particle->pos.y = varied(m_tSourcePosition.y, m_tPosVar.y);

    const ktColor4F start = variedColour(m_tStartColor, m_tStartColorVar);
    const ktColor4F end = variedColour(m_tEndColor, m_tEndColorVar);
    const float life = particle->timeToLive;
    particle->color = start;
    // Changes per second, so that the end colour is reached when life runs out: red going from 1
    // to 0 over 4 seconds gives -0.25.
    particle->deltaColor = {(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                            (end.a - start.a) / life};

    particle->size = std::max(0.0f, varied(m_fStartSize, m_fStartSizeVar));
    // The marker is compared with the configured end size, before any variance. A particle then
    // keeps the size it started with.
    if (m_fEndSize == kKTParticleStartSizeEqualToEndSize)
        particle->deltaSize = 0;
    else
        particle->deltaSize = (std::max(0.0f, varied(m_fEndSize, m_fEndSizeVar)) - particle->size) / life;

    const float startAngle = varied(m_fStartSpin, m_fStartSpinVar);
    const float endAngle = varied(m_fEndSpin, m_fEndSpinVar);
    particle->rotation = startAngle;
    particle->deltaRotation = (endAngle - startAngle) / life;

    // Records where the emitter was at birth: in world space for free particles, in the parent's
    // space for relative ones. For another position type startPos is not written.
    if (m_nPositionType == kKTPositionTypeFree)
        particle->startPos = convertToWorldSpace(KTPointZero);
    else if (m_nPositionType == kKTPositionTypeRelative)
        particle->startPos = m_tPosition;

    // Drawn once for both modes: the direction of flight in gravity mode, the starting angle
    // around the centre in radius mode.
    const float a = varied(m_fAngle, m_fAngleVar) * kDegreesToRadians;
    if (m_nEmitterMode == kKTParticleModeGravity) {
        const KTPoint v(cosf(a), sinf(a));
        // The unit vector times the speed is the velocity: 90 degrees at speed 60 gives about (0,
        // 60).
        particle->modeA.dir = v * varied(m_fSpeed, m_fSpeedVar);
        particle->modeA.radialAccel = varied(m_fRadialAccel, m_fRadialAccelVar);
        particle->modeA.tangentialAccel = varied(m_fTangentialAccel, m_fTangentialAccelVar);
        // Replaces the start rotation drawn above, while deltaRotation keeps its value from the
        // spin settings.
        if (m_bRotationIsDir)
            particle->rotation = -ktpToAngle(particle->modeA.dir) * kRadiansToDegrees;
    } else {
        const float startRadius = varied(m_fStartRadius, m_fStartRadiusVar);
        const float endRadius = varied(m_fEndRadius, m_fEndRadiusVar);
        particle->modeB.radius = startRadius;
        // As with the size, the marker in the configured end radius means no change, and the end
        // radius just drawn goes unused.
        particle->modeB.deltaRadius =
            m_fEndRadius == kKTParticleStartRadiusEqualToEndRadius ? 0 : (endRadius - startRadius) / life;
        particle->modeB.angle = a;
        // Holds radians per second despite its name: a setting of 90 is stored as about 1.57.
        particle->modeB.degreesPerSecond = varied(m_fRotatePerSecond, m_fRotatePerSecondVar) * kDegreesToRadians;
    }
}

// Ends emission only. The particles already alive stay in the pool, and update goes on stepping
// them.
void KTParticleSystem::stopSystem()
{
    m_bIsActive = false;
    m_fElapsed = m_fDuration;
    m_fEmitCounter = 0;
}

void KTParticleSystem::resetSystem()
{
    m_bIsActive = true;
    m_fElapsed = 0;
    // Live particles get no time left but stay counted here; taking them out is left to the next
    // step.
    for (m_uParticleIdx = 0; m_uParticleIdx < m_uParticleCount; ++m_uParticleIdx)
        m_pParticles[m_uParticleIdx].timeToLive = 0;
}

bool KTParticleSystem::isFull()
{
    // Not a test for equality, so a total below the live count still reads as full.
    return m_uParticleCount >= m_uTotalParticles;
}

// ---- The frame step -----------------------------------------------------------------

void KTParticleSystem::update(float dt)
{
    // The time scale acts on emission and duration as well as on the particles' movement.
    const float t = dt * m_fTimeScale;
    // The test for 0 guards the division below; an emitter with no rate also does not advance its
    // elapsed time.
    if (m_bIsActive && m_fEmissionRate != 0) {
        // Seconds per particle. At 50 per second this is 0.02: a frame of 0.0167 emits nothing,
        // the next brings the counter to 0.0333, emits one and leaves 0.0133 for later frames.
        const float rate = 1.0f / m_fEmissionRate;
        // A full pool does not run the counter up, so no burst follows.
        if (m_uParticleCount < m_uTotalParticles)
            m_fEmitCounter += t;
        while (m_uParticleCount < m_uTotalParticles && m_fEmitCounter > rate) {
            // Ends the loop when the memory is smaller than the total, without spending the
            // counter on a particle that was not made.
            if (!addParticle())
                break;
            m_fEmitCounter -= rate;
        }
        m_fElapsed += t;
        // The infinite duration is a marker value and has to be ruled out before the comparison.
        // Stopping does not skip the step below, so particles emitted in this frame still get
        // stepped.
        if (m_fDuration != kKTParticleDurationInfinity && m_fDuration < m_fElapsed)
            stopSystem();
    }

    // After a false result nothing more of the system is touched here.
    if (!stepLiveParticles(t))
        return;
    // In a batch the quads go into the batch's atlas, so the system has nothing of its own to
    // finish.
    if (m_pBatchNode == nullptr)
        postStep();
}

bool KTParticleSystem::stepLiveParticles(float t)
{
    // The stepping code is handed this callback, through which each particle's new position
    // reaches updateQuadWithParticle.
    return stepParticles(t, [this](sKTParticle* particle, const KTPoint& position) {
        updateQuadWithParticle(particle, position);
    });
}

void KTParticleSystem::updateWithNoTime()
{
    // No particle ages or moves, but the quads are written again. The batch node uses this after
    // moving a child's range.
    update(0.0f);
}

// Does nothing because this class holds no vertices; a system with quads supplies its own version.
void KTParticleSystem::updateQuadWithParticle(sKTParticle*, const KTPoint&)
{
}

void KTParticleSystem::postStep()
{
}

// ---- Texture, blending, batch ------------------------------------------------------

void KTParticleSystem::setTexture(KTTexture2D* texture)
{
    // Setting the same texture again also leaves the blend function untouched.
    if (texture == m_pTexture)
        return;
    ktAssignRetained(m_pTexture, texture);
    updateBlendFunc();
}

void KTParticleSystem::setBlendFunc(ktBlendFunc blendFunc)
{
    if (m_tBlendFunc.src == blendFunc.src && m_tBlendFunc.dst == blendFunc.dst)
        return;
    m_tBlendFunc = blendFunc;
    updateBlendFunc();
}

void KTParticleSystem::updateBlendFunc()
{
    // Without a texture its kind of alpha is unknown; setTexture calls this again once there is
    // one.
    if (m_pTexture == nullptr)
        return;
    m_bOpacityModifyRGB = false;
    // With the default pair GL adds the source colour unscaled. For premultiplied textures the
    // flag therefore has the opacity applied to the colour itself; for others the blend function
    // changes so that GL multiplies by alpha.
    if (m_tBlendFunc.src == GL_ONE && m_tBlendFunc.dst == GL_ONE_MINUS_SRC_ALPHA) {
        if (m_pTexture->hasPremultipliedAlpha())
            m_bOpacityModifyRGB = true;
        else
            m_tBlendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    }
}

bool KTParticleSystem::isBlendAdditive()
{
    return m_tBlendFunc.src == GL_SRC_ALPHA && m_tBlendFunc.dst == GL_ONE;
}

void KTParticleSystem::setBlendAdditive(bool additive)
{
    // Writes the pair directly, without updateBlendFunc, so m_bOpacityModifyRGB keeps its value.
    // This is why it matters whether a preset sets additive blending before or after the texture.
    if (additive)
        m_tBlendFunc = {GL_SRC_ALPHA, GL_ONE};
    else if (m_pTexture != nullptr && !m_pTexture->hasPremultipliedAlpha())
        m_tBlendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    else
        m_tBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
}

void KTParticleSystem::setBatchNode(KTParticleBatchNode* batchNode)
{
    if (m_pBatchNode == batchNode)
        return;
    // A plain pointer without a retain. The batch clears it when the child is removed and in its
    // own destructor, so it does not outlast the batch.
    m_pBatchNode = batchNode;
    // Gives each particle its slot on joining, as the pool may have been allocated while the
    // system was on its own.
    if (batchNode != nullptr)
        numberAtlasSlots();
}

} // namespace kite
