/*
 * Draws one layer of a tile map as a sprite batch. m_vTiles holds the gid and flip flags of each
 * cell in row-major order, and m_vAtlasIndexArray holds, for each tile quad in atlas order, the
 * cell it draws. initWithTilesetInfo takes over the tiles and setupTiles then builds the quads;
 * later edits must keep both arrays, the atlas and the atlas indices of the child sprites in step.
 * Quads are written through one reused sprite, until tileAt makes a child sprite for a cell, found
 * afterwards by a tag equal to the cell's index.
 */
#include "kite/core/tilemap_nodes/KTTMXLayer.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/gl/KTGLProgram.h"
#include "kite/core/gl/KTShaderCache.h"
#include "kite/core/gl/KTTexture2D.h"
#include "kite/core/gl/KTTextureAtlas.h"
#include "kite/core/gl/KTTextureCache.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/core/objects/KTString.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/core/sprite_nodes/KTSprite.h"
#include "kite/core/tilemap_nodes/KTTMXLayerInfo.h"
#include "kite/core/tilemap_nodes/KTTMXMapInfo.h"
#include "kite/core/tilemap_nodes/KTTMXTilesetInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kite {

// Creates no quads: setupTiles has to run on the layer before its tiles can be drawn.
KTTMXLayer* KTTMXLayer::create(KTTMXTilesetInfo* tilesetInfo, KTTMXLayerInfo* layerInfo, KTTMXMapInfo* mapInfo)
{
    KTTMXLayer* layer = new KTTMXLayer();
    return ktAutoreleasedIf(layer, layer->initWithTilesetInfo(tilesetInfo, layerInfo, mapInfo));
}

KTTMXLayer::KTTMXLayer()
{
    // Gives a new layer an atlas from the start, so methods that use m_pTextureAtlas, such as
    // setTiles, can run before initWithTilesetInfo.
    initEmpty();
}

KTTMXLayer::~KTTMXLayer()
{
    // The casts give the three pointers one common type for the list. Each may still be null, for
    // instance the reused sprite when no quad was ever written.
    for (KTObject* held : {static_cast<KTObject*>(m_pTileSet), static_cast<KTObject*>(m_pReusedTile),
                           static_cast<KTObject*>(m_pProperties)}) {
        if (held != nullptr)
            held->release();
    }
}

// Checks everything that can be checked before it changes the layer: null records, a tileset image
// that does not load and existing tile sprites return false with the layer as it was. A layer
// without a tileset, or whose tile count does not match its size, is no error and is set up
// without a texture.
bool KTTMXLayer::initWithTilesetInfo(KTTMXTilesetInfo* tilesetInfo, KTTMXLayerInfo* layerInfo,
                                     KTTMXMapInfo* mapInfo)
{
    if (layerInfo == nullptr || mapInfo == nullptr) {
        KTLog("KTTMXLayer: a layer needs its layer and map records");
        return false;
    }
    const size_t total = ktTMXTileCount(layerInfo->m_tLayerSize);
    // A 10 x 10 layer must bring exactly 100 tiles. Any other number counts as having none, which
    // keeps later indexing by cell inside the vector.
    const bool hasTiles = total > 0 && layerInfo->m_vTiles.size() == total;
    KTTexture2D* texture = nullptr;
    if (tilesetInfo != nullptr && hasTiles) {
        texture = KTTextureCache::sharedTextureCache()->addImage(tilesetInfo->m_sSourceImage.c_str());
        if (texture == nullptr) {
            KTLog("KTTMXLayer: the tileset image %s of layer \"%s\" does not load",
                  tilesetInfo->m_sSourceImage.c_str(), layerInfo->m_sName.c_str());
            return false;
        }
    }
    if (getChildrenCount() > 0) {
        KTLog("KTTMXLayer: a layer with tile sprites is not set up again");
        return false;
    }
    // Setting the batch up again lets go of the old atlas and of every
    // sprite that used it (appended ones included).
    const unsigned int capacity = static_cast<unsigned int>(double(total) * 0.35 + 1);
    // The capacity is a first guess of about a third of the cells: 10 cells give 10 x 0.35 + 1 =
    // 4.5, cut to 4.
    if (texture != nullptr ? !KTSpriteBatchNode::initWithTexture(texture, capacity) : !initEmpty())
        return false;

    m_sLayerName = layerInfo->m_sName;
    m_tLayerSize = layerInfo->m_tLayerSize;
    if (hasTiles)
        m_vTiles = std::move(layerInfo->m_vTiles);
    // The record is emptied even when its tiles were not usable, so a second layer made from the
    // same record gets no tiles.
    layerInfo->m_vTiles.clear();
    layerInfo->m_bOwnTiles = false;
    m_uMinGID = layerInfo->m_uMinGID;
    m_uMaxGID = layerInfo->m_uMaxGID;
    m_cOpacity = layerInfo->m_cOpacity;
    KTDictionary* properties = layerInfo->getProperties() != nullptr
                                   ? KTDictionary::createWithDictionary(layerInfo->getProperties())
                                   : KTDictionary::create();
    setProperties(properties);
    m_fContentScaleFactor = KTDirector::sharedDirector()->getContentScaleFactor();

    // Without a texture the tileset is dropped too. tileEditable then refuses edits that would
    // need tile rects, and setupTiles does nothing.
    setTileSet(texture != nullptr ? tilesetInfo : nullptr);
    m_tMapTileSize = mapInfo->getTileSize();
    m_uLayerOrientation = static_cast<unsigned int>(mapInfo->getOrientation());

    // The layer offset is counted in tiles. With tiles of 64 x 32 pixels, an offset of (2, 1)
    // gives (128, -32) on an orthogonal map and (32 x 1, 16 x -3) = (32, -48) on an isometric one,
    // before the division by the scale factor. Other orientations leave the offset unused.
    const KTPoint o = layerInfo->m_tOffset;
    const float tileWidth = m_tMapTileSize.width;
    const float tileHeight = m_tMapTileSize.height;
    KTPoint offset;
    if (m_uLayerOrientation == KTTMXOrientationOrtho)
        offset = KTPoint(o.x * tileWidth, -o.y * tileHeight);
    else if (m_uLayerOrientation == KTTMXOrientationIso)
        offset = KTPoint(tileWidth / 2 * (o.x - o.y), tileHeight / 2 * (-o.x - o.y));
    setPosition(offset / m_fContentScaleFactor);

    m_vAtlasIndexArray.reserve(total);
    setContentSize(KTSize(m_tLayerSize.width * tileWidth / m_fContentScaleFactor,
                          m_tLayerSize.height * tileHeight / m_fContentScaleFactor));
    m_bUseAutomaticVertexZ = false;
    m_nVertexZvalue = 0;
    return true;
}

bool KTTMXLayer::initEmpty()
{
    // No tiles: no texture and no quads.
    if (!KTSpriteBatchNode::init())
        return false;
    m_pTextureAtlas->setTexture(nullptr);
    return true;
}

// Meant to run once after initWithTilesetInfo, as it appends quads without clearing earlier ones.
// The vertex z settings are read first because the quads take their z from them.
void KTTMXLayer::setupTiles()
{
    KTTexture2D* texture = getTexture();
    if (m_pTileSet == nullptr || texture == nullptr || m_vTiles.empty())
        return;
    // The image size is known only now that the texture is loaded, and it is set before
    // appendAllTiles asks the tileset for tile rects.
    m_pTileSet->m_tImageSize = texture->getContentSizeInPixels();
    texture->setAliasTexParameters();

    if (KTString* vertexZ = propertyNamed("kt_vertexz")) {
        if (vertexZ->compare("automatic") == 0) {
            m_bUseAutomaticVertexZ = true;
            KTString* alpha = propertyNamed("kt_alpha_func");
            const float alphaValue = alpha != nullptr ? alpha->floatValue() : 0;
            KTGLProgram* program =
                KTShaderCache::sharedShaderCache()->programForKey("ShaderPositionTextureColorAlphaTest");
            if (program != nullptr) {
                setShaderProgram(program);
                // A uniform is set on the program in use, so this call has to come before the one
                // that sets the alpha value.
                program->use();
                program->setUniformLocationWith1f(program->getUniformLocationForName("KT_alpha_value"), alphaValue);
            }
        } else {
            // Any text other than "automatic" is read as a number and gives the whole layer one
            // fixed z.
            m_nVertexZvalue = vertexZ->intValue();
        }
    }

    appendAllTiles();
}

// Walks the cells row by row, which makes the cell indices in m_vAtlasIndexArray come out
// ascending. For a row of tiles 0, 5, 0, 7 the array becomes 1, 3: quad 0 draws cell 1 and quad 1
// draws cell 3.
void KTTMXLayer::appendAllTiles()
{
    const int width = layerWidth();
    const int height = int(m_tLayerSize.height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t gid = m_vTiles[size_t(x) + size_t(width) * size_t(y)];
            if (gid == 0)
                continue;
            appendTileForGID(gid, KTPoint(float(x), float(y)));
            m_uMinGID = std::min(m_uMinGID, gid);
            m_uMaxGID = std::max(m_uMaxGID, gid);
        }
    }
}

void KTTMXLayer::setTiles(std::vector<uint32_t> tiles)
{
    if (tiles.size() != ktTMXTileCount(m_tLayerSize)) {
        KTLog("KTTMXLayer::setTiles: layer \"%s\" needs %zu tiles, not %zu", m_sLayerName.c_str(),
              ktTMXTileCount(m_tLayerSize), tiles.size());
        return;
    }
    // Child sprites hold atlas indices of the present quads, which would be wrong once those are
    // rebuilt.
    if (getChildrenCount() > 0) {
        KTLog("KTTMXLayer::setTiles: layer \"%s\" has tile sprites of its own", m_sLayerName.c_str());
        return;
    }
    // The quads are rebuilt from the new tiles, so drawing and queries agree.
    m_vTiles = std::move(tiles);
    // New tiles make a layer editable again after releaseMap.
    m_bMapReleased = false;
    // The index array and the quads are cleared together, since entry i of the array describes
    // quad i.
    m_vAtlasIndexArray.clear();
    m_pTextureAtlas->removeAllQuads();
    if (m_pTileSet != nullptr && getTexture() != nullptr)
        appendAllTiles();
}

void KTTMXLayer::releaseMap()
{
    // Swapping with an empty temporary frees the memory, whereas clear would keep the capacity.
    // The quads are not touched, so the layer still draws, but tileEditable refuses tile access
    // from now on.
    std::vector<uint32_t>().swap(m_vTiles);
    std::vector<uint32_t>().swap(m_vAtlasIndexArray);
    m_bMapReleased = true;
}

// ---- Tiles -------------------------------------------------------------------------

bool KTTMXLayer::tileEditable(const KTPoint& c, const char* operation, bool needsTileset)
{
    // Guards both reading and editing, and logs the reason for each refusal under the name given
    // in operation.
    if (m_bMapReleased || m_vTiles.empty()) {
        KTLog("KTTMXLayer::%s: layer \"%s\" has no tile data", operation, m_sLayerName.c_str());
        return false;
    }
    // Written as a negated test so that a NaN coordinate, which fails every comparison, is refused
    // as well.
    if (!(c.x >= 0 && c.y >= 0 && c.x < m_tLayerSize.width && c.y < m_tLayerSize.height)) {
        KTLog("KTTMXLayer::%s: (%g, %g) is outside layer \"%s\"", operation, double(c.x), double(c.y),
              m_sLayerName.c_str());
        return false;
    }
    if (needsTileset && m_pTileSet == nullptr) {
        KTLog("KTTMXLayer::%s: layer \"%s\" has no tileset", operation, m_sLayerName.c_str());
        return false;
    }
    return true;
}

// Fractions are cut off, so (3.7, 2) in a layer 10 tiles wide gives 3 + 10 x 2 = 23. Coordinates
// must have passed tileEditable, as a negative one cannot be converted.
size_t KTTMXLayer::tileIndex(const KTPoint& c) const
{
    return size_t(c.x) + size_t(layerWidth()) * size_t(c.y);
}

// Binary search for the quad that draws cell z, which works only while the array stays sorted. The
// array's size is returned when the cell has no quad, so callers compare with that and not with
// zero.
size_t KTTMXLayer::atlasIndexForTile(uint32_t z) const
{
    auto found = std::lower_bound(m_vAtlasIndexArray.begin(), m_vAtlasIndexArray.end(), z);
    if (found == m_vAtlasIndexArray.end() || *found != z)
        return m_vAtlasIndexArray.size();
    return size_t(found - m_vAtlasIndexArray.begin());
}

KTRect KTTMXLayer::tileRect(uint32_t gid, float scale) const
{
    const KTRect rect = m_pTileSet->rectForGID(gid);
    return KTRect(rect.origin.x / scale, rect.origin.y / scale, rect.size.width / scale, rect.size.height / scale);
}

// Returns the gid without its flip flags. 0 stands both for an empty cell and for a refused
// coordinate; only the second is logged.
unsigned int KTTMXLayer::tileGIDAt(const KTPoint& tileCoordinate)
{
    if (!tileEditable(tileCoordinate, "tileGIDAt", false))
        return 0;
    return m_vTiles[tileIndex(tileCoordinate)] & kKTFlippedMask;
}

KTSprite* KTTMXLayer::tileAt(const KTPoint& tileCoordinate)
{
    if (!tileEditable(tileCoordinate, "tileAt", true))
        return nullptr;
    const uint32_t gid = m_vTiles[tileIndex(tileCoordinate)] & kKTFlippedMask;
    if (gid == 0)
        return nullptr;
    const uint32_t z = static_cast<uint32_t>(tileIndex(tileCoordinate));
    // A cell has at most one sprite of its own: a repeated call returns the one made before.
    if (auto* existing = dynamic_cast<KTSprite*>(getChildByTag(int(z))))
        return existing;
    const size_t index = atlasIndexForTile(z);
    // Before setupTiles has run, a cell can have a gid but no quad, and then there is no sprite to
    // give out.
    if (index == m_vAtlasIndexArray.size())
        return nullptr;
    KTSprite* tile = new KTSprite();
    tile->initWithTexture(getTexture(), tileRect(gid, KTDirector::sharedDirector()->getContentScaleFactor()));
    tile->setBatchNode(this);
    tile->setPosition(positionAt(tileCoordinate));
    tile->setVertexZ(float(vertexZForPos(tileCoordinate)));
    tile->setAnchorPoint(KTPointZero);
    tile->setOpacity(m_cOpacity);
    // The cell already has its quad, so the sprite is attached to that index and no new quad is
    // inserted. The cell index z goes along for the later lookups by tag.
    addSpriteWithoutQuad(tile, static_cast<unsigned int>(index), int(z));
    // Gives up the reference from new, so the caller gets a pointer it does not own and must
    // retain to keep.
    tile->release();
    return tile;
}

void KTTMXLayer::setTileGID(unsigned int gid, const KTPoint& tileCoordinate)
{
    setTileGID(gid, tileCoordinate, 0);
}

// Picks one of four ways: remove the tile for gid 0, insert a quad into an empty cell, change the
// cell's own sprite if tileAt made one, or else rewrite the existing quad. A cell that already has
// this gid and these flags is left alone.
void KTTMXLayer::setTileGID(unsigned int gid, const KTPoint& tileCoordinate, unsigned int flags)
{
    if (!tileEditable(tileCoordinate, "setTileGID", true))
        return;
    const size_t z = tileIndex(tileCoordinate);
    const uint32_t current = m_vTiles[z];
    if ((current & kKTFlippedMask) == gid && (current & kKTFlipedAll) == flags)
        return;
    const uint32_t gidAndFlags = gid | flags;
    if (gid == 0) {
        removeTileAt(tileCoordinate);
    } else if (current == 0) {
        insertTileForGID(gidAndFlags, tileCoordinate);
    } else if (auto* sprite = dynamic_cast<KTSprite*>(getChildByTag(int(z)))) {
        const KTRect rect = tileRect(gid, KTDirector::sharedDirector()->getContentScaleFactor());
        // The rect is set before setupTileSprite, whose diagonal case reads the sprite's content
        // size.
        sprite->setTextureRect(rect, false, rect.size);
        // Without flags the sprite keeps its flips and rotation.
        if (flags != 0)
            setupTileSprite(sprite, tileCoordinate, gidAndFlags);
        m_vTiles[z] = gidAndFlags;
    } else {
        updateTileForGID(gidAndFlags, tileCoordinate);
    }
}

void KTTMXLayer::removeTileAt(const KTPoint& tileCoordinate)
{
    if (!tileEditable(tileCoordinate, "removeTileAt", false))
        return;
    const size_t z = tileIndex(tileCoordinate);
    if ((m_vTiles[z] & kKTFlippedMask) == 0)
        return;
    // The quad is looked up before the arrays change, while entry and quad still match.
    const size_t index = atlasIndexForTile(uint32_t(z));
    m_vTiles[z] = 0;
    // Without a quad, as before setupTiles, clearing the gid is all there is to do.
    if (index == m_vAtlasIndexArray.size())
        return;
    m_vAtlasIndexArray.erase(m_vAtlasIndexArray.begin() + ptrdiff_t(index));
    if (KTNode* sprite = getChildByTag(int(z))) {
        // Goes straight to the base class. This class's own removeChild would look up the sprite's
        // index again, find the next tile's entry there after the erase above, and clear that tile
        // too.
        KTSpriteBatchNode::removeChild(sprite, true);
    } else {
        m_pTextureAtlas->removeQuadAtIndex(static_cast<unsigned int>(index));
        // The quads behind the removed one move down by one, so child sprites that point at them
        // must follow.
        shiftChildAtlasIndices(index, -1);
    }
}

// Map rows count downwards while node y counts upwards, so the row is turned over: in a layer 10
// tiles high with tiles of 32 pixels, row 0 lies at y = 9 x 32 = 288 and row 9 at 0. Results are
// worked out in pixels and divided by the scale factor at the end.
KTPoint KTTMXLayer::positionAt(const KTPoint& c)
{
    const float width = m_tLayerSize.width;
    const float height = m_tLayerSize.height;
    const float tileWidth = m_tMapTileSize.width;
    const float tileHeight = m_tMapTileSize.height;
    KTPoint position;
    if (m_uLayerOrientation == KTTMXOrientationOrtho) {
        position = KTPoint(c.x * tileWidth, (height - c.y - 1) * tileHeight);
    } else if (m_uLayerOrientation == KTTMXOrientationIso) {
        // In a 10 x 10 layer with tiles of 64 x 32, cell (0, 0) lies at (32 x 9, 16 x 18) = (288,
        // 288). A step in x moves it by (32, -16), a step in y by (-32, -16).
        position = KTPoint(tileWidth / 2 * (width + c.x - c.y - 1), tileHeight / 2 * (height * 2 - c.x - c.y - 2));
    } else if (m_uLayerOrientation == KTTMXOrientationHex) {
        // Odd columns sit half a tile lower.
        const float shift = (std::fmod(std::trunc(c.x), 2.0f) == 1.0f) ? -tileHeight / 2 : 0;
        // Columns overlap by a quarter of a tile: with tiles 40 wide, column 1 starts at 30.
        position = KTPoint(c.x * tileWidth * 3 / 4, (height - c.y - 1) * tileHeight + shift);
    }
    return position / KTDirector::sharedDirector()->getContentScaleFactor();
}

KTString* KTTMXLayer::propertyNamed(const char* propertyName)
{
    if (propertyName == nullptr || m_pProperties == nullptr)
        return nullptr;
    return dynamic_cast<KTString*>(m_pProperties->objectForKey(propertyName));
}

// With automatic z, cells further down the map get a higher value. In a 10 x 10 layer, isometric
// cells run from -20 at (0, 0) to -2 at (9, 9), and orthogonal rows from -10 to -1. Other
// orientations get 0.
int KTTMXLayer::vertexZForPos(const KTPoint& c) const
{
    if (!m_bUseAutomaticVertexZ)
        return m_nVertexZvalue;
    if (m_uLayerOrientation == KTTMXOrientationIso) {
        const unsigned int maxVal = static_cast<unsigned int>(m_tLayerSize.width + m_tLayerSize.height);
        return static_cast<int>(-(float(maxVal) - (c.x + c.y)));
    }
    if (m_uLayerOrientation == KTTMXOrientationOrtho)
        return static_cast<int>(-(m_tLayerSize.height - c.y));
    return 0;
}

// ---- Quads ---------------------------------------------------------------------------

KTSprite* KTTMXLayer::reusedTileWithRect(const KTRect& rect)
{
    if (m_pReusedTile == nullptr) {
        m_pReusedTile = new KTSprite();
        m_pReusedTile->initWithTexture(getTexture(), rect, false);
    } else {
        m_pReusedTile->setBatchNode(nullptr);
        m_pReusedTile->setTextureRect(rect, false, rect.size);
    }
    m_pReusedTile->setBatchNode(this);
    return m_pReusedTile;
}

void KTTMXLayer::setupTileSprite(KTSprite* sprite, const KTPoint& position, uint32_t gid)
{
    const KTPoint at = positionAt(position);
    sprite->setPosition(at);
    sprite->setVertexZ(float(vertexZForPos(position)));
    sprite->setAnchorPoint(KTPointZero);
    sprite->setOpacity(m_cOpacity);
    // The reused sprite still carries the flips and rotation of the tile before, so they are reset
    // before the flags are read.
    sprite->setFlipX(false);
    sprite->setFlipY(false);
    sprite->setRotation(0.0f);
    const bool horizontal = (gid & kKTTMXTileHorizontalFlag) != 0;
    const bool vertical = (gid & kKTTMXTileVerticalFlag) != 0;
    if ((gid & kKTTMXTileDiagonalFlag) != 0) {
        // A diagonal flip is a turn about the tile's centre, with a flip when
        // the horizontal and vertical flags agree.
        sprite->setAnchorPoint(KTPoint(0.5f, 0.5f));
        const KTSize& size = sprite->getContentSize();
        // A quarter turn swaps the sides, so height goes into x and width into y. A 32 x 48 tile
        // placed at (0, 0) gets its centre at (24, 16).
        sprite->setPosition(KTPoint(at.x + size.height / 2, at.y + size.width / 2));
        sprite->setRotation(horizontal ? 90.0f : 270.0f);
        // The diagonal flag alone gives 270 degrees with a flip, diagonal with horizontal gives 90
        // degrees without one.
        if (horizontal == vertical)
            sprite->setFlipX(true);
    } else {
        if (horizontal)
            sprite->setFlipX(true);
        if (vertical)
            sprite->setFlipY(true);
    }
}

void KTTMXLayer::appendTileForGID(uint32_t gid, const KTPoint& position)
{
    const KTRect rect = tileRect(gid, KTDirector::sharedDirector()->getContentScaleFactor());
    const uint32_t z = static_cast<uint32_t>(tileIndex(position));
    KTSprite* tile = reusedTileWithRect(rect);
    setupTileSprite(tile, position, gid);
    // The new quad goes behind the last one. This keeps the index array sorted only if cells
    // arrive in ascending order, as they do from appendAllTiles.
    const unsigned int index = static_cast<unsigned int>(m_vAtlasIndexArray.size());
    insertQuadFromSprite(tile, index);
    m_vAtlasIndexArray.push_back(z);
}

// For a cell without a quad. With cells 2, 5, 9 in the index array, cell 7 goes to index 2 and the
// array becomes 2, 5, 7, 9; a child sprite at atlas index 2 moves to 3 to make room.
void KTTMXLayer::insertTileForGID(uint32_t gid, const KTPoint& position)
{
    const KTRect rect = tileRect(gid, KTDirector::sharedDirector()->getContentScaleFactor());
    const uint32_t z = static_cast<uint32_t>(tileIndex(position));
    KTSprite* tile = reusedTileWithRect(rect);
    setupTileSprite(tile, position, gid);
    // Between its neighbours in row-major order.
    const size_t index = size_t(std::upper_bound(m_vAtlasIndexArray.begin(), m_vAtlasIndexArray.end(), z) -
                                m_vAtlasIndexArray.begin());
    shiftChildAtlasIndices(index, 1);
    insertQuadFromSprite(tile, static_cast<unsigned int>(index));
    m_vAtlasIndexArray.insert(m_vAtlasIndexArray.begin() + ptrdiff_t(index), z);
    m_vTiles[z] = gid;
}

void KTTMXLayer::updateTileForGID(uint32_t gid, const KTPoint& position)
{
    const uint32_t z = static_cast<uint32_t>(tileIndex(position));
    const size_t index = atlasIndexForTile(z);
    if (index == m_vAtlasIndexArray.size())
        return;
    KTSprite* tile = reusedTileWithRect(tileRect(gid, m_fContentScaleFactor));
    setupTileSprite(tile, position, gid);
    // Points the reused sprite at the quad the cell already has and marks it dirty for
    // updateTransform, so that quad is rewritten in place. No other quad moves, which is why the
    // index array stays as it is.
    tile->setAtlasIndex(static_cast<unsigned int>(index));
    tile->setDirty(true);
    tile->updateTransform();
    m_vTiles[z] = gid;
}

void KTTMXLayer::shiftChildAtlasIndices(size_t index, int delta)
{
    KTArray* children = getChildren();
    if (children == nullptr)
        return;
    for (unsigned int i = 0; i < children->count(); ++i) {
        auto* sprite = dynamic_cast<KTSprite*>(children->objectAtIndex(i));
        // Compares atlas indices and not positions among the children, as the two orders need not
        // agree.
        if (sprite != nullptr && sprite->getAtlasIndex() >= index)
            sprite->setAtlasIndex(sprite->getAtlasIndex() + delta);
    }
}

// ---- Children and properties --------------------------------------------------------

void KTTMXLayer::addChild(KTNode*, int, int)
{
    // A child added from outside would have no entry in the tile arrays, so the call is only
    // logged.
    KTLog("KTTMXLayer::addChild: tiles are added with setTileGID or tileAt");
}

void KTTMXLayer::removeChild(KTNode* child, bool cleanup)
{
    // A null child also ends here, as the cast gives null and getParent is then not called.
    auto* sprite = dynamic_cast<KTSprite*>(child);
    if (sprite == nullptr || child->getParent() != this)
        return;
    // The atlas index is read while the sprite is still attached, since it is the way back to the
    // cell. After releaseMap the index array is empty, so just the sprite itself is removed.
    const unsigned int atlasIndex = sprite->getAtlasIndex();
    if (atlasIndex < m_vAtlasIndexArray.size()) {
        const uint32_t z = m_vAtlasIndexArray[atlasIndex];
        if (z < m_vTiles.size())
            m_vTiles[z] = 0;
        m_vAtlasIndexArray.erase(m_vAtlasIndexArray.begin() + atlasIndex);
    }
    KTSpriteBatchNode::removeChild(sprite, cleanup);
}

void KTTMXLayer::setTileSet(KTTMXTilesetInfo* tileSet)
{
    ktAssignRetained(m_pTileSet, tileSet);
}

void KTTMXLayer::setProperties(KTDictionary* properties)
{
    ktAssignRetained(m_pProperties, properties);
}

} // namespace kite
