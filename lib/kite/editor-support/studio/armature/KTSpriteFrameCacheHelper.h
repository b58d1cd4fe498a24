#pragma once
// The door through which armature loading adds sprite sheets to the sprite
// frame cache. Stateless; exists between the first call and purge.

namespace kite::extension {

class KTSpriteFrameCacheHelper
{
public:
    static KTSpriteFrameCacheHelper* sharedSpriteFrameCacheHelper();
    static void purge();

    /// The sheet's frames on the texture of imagePath; nothing when the image
    /// does not load.
    void addSpriteFrameFromFile(const char* plistPath, const char* imagePath);

private:
    KTSpriteFrameCacheHelper() = default;
};

} // namespace kite::extension
