#pragma once
// A text rendered with a system font into a texture of its own and drawn as
// a sprite. Every effective change of the text or of a text attribute renders
// the texture anew (the whole text is rasterised on the CPU and uploaded), so
// setters compare before storing, and shadow, stroke and fill colour take a
// flag that lets a caller make several changes with one rendering at the end.
// Sizes are in points; the renderer gets pixels. Main thread only.

#include "kite/core/gl/ktFontDefinition.h"
#include "kite/core/label_nodes/KTLabelProtocol.h"
#include "kite/core/sprite_nodes/KTSprite.h"

#include <string>

namespace kite {

class KTLabelTTF : public KTSprite, public KTLabelProtocol
{
public:
    // Factories: autoreleased, null when initialisation fails.
    /// Empty text, "Helvetica" 12, aligned left.
    static KTLabelTTF* create();
    /// Centred horizontally (the three-argument initWithString aligns left).
    static KTLabelTTF* create(const char* string, const char* fontName, float fontSize);
    static KTLabelTTF* create(const char* string, const char* fontName, float fontSize, const KTSize& dimensions,
                              KTTextAlignment hAlignment);
    static KTLabelTTF* create(const char* string, const char* fontName, float fontSize, const KTSize& dimensions,
                              KTTextAlignment hAlignment, KTVerticalTextAlignment vAlignment);

    KTLabelTTF() = default;

    /// initWithString("", "Helvetica", 12).
    bool init() override;
    /// Aligned left and top, no box.
    bool initWithString(const char* string, const char* fontName, float fontSize);
    bool initWithString(const char* string, const char* fontName, float fontSize, const KTSize& dimensions,
                        KTTextAlignment hAlignment);
    bool initWithString(const char* string, const char* fontName, float fontSize, const KTSize& dimensions,
                        KTTextAlignment hAlignment, KTVerticalTextAlignment vAlignment);
    bool initWithStringAndTextDefinition(const char* string, ktFontDefinition& textDefinition);

    /// A text equal to the current one renders nothing (so a label whose
    /// first text is empty keeps the empty sprite's zero size).
    void setString(const char* label) override;
    const char* getString() override { return m_string.c_str(); }

    // Attributes; a change renders only when the text is not empty.
    KTTextAlignment getHorizontalAlignment() const { return m_hAlignment; }
    void setHorizontalAlignment(KTTextAlignment alignment);
    KTVerticalTextAlignment getVerticalAlignment() const { return m_vAlignment; }
    void setVerticalAlignment(KTVerticalTextAlignment verticalAlignment);
    const KTSize& getDimensions() const { return m_tDimensions; }
    void setDimensions(const KTSize& dim);
    float getFontSize() const { return m_fFontSize; }
    void setFontSize(float fontSize);
    const char* getFontName() const { return m_sFontName.c_str(); }
    /// Null counts as the empty name (the renderer's default font).
    void setFontName(const char* fontName);

    /// Offset in points; opacity and blur are passed on as they are.
    void enableShadow(const KTSize& shadowOffset, float shadowOpacity, float shadowBlur,
                      bool mustUpdateTexture = true);
    void disableShadow(bool mustUpdateTexture = true);
    /// Size in points.
    void enableStroke(const ktColor3B& strokeColor, float strokeSize, bool mustUpdateTexture = true);
    void disableStroke(bool mustUpdateTexture = true);
    void setFontFillColor(const ktColor3B& tintColor, bool mustUpdateTexture = true);

    /// Takes font, size, box, alignments, fill colour and the enabled shadow
    /// and stroke of the definition, then renders; null changes nothing. A
    /// shadow or stroke the definition leaves disabled stays as it was.
    void setTextDefinition(ktFontDefinition* theDefinition);
    /// A new definition of the label's current style, in points; the caller
    /// deletes it.
    ktFontDefinition* getTextDefinition();

protected:
    /// Renders the text into a new texture that replaces the current one.
    /// A render that fails leaves the label without texture and size (logged).
    bool updateTexture();

private:
    void applyTextDefinition(const ktFontDefinition& textDefinition);
    /// The label's style, in pixels when adjusted for the content scale.
    ktFontDefinition prepareTextDefinition(bool adjustForResolution) const;
    /// No texture and a zero size: the label draws nothing.
    void dropTexture();
    /// Renders only when the text is not empty.
    void updateTextureIfShown();

    KTSize m_tDimensions;
    KTTextAlignment m_hAlignment = kKTTextAlignmentCenter;
    KTVerticalTextAlignment m_vAlignment = kKTVerticalTextAlignmentTop;
    std::string m_sFontName;
    float m_fFontSize = 0;
    std::string m_string;
    bool m_shadowEnabled = false;
    KTSize m_shadowOffset;
    float m_shadowOpacity = 0;
    float m_shadowBlur = 0;
    bool m_strokeEnabled = false;
    ktColor3B m_strokeColor = {0, 0, 0};
    float m_strokeSize = 0;
    ktColor3B m_textFillColor = {255, 255, 255};
};

} // namespace kite
