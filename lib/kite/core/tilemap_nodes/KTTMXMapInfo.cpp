/*
 * Reads a TMX map into arrays of tileset, layer and object group records plus property
 * dictionaries. An init method makes the empty containers, then runs a SAX parse that calls
 * startElement, textHandler and endElement on this object. Elements fill the record last appended,
 * so state passes between callbacks through the end of each array, m_nParentElement and
 * m_uParentGID. A layer's base64 text gathers in m_sCurrentString and is decoded when its data
 * element closes. A tileset kept in its own file starts a nested parse on the same object, which
 * appends to the same arrays.
 */
#include "kite/core/tilemap_nodes/KTTMXMapInfo.h"

#include "kite/core/data/KTFileUtils.h"
#include "kite/core/data/KTSAXParser.h"
#include "kite/core/data/ZipUtils.h"
#include "kite/core/data/base64.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/core/objects/KTString.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/core/tilemap_nodes/KTTMXLayerInfo.h"
#include "kite/core/tilemap_nodes/KTTMXObjectGroup.h"
#include "kite/core/tilemap_nodes/KTTMXTilesetInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>

namespace kite {

namespace {

// The base64 and inflate helpers hand back malloc'd buffers, so their owner must use free, not
// delete.
struct FreeDeleter {
    void operator()(unsigned char* p) const { free(p); }
};
using MallocBytes = std::unique_ptr<unsigned char, FreeDeleter>;

/// The attribute's value, "" when missing.
std::string attribute(const char** atts, const char* name)
{
    // atts runs name, value, name, value and ends with a null, hence the steps of two. Callers
    // can't tell a missing attribute from an empty one.
    for (const char** a = atts; a != nullptr && a[0] != nullptr && a[1] != nullptr; a += 2) {
        if (strcmp(a[0], name) == 0)
            return a[1];
    }
    return std::string();
}

int intAttribute(const char** atts, const char* name)
{
    // atoi gives 0 for an empty string, so a missing number reads as 0.
    return atoi(attribute(atts, name).c_str());
}

float floatAttribute(const char** atts, const char* name)
{
    return static_cast<float>(atof(attribute(atts, name).c_str()));
}

/// A float truncated toward zero to a whole number no sum below overflows;
/// values out of that range (NaN included) give 0.
long long wholePart(double value)
{
    return (value > -1e15 && value < 1e15) ? static_cast<long long>(value) : 0;
}

KTString* decimal(long long value)
{
    return KTString::createWithFormat("%lld", value);
}

/// A new object stored in array, which holds the only reference.
template <typename T> T* appendNew(KTArray* array)
{
    T* record = new T();
    array->addObject(record);
    record->release();
    return record;
}

template <typename T> T* lastOf(KTArray* array)
{
    // A null array, an empty one and a last element of another type all give null, which matters
    // because scripts can replace the arrays.
    return array != nullptr && array->count() > 0 ? dynamic_cast<T*>(array->lastObject()) : nullptr;
}

/// Keeps the parse's state for the whole parse (a TSX file is parsed
/// inside the map's own parse).
bool parseWith(KTTMXMapInfo* info, const char* data, unsigned int length, const char* file)
{
    // The parser is local, so a nested parse gets one of its own. A non-null file takes precedence
    // over data and length.
    KTSAXParser parser;
    if (!parser.init())
        return false;
    parser.setDelegator(info);
    return file != nullptr ? parser.parse(file) : parser.parse(data, length);
}

} // namespace

KTTMXMapInfo* KTTMXMapInfo::formatWithTMXFile(const char* tmxFile)
{
    KTTMXMapInfo* info = new KTTMXMapInfo();
    return ktAutoreleasedIf(info, info->initWithTMXFile(tmxFile));
}

KTTMXMapInfo* KTTMXMapInfo::formatWithXML(const char* tmxString, const char* resourcePath)
{
    KTTMXMapInfo* info = new KTTMXMapInfo();
    return ktAutoreleasedIf(info, info->initWithXML(tmxString, resourcePath));
}

KTTMXMapInfo::KTTMXMapInfo() = default;

KTTMXMapInfo::~KTTMXMapInfo()
{
    // The setters retained these five, so each is released once here; the casts give the list a
    // single element type.
    for (KTObject* held : {static_cast<KTObject*>(m_pLayers), static_cast<KTObject*>(m_pTilesets),
                           static_cast<KTObject*>(m_pObjectGroups), static_cast<KTObject*>(m_pProperties),
                           static_cast<KTObject*>(m_pTileProperties)}) {
        if (held != nullptr)
            held->release();
    }
}

void KTTMXMapInfo::internalInit(const char* tmxFileName, const char* resourcePath)
{
    // Each container starts with the reference from new and gains one from its setter. The loop
    // below drops the first, so it must run after the setters, or the object would be gone before
    // the member could retain it.
    KTArray* tilesets = new KTArray();
    KTArray* layers = new KTArray();
    KTArray* groups = new KTArray(4);
    KTDictionary* properties = new KTDictionary();
    KTDictionary* tileProperties = new KTDictionary();
    setTilesets(tilesets);
    setLayers(layers);
    setObjectGroups(groups);
    setProperties(properties);
    setTileProperties(tileProperties);
    for (KTObject* made : {static_cast<KTObject*>(tilesets), static_cast<KTObject*>(layers),
                           static_cast<KTObject*>(groups), static_cast<KTObject*>(properties),
                           static_cast<KTObject*>(tileProperties)})
        made->release();
    // A null name or resource path leaves the member's earlier value in place; pathInMapFolder
    // reads both.
    if (tmxFileName != nullptr)
        m_sTMXFileName = KTFileUtils::sharedFileUtils()->fullPathForFilename(tmxFileName);
    if (resourcePath != nullptr)
        m_sResources = resourcePath;
    // Text, flags or a waiting first GID from an earlier parse must not reach this one.
    m_sCurrentString.clear();
    m_bStoringCharacters = false;
    m_nLayerAttribs = TMXLayerAttribNone;
    m_nParentElement = TMXPropertyNone;
    m_uCurrentFirstGID = 0;
}

bool KTTMXMapInfo::initWithTMXFile(const char* tmxFile)
{
    if (tmxFile == nullptr)
        return false;
    internalInit(tmxFile, nullptr);
    return parseXMLFile(m_sTMXFileName.c_str());
}

bool KTTMXMapInfo::initWithXML(const char* tmxString, const char* resourcePath)
{
    internalInit(nullptr, resourcePath);
    return parseXMLString(tmxString);
}

// Also reads tileset files met in the middle of a map's parse, so it must not reset any state: the
// containers are in use by then.
bool KTTMXMapInfo::parseXMLFile(const char* xmlFilename)
{
    if (xmlFilename == nullptr)
        return false;
    const std::string path = KTFileUtils::sharedFileUtils()->fullPathForFilename(xmlFilename);
    return parseWith(this, nullptr, 0, path.c_str());
}

bool KTTMXMapInfo::parseXMLString(const char* xmlString)
{
    if (xmlString == nullptr || xmlString[0] == '\0')
        return false;
    return parseWith(this, xmlString, static_cast<unsigned int>(strlen(xmlString)), nullptr);
}

std::string KTTMXMapInfo::pathInMapFolder(const std::string& name, bool resolve) const
{
    // The map file's folder wins, then the resource path, then the bare name. With a map at
    // maps/a.tmx, tiles.png becomes maps/tiles.png; slash + 1 keeps the separator.
    const size_t slash = m_sTMXFileName.rfind('/');
    std::string path;
    if (slash != std::string::npos)
        path = m_sTMXFileName.substr(0, slash + 1) + name;
    else if (!m_sResources.empty())
        path = m_sResources + "/" + name;
    else
        path = name;
    return resolve ? KTFileUtils::sharedFileUtils()->fullPathForFilename(path.c_str()) : path;
}

// ---- Elements ------------------------------------------------------------------------

void KTTMXMapInfo::startElement(void*, const char* name, const char** atts)
{
    // Scripts may have replaced the containers: without them nothing is kept.
    if (m_pLayers == nullptr || m_pTilesets == nullptr || m_pObjectGroups == nullptr || m_pProperties == nullptr ||
        m_pTileProperties == nullptr)
        return;
    const std::string element(name != nullptr ? name : "");
    if (element == "map") {
        const std::string orientation = attribute(atts, "orientation");
        // A value not listed here leaves m_nOrientation as it was.
        if (orientation == "orthogonal")
            m_nOrientation = KTTMXOrientationOrtho;
        else if (orientation == "isometric")
            m_nOrientation = KTTMXOrientationIso;
        else if (orientation == "hexagonal")
            m_nOrientation = KTTMXOrientationHex;
        // Group offsets and object heights are computed from these sizes, so they must be set
        // before those elements arrive.
        m_tMapSize = KTSize(float(intAttribute(atts, "width")), float(intAttribute(atts, "height")));
        m_tTileSize = KTSize(floatAttribute(atts, "tilewidth"), floatAttribute(atts, "tileheight"));
        m_nParentElement = TMXPropertyMap;
    } else if (element == "tileset") {
        startTileset(atts);
    } else if (element == "tile") {
        KTTMXTilesetInfo* tileset = lastTileset();
        if (tileset == nullptr)
            return;
        // Adding the first GID turns an id local to the tileset into a key for the whole map. With
        // first GID 101, id 5 gives 106, under which startProperty finds this dictionary again.
        m_uParentGID = tileset->m_uFirstGid + static_cast<unsigned int>(intAttribute(atts, "id"));
        KTDictionary* properties = new KTDictionary();
        m_pTileProperties->setObject(properties, static_cast<intptr_t>(m_uParentGID));
        properties->release();
        m_nParentElement = TMXPropertyTile;
    } else if (element == "layer") {
        startLayer(atts);
    } else if (element == "objectgroup") {
        KTTMXObjectGroup* group = appendNew<KTTMXObjectGroup>(m_pObjectGroups);
        group->setGroupName(attribute(atts, "name").c_str());
        // The offset is written in tiles and kept multiplied by the tile size: x 2 with tiles 32
        // wide gives 64.
        group->setPositionOffset(KTPoint(floatAttribute(atts, "x") * m_tTileSize.width,
                                         floatAttribute(atts, "y") * m_tTileSize.height));
        m_nParentElement = TMXPropertyObjectGroup;
    } else if (element == "image") {
        // The image goes to the tileset last begun and is dropped when there is none. Its path is
        // joined but not yet looked up.
        if (KTTMXTilesetInfo* tileset = lastTileset())
            tileset->m_sSourceImage = pathInMapFolder(attribute(atts, "source"), false);
    } else if (element == "data") {
        // Each layer says how its own data is encoded.
        m_nLayerAttribs = TMXLayerAttribNone;
        m_sCurrentString.clear();
        // Only base64 text is gathered. For another encoding no flag is set, so endElement skips
        // the decoding and the layer stays without tiles.
        if (attribute(atts, "encoding") == "base64") {
            m_nLayerAttribs |= TMXLayerAttribBase64;
            m_bStoringCharacters = true;
            const std::string compression = attribute(atts, "compression");
            if (compression == "gzip")
                m_nLayerAttribs |= TMXLayerAttribGzip;
            else if (compression == "zlib")
                m_nLayerAttribs |= TMXLayerAttribZlib;
        }
    } else if (element == "object") {
        startObject(atts);
    } else if (element == "property") {
        startProperty(atts);
    } else if (element == "polygon") {
        startPolygon(atts);
    }
}

// Handles two forms: a reference to a tileset file, parsed at once through this same object, and a
// full tileset, appended as a record. The nested parse comes back into this method with the second
// form.
void KTTMXMapInfo::startTileset(const char** atts)
{
    const std::string source = attribute(atts, "source");
    if (!source.empty()) {
        // Nesting stops at one level; otherwise a tileset file naming itself would recurse without
        // end.
        if (m_bInExternalTileset) {
            KTLog("KTTMXMapInfo: the tileset file refers to another tileset file (%s): ignored", source.c_str());
            return;
        }
        // The map states the first GID, so it waits in this member for the record that the nested
        // parse appends.
        m_uCurrentFirstGID = static_cast<unsigned int>(intAttribute(atts, "firstgid"));
        const std::string path = pathInMapFolder(source, true);
        m_bInExternalTileset = true;
        if (!parseXMLFile(path.c_str()))
            KTLog("KTTMXMapInfo: cannot read the tileset file %s", source.c_str());
        m_bInExternalTileset = false;
        // Cleared even when the file could not be read, or the next tileset would take over this
        // GID.
        m_uCurrentFirstGID = 0;
        return;
    }
    KTTMXTilesetInfo* tileset = appendNew<KTTMXTilesetInfo>(m_pTilesets);
    tileset->m_sName = attribute(atts, "name");
    // Zero means that no GID is waiting. The first record uses the value up, so a further tileset
    // in the same file reads its own firstgid.
    if (m_uCurrentFirstGID != 0) {
        tileset->m_uFirstGid = m_uCurrentFirstGID;
        m_uCurrentFirstGID = 0;
    } else {
        tileset->m_uFirstGid = static_cast<unsigned int>(intAttribute(atts, "firstgid"));
    }
    tileset->m_uSpacing = static_cast<unsigned int>(intAttribute(atts, "spacing"));
    tileset->m_uMargin = static_cast<unsigned int>(intAttribute(atts, "margin"));
    tileset->m_tTileSize = KTSize(floatAttribute(atts, "tilewidth"), floatAttribute(atts, "tileheight"));
}

void KTTMXMapInfo::startLayer(const char** atts)
{
    KTTMXLayerInfo* layer = appendNew<KTTMXLayerInfo>(m_pLayers);
    layer->m_sName = attribute(atts, "name");
    layer->m_tLayerSize = KTSize(float(intAttribute(atts, "width")), float(intAttribute(atts, "height")));
    // Anything but "0" counts as visible, a missing attribute included.
    layer->m_bVisible = attribute(atts, "visible") != "0";
    const std::string opacity = attribute(atts, "opacity");
    // Opacity 0.5 gives 127.5, which is cut to 127; without the attribute the layer is fully
    // opaque.
    layer->m_cOpacity = opacity.empty() ? 255 : static_cast<unsigned char>(wholePart(255.0 * atof(opacity.c_str())));
    layer->m_tOffset = KTPoint(floatAttribute(atts, "x"), floatAttribute(atts, "y"));
    m_nParentElement = TMXPropertyLayer;
}

void KTTMXMapInfo::startObject(const char** atts)
{
    KTTMXObjectGroup* group = lastObjectGroup();
    if (group == nullptr || group->getObjects() == nullptr)
        return;
    KTDictionary* object = new KTDictionary();
    // Kept as strings just as the file has them, empty when missing. x and y are added below
    // because they need converting first.
    for (const char* key : {"name", "type", "width", "height", "gid"})
        object->setObject(KTString::create(attribute(atts, key)), key);
    const KTPoint& offset = group->getPositionOffset();
    const long long x = atoi(attribute(atts, "x").c_str()) + wholePart(offset.x);
    // The file measures y downward to the object's top edge. On a map 10 tiles of 32 high, y 64
    // with height 32 and no offset gives 320 - 64 - 32 = 224, the bottom edge measured upward.
    const long long mapHeight = wholePart(double(m_tMapSize.height) * double(m_tTileSize.height));
    // y measured upward from the map's bottom edge.
    const long long y = mapHeight - (atoi(attribute(atts, "y").c_str()) + wholePart(offset.y)) -
                        atoi(attribute(atts, "height").c_str());
    object->setObject(decimal(x), "x");
    object->setObject(decimal(y), "y");
    group->getObjects()->addObject(object);
    object->release();
    m_nParentElement = TMXPropertyObject;
}

void KTTMXMapInfo::startProperty(const char** atts)
{
    KTDictionary* target = nullptr;
    // The element last opened decides which dictionary receives the property; when none is found,
    // the property is dropped.
    switch (m_nParentElement) {
    case TMXPropertyMap:
        target = m_pProperties;
        break;
    case TMXPropertyLayer:
        target = lastLayer() != nullptr ? lastLayer()->getProperties() : nullptr;
        break;
    case TMXPropertyObjectGroup:
        target = lastObjectGroup() != nullptr ? lastObjectGroup()->getProperties() : nullptr;
        break;
    case TMXPropertyObject:
        target = lastObject();
        break;
    case TMXPropertyTile:
        target = dynamic_cast<KTDictionary*>(m_pTileProperties->objectForKey(intptr_t(m_uParentGID)));
        break;
    default:
        break;
    }
    if (target != nullptr)
        target->setObject(KTString::create(attribute(atts, "value")), attribute(atts, "name"));
}

void KTTMXMapInfo::startPolygon(const char** atts)
{
    KTDictionary* object = lastObject();
    if (object == nullptr)
        return;
    // Needs no null check, since lastObject has just found its object through this same group.
    const KTPoint& offset = lastObjectGroup()->getPositionOffset();
    KTArray* points = KTArray::create();
    std::istringstream pairs(attribute(atts, "points"));
    std::string pair;
    // Pairs are split at white space, then at the comma. With no group offset, "64,-32.5" gives x
    // 64 and y -32, because atoi stops at the decimal point; a pair without a comma gets y 0.
    while (pairs >> pair) {
        const size_t comma = pair.find(',');
        const std::string px = pair.substr(0, comma);
        const std::string py = comma == std::string::npos ? std::string() : pair.substr(comma + 1);
        KTDictionary* point = KTDictionary::create();
        point->setObject(decimal(atoi(px.c_str()) + wholePart(offset.x)), "x");
        point->setObject(decimal(atoi(py.c_str()) + wholePart(offset.y)), "y");
        points->addObject(point);
    }
    object->setObject(points, "points");
}

void KTTMXMapInfo::endElement(void*, const char* name)
{
    const std::string element(name != nullptr ? name : "");
    if (element == "data") {
        if ((m_nLayerAttribs & TMXLayerAttribBase64) != 0) {
            // Ends the gathering, so that white space between later elements is not collected.
            m_bStoringCharacters = false;
            decodeLayerData();
        }
    } else if (element == "map" || element == "layer" || element == "objectgroup" || element == "object") {
        // Closing returns to none, not to the enclosing element. Properties of a map or group
        // therefore reach it when they come before its layers or objects.
        m_nParentElement = TMXPropertyNone;
    }
}

void KTTMXMapInfo::textHandler(void*, const char* s, int len)
{
    // A SAX parser may deliver one text in several pieces, so each is appended; len gives the end,
    // as s need not be null-terminated.
    if (m_bStoringCharacters && s != nullptr && len > 0)
        m_sCurrentString.append(s, size_t(len));
}

void KTTMXMapInfo::decodeLayerData()
{
    const std::string text = std::move(m_sCurrentString);
    // A moved-from string is valid but its content is unspecified, hence the explicit clear.
    m_sCurrentString.clear();
    KTTMXLayerInfo* layer = lastLayer();
    if (layer == nullptr)
        return;
    unsigned char* decoded = nullptr;
    const unsigned int decodedLength = base64Decode(reinterpret_cast<const unsigned char*>(text.data()),
                                                    static_cast<unsigned int>(text.size()), &decoded);
    // Takes ownership before the length is checked, so the early returns free the buffer too.
    MallocBytes data(decoded);
    unsigned int length = decodedLength;
    if (length == 0) {
        KTLog("KTTMXMapInfo: the data of layer \"%s\" is not base64", layer->m_sName.c_str());
        return;
    }
    const size_t count = ktTMXTileCount(layer->m_tLayerSize);
    // Widened to 64 bits before multiplying: the largest layer, 65535 by 65535, needs about 17 GB,
    // more than 32 bits can count.
    const unsigned long long needed = static_cast<unsigned long long>(count) * 4;
    if ((m_nLayerAttribs & (TMXLayerAttribGzip | TMXLayerAttribZlib)) != 0) {
        // The hint is what the layer needs, limited by ktMaxInflatedLength so that a huge declared
        // size alone does not set it, and kept between 1024 and 1 << 30 bytes. A layer of 100 by
        // 100 tiles needs 40000 bytes.
        const unsigned long long hint =
            std::max<unsigned long long>(1024, std::min(needed, ZipUtils::ktMaxInflatedLength(length)));
        unsigned char* inflated = nullptr;
        length = ZipUtils::ktInflateMemoryWithHint(decoded, decodedLength, &inflated,
                                                    static_cast<unsigned int>(std::min<unsigned long long>(hint, 1u << 30)));
        // This frees the compressed bytes, so it has to wait until the inflate call has read them.
        data.reset(inflated);
        if (length == 0) {
            KTLog("KTTMXMapInfo: the data of layer \"%s\" does not inflate", layer->m_sName.c_str());
            return;
        }
    }
    // Surplus bytes are ignored. A size that ktTMXTileCount refuses gives count 0 and needed 0, so
    // it passes here and the layer ends up with no tiles.
    if (length < needed) {
        KTLog("KTTMXMapInfo: layer \"%s\" holds %u bytes of data, %llu needed: it gets no tiles",
              layer->m_sName.c_str(), length, needed);
        return;
    }
    // Little-endian 32-bit GIDs, row-major from the top row.
    const unsigned char* bytes = data.get();
    // Sized only after the length check, so the memory asked for is matched by data actually
    // present.
    layer->m_vTiles.resize(count);
    for (size_t i = 0; i < count; ++i) {
        // Joining single bytes works on any byte order and alignment. The bytes 01 00 00 80 give
        // 0x80000001, which is GID 1 with the horizontal flip flag.
        const unsigned char* b = bytes + i * 4;
        layer->m_vTiles[i] = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    }
}

// ---- Records -------------------------------------------------------------------------

KTTMXLayerInfo* KTTMXMapInfo::lastLayer()
{
    return lastOf<KTTMXLayerInfo>(m_pLayers);
}

KTTMXTilesetInfo* KTTMXMapInfo::lastTileset()
{
    return lastOf<KTTMXTilesetInfo>(m_pTilesets);
}

KTTMXObjectGroup* KTTMXMapInfo::lastObjectGroup()
{
    return lastOf<KTTMXObjectGroup>(m_pObjectGroups);
}

KTDictionary* KTTMXMapInfo::lastObject()
{
    KTTMXObjectGroup* group = lastObjectGroup();
    // lastOf also covers a group whose object array is null.
    return group != nullptr ? lastOf<KTDictionary>(group->getObjects()) : nullptr;
}

// The member holds its own reference, which lets internalInit release the one from new; the other
// setters work the same way. While a container is null, startElement ignores every element.
void KTTMXMapInfo::setLayers(KTArray* layers)
{
    ktAssignRetained(m_pLayers, layers);
}

void KTTMXMapInfo::setTilesets(KTArray* tilesets)
{
    ktAssignRetained(m_pTilesets, tilesets);
}

void KTTMXMapInfo::setObjectGroups(KTArray* groups)
{
    ktAssignRetained(m_pObjectGroups, groups);
}

void KTTMXMapInfo::setProperties(KTDictionary* properties)
{
    ktAssignRetained(m_pProperties, properties);
}

// The keys are GIDs, first GID plus tile id, as startElement stores them.
void KTTMXMapInfo::setTileProperties(KTDictionary* tileProperties)
{
    ktAssignRetained(m_pTileProperties, tileProperties);
}

} // namespace kite
