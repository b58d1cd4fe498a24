#pragma once
// The process-wide registry of sprite frames by name, filled from sprite-sheet
// property lists (formats 0 to 3) or frame by frame. A frame already known by
// a name is never replaced by a sheet. Main thread only.
//
// Sheets are outside input: entries with missing keys read as zeros, sheets of
// an unknown format add nothing, and a texture name that climbs out of the
// sheet's folder ("..") is refused.

#include "kite/core/objects/KTObject.h"

#include <set>
#include <string>

namespace kite {

class KTDictionary;
class KTSpriteFrame;
class KTTexture2D;

class KTSpriteFrameCache : public KTObject
{
public:
    /// The instance, created empty on first call.
    static KTSpriteFrameCache* sharedSpriteFrameCache();
    /// Releases the instance and the frames only it holds; the next
    /// sharedSpriteFrameCache builds a fresh, empty one.
    static void purgeSharedSpriteFrameCache();

    KTSpriteFrameCache();
    ~KTSpriteFrameCache() override;

    /// Loads a sheet once per name as passed; its texture is the metadata's
    /// "textureFileName" beside the sheet, else the sheet's name with ".png".
    /// A texture that does not load adds nothing and leaves the sheet unmarked.
    void addSpriteFramesWithFile(const char* plist);
    /// The sheet on the texture the cache loads for textureFileName; nothing
    /// when it loads none.
    void addSpriteFramesWithFile(const char* plist, const char* textureFileName);
    /// The sheet on the given texture (null is refused with a log line).
    void addSpriteFramesWithFile(const char* plist, KTTexture2D* texture);
    /// Adds the frames of a sheet dictionary (its "frames" and "metadata") on texture.
    void addSpriteFramesWithDictionary(KTDictionary* dict, KTTexture2D* texture);
    /// Stores (retains) frame under name, replacing any frame of that name.
    void addSpriteFrame(KTSpriteFrame* frame, const char* name);

    /// The frame of that name, else the frame an alias of that name stands
    /// for, else null (no log line).
    KTSpriteFrame* spriteFrameByName(const char* name);

    /// Forgets every frame, alias and loaded sheet.
    void removeSpriteFrames();
    /// Drops the frames nobody else holds; when any went, every sheet counts
    /// as not loaded. Aliases stay.
    void removeUnusedSpriteFrames();
    /// Drops one frame (by name, or by alias together with the alias); every
    /// sheet then counts as not loaded.
    void removeSpriteFrameByName(const char* name);
    /// Drops the frames the sheet names and marks it not loaded.
    void removeSpriteFramesFromFile(const char* plist);
    /// Drops the frames named in dict["frames"]. Aliases stay.
    void removeSpriteFramesFromDictionary(KTDictionary* dict);
    /// Drops the frames whose texture is texture (frames known by file name
    /// load their texture to be compared).
    void removeSpriteFramesFromTexture(KTTexture2D* texture);

private:
    /// Reads the sheet, runs the reader and marks it loaded; nothing when
    /// the sheet cannot be read.
    void loadSheet(const char* plist, KTTexture2D* texture);
    /// Builds the frame of one sheet entry; null for an unknown format.
    KTSpriteFrame* frameFromEntry(KTDictionary* entry, int format, KTTexture2D* texture);
    /// Records the "aliases" of a format 3 entry for frameName.
    void addAliases(KTDictionary* entry, const char* frameName);

    /// Frame name to KTSpriteFrame, retained.
    KTDictionary* m_pSpriteFrames;
    /// Alias to a KTString holding a frame name.
    KTDictionary* m_pSpriteFramesAliases;
    /// Sheet names exactly as the callers passed them.
    std::set<std::string> m_loadedFileNames;
};

} // namespace kite
