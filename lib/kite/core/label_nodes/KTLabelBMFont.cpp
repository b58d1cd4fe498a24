/*
 * Draws a text as one child sprite per glyph, each tagged with the index of its character in the
 * text laid out. m_sInitialString holds the text as given and m_sString the text on display, with
 * line breaks added. updateLabel rebuilds the display from the given text: setText hides the old
 * sprites and createFontChars places the glyphs, then breakLines wraps the text and lays it out
 * again, and alignLines shifts the lines. Changes of text, width, alignment, scale or anchor end
 * in updateLabel. Without a font configuration there are no glyphs and the size is zero.
 */
#include "kite/core/label_nodes/KTLabelBMFont.h"
#include "kite/core/data/KTAssetFailure.h"

#include "kite/core/gl/KTTexture2D.h"
#include "kite/core/gl/KTTextureAtlas.h"
#include "kite/core/gl/KTTextureCache.h"
#include "kite/core/label_nodes/KTBMFontConfiguration.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTUTF8.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/core/sprite_nodes/KTContentScale.h"
#include "kite/core/sprite_nodes/KTSprite.h"
#include "kite/core/sprite_nodes/KTSpriteChildren.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace kite {
namespace {

constexpr unsigned short kNewLine = '\n';
/// The kerning partner of a text's first glyph.
constexpr unsigned short kNoPrevious = 0xFFFF;

/// The UTF-16 units of a UTF-8 text; empty for null or ill-formed text.
std::vector<unsigned short> utf16Of(const char* text)
{
    std::unique_ptr<unsigned short[]> units(kt_utf8_to_utf16(text != nullptr ? text : ""));
    return kt_utf16_vec_from_utf16_str(units.get());
}

/// The page image of a font; null (logged) when it does not load.
KTTexture2D* pageTexture(KTBMFontConfiguration* pConfig, const char* fntFile)
{
    const std::string& atlasName = pConfig->getAtlasName();
    KTTexture2D* texture =
        atlasName.empty() ? nullptr : KTTextureCache::sharedTextureCache()->addImage(atlasName.c_str());
    if (texture == nullptr)
        KTLog("KTLabelBMFont: the page image of \"%s\" does not load", fntFile);
    return texture;
}

} // namespace

void KTLabelBMFont::purgeCachedData()
{
    FNTConfigRemoveCache();
}

KTLabelBMFont* KTLabelBMFont::create()
{
    KTLabelBMFont* pRet = new KTLabelBMFont();
    return ktAutoreleasedIf(pRet, pRet->init());
}

KTLabelBMFont* KTLabelBMFont::create(const char* str, const char* fntFile, float width, KTTextAlignment alignment,
                                     KTPoint imageOffset)
{
    KTLabelBMFont* pRet = new KTLabelBMFont();
    return ktAutoreleasedIf(pRet, pRet->initWithString(str, fntFile, width, alignment, imageOffset));
}

KTLabelBMFont::~KTLabelBMFont()
{
    if (m_pConfiguration != nullptr)
        m_pConfiguration->release();
}

bool KTLabelBMFont::init()
{
    // With no font file the label gets a blank texture and no configuration; setFntFile can supply
    // both later.
    return initWithString(nullptr, nullptr, kKTLabelAutomaticWidth, kKTTextAlignmentLeft, KTPointZero);
}

bool KTLabelBMFont::initWithString(const char* str, const char* fntFile, float width, KTTextAlignment alignment,
                                   KTPoint imageOffset)
{
    KTTexture2D* texture = nullptr;
    if (fntFile != nullptr) {
        KTBMFontConfiguration* pConfig = FNTConfigLoadFile(fntFile);
        if (pConfig == nullptr) {
            KTAssetFailure::report(fntFile, "KTLabelBMFont:create");
            return false;
        }
        // Both the configuration and its page image must load before the label takes either, so a
        // failed start keeps no half-set font.
        texture = pageTexture(pConfig, fntFile);
        if (texture == nullptr)
            return false;
        ktAssignRetained(m_pConfiguration, pConfig);
        m_sFntFile = fntFile;
    } else {
        texture = new KTTexture2D();
        texture->autorelease();
    }

    if (str == nullptr)
        str = "";
    // The byte count covers the glyphs, since a UTF-16 unit takes at least one byte of UTF-8: "é"
    // is two bytes and one unit.
    if (!KTSpriteBatchNode::initWithTexture(texture, static_cast<unsigned int>(std::strlen(str))))
        return false;

    m_fWidth = width;
    m_eAlignment = alignment;
    m_cDisplayedOpacity = m_cRealOpacity = 255;
    m_tDisplayedColor = m_tRealColor = {255, 255, 255};
    m_bCascadeOpacityEnabled = true;
    m_bCascadeColorEnabled = true;
    m_tContentSize = KTSizeZero;
    m_bOpacityModifyRGB = m_pTextureAtlas->getTexture()->hasPremultipliedAlpha();
    setAnchorPoint(KTPoint(0.5f, 0.5f));
    // Set before setString, as createFontChars adds it to each glyph's rectangle.
    m_tImageOffset = imageOffset;
    setString(str, true);
    return true;
}

// ---- Text --------------------------------------------------------------------

void KTLabelBMFont::setString(const char* newString)
{
    setString(newString, true);
}

void KTLabelBMFont::setCString(const char* label)
{
    setString(label, true);
}

void KTLabelBMFont::setString(const char* newString, bool needUpdateLabel)
{
    // With false the given text stays as it was, and the next updateLabel lays that one out again.
    if (needUpdateLabel)
        m_sInitialStringUTF8 = newString != nullptr ? newString : "";
    setText(utf16Of(newString), needUpdateLabel);
}

void KTLabelBMFont::setString(unsigned short* newString, bool needUpdateLabel)
{
    setText(kt_utf16_vec_from_utf16_str(newString), needUpdateLabel);
}

void KTLabelBMFont::setText(const Text& text, bool needUpdateLabel)
{
    if (needUpdateLabel) {
        m_sInitialString = text;
        // updateLabel lays the text out at once: no layout of it here.
        updateLabel();
        return;
    }
    m_sString = text;
    // Sprites are hidden, not removed, so that createFontChars can reuse them by index. Those
    // beyond a shorter text stay hidden, and breakLines skips hidden ones.
    ktForEachSpriteChild(m_pChildren, [](KTSprite* pChild) { pChild->setVisible(false); });
    createFontChars();
}

// ---- Layout ------------------------------------------------------------------

int KTLabelBMFont::kerningAmountForFirst(unsigned short first, unsigned short second) const
{
    return m_pConfiguration != nullptr ? m_pConfiguration->kerningAmount(first, second) : 0;
}

std::vector<KTSprite*> KTLabelBMFont::glyphsByTag(size_t count) const
{
    // One pass over the children replaces a search for each index; slots without a sprite stay
    // null.
    std::vector<KTSprite*> glyphs(count, nullptr);
    // The first child of a tag wins, as getChildByTag would find it.
    ktForEachSpriteChild(m_pChildren, [&](KTSprite* pChild) {
        const int tag = pChild->getTag();
        if (tag >= 0 && static_cast<size_t>(tag) < count && glyphs[tag] == nullptr)
            glyphs[tag] = pChild;
    });
    return glyphs;
}

void KTLabelBMFont::createFontChars()
{
    const size_t length = m_sString.size();
    if (length == 0 || m_pConfiguration == nullptr || m_pTextureAtlas == nullptr) {
        setContentSize(KTSizeZero);
        return;
    }
    const float factor = ktContentScaleFactor();
    const int commonHeight = m_pConfiguration->getCommonHeight();
    // A newline at the very end opens no line: "a\nb\n" counts as 2. The end() - 1 relies on the
    // test for empty text above.
    const int lines = 1 + static_cast<int>(std::count(m_sString.begin(), m_sString.end() - 1, kNewLine));
    const int totalHeight = commonHeight * lines;
    int nextX = 0;
    // y grows upwards, so the first line starts highest: with a line height of 20 and 3 lines,
    // nextY runs 40, 20, 0.
    int nextY = commonHeight * (lines - 1);
    int longestLine = 0;
    unsigned short previous = kNoPrevious;
    const ktBMFontDef* lastDef = nullptr;
    std::vector<KTSprite*> glyphs = glyphsByTag(length);
    KTTexture2D* texture = m_pTextureAtlas->getTexture();

    for (size_t i = 0; i < length; ++i) {
        const unsigned short c = m_sString[i];
        if (c == kNewLine) {
            // The kerning partner carries over to the next line.
            nextX = 0;
            nextY -= commonHeight;
            continue;
        }
        const ktBMFontDef* def = m_pConfiguration->glyph(c);
        if (def == nullptr)
            continue;

        const int kerning = kerningAmountForFirst(previous, c);
        KTRect rect = ktRectPixelsToPoints(def->rect);
        rect.origin = rect.origin + m_tImageOffset;

        KTSprite* fontChar = glyphs[i];
        if (fontChar != nullptr) {
            fontChar->setVisible(true);
        } else {
            fontChar = new KTSprite();
            fontChar->initWithTexture(texture, rect);
            const int tag = static_cast<int>(i);
            addChild(fontChar, tag, tag);
            fontChar->release();
            fontChar->setOpacityModifyRGB(m_bOpacityModifyRGB);
            fontChar->updateDisplayedColor(m_tDisplayedColor);
            fontChar->updateDisplayedOpacity(m_cDisplayedOpacity);
        }
        // Also needed for a reused sprite, whose index may now hold another character.
        fontChar->setTextureRect(rect, false, rect.size);

        // Centre of the glyph, in pixels before the division: nextX 10, offset 2, width 8 and
        // kerning -1 at a factor of 2 give 15 / 2 = 7.5.
        const float x = (nextX + def->xOffset + def->rect.size.width * 0.5f + kerning) / factor;
        // yOffset counts down from the top of the line. rect is already in points, hence the
        // factor on its height: nextY 0, line height 20, offset 4 and a glyph 12 pixels high at
        // factor 2 give (16 - 6) / 2 = 5.
        const float y = (nextY + (commonHeight - def->yOffset) - rect.size.height * 0.5f * factor) / factor;
        fontChar->setPosition(KTPoint(x, y));

        nextX += def->xAdvance + kerning;
        previous = c;
        longestLine = std::max(longestLine, nextX);
        lastDef = def;
    }

    float width = static_cast<float>(longestLine);
    // A last glyph wider than its advance adds the difference: a longest line of 50 with width 12
    // and advance 9 gives 53.
    if (lastDef != nullptr && lastDef->xAdvance < lastDef->rect.size.width)
        width = longestLine + lastDef->rect.size.width - lastDef->xAdvance;
    setContentSize(KTSize(width / factor, totalHeight / factor));
}

void KTLabelBMFont::updateLabel()
{
    // Starting from the given text drops earlier breaks and shifts. Wrapping comes before
    // alignment because it lays everything out again from the left and changes the content size.
    setText(m_sInitialString, false);
    if (m_fWidth > 0)
        breakLines();
    if (m_eAlignment != kKTTextAlignmentLeft)
        alignLines();
}

// Wraps by walking the layout already made: word collects the characters since the last space, out
// the finished text. The result is laid out anew, because each newline added moves the later
// characters to other indices and tags.
void KTLabelBMFont::breakLines()
{
    const Text whole = m_sString;
    const std::vector<KTSprite*> glyphs = glyphsByTag(whole.size());
    // Edges are taken at the label's horizontal scale, as m_fWidth is compared with the scaled
    // text: a centre at 15 with width 10, scale 2 and anchor 0.5 starts at 20.
    const auto leftEdge = [this](KTSprite* s) {
        return s->getPosition().x * m_fScaleX - s->getContentSize().width * m_fScaleX * s->getAnchorPoint().x;
    };
    const auto rightEdge = [this](KTSprite* s) {
        return s->getPosition().x * m_fScaleX + s->getContentSize().width * m_fScaleX * s->getAnchorPoint().x;
    };

    Text out;
    Text word;
    bool lineStarted = false;
    bool wordStarted = false;
    // Whether the current line holds a glyph: a glyph that alone is wider
    // than the width cannot be moved to a line of its own again and again.
    bool lineHasGlyph = false;
    float startOfWord = -1;
    float startOfLine = -1;
    const auto endWordAndLine = [&] {
        kt_utf8_trim_ws(&word);
        word.push_back(kNewLine);
        out.insert(out.end(), word.begin(), word.end());
        word.clear();
        wordStarted = lineStarted = lineHasGlyph = false;
        startOfWord = startOfLine = -1;
    };

    // One step per character of the text; the glyphs are found by their tag
    // (the character's index), so other children of the label never count.
    for (size_t i = 0; i < whole.size(); ++i) {
        const unsigned short c = whole[i];
        if (c == kNewLine) {
            endWordAndLine();
            continue;
        }
        KTSprite* sprite = glyphs[i];
        if (sprite == nullptr || !sprite->isVisible()) {
            // A character the font lacks takes no space.
            word.push_back(c);
            continue;
        }
        if (!wordStarted) {
            startOfWord = leftEdge(sprite);
            wordStarted = true;
        }
        if (!lineStarted) {
            startOfLine = startOfWord;
            lineStarted = true;
        }

        if (isspace_unicode(c)) {
            word.push_back(c);
            out.insert(out.end(), word.begin(), word.end());
            word.clear();
            wordStarted = false;
            startOfWord = -1;
            lineHasGlyph = true;
            continue;
        }
        // Positions come from the layout before wrapping, so the width is measured from the start
        // of the current line: a start at 120 and a right edge at 205 make 85, which breaks at a
        // width of 80.
        if (rightEdge(sprite) - startOfLine > m_fWidth && lineHasGlyph) {
            if (!m_bLineBreakWithoutSpaces) {
                // The word in progress moves whole to the next line.
                word.push_back(c);
                // Trailing spaces go before the break. With 10 units per character and a width of
                // 50, "aa bbb" overflows at the last b: out becomes "aa\n" and "bbb" stays in
                // word. An empty out gets no newline, so a first word that is too long makes no
                // blank line.
                if (kt_utf8_find_last_not_char(out, ' ') != -1)
                    kt_utf8_trim_ws(&out);
                else
                    out.clear();
                if (!out.empty())
                    out.push_back(kNewLine);
                lineStarted = false;
                startOfLine = -1;
            } else {
                // The break falls before this character, which starts the next line.
                endWordAndLine();
                // Looks at the same character again; lineHasGlyph is now false, so it cannot break
                // twice. i is at least 1 here, because an earlier character set the flag.
                --i;
            }
            continue;
        }
        word.push_back(c);
        lineHasGlyph = true;
    }
    out.insert(out.end(), word.begin(), word.end());
    setText(out, false);
}

void KTLabelBMFont::alignLines()
{
    const Text whole = m_sString;
    const std::vector<KTSprite*> glyphs = glyphsByTag(whole.size());
    const float labelWidth = m_tContentSize.width;
    size_t charsBefore = 0;
    size_t lineNumber = 0;
    size_t lineLength = 0;

    // The extra step past the end closes the last line when no newline follows it.
    for (size_t ctr = 0; ctr <= whole.size(); ++ctr) {
        if (ctr < whole.size() && whole[ctr] != kNewLine) {
            ++lineLength;
            continue;
        }
        if (lineLength == 0) {
            ++lineNumber;
            continue;
        }
        // Newlines take an index but are left out of charsBefore, so lineNumber adds them back: in
        // "ab\ncd" the second line ends at 2 + 2 - 1 + 1 = 4, the d.
        const size_t last = charsBefore + lineLength - 1 + lineNumber;
        KTSprite* lastChar = last < glyphs.size() ? glyphs[last] : nullptr;
        if (lastChar == nullptr)
            continue; // the line joins the next one
        const float lineWidth = lastChar->getPosition().x + lastChar->getContentSize().width / 2.0f;
        // In a label 100 wide, a line of 60 shifts by 20 when centred and by 40 when
        // right-aligned. The reference is the content width from the layout, not m_fWidth.
        const float shift = m_eAlignment == kKTTextAlignmentCenter ? labelWidth / 2.0f - lineWidth / 2.0f
                                                                   : labelWidth - lineWidth;
        if (shift != 0) {
            for (size_t k = 0; k < lineLength; ++k) {
                const size_t index = charsBefore + k + lineNumber;
                if (KTSprite* s = index < glyphs.size() ? glyphs[index] : nullptr)
                    s->setPosition(s->getPosition() + KTPoint(shift, 0));
            }
        }
        charsBefore += lineLength;
        ++lineNumber;
        lineLength = 0;
    }
}

void KTLabelBMFont::setAlignment(KTTextAlignment alignment)
{
    m_eAlignment = alignment;
    updateLabel();
}

void KTLabelBMFont::setWidth(float width)
{
    m_fWidth = width;
    updateLabel();
}

void KTLabelBMFont::setLineDidodWithoutSpace(bool breakWithoutSpace)
{
    m_bLineBreakWithoutSpaces = breakWithoutSpace;
    updateLabel();
}

void KTLabelBMFont::setScale(float scale)
{
    KTSpriteBatchNode::setScale(scale);
    updateLabel();
}

void KTLabelBMFont::setScaleX(float scaleX)
{
    KTSpriteBatchNode::setScaleX(scaleX);
    // breakLines multiplies by m_fScaleX, so the lines must be made anew: at scale 2 a width of
    // 100 holds 50 unscaled units.
    updateLabel();
}

void KTLabelBMFont::setScaleY(float scaleY)
{
    KTSpriteBatchNode::setScaleY(scaleY);
    updateLabel();
}

void KTLabelBMFont::setAnchorPoint(const KTPoint& point)
{
    if (point.equals(m_tAnchorPoint))
        return;
    KTSpriteBatchNode::setAnchorPoint(point);
    updateLabel();
}

void KTLabelBMFont::setFntFile(const char* fntFile)
{
    if (fntFile == nullptr || m_sFntFile == fntFile)
        return;
    if (m_pTextureAtlas == nullptr) {
        KTLog("KTLabelBMFont::setFntFile: the label is not initialised");
        return;
    }
    // Both parts are loaded before the label changes, so a failure keeps the old font in use.
    KTBMFontConfiguration* pConfig = FNTConfigLoadFile(fntFile);
    KTTexture2D* texture = pConfig != nullptr ? pageTexture(pConfig, fntFile) : nullptr;
    if (texture == nullptr) {
        KTLog("KTLabelBMFont: \"%s\" cannot be loaded; the font stays \"%s\"", fntFile, m_sFntFile.c_str());
        KTAssetFailure::report(fntFile, "KTLabelBMFont:setFntFile");
        return;
    }
    ktAssignRetained(m_pConfiguration, pConfig);
    m_sFntFile = fntFile;
    setTexture(texture);
    createFontChars();
}

} // namespace kite
