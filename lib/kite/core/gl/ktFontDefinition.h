#pragma once
// The description of a system-font text that the text renderer is handed:
// font, size, box, alignment, fill colour, shadow and stroke. Labels fill it;
// KTTexture2D::initWithString turns it into a texture.

#include "kite/core/objects/KTGeometry.h"
#include "kite/core/objects/ktTypes.h"

#include <string>

namespace kite {

enum KTTextAlignment {
    kKTTextAlignmentLeft = 0,
    kKTTextAlignmentCenter = 1,
    kKTTextAlignmentRight = 2,
};

enum KTVerticalTextAlignment {
    kKTVerticalTextAlignmentTop = 0,
    kKTVerticalTextAlignmentCenter = 1,
    kKTVerticalTextAlignmentBottom = 2,
};

/// Drop shadow of a text; offset in points (pixels once scaled by the label).
struct ktFontShadow {
    ktFontShadow() : m_shadowEnabled(false), m_shadowBlur(0), m_shadowOpacity(0) {}

    bool m_shadowEnabled;
    KTSize m_shadowOffset;
    float m_shadowBlur;
    /// Accepted and unused by the renderer, as on the platform.
    float m_shadowOpacity;
};

/// Outline of a text.
struct ktFontStroke {
    ktFontStroke() : m_strokeEnabled(false), m_strokeColor{0, 0, 0}, m_strokeSize(0) {}

    bool m_strokeEnabled;
    ktColor3B m_strokeColor;
    float m_strokeSize;
};

struct ktFontDefinition {
    /// Font size, blur, opacity, stroke colour and size start at zero; the
    /// filler sets them.
    ktFontDefinition()
        : m_fontSize(0), m_alignment(kKTTextAlignmentCenter), m_vertAlignment(kKTVerticalTextAlignmentTop),
          m_fontFillColor{255, 255, 255}
    {
    }

    std::string m_fontName;
    int m_fontSize;
    KTTextAlignment m_alignment;
    KTVerticalTextAlignment m_vertAlignment;
    /// Box to lay the text out in; (0, 0) leaves the size to the renderer.
    KTSize m_dimensions;
    ktColor3B m_fontFillColor;
    ktFontShadow m_shadow;
    ktFontStroke m_stroke;
};

} // namespace kite
