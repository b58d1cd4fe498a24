#pragma once
// A text drawn with a character map: one image of equal cells for
// consecutive character codes, row by row. Each byte of the text is one quad
// of the atlas node's texture atlas, so the label draws in one call and a new
// text only rewrites quads. Item sizes are in points.

#include "kite/core/label_nodes/KTLabelProtocol.h"
#include "kite/core/sprite_nodes/KTAtlasNode.h"

#include <string>

namespace kite {

class KTLabelAtlas : public KTAtlasNode, public KTLabelProtocol
{
public:
    /// On the image charMapFile; autoreleased, null when the image does not load.
    static KTLabelAtlas* create(const char* string, const char* charMapFile, unsigned int itemWidth,
                                unsigned int itemHeight, unsigned int startCharMap);
    /// Described by a property list ("textureFilename", "itemWidth",
    /// "itemHeight" in pixels, "firstChar"); null when it or its image cannot
    /// be read or a key is missing.
    static KTLabelAtlas* create(const char* string, const char* fntFile);

    bool initWithString(const char* string, const char* charMapFile, unsigned int itemWidth,
                        unsigned int itemHeight, unsigned int startCharMap);
    bool initWithString(const char* string, KTTexture2D* texture, unsigned int itemWidth,
                        unsigned int itemHeight, unsigned int startCharMap);
    bool initWithString(const char* string, const char* fntFile);

    /// Rewrites the quads from the text (each byte c takes cell
    /// (c - start char) mod 256).
    void updateAtlasValues() override;
    /// The atlas grows when the text has more bytes than it holds quads.
    void setString(const char* label) override;
    const char* getString() override { return m_sString.c_str(); }

protected:
    std::string m_sString;
    unsigned int m_uMapStartChar = 0;
};

} // namespace kite
