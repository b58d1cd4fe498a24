#include "kite/core/platform/ios/KTTextRasterizer.h"

#include "kite/core/platform/ios/KTBitmap.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/core/platform/ios/KTFontCatalog.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

// Sizes and positions are in pixels; layout works in doubles (FreeType's
// unhinted advances are fractional) and glyphs are rendered at their
// fractional pen position. Rows of the bitmap run top to bottom.

namespace kite {

namespace {

constexpr double kUnbounded = 2147483647.0;
/// Colour of the shadow: black at the platform's default third of opacity.
constexpr double kShadowOpacity = 1.0 / 3.0;
/// Widest blur kernel radius, in pixels; larger blurs look the same and only cost time.
constexpr int kMaxBlurRadius = 96;

// ---- text ----

/// Strict UTF-8 into code points; false for an ill-formed sequence.
bool decodeUtf8(const char* text, std::u32string& out)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        unsigned lead = *p++;
        int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2
                                    : (lead >> 3) == 0x1E ? 3 : -1;
        if (extra < 0)
            return false;
        char32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int i = 0; i < extra; ++i, ++p) {
            if ((*p & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (*p & 0x3F);
        }
        static const char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        if (code < kSmallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        out.push_back(code);
    }
    return true;
}

/// "fonts/Marker Felt.ttf" -> "Marker Felt".
std::string familyFromFontName(const std::string& name)
{
    size_t slash = name.find_last_of('/');
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    size_t dot = base.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        base.erase(dot);
    return base;
}

/// v truncated toward zero, NaN as 0, kept within +-1e9 so every later sum fits.
long long truncated(double v)
{
    return std::isnan(v) ? 0 : static_cast<long long>(std::clamp(v, -1e9, 1e9));
}

long long roundedUp(double v) { return truncated(std::ceil(v)); }

bool isSpace(char32_t code) { return code == ' ' || code == 0x3000; }

bool isControl(char32_t code) { return code < 0x20 || code == 0x7F; }

/// Scripts written without spaces between words: a row may break anywhere next to them.
bool breaksAnywhere(char32_t code)
{
    return (code >= 0x2E80 && code <= 0x9FFF) || (code >= 0xAC00 && code <= 0xD7AF)
           || (code >= 0xF900 && code <= 0xFAFF) || (code >= 0xFF00 && code <= 0xFFEF)
           || (code >= 0x20000 && code <= 0x2FFFF);
}

// ---- fonts ----

/// One font of a fallback chain; the face is opened on first use.
struct FontSlot {
    std::string file;
    int index = 0;
    FT_Face face = nullptr;
    bool tried = false;
};

using FontChain = std::vector<FontSlot>;

/// The FreeType library, the fallback chain of every family asked for and the
/// faces opened so far, kept for the life of the process. Callers hold the lock.
class FontLibrary
{
public:
    static FontLibrary& shared()
    {
        static FontLibrary library;
        return library;
    }

    std::mutex& mutex() { return m_mutex; }

    /// Installed fonts in the catalog's order of preference for family, each
    /// adding characters the ones before it lack; empty when nothing is installed.
    FontChain& chainFor(const std::string& family)
    {
        auto found = m_chains.find(family);
        if (found != m_chains.end())
            return found->second;
        return m_chains.emplace(family, findChain(family)).first->second;
    }

    /// The slot's face, or null when FreeType cannot open it or it has no outlines.
    FT_Face open(FontSlot& slot)
    {
        if (!slot.tried && m_library) {
            slot.tried = true;
            FT_Face face = nullptr;
            if (FT_New_Face(m_library, slot.file.c_str(), slot.index, &face) == 0)
                slot.face = usable(face);
        }
        return slot.face;
    }

    /// The first face of a font file in memory (the bytes must outlive it),
    /// or null as open gives; the caller closes it.
    FT_Face openInMemory(const unsigned char* data, size_t size)
    {
        FT_Face face = nullptr;
        if (!m_library || size > size_t(std::numeric_limits<FT_Long>::max())
            || FT_New_Memory_Face(m_library, data, FT_Long(size), 0, &face) != 0)
            return nullptr;
        return usable(face);
    }

    FT_Library library() const { return m_library; }

private:
    FontLibrary()
    {
        if (FT_Init_FreeType(&m_library) != 0)
            m_library = nullptr;
    }
    ~FontLibrary()
    {
        for (auto& entry : m_chains) {
            for (FontSlot& slot : entry.second) {
                if (slot.face)
                    FT_Done_Face(slot.face);
            }
        }
        if (m_library)
            FT_Done_FreeType(m_library);
    }

    /// Layout and drawing need outlines and a positive em.
    static FT_Face usable(FT_Face face)
    {
        if (FT_IS_SCALABLE(face) && face->units_per_EM > 0)
            return face;
        FT_Done_Face(face);
        return nullptr;
    }

    static FontChain findChain(const std::string& family)
    {
        FontChain chain;
        for (const KTFontCatalog::Font& font : KTFontCatalog::fontsFor(family)) {
            FontSlot slot;
            slot.file = font.file;
            slot.index = font.index;
            chain.push_back(slot);
        }
        return chain;
    }

    std::mutex m_mutex;
    FT_Library m_library = nullptr;
    std::map<std::string, FontChain> m_chains;
};

// ---- layout ----

struct Glyph {
    FT_Face face;
    FT_UInt index;
    double advance;
    char32_t code;
};

using Paragraph = std::vector<Glyph>;

/// A wrapped row: glyphs [begin, end) of one paragraph; width without trailing spaces.
struct Row {
    const Paragraph* paragraph;
    size_t begin;
    size_t end;
    double width;
};

/// The text split at "\n" into paragraphs of glyphs picked from the chain,
/// with the line metrics of its primary font at the requested size.
class TextLayout
{
public:
    TextLayout(FontLibrary& fonts, FontChain& chain, int fontSize)
        : m_fonts(fonts), m_chain(chain), m_fontSize(fontSize)
    {
    }

    /// False when no font of the chain can be opened.
    bool build(const std::u32string& text)
    {
        for (FontSlot& slot : m_chain) {
            if ((m_primary = m_fonts.open(slot)))
                break;
        }
        if (!m_primary)
            return false;
        computeMetrics();
        m_paragraphs.emplace_back();
        for (char32_t code : text) {
            if (code == '\n')
                m_paragraphs.emplace_back();
            else if (!isControl(code))
                m_paragraphs.back().push_back(makeGlyph(code));
        }
        return true;
    }

    double lineHeight() const { return m_lineHeight; }
    double ascender() const { return m_ascender; }
    const std::vector<Paragraph>& paragraphs() const { return m_paragraphs; }

    /// Rows of paragraph broken greedily so none is wider than maxWidth:
    /// after spaces, next to CJK characters, or inside a word that alone is too wide.
    std::vector<Row> wrap(const Paragraph& paragraph, double maxWidth) const
    {
        std::vector<Row> rows;
        size_t start = 0;
        do {
            rows.push_back(nextRow(paragraph, start, maxWidth));
            start = rows.back().end;
            while (start < paragraph.size() && isSpace(paragraph[start].code))
                ++start;
        } while (start < paragraph.size());
        return rows;
    }

private:
    void computeMetrics()
    {
        double scale = double(m_fontSize) / m_primary->units_per_EM;
        m_ascender = m_primary->ascender * scale;
        double height = m_primary->height > 0 ? m_primary->height
                                               : m_primary->ascender - m_primary->descender;
        m_lineHeight = std::max(1.0, height * scale);
    }

    void setSize(FT_Face face)
    {
        if (std::find(m_sized.begin(), m_sized.end(), face) == m_sized.end()) {
            FT_Set_Char_Size(face, 0, FT_F26Dot6(m_fontSize) * 64, 72, 72);
            m_sized.push_back(face);
        }
    }

    Glyph makeGlyph(char32_t code)
    {
        Glyph glyph{m_primary, 0, 0, code};
        for (FontSlot& slot : m_chain) {
            FT_Face face = m_fonts.open(slot);
            FT_UInt index = face ? FT_Get_Char_Index(face, code) : 0;
            if (index != 0) {
                glyph.face = face;
                glyph.index = index;
                break;
            }
        }
        setSize(glyph.face);
        if (FT_Load_Glyph(glyph.face, glyph.index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0)
            glyph.advance = glyph.face->glyph->linearHoriAdvance / 65536.0;
        return glyph;
    }

    static Row nextRow(const Paragraph& paragraph, size_t start, double maxWidth)
    {
        double width = 0;
        double widthAtBreak = 0;
        size_t breakAt = start;
        size_t i = start;
        for (; i < paragraph.size(); ++i) {
            const Glyph& glyph = paragraph[i];
            if (isSpace(glyph.code)) {
                if (i == start || !isSpace(paragraph[i - 1].code))
                    widthAtBreak = width;
                width += glyph.advance;
                breakAt = i + 1;
                continue;
            }
            if (i > start && width + glyph.advance > maxWidth + 1e-6)
                break;
            if (i > start && (breaksAnywhere(glyph.code) || breaksAnywhere(paragraph[i - 1].code))
                && !isSpace(paragraph[i - 1].code)) {
                breakAt = i;
                widthAtBreak = width;
            }
            width += glyph.advance;
        }
        if (i == paragraph.size())
            return Row{&paragraph, start, i, trimmedWidth(paragraph, start, i)};
        if (breakAt > start)
            return Row{&paragraph, start, breakAt, widthAtBreak};
        return Row{&paragraph, start, i, width};
    }

    static double trimmedWidth(const Paragraph& paragraph, size_t begin, size_t end)
    {
        while (end > begin && isSpace(paragraph[end - 1].code))
            --end;
        double width = 0;
        for (size_t i = begin; i < end; ++i)
            width += paragraph[i].advance;
        return width;
    }

    FontLibrary& m_fonts;
    FontChain& m_chain;
    int m_fontSize;
    FT_Face m_primary = nullptr;
    std::vector<FT_Face> m_sized;
    double m_ascender = 0;
    double m_lineHeight = 1;
    std::vector<Paragraph> m_paragraphs;
};

struct TextSize {
    long long width;
    long long height;
};

/// What the platform's sizeWithFont:constrainedToSize: gives line by line:
/// the widest wrapped row and the summed height of the rows that fit the
/// constraint (at least one per line), both rounded up to whole pixels.
TextSize measure(const TextLayout& layout, const KTTextRasterizer::Options& options)
{
    double maxWidth = options.width > 0 ? options.width : kUnbounded;
    double maxHeight = options.height > 0 ? options.height : kUnbounded;
    size_t rowsThatFit = std::max<size_t>(1, size_t(std::min(maxHeight / layout.lineHeight(), 1e9)));
    double width = 0;
    double height = 0;
    for (const Paragraph& paragraph : layout.paragraphs()) {
        std::vector<Row> rows = layout.wrap(paragraph, maxWidth);
        rows.resize(std::min(rows.size(), rowsThatFit));
        for (const Row& row : rows)
            width = std::max(width, row.width);
        height += rows.size() * layout.lineHeight();
    }
    return TextSize{roundedUp(width), roundedUp(height)};
}

// ---- geometry ----

/// The bitmap size and the rectangle the text is drawn into (bitmap rows, top down).
struct Frame {
    long long width;
    long long height;
    double rectX;
    double rectTop;
    double rectWidth;
    double rectHeight;
};

Frame frameFor(const TextSize& text, const KTTextRasterizer::Options& options)
{
    int vertical = options.align >> 4;
    long long startOffset = 0;
    if (options.height > text.height) {
        if (vertical == 3)
            startOffset = (options.height - text.height) / 2;
        else if (vertical == 2)
            startOffset = options.height - text.height;
    }
    long long boxWidth = options.width > text.width ? options.width : text.width;
    long long boxHeight = options.height > text.height ? options.height : text.height;
    long long strokeMargin = options.stroke ? std::max(0LL, roundedUp(options.strokeSize)) : 0;
    long long marginX = strokeMargin;
    long long marginY = strokeMargin;
    if (options.shadow) {
        marginX = std::max(strokeMargin, std::llabs(truncated(options.shadowDX)));
        marginY = std::max(strokeMargin, std::llabs(truncated(options.shadowDY)));
    }
    Frame frame;
    frame.width = 2 * (boxWidth / 2) + 2 + marginX;
    frame.height = 2 * (boxHeight / 2) + 2 + marginY;
    // The platform draws in a context flipped at H - marginY: a y of 0 there
    // is bitmap row marginY.
    frame.rectX = options.shadowDX < 0 ? marginX : 0;
    long long rectY = options.shadowDY > 0 ? startOffset : startOffset - marginY;
    frame.rectTop = double(marginY + rectY);
    frame.rectWidth = double(frame.width - marginX);
    frame.rectHeight = double(frame.height - marginY);
    return frame;
}

// ---- painting ----

unsigned char colourByte(float component)
{
    return static_cast<unsigned char>(std::lround(std::clamp(component, 0.f, 1.f) * 255));
}

struct Paint {
    unsigned char r, g, b;
};

/// Source-over of a coverage mask in one colour onto premultiplied RGBA.
void blendMask(KTBitmap& bitmap, const FT_Bitmap& mask, int left, int top, Paint paint)
{
    if (mask.pixel_mode != FT_PIXEL_MODE_GRAY || mask.pitch <= 0)
        return;
    for (unsigned my = 0; my < mask.rows; ++my) {
        int y = top + int(my);
        if (y < 0 || y >= int(bitmap.height))
            continue;
        const unsigned char* coverage = mask.buffer + size_t(my) * mask.pitch;
        for (unsigned mx = 0; mx < mask.width; ++mx) {
            int x = left + int(mx);
            unsigned c = coverage[mx];
            if (x < 0 || x >= int(bitmap.width) || c == 0)
                continue;
            unsigned char* p = bitmap.data.get() + (size_t(y) * bitmap.width + x) * 4;
            unsigned keep = 255 - c;
            p[0] = static_cast<unsigned char>((paint.r * c + p[0] * keep + 127) / 255);
            p[1] = static_cast<unsigned char>((paint.g * c + p[1] * keep + 127) / 255);
            p[2] = static_cast<unsigned char>((paint.b * c + p[2] * keep + 127) / 255);
            p[3] = static_cast<unsigned char>((255 * c + p[3] * keep + 127) / 255);
        }
    }
}

/// Renders an outline glyph (copied; the original is left alone) at a pen
/// position and blends it in paint.
void paintGlyph(KTBitmap& bitmap, FT_Glyph glyph, double penX, double baseline, Paint paint)
{
    FT_Glyph copy = nullptr;
    if (FT_Glyph_Copy(glyph, &copy) != 0)
        return;
    double x = std::floor(penX);
    double y = std::floor(baseline);
    FT_Vector origin{FT_Pos(std::lround((penX - x) * 64)), -FT_Pos(std::lround((baseline - y) * 64))};
    if (FT_Glyph_To_Bitmap(&copy, FT_RENDER_MODE_NORMAL, &origin, 1) == 0) {
        auto* rendered = reinterpret_cast<FT_BitmapGlyph>(copy);
        blendMask(bitmap, rendered->bitmap, int(x) + rendered->left, int(y) - rendered->top, paint);
    }
    FT_Done_Glyph(copy);
}

/// Fill, then (with a stroker) the outline over it, as the platform's
/// fill-and-stroke text mode does glyph by glyph.
void drawGlyph(KTBitmap& bitmap, const Glyph& glyph, double penX, double baseline,
               const KTTextRasterizer::Options& options, FT_Stroker stroker)
{
    if (FT_Load_Glyph(glyph.face, glyph.index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0
        || glyph.face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return;
    FT_Glyph outline = nullptr;
    if (FT_Get_Glyph(glyph.face->glyph, &outline) != 0)
        return;
    paintGlyph(bitmap, outline, penX, baseline,
               Paint{colourByte(options.fillR), colourByte(options.fillG), colourByte(options.fillB)});
    if (stroker && FT_Glyph_Stroke(&outline, stroker, 1) == 0) {
        paintGlyph(bitmap, outline, penX, baseline,
                   Paint{colourByte(options.strokeR), colourByte(options.strokeG),
                         colourByte(options.strokeB)});
    }
    FT_Done_Glyph(outline);
}

double rowStart(const Row& row, const Frame& frame, int horizontal)
{
    if (horizontal == 2)
        return frame.rectX + frame.rectWidth - row.width;
    if (horizontal == 3)
        return frame.rectX + (frame.rectWidth - row.width) / 2;
    return frame.rectX;
}

/// Draws every row that fits the frame's rectangle (always the first), each
/// wrapped at the rectangle's width and aligned in it.
void drawText(KTBitmap& bitmap, const TextLayout& layout, const Frame& frame,
              const KTTextRasterizer::Options& options, FT_Stroker stroker)
{
    std::vector<Row> rows;
    for (const Paragraph& paragraph : layout.paragraphs()) {
        std::vector<Row> wrapped = layout.wrap(paragraph, frame.rectWidth);
        rows.insert(rows.end(), wrapped.begin(), wrapped.end());
    }
    size_t rowsThatFit = std::max<size_t>(1, size_t(frame.rectHeight / layout.lineHeight() + 1e-6));
    rows.resize(std::min(rows.size(), rowsThatFit));
    int horizontal = options.align & 0x0F;
    for (size_t r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        double baseline = frame.rectTop + r * layout.lineHeight() + layout.ascender();
        double penX = rowStart(row, frame, horizontal);
        for (size_t i = row.begin; i < row.end; ++i) {
            const Glyph& glyph = (*row.paragraph)[i];
            drawGlyph(bitmap, glyph, penX, baseline, options, stroker);
            penX += glyph.advance;
        }
    }
}

/// One pass of a normalised Gaussian over a plane, along x (step 1) or y (step width).
void blurPass(std::vector<float>& plane, int width, int height, const std::vector<float>& kernel,
              bool alongX)
{
    int radius = int(kernel.size() / 2);
    std::vector<float> result(plane.size(), 0.f);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float sum = 0;
            for (int k = -radius; k <= radius; ++k) {
                int sx = alongX ? x + k : x;
                int sy = alongX ? y : y + k;
                if (sx >= 0 && sx < width && sy >= 0 && sy < height)
                    sum += plane[size_t(sy) * width + sx] * kernel[k + radius];
            }
            result[size_t(y) * width + x] = sum;
        }
    }
    plane.swap(result);
}

void blur(std::vector<float>& plane, int width, int height, float blurSize)
{
    double sigma = blurSize / 2.0;
    int radius = int(std::min<double>(kMaxBlurRadius, std::ceil(sigma * 3)));
    if (radius < 1)
        return;
    std::vector<float> kernel(size_t(2 * radius + 1));
    double total = 0;
    for (int k = -radius; k <= radius; ++k)
        total += kernel[k + radius] = float(std::exp(-(k * k) / (2 * sigma * sigma)));
    for (float& weight : kernel)
        weight = float(weight / total);
    blurPass(plane, width, height, kernel, true);
    blurPass(plane, width, height, kernel, false);
}

/// Puts the shadow of the drawn text under it: the text's alpha, moved by the
/// offset (up for positive y), blurred and painted black at the shadow opacity.
void addShadow(KTBitmap& text, const KTTextRasterizer::Options& options)
{
    int width = int(text.width);
    int height = int(text.height);
    long long dx = truncated(std::round(options.shadowDX));
    long long dy = -truncated(std::round(options.shadowDY));
    std::vector<float> shadow(size_t(width) * height, 0.f);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            long long sx = x - dx;
            long long sy = y - dy;
            if (sx >= 0 && sx < width && sy >= 0 && sy < height)
                shadow[size_t(y) * width + x] = text.data[(size_t(sy) * width + sx) * 4 + 3] / 255.f;
        }
    }
    blur(shadow, width, height, std::max(0.f, options.shadowBlur));
    for (size_t i = 0; i < shadow.size(); ++i) {
        unsigned char* p = text.data.get() + i * 4;
        double under = std::clamp(shadow[i] * kShadowOpacity, 0.0, 1.0);
        // Text over a black shadow: colour stays, alpha grows.
        p[3] = static_cast<unsigned char>(std::lround(p[3] + (255 - p[3]) * under));
    }
}

FT_Stroker makeStroker(FT_Library library, const KTTextRasterizer::Options& options)
{
    FT_Stroker stroker = nullptr;
    if (!options.stroke || !(options.strokeSize > 0) || FT_Stroker_New(library, &stroker) != 0)
        return nullptr;
    // A line of strokeSize centred on the edge; the platform's default miter joins.
    FT_Stroker_Set(stroker, FT_Fixed(truncated(options.strokeSize * 32)), FT_STROKER_LINECAP_BUTT,
                   FT_STROKER_LINEJOIN_MITER, 10 * 0x10000);
    return stroker;
}

/// Measures, frames and draws a built layout into out. Callers hold the fonts' lock.
bool draw(FontLibrary& fonts, const TextLayout& layout, const KTTextRasterizer::Options& options, KTBitmap& out)
{
    Frame frame = frameFor(measure(layout, options), options);
    KTBitmap bitmap;
    auto side = [](long long v) { return unsigned(std::clamp<long long>(v, 0, KTBitmap::kMaxSide + 1)); };
    if (!bitmap.allocate(side(frame.width), side(frame.height), "text rasterising failed"))
        return false;
    FT_Stroker stroker = makeStroker(fonts.library(), options);
    drawText(bitmap, layout, frame, options, stroker);
    if (stroker)
        FT_Stroker_Done(stroker);
    if (options.shadow)
        addShadow(bitmap, options);
    bitmap.premultiplied = true;
    out = std::move(bitmap);
    return true;
}

bool render(const std::u32string& text, const KTTextRasterizer::Options& options, KTBitmap& out)
{
    FontLibrary& fonts = FontLibrary::shared();
    std::lock_guard<std::mutex> lock(fonts.mutex());
    std::string family = familyFromFontName(options.fontName);
    TextLayout layout(fonts, fonts.chainFor(family), options.fontSize);
    if (!layout.build(text)) {
        KTLog("text rasterising failed: no font for \"%s\"", family.c_str());
        return false;
    }
    return draw(fonts, layout, options, out);
}

bool renderWithFont(const std::u32string& text, const KTTextRasterizer::Options& options,
                    const unsigned char* font, size_t size, KTBitmap& out)
{
    FontLibrary& fonts = FontLibrary::shared();
    std::lock_guard<std::mutex> lock(fonts.mutex());
    std::unique_ptr<FT_FaceRec, decltype(&FT_Done_Face)> face(fonts.openInMemory(font, size), FT_Done_Face);
    if (!face) {
        KTLog("text rasterising failed: the font data is not a scalable font");
        return false;
    }
    // A chain of the one face, already open: no fallback.
    FontChain chain{FontSlot{std::string(), 0, face.get(), true}};
    TextLayout layout(fonts, chain, options.fontSize);
    return layout.build(text) && draw(fonts, layout, options, out);
}

/// The text's code points, or false with a log line for text or a font size rasterize refuses.
bool checkedText(const char* text, const KTTextRasterizer::Options& options, std::u32string& codes)
{
    if (text == nullptr || !decodeUtf8(text, codes)) {
        KTLog("text rasterising failed: %s", text ? "text is not UTF-8" : "no text");
        return false;
    }
    if (options.fontSize <= 0) {
        KTLog("text rasterising failed: font size %d", options.fontSize);
        return false;
    }
    return true;
}

} // namespace

bool KTTextRasterizer::rasterize(const char* text, const Options& options, KTBitmap& out)
{
    std::u32string codes;
    return checkedText(text, options, codes) && render(codes, options, out);
}

bool KTTextRasterizer::rasterizeWithFont(const char* text, const Options& options, const unsigned char* font,
                                         size_t size, KTBitmap& out)
{
    std::u32string codes;
    return checkedText(text, options, codes) && renderWithFont(codes, options, font, size, out);
}

} // namespace kite
