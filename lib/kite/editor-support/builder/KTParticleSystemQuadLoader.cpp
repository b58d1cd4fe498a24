/*
 * Creates a quad particle system for a record and applies the emitter's properties to it by name.
 * The base class reads the property block, decodes each value and calls the handler of its type;
 * the handlers here compare the name and call the matching setter. Value and variance pairs of
 * floats go through a table, while the other types are matched in the handlers. Unknown points,
 * floats and integers go on to the base class, and unknown names of the other types handled here
 * are logged.
 */
#include "kite/editor-support/builder/KTParticleSystemQuadLoader.h"

#include "kite/core/particle_nodes/KTParticleSystemQuad.h"

#include <cstring>

namespace kite::extension {

namespace {

/// The value and variance setters of a float-variance property.
struct FloatVarSetters
{
    // Compared exactly, case included, with the property name in the document.
    const char* pName;
    // Points to a member of the base KTParticleSystem, which can be called through a
    // KTParticleSystemQuad pointer as well.
    void (KTParticleSystem::*value)(float);
    void (KTParticleSystem::*variance)(float);
};

// A new float property with a variance needs only a row here. Keep the value setter before the
// variance setter: both have the same type, so the compiler would not notice a swap.
const FloatVarSetters kFloatVarSetters[] = {
    {"life", &KTParticleSystem::setLife, &KTParticleSystem::setLifeVar},
    {"startSize", &KTParticleSystem::setStartSize, &KTParticleSystem::setStartSizeVar},
    {"endSize", &KTParticleSystem::setEndSize, &KTParticleSystem::setEndSizeVar},
    {"startSpin", &KTParticleSystem::setStartSpin, &KTParticleSystem::setStartSpinVar},
    {"endSpin", &KTParticleSystem::setEndSpin, &KTParticleSystem::setEndSpinVar},
    {"angle", &KTParticleSystem::setAngle, &KTParticleSystem::setAngleVar},
    {"speed", &KTParticleSystem::setSpeed, &KTParticleSystem::setSpeedVar},
    {"tangentialAccel", &KTParticleSystem::setTangentialAccel, &KTParticleSystem::setTangentialAccelVar},
    {"radialAccel", &KTParticleSystem::setRadialAccel, &KTParticleSystem::setRadialAccelVar},
    {"startRadius", &KTParticleSystem::setStartRadius, &KTParticleSystem::setStartRadiusVar},
    {"endRadius", &KTParticleSystem::setEndRadius, &KTParticleSystem::setEndRadiusVar},
    {"rotatePerSecond", &KTParticleSystem::setRotatePerSecond, &KTParticleSystem::setRotatePerSecondVar},
};

// Searches the table from the top and gives null for a name without a row, which the caller must
// check before using the setters.
const FloatVarSetters* floatVarSettersFor(const char* pPropName)
{
    for (const FloatVarSetters& setters : kFloatVarSetters)
        if (std::strcmp(setters.pName, pPropName) == 0)
            return &setters;
    return nullptr;
}

} // namespace

KTParticleSystemQuadLoader* KTParticleSystemQuadLoader::loader()
{
    auto* pLoader = new KTParticleSystemQuadLoader();
    pLoader->autorelease();
    return pLoader;
}

KTNode* KTParticleSystemQuadLoader::createNode(KTNode*, KTBReader*)
{
    // The handlers cast their node to KTParticleSystemQuad without a check, so a subclass that
    // overrides this must still create a node of that class.
    return KTParticleSystemQuad::create();
}

void KTParticleSystemQuadLoader::handleIntegerLabeled(KTNode* pNode, KTNode*, const char* pPropName, int nValue, KTBReader*)
{
    // Labelled integers have a handler of their own, so "emitterMode" would not be found if it
    // were matched in handleInteger.
    if (std::strcmp(pPropName, "emitterMode") == 0)
        static_cast<KTParticleSystemQuad*>(pNode)->setEmitterMode(nValue);
    else
        logUnexpectedProperty(pPropName);
}

void KTParticleSystemQuadLoader::handlePoint(KTNode* pNode, KTNode* pParent, const char* pPropName, KTPoint point, KTBReader* pReader)
{
    // Both properties are plain points here. Other names go to the base handler, so that
    // properties common to all nodes still work.
    if (std::strcmp(pPropName, "posVar") == 0)
        static_cast<KTParticleSystemQuad*>(pNode)->setPosVar(point);
    else if (std::strcmp(pPropName, "gravity") == 0)
        static_cast<KTParticleSystemQuad*>(pNode)->setGravity(point);
    else
        KTNodeLoader::handlePoint(pNode, pParent, pPropName, point, pReader);
}

void KTParticleSystemQuadLoader::handleFloat(KTNode* pNode, KTNode* pParent, const char* pPropName, float fValue, KTBReader* pReader)
{
    if (std::strcmp(pPropName, "emissionRate") == 0)
        static_cast<KTParticleSystemQuad*>(pNode)->setEmissionRate(fValue);
    else if (std::strcmp(pPropName, "duration") == 0)
        static_cast<KTParticleSystemQuad*>(pNode)->setDuration(fValue);
    else
        KTNodeLoader::handleFloat(pNode, pParent, pPropName, fValue, pReader);
}

void KTParticleSystemQuadLoader::handleInteger(KTNode* pNode, KTNode* pParent, const char* pPropName, int nValue, KTBReader* pReader)
{
    // The setter takes an unsigned count, hence the cast. Integers with other names go to the
    // base, which can keep them as custom properties.
    if (std::strcmp(pPropName, "totalParticles") == 0)
        static_cast<KTParticleSystemQuad*>(pNode)->setTotalParticles(static_cast<unsigned int>(nValue));
    else
        KTNodeLoader::handleInteger(pNode, pParent, pPropName, nValue, pReader);
}

void KTParticleSystemQuadLoader::handleFloatVar(KTNode* pNode, KTNode*, const char* pPropName, FloatPair value, KTBReader*)
{
    const FloatVarSetters* pSetters = floatVarSettersFor(pPropName);
    if (pSetters == nullptr) {
        logUnexpectedProperty(pPropName);
        return;
    }
    // The arrow binds tighter than the member pointer operator, so the setter is fetched from the
    // row first; the outer parentheses are needed to call it. For "life" with the pair (2, 0.5)
    // this calls setLife(2), then setLifeVar(0.5).
    auto* pSystem = static_cast<KTParticleSystemQuad*>(pNode);
    (pSystem->*pSetters->value)(value.first);
    (pSystem->*pSetters->variance)(value.second);
}

void KTParticleSystemQuadLoader::handleColor4FVar(KTNode* pNode, KTNode*, const char* pPropName, Color4FPair colors, KTBReader*)
{
    auto* pSystem = static_cast<KTParticleSystemQuad*>(pNode);
    // The first colour of the pair is the value and the second its variance. These properties are
    // not in the table because its setters take floats.
    if (std::strcmp(pPropName, "startColor") == 0) {
        pSystem->setStartColor(colors.first);
        pSystem->setStartColorVar(colors.second);
    } else if (std::strcmp(pPropName, "endColor") == 0) {
        pSystem->setEndColor(colors.first);
        pSystem->setEndColorVar(colors.second);
    } else {
        logUnexpectedProperty(pPropName);
    }
}

void KTParticleSystemQuadLoader::handleBlendFunc(KTNode* pNode, KTNode*, const char* pPropName, ktBlendFunc blendFunc, KTBReader*)
{
    if (std::strcmp(pPropName, "blendFunc") == 0)
        static_cast<KTParticleSystemQuad*>(pNode)->setBlendFunc(blendFunc);
    else
        logUnexpectedProperty(pPropName);
}

void KTParticleSystemQuadLoader::handleTexture(KTNode* pNode, KTNode*, const char* pPropName, KTTexture2D* pTexture, KTBReader*)
{
    if (std::strcmp(pPropName, "texture") == 0)
        static_cast<KTParticleSystemQuad*>(pNode)->setTexture(pTexture);
    else
        logUnexpectedProperty(pPropName);
}

} // namespace kite::extension
