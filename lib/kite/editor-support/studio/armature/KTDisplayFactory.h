#pragma once
// Builds the node of each kind of bone display (sprite skin, nested
// armature, particle system) and refreshes the shown node every step.
// Stateless.

#include <string>

namespace kite {
class KTParticleSystemQuad;
}

namespace kite::extension {

class KTArmature;
class KTBone;
class KTDecorativeDisplay;
class KTDisplayData;
class KTSkin;

class KTDisplayFactory
{
public:
    /// A copy of data of its kind becomes decoDisplay's data, then its node
    /// is built.
    static void addDisplay(KTBone* bone, KTDecorativeDisplay* decoDisplay, KTDisplayData* displayData);
    /// Builds the node of decoDisplay's data.
    static void createDisplay(KTBone* bone, KTDecorativeDisplay* decoDisplay);
    /// Brings the shown node up to date with the bone; dirty when the bone
    /// or the armature moved.
    static void updateDisplay(KTBone* bone, float dt, bool dirty);

    static void addSpriteDisplay(KTBone* bone, KTDecorativeDisplay* decoDisplay, KTDisplayData* displayData);
    static void createSpriteDisplay(KTBone* bone, KTDecorativeDisplay* decoDisplay);
    /// The skin's anchor and contours from the texture data of displayName.
    static void initSpriteDisplay(KTBone* bone, KTDecorativeDisplay* decoDisplay, const char* displayName,
                                  KTSkin* skin);
    static void addArmatureDisplay(KTBone* bone, KTDecorativeDisplay* decoDisplay, KTDisplayData* displayData);
    /// Refused (no node, a log line) when the armature would show itself.
    static void createArmatureDisplay(KTBone* bone, KTDecorativeDisplay* decoDisplay);
    static void addParticleDisplay(KTBone* bone, KTDecorativeDisplay* decoDisplay, KTDisplayData* displayData);
    static void createParticleDisplay(KTBone* bone, KTDecorativeDisplay* decoDisplay);
    /// Steps the particle system at the bone's place.
    static void updateParticleDisplay(KTBone* bone, KTParticleSystemQuad* system, float dt);

    /// Takes system out of its parent; the bone's armature becomes its
    /// parent pointer only (it is drawn by the armature, not as a child).
    static void adoptParticleSystem(KTBone* bone, KTParticleSystemQuad* system);
    /// Whether armature is the bone's armature or one that shows it, at any
    /// depth, through outer bones or through displays.
    static bool isOwnAncestor(KTBone* bone, KTArmature* armature);
    /// Whether an armature of that name is the bone's armature or one that
    /// shows it, at any depth.
    static bool isOwnAncestor(KTBone* bone, const std::string& armatureName);
};

} // namespace kite::extension
