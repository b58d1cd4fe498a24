/*
 * Draws a grid of tiles whose map is a TGA image: each pixel is a cell, its first channel is the
 * tile number, and 0 means empty. Loading checks the map, counts the filled cells to size the
 * atlas, then writes one quad per filled cell and records its quad number under the cell's
 * coordinates. Changing a cell uses that record to rewrite a single quad, while replacing the map
 * rebuilds the quads and the record together. The node owns the map image and destroys it when it
 * is replaced, released or the node dies.
 */
#include "kite/core/tilemap_nodes/KTTileMapAtlas.h"

#include "kite/core/data/KTFileUtils.h"
#include "kite/core/director/KTDirector.h"
#include "kite/core/gl/KTTexture2D.h"
#include "kite/core/gl/KTTextureAtlas.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/core/objects/KTInteger.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/core/tilemap_nodes/tImageTGA.h"

#include <cstdio>
#include <string>

namespace kite {

namespace {

// The comma keeps cells such as (1, 23) and (12, 3) apart. Two ints of at most 11 characters, the
// comma and the terminator need 24 bytes, so the buffer does not truncate.
std::string cellKey(int x, int y)
{
    char key[32];
    snprintf(key, sizeof key, "%d,%d", x, y);
    return key;
}

} // namespace

KTTileMapAtlas* KTTileMapAtlas::create(const char* tileFile, const char* mapFile, int tileWidth, int tileHeight)
{
    KTTileMapAtlas* atlas = new KTTileMapAtlas();
    return ktAutoreleasedIf(atlas, atlas->initWithTileFile(tileFile, mapFile, tileWidth, tileHeight));
}

KTTileMapAtlas::~KTTileMapAtlas()
{
    tgaDestroy(m_pTGAInfo);
    if (m_pPosToAtlasIndex != nullptr)
        m_pPosToAtlasIndex->release();
}

bool KTTileMapAtlas::initWithTileFile(const char* tile, const char* mapFile, int tileWidth, int tileHeight)
{
    // The sizes must be positive before they are cast to unsigned below.
    if (tile == nullptr || mapFile == nullptr || tileWidth <= 0 || tileHeight <= 0) {
        KTLog("KTTileMapAtlas: a tile image, a map and positive tile sizes are needed");
        return false;
    }
    const std::string path = KTFileUtils::sharedFileUtils()->fullPathForFilename(mapFile);
    tImageTGA* info = tgaLoad(path.c_str());
    if (!isUsableMap(info)) {
        KTLog("KTTileMapAtlas: the map %s does not load (status %d, %d bits)", mapFile,
              info != nullptr ? info->status : -1, info != nullptr ? info->pixelDepth : 0);
        tgaDestroy(info);
        return false;
    }
    // The old map goes only after the new one has passed its checks, so a failed load leaves it in
    // place. The count comes before the base init, which takes it as the number of quads.
    tgaDestroy(m_pTGAInfo);
    m_pTGAInfo = info;
    m_nItemsToRender = countNonEmptyCells();
    if (!KTAtlasNode::initWithTileFile(tile, unsigned(tileWidth), unsigned(tileHeight), unsigned(m_nItemsToRender)))
        return false;
    indexCells();
    return true;
}

// cellAt steps in whole bytes per pixel, so only these depths are taken. Missing pixel data is
// accepted only for a map without cells, where the loops never read a cell.
bool KTTileMapAtlas::isUsableMap(const tImageTGA* info)
{
    if (info == nullptr || info->status != TGA_OK || info->width < 0 || info->height < 0)
        return false;
    const int depth = info->pixelDepth;
    return (depth == 8 || depth == 24 || depth == 32) && (info->imageData != nullptr || info->width * info->height == 0);
}

int KTTileMapAtlas::countNonEmptyCells() const
{
    int count = 0;
    for (int y = 0; y < m_pTGAInfo->height; ++y)
        for (int x = 0; x < m_pTGAInfo->width; ++x)
            count += cellAt(x, y)[0] != 0 ? 1 : 0;
    return count;
}

void KTTileMapAtlas::indexCells()
{
    // The member holds its own reference, so the one from new is given up. The empty index must be
    // in place before updateAtlasValues, which returns at once without one.
    KTDictionary* index = new KTDictionary();
    ktAssignRetained(m_pPosToAtlasIndex, index);
    index->release();
    updateAtlasValues();
    setContentSize(KTSize(float(m_pTGAInfo->width) * float(m_uItemWidth),
                          float(m_pTGAInfo->height) * float(m_uItemHeight)));
}

void KTTileMapAtlas::setTGAInfo(tImageTGA* info)
{
    // Setting the current map again must do nothing, since the code below would destroy it and
    // then read it.
    if (info == m_pTGAInfo)
        return;
    if (info == nullptr) {
        releaseMap();
        return;
    }
    // A refused map stays with the caller; ownership passes only when the pointer is stored.
    if (!isUsableMap(info)) {
        KTLog("KTTileMapAtlas::setTGAInfo: the map is not a loaded 8, 24 or 32-bit image; it is not taken");
        return;
    }
    tgaDestroy(m_pTGAInfo);
    m_pTGAInfo = info;
    m_nItemsToRender = countNonEmptyCells();
    if (m_pTextureAtlas == nullptr)
        return;
    // The quads, their count and the cell index all follow the new map.
    m_pTextureAtlas->removeAllQuads();
    // With a count of 0 after a failed resize, no quads are drawn and indexCells writes none, so
    // nothing is written past the atlas's capacity.
    if (!m_pTextureAtlas->resizeCapacity(unsigned(m_nItemsToRender)))
        m_nItemsToRender = 0;
    setQuadsToDraw(unsigned(m_nItemsToRender));
    indexCells();
}

unsigned char* KTTileMapAtlas::cellAt(int x, int y) const
{
    // Pixels are stored row by row. In a 24-bit map 10 wide, cell (3, 2) starts at byte (3 + 2 *
    // 10) * 3 = 69. Coordinates are not checked here, so callers must keep them inside the map.
    const size_t mode = m_pTGAInfo->pixelDepth / 8u;
    return m_pTGAInfo->imageData + (size_t(x) + size_t(y) * size_t(m_pTGAInfo->width)) * mode;
}

bool KTTileMapAtlas::cellAvailable(const KTPoint& position, const char* operation) const
{
    if (m_pTGAInfo == nullptr) {
        KTLog("KTTileMapAtlas::%s: the map was released", operation);
        return false;
    }
    // Written as a negated range test so that NaN, which fails every comparison, is refused too.
    // Fractions are allowed; callers truncate them, so x 2.7 means column 2.
    if (!(position.x >= 0 && position.y >= 0 && position.x < m_pTGAInfo->width && position.y < m_pTGAInfo->height)) {
        KTLog("KTTileMapAtlas::%s: (%g, %g) is outside the map", operation, double(position.x), double(position.y));
        return false;
    }
    return true;
}

ktColor3B KTTileMapAtlas::tileAt(const KTPoint& position)
{
    if (!cellAvailable(position, "tileAt"))
        return {0, 0, 0};
    const unsigned char* cell = cellAt(int(position.x), int(position.y));
    // A greyscale cell is its one value in every channel.
    if (m_pTGAInfo->pixelDepth == 8)
        return {cell[0], cell[0], cell[0]};
    return {cell[0], cell[1], cell[2]};
}

void KTTileMapAtlas::setTile(const ktColor3B& tile, const KTPoint& position)
{
    if (!cellAvailable(position, "setTile"))
        return;
    const int x = int(position.x);
    const int y = int(position.y);
    unsigned char* cell = cellAt(x, y);
    // An empty cell was given no quad when the map was indexed, so it cannot be filled here.
    if (cell[0] == 0)
        return;
    cell[0] = tile.r;
    if (m_pTGAInfo->pixelDepth >= 24) {
        cell[1] = tile.g;
        cell[2] = tile.b;
    }
    // A filled cell can lack an entry when the atlas could not be resized for the map; then only
    // the map data changes.
    auto* index = dynamic_cast<KTInteger*>(m_pPosToAtlasIndex->objectForKey(cellKey(x, y)));
    if (index != nullptr)
        updateAtlasValueAt(KTPoint(float(x), float(y)), tile, unsigned(index->getValue()));
}

void KTTileMapAtlas::releaseMap()
{
    // Quads already in the atlas are left as they are; with the map gone, tileAt returns black and
    // setTile does nothing.
    tgaDestroy(m_pTGAInfo);
    m_pTGAInfo = nullptr;
    ktAssignRetained(m_pPosToAtlasIndex, static_cast<KTDictionary*>(nullptr));
}

void KTTileMapAtlas::updateAtlasValues()
{
    if (m_pTGAInfo == nullptr || m_pPosToAtlasIndex == nullptr || m_pTextureAtlas == nullptr)
        return;
    int total = 0;
    // Columns outer: the atlas runs column by column from the left.
    for (int x = 0; x < m_pTGAInfo->width; ++x) {
        // total is both the next quad number and the guard against writing more quads than were
        // counted. Filled cells (0, 1) and (1, 0) get quads 0 and 1, because column 0 is finished
        // first.
        for (int y = 0; y < m_pTGAInfo->height && total < m_nItemsToRender; ++y) {
            if (cellAt(x, y)[0] == 0)
                continue;
            updateAtlasValueAt(KTPoint(float(x), float(y)), tileAt(KTPoint(float(x), float(y))), unsigned(total));
            m_pPosToAtlasIndex->setObject(KTInteger::create(total), cellKey(x, y));
            ++total;
        }
    }
}

void KTTileMapAtlas::updateAtlasValueAt(const KTPoint& position, const ktColor3B& value, unsigned int index)
{
    // Only the red channel picks the tile. With 16 tiles per row, value 35 is column 3, row 2; the
    // zero test avoids a division by zero.
    const unsigned int column = m_uItemsPerRow != 0 ? value.r % m_uItemsPerRow : value.r;
    const unsigned int row = m_uItemsPerRow != 0 ? value.r / m_uItemsPerRow : 0;
    const float scale = KTDirector::sharedDirector()->getContentScaleFactor();
    const float itemWidthInPixels = float(m_uItemWidth) * scale;
    const float itemHeightInPixels = float(m_uItemHeight) * scale;
    KTTexture2D* texture = m_pTextureAtlas->getTexture();
    const float wide = float(texture->getPixelsWide());
    const float high = float(texture->getPixelsHigh());

    // Texture coordinates are fractions of the texture's pixel size, hence the content scale. A
    // 16-point tile at scale 2 is 32 pixels, so column 3 of a 512-pixel texture spans 0.1875 to
    // 0.25.
    const float left = float(column) * itemWidthInPixels / wide;
    const float right = left + itemWidthInPixels / wide;
    const float top = float(row) * itemHeightInPixels / high;
    const float bottom = top + itemHeightInPixels / high;

    const float w = float(m_uItemWidth);
    const float h = float(m_uItemHeight);
    const float x = float(int(position.x)) * w;
    const float y = float(int(position.y)) * h;
    const ktColor4B colour = {m_tDisplayedColor.r, m_tDisplayedColor.g, m_tDisplayedColor.b, m_cDisplayedOpacity};
    // Corners run top left, bottom left, top right, bottom right. The upper edge y + h takes the
    // smaller texture coordinate, which keeps the tile upright with tile row 0 at the texture's
    // start.
    const ktV3F_C4B_T2F_Quad quad = {{{x, y + h, 0}, colour, {left, top}},
                                     {{x, y, 0}, colour, {left, bottom}},
                                     {{x + w, y + h, 0}, colour, {right, top}},
                                     {{x + w, y, 0}, colour, {right, bottom}}};
    m_pTextureAtlas->updateQuad(&quad, index);
}

} // namespace kite
