#pragma once
// Fixtures of the label tests: a bitmap font written by the tests (a page of
// solid-colour 8 x 8 cells for "A" to "D" and its .fnt text), and a character
// map of solid-colour cells.

#include "support/GLTestContext.h"
#include "kite/core/label_nodes/KTBMFontConfiguration.h"

#include "core/sprite_nodes/SpriteTestSupport.h"

#include <string>

namespace kite::test {

/// The cells of the page, left to right: "A" to "D".
const RGBA kCellColours[4] = {kRed, kGreen, kBlue, kYellow};

/// Line height 10; glyphs "A" to "D" 8 x 8 with advance 8; " " without
/// rectangle, advance 8; kerning 3 for the first glyph of a text before
/// "A" and 2 between "A" and "B".
inline std::string fontText(const std::string& page = "page.png")
{
    std::string text = "info face=\"Test\" size=8 bold=0 italic=0 padding=1,2,3,4 spacing=0,0\n"
                       "common lineHeight=10 base=8 scaleW=32 scaleH=8 pages=1 packed=0\n"
                       "page id=0 file=\"" + page + "\"\n"
                       "chars count=5\n";
    for (int i = 0; i < 4; ++i)
        text += "char id=" + std::to_string('A' + i) + " x=" + std::to_string(i * 8) +
                " y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=8 page=0 chnl=15\n";
    text += "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=8 page=0 chnl=15\n"
            "kernings count=2\n"
            "kerning first=65535 second=65 amount=3\n"
            "kerning first=65 second=66 amount=2\n";
    return text;
}

/// Drawing fixture with the font "font.fnt" and its page in the scratch folder.
class LabelGLTest : public SpriteGLTest
{
protected:
    void SetUp() override
    {
        SpriteGLTest::SetUp();
        if (HasFatalFailure())
            return;
        writePngFile("page.png", makePixels(32, 8, [](int x, int) { return kCellColours[x / 8]; }));
        writeTextFile("font.fnt", fontText());
    }

    void TearDown() override
    {
        FNTConfigRemoveCache();
        SpriteGLTest::TearDown();
    }
};

} // namespace kite::test
