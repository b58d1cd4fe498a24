#pragma once
// The process-wide registry of animations by name, filled by code or from
// animation property lists (format 1: frame names and a delay; format 2:
// frames with delay units and user data, loops, restore flag). Animations
// read from a file refer to sprite frames already in the sprite-frame cache;
// the sheets the file names are loaded first. Main thread only.

#include "kite/core/objects/KTObject.h"

namespace kite {

class KTAnimation;
class KTDictionary;

class KTAnimationCache : public KTObject
{
public:
    /// Made on first use.
    static KTAnimationCache* sharedAnimationCache();
    /// Releases the cache; the next access makes a fresh one.
    static void purgeSharedAnimationCache();

    KTAnimationCache();
    ~KTAnimationCache() override;

    bool init();
    /// Replaces an animation of the same name; null arguments are refused with a log line.
    void addAnimation(KTAnimation* animation, const char* name);
    /// Nothing for null.
    void removeAnimationByName(const char* name);
    /// The animation, or null.
    KTAnimation* animationByName(const char* name);
    /// Reads an animation property list already parsed; plist (may be null)
    /// is the file it came from, against which sheet names are resolved.
    void addAnimationsWithDictionary(KTDictionary* dictionary, const char* plist = nullptr);
    /// Nothing (with a log line) when the file cannot be read.
    void addAnimationsWithFile(const char* plist);

private:
    void parseVersion1(KTDictionary* animations);
    void parseVersion2(KTDictionary* animations);

    /// Name to KTAnimation, retained.
    KTDictionary* m_pAnimations = nullptr;
};

} // namespace kite
