/*
 * Loads sprite sheets into a dictionary of frames by name and answers lookups from it. The file
 * overloads read the sheet, find its texture and pass both to addSpriteFramesWithDictionary, which
 * turns the entries into frames through frameFromEntry and notes their aliases. An alias maps to a
 * frame name rather than to a frame, so finding a frame by alias takes two lookups. The set of
 * loaded sheet names stops a sheet from being read twice, so removals that should let a sheet load
 * again must also take its name out of that set.
 */
#include "kite/core/sprite_nodes/KTSpriteFrameCache.h"
#include "kite/core/data/KTAssetFailure.h"

#include "kite/core/data/KTFileUtils.h"
#include "kite/core/gl/KTTexture2D.h"
#include "kite/core/gl/KTTextureCache.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/core/objects/KTString.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/core/sprite_nodes/KTSpriteFrame.h"

#include <cmath>

namespace kite {

namespace {
// Holds the reference from new until purgeSharedSpriteFrameCache releases it and sets the pointer
// back to null.
KTSpriteFrameCache* s_pSharedSpriteFrameCache = nullptr;

// ---- Reading sheet values: a missing key reads as an empty text, so zero.

float floatOf(KTDictionary* entry, const char* key)
{
    return entry->valueForKey(key)->floatValue();
}

bool boolOf(KTDictionary* entry, const char* key)
{
    return entry->valueForKey(key)->boolValue();
}

const char* textOf(KTDictionary* entry, const char* key)
{
    return entry->valueForKey(key)->getCString();
}

KTRect rectOf(KTDictionary* entry, const char* key)
{
    const char* text = textOf(entry, key);
    // An empty text gives the zero rect without reaching the parser; pointOf and sizeOf do the
    // same.
    return *text != '\0' ? KTRectFromString(text) : KTRectZero;
}

KTPoint pointOf(KTDictionary* entry, const char* key)
{
    const char* text = textOf(entry, key);
    return *text != '\0' ? KTPointFromString(text) : KTPointZero;
}

KTSize sizeOf(KTDictionary* entry, const char* key)
{
    const char* text = textOf(entry, key);
    return *text != '\0' ? KTSizeFromString(text) : KTSizeZero;
}

KTDictionary* dictionaryOf(KTDictionary* dict, const char* key)
{
    // The cast gives null both for a missing key and for a value of another type, so callers need
    // a single check for either.
    return dynamic_cast<KTDictionary*>(dict->objectForKey(key));
}

/// The sheet's dictionary, owned by the caller; null (logged) when unreadable.
KTDictionary* readSheet(const char* plist)
{
    const std::string fullPath = KTFileUtils::sharedFileUtils()->fullPathForFilename(plist);
    KTDictionary* dict = KTDictionary::createWithContentsOfFileThreadSafe(fullPath.c_str());
    if (dict == nullptr) {
        KTLog("KTSpriteFrameCache: cannot read the sprite sheet %s", plist);
        KTAssetFailure::report(plist, "KTSpriteFrameCache:addSpriteFramesWithFile");
    }
    return dict;
}

/// Whether a path names a ".." folder: such a texture name would reach
/// outside the sheet's folder.
bool climbsOut(const std::string& path)
{
    // Compares whole path components, so "a/../b.png" is caught while "a..b/c.png" passes. An
    // empty path gives false, which lets addSpriteFramesWithFile run this check before it falls
    // back to the sheet's own name. Setting start past end ends the loop after the last component.
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (path.compare(start, end - start, "..") == 0)
            return true;
        start = end + 1;
    }
    return false;
}

/// The sheet's name with its extension (if its last path component has one)
/// replaced by ".png".
std::string pngBeside(const std::string& plist)
{
    // A dot counts only after the last slash: "ui/menu.plist" gives "ui/menu.png", while
    // "ui.v2/menu" has its dot in a folder name and gives "ui.v2/menu.png".
    const size_t dot = plist.rfind('.');
    const size_t slash = plist.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return plist + ".png";
    return plist.substr(0, dot) + ".png";
}

bool knownFormat(int format)
{
    return format >= 0 && format <= 3;
}
} // namespace

KTSpriteFrameCache* KTSpriteFrameCache::sharedSpriteFrameCache()
{
    if (s_pSharedSpriteFrameCache == nullptr)
        s_pSharedSpriteFrameCache = new KTSpriteFrameCache();
    return s_pSharedSpriteFrameCache;
}

void KTSpriteFrameCache::purgeSharedSpriteFrameCache()
{
    if (s_pSharedSpriteFrameCache == nullptr)
        return;
    s_pSharedSpriteFrameCache->release();
    s_pSharedSpriteFrameCache = nullptr;
}

KTSpriteFrameCache::KTSpriteFrameCache()
    : m_pSpriteFrames(new KTDictionary()), m_pSpriteFramesAliases(new KTDictionary())
{
}

KTSpriteFrameCache::~KTSpriteFrameCache()
{
    m_pSpriteFrames->release();
    m_pSpriteFramesAliases->release();
}

// ---- Loading -----------------------------------------------------------------

void KTSpriteFrameCache::addSpriteFramesWithFile(const char* plist)
{
    if (plist == nullptr) {
        KTLog("KTSpriteFrameCache: a null sheet name was ignored");
        return;
    }
    // The comparison is on the exact text passed, so "a.plist" and "./a.plist" count as two
    // sheets.
    if (m_loadedFileNames.count(plist) != 0)
        return;
    KTDictionary* dict = readSheet(plist);
    if (dict == nullptr)
        return;

    std::string texturePath;
    if (KTDictionary* metadata = dictionaryOf(dict, "metadata"))
        texturePath = textOf(metadata, "textureFileName");
    // The check is made on the name as the sheet gives it, before it is joined to the sheet's
    // folder.
    if (climbsOut(texturePath)) {
        KTLog("KTSpriteFrameCache: the texture %s of %s lies outside the sheet's folder", texturePath.c_str(),
              plist);
    } else {
        texturePath = texturePath.empty()
                          ? pngBeside(plist)
                          : KTFileUtils::sharedFileUtils()->fullPathFromRelativeFile(texturePath.c_str(), plist);
        if (KTTexture2D* texture = KTTextureCache::sharedTextureCache()->addImage(texturePath.c_str())) {
            addSpriteFramesWithDictionary(dict, texture);
            m_loadedFileNames.insert(plist);
        }
    }
    // readSheet handed over a reference, so the paths where the texture was refused or did not
    // load must come through here as well.
    dict->release();
}

void KTSpriteFrameCache::addSpriteFramesWithFile(const char* plist, const char* textureFileName)
{
    if (textureFileName == nullptr) {
        KTLog("KTSpriteFrameCache: a null texture name was ignored");
        return;
    }
    if (KTTexture2D* texture = KTTextureCache::sharedTextureCache()->addImage(textureFileName))
        addSpriteFramesWithFile(plist, texture);
}

void KTSpriteFrameCache::addSpriteFramesWithFile(const char* plist, KTTexture2D* texture)
{
    if (plist == nullptr || texture == nullptr) {
        KTLog("KTSpriteFrameCache: a sheet needs a name and a texture");
        return;
    }
    if (m_loadedFileNames.count(plist) == 0)
        loadSheet(plist, texture);
}

void KTSpriteFrameCache::loadSheet(const char* plist, KTTexture2D* texture)
{
    KTDictionary* dict = readSheet(plist);
    if (dict == nullptr)
        return;
    addSpriteFramesWithDictionary(dict, texture);
    // The sheet is marked once it could be read, even if it added no frame, so a sheet of an
    // unsupported format is not read again on the next call.
    m_loadedFileNames.insert(plist);
    dict->release();
}

void KTSpriteFrameCache::addSpriteFramesWithDictionary(KTDictionary* dict, KTTexture2D* texture)
{
    if (dict == nullptr)
        return;
    KTDictionary* metadata = dictionaryOf(dict, "metadata");
    KTDictionary* frames = dictionaryOf(dict, "frames");
    // A sheet without metadata is taken as format 0.
    const int format = metadata != nullptr ? metadata->valueForKey("format")->intValue() : 0;
    if (frames == nullptr || frames->count() == 0)
        return;
    if (!knownFormat(format)) {
        KTLog("KTSpriteFrameCache: sprite sheets of format %d are not supported", format);
        return;
    }

    KTDICT_FOREACH(frames, element)
    {
        const char* name = element->getStrKey();
        KTDictionary* entry = dynamic_cast<KTDictionary*>(element->getObject());
        // Skipping a known name also skips its aliases, since addAliases comes further down. An
        // entry that is not a dictionary is passed over without ending the loop.
        if (entry == nullptr || m_pSpriteFrames->objectForKey(name) != nullptr)
            continue;
        KTSpriteFrame* pFrame = frameFromEntry(entry, format, texture);
        if (format == 3)
            addAliases(entry, name);
        m_pSpriteFrames->setObject(pFrame, name);
        // Gives up the reference from new, which leaves the dictionary as the frame's holder.
        // removeUnusedSpriteFrames depends on this: one reference too many here and the frame
        // would never count as unused.
        pFrame->release();
    }
}

// Reads the keys of the given format into the same four values and passes them on as pixels. The
// frame comes back with the reference from new, which the caller has to release.
KTSpriteFrame* KTSpriteFrameCache::frameFromEntry(KTDictionary* entry, int format, KTTexture2D* texture)
{
    KTRect rect;
    bool rotated = false;
    KTPoint offset;
    KTSize originalSize;
    switch (format) {
    case 0:
        rect = KTRect(floatOf(entry, "x"), floatOf(entry, "y"), floatOf(entry, "width"), floatOf(entry, "height"));
        offset = KTPoint(floatOf(entry, "offsetX"), floatOf(entry, "offsetY"));
        // Negative sizes are made positive, so a text of "-64" gives 64. Reading them as integers
        // drops any fraction.
        originalSize = KTSize(float(std::abs(entry->valueForKey("originalWidth")->intValue())),
                              float(std::abs(entry->valueForKey("originalHeight")->intValue())));
        break;
    case 1:
    case 2:
        rect = rectOf(entry, "frame");
        // The key is looked at for format 2 alone; a format 1 frame is unrotated whatever its
        // entry says.
        rotated = format == 2 && boolOf(entry, "rotated");
        offset = pointOf(entry, "offset");
        originalSize = sizeOf(entry, "sourceSize");
        break;
    // This branch serves format 3: addSpriteFramesWithDictionary has already turned away numbers
    // outside 0 to 3.
    default: {
        const KTSize spriteSize = sizeOf(entry, "spriteSize");
        const KTRect textureRect = rectOf(entry, "textureRect");
        // The position comes from textureRect but the size from spriteSize, so the size written in
        // textureRect is not used.
        rect = KTRect(textureRect.origin.x, textureRect.origin.y, spriteSize.width, spriteSize.height);
        rotated = boolOf(entry, "textureRotated");
        offset = pointOf(entry, "spriteOffset");
        originalSize = sizeOf(entry, "spriteSourceSize");
        break;
    }
    }
    KTSpriteFrame* pFrame = new KTSpriteFrame();
    pFrame->initWithTexture(texture, rect, rotated, offset, originalSize);
    return pFrame;
}

void KTSpriteFrameCache::addAliases(KTDictionary* entry, const char* frameName)
{
    // Aliases are optional: with the key missing, or holding something other than an array, the
    // frame simply gets none.
    KTArray* aliases = dynamic_cast<KTArray*>(entry->objectForKey("aliases"));
    if (aliases == nullptr)
        return;
    ktArray* items = aliases->data;
    for (unsigned int i = 0; i < items->num && items->arr[i] != nullptr; ++i) {
        // Stores the frame's name and not the frame, so an alias adds no reference that would keep
        // the frame from counting as unused. Array entries that are not strings are skipped.
        if (const KTString* alias = dynamic_cast<const KTString*>(items->arr[i]))
            m_pSpriteFramesAliases->setObject(KTString::create(frameName), alias->getCString());
    }
}

void KTSpriteFrameCache::addSpriteFrame(KTSpriteFrame* frame, const char* name)
{
    if (frame == nullptr || name == nullptr) {
        KTLog("KTSpriteFrameCache: a frame needs a frame and a name");
        return;
    }
    m_pSpriteFrames->setObject(frame, name);
}

KTSpriteFrame* KTSpriteFrameCache::spriteFrameByName(const char* name)
{
    if (name == nullptr)
        return nullptr;
    // A frame's own name wins over an alias with the same text. The static cast relies on
    // m_pSpriteFrames holding nothing but frames, so new code must not store other objects there.
    if (KTObject* pFrame = m_pSpriteFrames->objectForKey(name))
        return static_cast<KTSpriteFrame*>(pFrame);
    const KTString* frameName = dynamic_cast<const KTString*>(m_pSpriteFramesAliases->objectForKey(name));
    if (frameName == nullptr)
        return nullptr;
    // The alias may outlive its frame, in which case this gives null. Once a frame is stored under
    // that name again, the alias works again.
    return static_cast<KTSpriteFrame*>(m_pSpriteFrames->objectForKey(frameName->getCString()));
}

// ---- Removal -----------------------------------------------------------------

void KTSpriteFrameCache::removeSpriteFrames()
{
    m_pSpriteFrames->removeAllObjects();
    m_pSpriteFramesAliases->removeAllObjects();
    m_loadedFileNames.clear();
}

void KTSpriteFrameCache::removeUnusedSpriteFrames()
{
    // The names are gathered first and removed after the loop, because removing an entry during
    // the walk would change the dictionary being walked. The other bulk removals below work the
    // same way.
    KTArray* unused = KTArray::create();
    KTDICT_FOREACH(m_pSpriteFrames, element)
    {
        // A count of 1 is the dictionary's own reference. A frame still waiting in the autorelease
        // pool has a higher count, so one that was just made with KTSpriteFrame::create and added
        // here stays until the pool has been drained.
        if (element->getObject()->retainCount() == 1)
            unused->addObject(KTString::create(element->getStrKey()));
    }
    // Returning here keeps the loaded names, so sheets whose frames are all in use are not read
    // again.
    if (unused->count() == 0)
        return;
    m_pSpriteFrames->removeObjectsForKeys(unused);
    // The cache does not record which sheet a frame came from, so it forgets the names of all
    // sheets. Loading one again adds just the frames that are missing, since known names are
    // skipped.
    m_loadedFileNames.clear();
}

void KTSpriteFrameCache::removeSpriteFrameByName(const char* name)
{
    if (name == nullptr)
        return;
    // With an alias, both the frame and this alias go. Other aliases of the same frame stay and
    // find nothing until the frame is back.
    if (const KTString* frameName = dynamic_cast<const KTString*>(m_pSpriteFramesAliases->objectForKey(name))) {
        m_pSpriteFrames->removeObjectForKey(frameName->getCString());
        m_pSpriteFramesAliases->removeObjectForKey(name);
    } else {
        m_pSpriteFrames->removeObjectForKey(name);
    }
    m_loadedFileNames.clear();
}

void KTSpriteFrameCache::removeSpriteFramesFromFile(const char* plist)
{
    if (plist == nullptr)
        return;
    // The sheet is read again to learn its frame names, as the cache keeps no list of them. When
    // it cannot be read, its frames and its loaded mark both stay.
    KTDictionary* dict = readSheet(plist);
    if (dict == nullptr)
        return;
    removeSpriteFramesFromDictionary(dict);
    m_loadedFileNames.erase(plist);
    dict->release();
}

void KTSpriteFrameCache::removeSpriteFramesFromDictionary(KTDictionary* dict)
{
    KTDictionary* frames = dict != nullptr ? dictionaryOf(dict, "frames") : nullptr;
    if (frames == nullptr)
        return;
    KTArray* known = KTArray::create();
    KTDICT_FOREACH(frames, element)
    {
        // The match is by name alone, so a frame that addSpriteFrame or another sheet stored under
        // one of these names is dropped too.
        if (m_pSpriteFrames->objectForKey(element->getStrKey()) != nullptr)
            known->addObject(KTString::create(element->getStrKey()));
    }
    m_pSpriteFrames->removeObjectsForKeys(known);
}

void KTSpriteFrameCache::removeSpriteFramesFromTexture(KTTexture2D* texture)
{
    KTArray* onTexture = KTArray::create();
    KTDICT_FOREACH(m_pSpriteFrames, element)
    {
        // Compares texture pointers. A null argument therefore picks the frames for which
        // getTexture finds no texture.
        if (static_cast<KTSpriteFrame*>(element->getObject())->getTexture() == texture)
            onTexture->addObject(KTString::create(element->getStrKey()));
    }
    m_pSpriteFrames->removeObjectsForKeys(onTexture);
}

} // namespace kite
