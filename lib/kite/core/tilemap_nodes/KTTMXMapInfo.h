#pragma once
// Reads a TMX map (an XML tile-map format: a map element with tilesets,
// inline or in TSX files, tile layers whose GIDs are base64 text, possibly
// gzip- or zlib-compressed, object groups, and string properties) into plain
// records from which KTTMXTiledMap builds its nodes. Maps may come in
// downloaded packages: every number is checked before it sizes anything,
// layer data shorter than the layer is refused (the layer gets no tiles),
// and a TSX file may not refer to another. Main thread only.

#include "kite/core/data/KTSAXDelegator.h"
#include "kite/core/objects/KTGeometry.h"
#include "kite/core/objects/KTObject.h"

#include <string>

namespace kite {

class KTArray;
class KTDictionary;
class KTTMXLayerInfo;
class KTTMXObjectGroup;
class KTTMXTilesetInfo;

/// Map orientations.
enum {
    KTTMXOrientationOrtho = 0,
    KTTMXOrientationHex = 1,
    KTTMXOrientationIso = 2,
};

/// The record that receives the next property.
enum {
    TMXPropertyNone = 0,
    TMXPropertyMap = 1,
    TMXPropertyLayer = 2,
    TMXPropertyObjectGroup = 3,
    TMXPropertyObject = 4,
    TMXPropertyTile = 5,
};

/// Bits of the current layer's data encoding.
enum {
    TMXLayerAttribNone = 1 << 0,
    TMXLayerAttribBase64 = 1 << 1,
    TMXLayerAttribGzip = 1 << 2,
    TMXLayerAttribZlib = 1 << 3,
};

class KTTMXMapInfo : public KTObject, public KTSAXDelegator
{
public:
    /// Autoreleased, or null when the file cannot be read or parsed.
    static KTTMXMapInfo* formatWithTMXFile(const char* tmxFile);
    /// resourcePath: the folder file names in the text are taken in.
    static KTTMXMapInfo* formatWithXML(const char* tmxString, const char* resourcePath);

    KTTMXMapInfo();
    ~KTTMXMapInfo() override;

    bool initWithTMXFile(const char* tmxFile);
    bool initWithXML(const char* tmxString, const char* resourcePath);
    /// Parses a TMX or TSX file into this record (found through the search paths).
    bool parseXMLFile(const char* xmlFilename);
    /// False for null or empty text.
    bool parseXMLString(const char* xmlString);

    virtual int getOrientation() { return m_nOrientation; }
    virtual void setOrientation(int orientation) { m_nOrientation = orientation; }
    /// Tiles.
    virtual const KTSize& getMapSize() { return m_tMapSize; }
    virtual void setMapSize(const KTSize& size) { m_tMapSize = size; }
    /// Pixels.
    virtual const KTSize& getTileSize() { return m_tTileSize; }
    virtual void setTileSize(const KTSize& size) { m_tTileSize = size; }
    /// KTTMXLayerInfo records in file order.
    virtual KTArray* getLayers() { return m_pLayers; }
    virtual void setLayers(KTArray* layers);
    /// KTTMXTilesetInfo records in file order.
    virtual KTArray* getTilesets() { return m_pTilesets; }
    virtual void setTilesets(KTArray* tilesets);
    /// KTTMXObjectGroup records in file order.
    virtual KTArray* getObjectGroups() { return m_pObjectGroups; }
    virtual void setObjectGroups(KTArray* groups);
    virtual int getParentElement() { return m_nParentElement; }
    virtual void setParentElement(int element) { m_nParentElement = element; }
    virtual unsigned int getParentGID() { return m_uParentGID; }
    virtual void setParentGID(unsigned int gid) { m_uParentGID = gid; }
    virtual int getLayerAttribs() { return m_nLayerAttribs; }
    virtual void setLayerAttribs(int attribs) { m_nLayerAttribs = attribs; }
    virtual bool getStoringCharacters() { return m_bStoringCharacters; }
    virtual void setStoringCharacters(bool storing) { m_bStoringCharacters = storing; }
    /// Map properties, name → KTString.
    virtual KTDictionary* getProperties() { return m_pProperties; }
    virtual void setProperties(KTDictionary* properties);

    void startElement(void* ctx, const char* name, const char** atts) override;
    void endElement(void* ctx, const char* name) override;
    void textHandler(void* ctx, const char* s, int len) override;

    /// GID → KTDictionary of that tile's properties.
    KTDictionary* getTileProperties() { return m_pTileProperties; }
    void setTileProperties(KTDictionary* tileProperties);
    const char* getCurrentString() const { return m_sCurrentString.c_str(); }
    void setCurrentString(const char* text) { m_sCurrentString = text != nullptr ? text : ""; }
    const char* getTMXFileName() const { return m_sTMXFileName.c_str(); }
    void setTMXFileName(const char* fileName) { m_sTMXFileName = fileName != nullptr ? fileName : ""; }

private:
    void internalInit(const char* tmxFileName, const char* resourcePath);
    /// A file named in the map, taken in the map file's folder (or the
    /// resource folder of TMX text).
    std::string pathInMapFolder(const std::string& name, bool resolve) const;
    void startTileset(const char** atts);
    void startLayer(const char** atts);
    void startObject(const char** atts);
    void startProperty(const char** atts);
    void startPolygon(const char** atts);
    /// Decodes the collected base64 text into the last layer's tiles.
    void decodeLayerData();
    KTTMXLayerInfo* lastLayer();
    KTTMXTilesetInfo* lastTileset();
    KTTMXObjectGroup* lastObjectGroup();
    KTDictionary* lastObject();

    int m_nOrientation = KTTMXOrientationOrtho;
    KTSize m_tMapSize;
    KTSize m_tTileSize;
    KTArray* m_pLayers = nullptr;
    KTArray* m_pTilesets = nullptr;
    KTArray* m_pObjectGroups = nullptr;
    int m_nParentElement = TMXPropertyNone;
    unsigned int m_uParentGID = 0;
    int m_nLayerAttribs = TMXLayerAttribNone;
    bool m_bStoringCharacters = false;
    KTDictionary* m_pProperties = nullptr;
    std::string m_sTMXFileName;
    std::string m_sResources;
    std::string m_sCurrentString;
    KTDictionary* m_pTileProperties = nullptr;
    /// Handed from an external tileset reference to the tileset of its TSX file.
    unsigned int m_uCurrentFirstGID = 0;
    /// A TSX file is being read (it may not name another).
    bool m_bInExternalTileset = false;
};

} // namespace kite
