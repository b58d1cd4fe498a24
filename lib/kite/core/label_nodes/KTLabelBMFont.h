#pragma once
// A text drawn from a bitmap font (.fnt file and its page image): one glyph
// sprite per character, children of this sprite batch node so the whole text
// draws in one call. Glyphs are laid out with the font's line height,
// offsets, advances and kerning, lines break at a width (at spaces, or
// anywhere with setLineDidodWithoutSpace) and align left, centre or right.
// Glyph sprites are made lazily per string index (tag = index) and reused; a
// shorter text hides the surplus. Main thread only.

#include "kite/core/gl/ktFontDefinition.h"
#include "kite/core/label_nodes/KTLabelProtocol.h"
#include "kite/core/sprite_nodes/KTSpriteBatchNode.h"

#include <string>
#include <vector>

namespace kite {

class KTBMFontConfiguration;
class KTSprite;

/// A label width that means: no line breaking.
constexpr float kKTLabelAutomaticWidth = -1;

class KTLabelBMFont : public KTSpriteBatchNode, public KTLabelProtocol
{
public:
    /// Empties the cache of parsed fonts (labels keep theirs).
    static void purgeCachedData();

    // Factories: autoreleased, null when the font or its page image cannot
    // be loaded.
    /// An empty label without a font.
    static KTLabelBMFont* create();
    static KTLabelBMFont* create(const char* str, const char* fntFile, float width = kKTLabelAutomaticWidth,
                                 KTTextAlignment alignment = kKTTextAlignmentLeft,
                                 KTPoint imageOffset = KTPointZero);

    KTLabelBMFont() = default;
    /// Releases the font.
    ~KTLabelBMFont() override;

    /// No text, no font.
    bool init() override;
    /// width: points, <= 0 for no breaking; imageOffset: points added to
    /// every glyph rectangle.
    bool initWithString(const char* str, const char* fntFile, float width = kKTLabelAutomaticWidth,
                        KTTextAlignment alignment = kKTTextAlignmentLeft, KTPoint imageOffset = KTPointZero);

    // Text.
    /// setString(text, true).
    void setString(const char* newString) override;
    /// needUpdateLabel: the text as set (broken and aligned); otherwise the
    /// text as laid out, without breaking.
    virtual void setString(const char* newString, bool needUpdateLabel);
    /// The text as set, without inserted line breaks.
    const char* getString() override { return m_sInitialStringUTF8.c_str(); }
    virtual void setCString(const char* label);
    /// A 0-terminated UTF-16 text; null counts as empty.
    virtual void setString(unsigned short* newString, bool needUpdateLabel);

    // Layout; each setter lays the text out again, even for the same value.
    /// Breaks and aligns the text as set.
    virtual void updateLabel();
    virtual void setAlignment(KTTextAlignment alignment);
    virtual void setWidth(float width);
    virtual void setLineDidodWithoutSpace(bool breakWithoutSpace);
    void setScale(float scale) override;
    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;
    /// Lays out again only when the anchor changes.
    void setAnchorPoint(const KTPoint& point) override;

    /// Loads another font; a file that cannot be loaded keeps the current one.
    void setFntFile(const char* fntFile);
    const char* getFntFile() const { return m_sFntFile.c_str(); }

    /// Places the glyphs of the current (laid-out) text; sets the content size.
    void createFontChars();
    int kerningAmountForFirst(unsigned short first, unsigned short second) const;

    KTBMFontConfiguration* getConfiguration() const { return m_pConfiguration; }

private:
    using Text = std::vector<unsigned short>;

    void setText(const Text& text, bool needUpdateLabel);
    /// The glyph sprites by tag, for tags below count (null where none).
    std::vector<KTSprite*> glyphsByTag(size_t count) const;
    /// Rebuilds the laid-out text with line breaks at the width.
    void breakLines();
    /// Moves each line of the laid-out text to the alignment.
    void alignLines();

    /// The text as laid out (after line breaking).
    Text m_sString;
    std::string m_sFntFile;
    /// The text as set, before line breaking.
    Text m_sInitialString;
    std::string m_sInitialStringUTF8;
    KTTextAlignment m_eAlignment = kKTTextAlignmentCenter;
    /// Points; <= 0: no breaking.
    float m_fWidth = kKTLabelAutomaticWidth;
    /// Retained.
    KTBMFontConfiguration* m_pConfiguration = nullptr;
    bool m_bLineBreakWithoutSpaces = false;
    /// Points, added to every glyph rectangle.
    KTPoint m_tImageOffset;
};

} // namespace kite
