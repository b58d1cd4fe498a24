/*
 * Turns each byte of a text into one textured quad cut from a grid image. The create functions and
 * the file-based initialisers lead to the initialiser that takes a texture, which sets up the
 * atlas node, stores the first character code and then calls setString. setString makes room in
 * the atlas, stores the text and has updateAtlasValues write the quads, then sets the content size
 * and the number of quads to draw. The atlas must exist before updateAtlasValues runs, since it
 * reads the atlas and its texture without a test.
 */
#include "kite/core/label_nodes/KTLabelAtlas.h"

#include "kite/core/data/KTFileUtils.h"
#include "kite/core/gl/KTTexture2D.h"
#include "kite/core/gl/KTTextureAtlas.h"
#include "kite/core/gl/KTTextureCache.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/core/objects/KTString.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/core/sprite_nodes/KTContentScale.h"

#include <cstring>

namespace kite {
namespace {

const char* orEmpty(const char* text)
{
    return text != nullptr ? text : "";
}

/// The text of a key as a KTString; null (logged) when missing or not a string.
const KTString* requiredValue(KTDictionary* dict, const char* key, const char* file)
{
    const KTString* value = dynamic_cast<KTString*>(dict->objectForKey(std::string(key)));
    if (value == nullptr)
        KTLog("KTLabelAtlas: \"%s\" has no \"%s\"", file, key);
    return value;
}

} // namespace

KTLabelAtlas* KTLabelAtlas::create(const char* string, const char* charMapFile, unsigned int itemWidth,
                                   unsigned int itemHeight, unsigned int startCharMap)
{
    KTLabelAtlas* pRet = new KTLabelAtlas();
    return ktAutoreleasedIf(pRet, pRet->initWithString(string, charMapFile, itemWidth, itemHeight, startCharMap));
}

KTLabelAtlas* KTLabelAtlas::create(const char* string, const char* fntFile)
{
    KTLabelAtlas* pRet = new KTLabelAtlas();
    return ktAutoreleasedIf(pRet, pRet->initWithString(string, fntFile));
}

bool KTLabelAtlas::initWithString(const char* string, const char* charMapFile, unsigned int itemWidth,
                                  unsigned int itemHeight, unsigned int startCharMap)
{
    KTTexture2D* texture =
        charMapFile != nullptr ? KTTextureCache::sharedTextureCache()->addImage(charMapFile) : nullptr;
    return initWithString(string, texture, itemWidth, itemHeight, startCharMap);
}

bool KTLabelAtlas::initWithString(const char* string, KTTexture2D* texture, unsigned int itemWidth,
                                  unsigned int itemHeight, unsigned int startCharMap)
{
    string = orEmpty(string);
    // The atlas is asked for one quad per byte of the text.
    if (!initWithTexture(texture, itemWidth, itemHeight, static_cast<unsigned int>(std::strlen(string))))
        return false;
    // Needed before setString, whose layout subtracts this code from each byte.
    m_uMapStartChar = startCharMap;
    setString(string);
    return true;
}

bool KTLabelAtlas::initWithString(const char* string, const char* fntFile)
{
    if (fntFile == nullptr)
        return false;
    const std::string path = KTFileUtils::sharedFileUtils()->fullPathForFilename(fntFile);
    // The image is looked up beside the property list: "fonts/num.plist" gives "fonts/". Without a
    // slash, npos + 1 wraps to 0 and the directory is empty.
    const std::string directory = path.substr(0, path.find_last_of('/') + 1);

    KTDictionary* dict = KTDictionary::createWithContentsOfFile(path.c_str());
    if (dict == nullptr) {
        KTLog("KTLabelAtlas: cannot read the character map \"%s\"", fntFile);
        return false;
    }
    // All four keys are looked up before the test, so the log names each missing one in a single
    // run.
    const KTString* textureFilename = requiredValue(dict, "textureFilename", fntFile);
    const KTString* width = requiredValue(dict, "itemWidth", fntFile);
    const KTString* height = requiredValue(dict, "itemHeight", fntFile);
    const KTString* firstChar = requiredValue(dict, "firstChar", fntFile);
    if (textureFilename == nullptr || width == nullptr || height == nullptr || firstChar == nullptr)
        return false;

    // Cell sizes are pixels in the file, points on the label.
    const float factor = ktContentScaleFactor();
    const auto toPoints = [factor](const KTString* pixels) {
        // The fraction is dropped, so 25 pixels at a factor of 2 become 12 points. Zero and
        // negative sizes give 0, as converting a negative float to unsigned can be undefined.
        const float points = static_cast<float>(pixels->intValue()) / factor;
        return points > 0 ? static_cast<unsigned int>(points) : 0u;
    };
    const std::string imagePath = directory + textureFilename->getCString();
    KTTexture2D* texture = KTTextureCache::sharedTextureCache()->addImage(imagePath.c_str());
    return initWithString(string, texture, toPoints(width), toPoints(height),
                          static_cast<unsigned int>(firstChar->intValue()));
}

void KTLabelAtlas::updateAtlasValues()
{
    const size_t n = m_sString.size();
    KTTexture2D* texture = m_pTextureAtlas->getTexture();
    const float textureWide = static_cast<float>(texture->getPixelsWide());
    const float textureHigh = static_cast<float>(texture->getPixelsHigh());
    // Brings the item sizes to the pixels of the texture; a factor of 1 takes them as pixels
    // already.
    const float factor = m_bIgnoreContentScaleFactor ? 1.0f : ktContentScaleFactor();
    const float itemWidthInPixels = m_uItemWidth * factor;
    const float itemHeightInPixels = m_uItemHeight * factor;
    const GLubyte opacity = m_cDisplayedOpacity;
    const ktColor4B colour = {m_tDisplayedColor.r, m_tDisplayedColor.g, m_tDisplayedColor.b, opacity};

    ktV3F_C4B_T2F_Quad* quads = m_pTextureAtlas->getQuads();
    const auto* s = reinterpret_cast<const unsigned char*>(m_sString.c_str());
    for (size_t i = 0; i < n && i < m_pTextureAtlas->getCapacity(); ++i) {
        // With a first character of 46, byte 51 is cell 5; in a map of 4 cells a row that is row
        // 1, column 1.
        const unsigned int a = static_cast<unsigned char>(s[i] - m_uMapStartChar);
        // A map too narrow for one cell has no rows; every character takes cell 0.
        const unsigned int row = m_uItemsPerRow > 0 ? a / m_uItemsPerRow : 0;
        const unsigned int col = m_uItemsPerRow > 0 ? a % m_uItemsPerRow : 0;
        // Texture coordinates are fractions of the image: column 3 of 16-pixel cells in a
        // 128-pixel image spans 0.375 to 0.5. Rows count down from the image's top, so the upper
        // vertices take the smaller value.
        const float left = col * itemWidthInPixels / textureWide;
        const float right = left + itemWidthInPixels / textureWide;
        const float top = row * itemHeightInPixels / textureHigh;
        const float bottom = top + itemHeightInPixels / textureHigh;

        ktV3F_C4B_T2F_Quad& quad = quads[i];
        const float x0 = static_cast<float>(i * m_uItemWidth);
        const float x1 = x0 + m_uItemWidth;
        const float y1 = static_cast<float>(m_uItemHeight);
        quad.tl = {{x0, y1, 0}, colour, {left, top}};
        quad.bl = {{x0, 0, 0}, colour, {left, bottom}};
        quad.tr = {{x1, y1, 0}, colour, {right, top}};
        quad.br = {{x1, 0, 0}, colour, {right, bottom}};
    }
    if (n > 0) {
        m_pTextureAtlas->setDirty(true);
        // The total only grows here: after 8 characters and then 3 it stays 8, and setString puts
        // the 3 in m_uQuadsToDraw.
        const unsigned int total = m_pTextureAtlas->getTotalQuads();
        if (n > total)
            m_pTextureAtlas->increaseTotalQuadsWith(static_cast<unsigned int>(n - total));
    }
}

void KTLabelAtlas::setString(const char* label)
{
    label = orEmpty(label);
    const size_t len = std::strlen(label);
    if (m_pTextureAtlas == nullptr) {
        // Not initialised (a script's new_local): nothing to lay out on.
        m_sString = label;
        return;
    }
    // Tested before the text is stored, so a failed resize leaves the old text and content size in
    // place.
    if (len > m_pTextureAtlas->getTotalQuads() && !m_pTextureAtlas->resizeCapacity(static_cast<unsigned int>(len))) {
        KTLog("KTLabelAtlas: no memory for %zu characters", len);
        return;
    }
    m_sString = label;
    // Reads m_sString, so the new text has to be stored first.
    updateAtlasValues();
    setContentSize(KTSize(static_cast<float>(len * m_uItemWidth), static_cast<float>(m_uItemHeight)));
    m_uQuadsToDraw = static_cast<unsigned int>(len);
}

} // namespace kite
