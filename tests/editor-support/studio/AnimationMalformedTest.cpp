// UI animations and older-format layouts come from outside: truncated and
// bit-flipped copies, JSON and .csb, are read, played and posed without a
// crash (the sanitizers watch), and hostile numbers stay harmless.

#include "kite/core/objects/KTArray.h"

#include "editor-support/studio/AnimationTestSupport.h"

namespace kite {
namespace {

using test::actionNodeJson;
using test::animationJson;
using test::keyframeJson;
using test::widgetJson;

// Animations are kept in the shared action manager, which the base fixture purges in TearDown, so
// the animations of one test are gone before the next.
class StudioAnimationMalformedTest : public test::AnimationTest
{
protected:
    /// Plays and poses every animation filed under the damaged copies' names.
    void playAll()
    {
        // Damage can rename or drop an animation, so a null lookup is skipped and not counted as a
        // failure.
        for (const char* file : {"cut.json", "flipped.json", "cut.csb", "flipped.csb"})
            for (const char* name : {"a", "b", ""})
                if (extension::ActionObject* action = animations()->playActionByName(file, name)) {
                    // Both steps go through the scheduler, so the action manager advances first
                    // and the animations' own checks follow; tick would run the action manager
                    // alone.
                    frame(0);
                    frame(0.05f);
                    // 0.15 is three times the 0.05 unit time of animation "a", which matches the
                    // id 3 of its middle keyframe.
                    action->updateToFrameByTime(0.15f);
                    // Stopped before the next lookup, so that one animation is not left running
                    // under another.
                    action->stop();
                }
    }
};

/// Two animations over two widgets with every track, tween types and a Bézier ease.
std::string animatedLayout()
{
    // The action tags 7 and 8 tie these widgets to the actionNodeJson blocks below, which name the
    // same numbers.
    const std::string tree = widgetJson(
        "Panel", R"("width": 64, "height": 64, "adaptScreen": false)",
        widgetJson("ImageView", R"("tag": 1, "actiontag": 7, "x": 5, "y": 5)") + "," +
            widgetJson("Button", R"("tag": 2, "actiontag": 8)"));
    // Both widgets share these keyframes. Id 3 leaves out scale and colour, id 7 leaves out
    // position, rotation and opacity, so position is keyed at 0 and 3 but scale at 0 and 7. The
    // tween of -1 is the Bézier ease and the only one given parameters.
    const std::string frames =
        keyframeJson(0, R"("positionx": 1, "positiony": 2, "scalex": 1, "scaley": 2, "rotation": 10,
                        "opacity": 100, "colorb": 1, "colorg": 2, "colorr": 3)", -1, "0.1, 0.2, 0.3, 0.4") +
        "," + keyframeJson(3, R"("positionx": 9, "positiony": 8, "rotation": -80, "opacity": 20)", 22) + "," +
        keyframeJson(7, R"("scalex": 3, "scaley": 1, "colorb": 9, "colorg": 9, "colorr": 9)", 28);
    // "a" loops and moves both widgets; "b" moves only the widget tagged 8 and leaves out loop and
    // unittime, so reading without those members is covered too.
    return test::animatedLayoutJson(
        tree, animationJson(R"("name": "a", "loop": true, "unittime": 0.05)",
                            actionNodeJson(7, frames) + "," + actionNodeJson(8, frames)) +
                  "," + animationJson(R"("name": "b")", actionNodeJson(8, frames)));
}

TEST_F(StudioAnimationMalformedTest, DamagedAnimationsAreReadAndPlayedSafely)
{
    const std::string json = animatedLayout();
    writeLayout("anim.json", json);
    // The undamaged layout must load and file "a" first, otherwise the damaged copies would say
    // nothing about animations.
    ASSERT_NE(readJson("anim.json"), nullptr);
    ASSERT_NE(animations()->getActionByName("anim.json", "a"), nullptr);
    readDamagedCopies(json, [this] { playAll(); });
}

TEST_F(StudioAnimationMalformedTest, DamagedOlderLayoutsAreReadSafely)
{
    // One widget of each kind, with some values out of the ordinary even before any damage: a
    // number as fontName, alignment 7, colour type 9, and a font file that this test does not
    // write.
    const std::string children =
        widgetJson("Button", R"("tag": 1, "scale9Enable": true, "normal": "b.png", "text": "go", "fontName": 3,
                   "scale9Width": 30, "scale9Height": 20)") + "," +
        widgetJson("CheckBox", R"("backGroundBox": "b.png", "useMergedTexture": true)") + "," +
        widgetJson("ImageView", R"("fileName": "b.png", "scale9Enable": true, "capInsetsWidth": 2)") + "," +
        widgetJson("TextArea", R"("text": "hi", "areaWidth": 30, "areaHeight": 10, "hAlignment": 7)") + "," +
        widgetJson("LabelAtlas", R"("stringValue": "12", "charMapFile": "b.png", "itemWidth": 6, "itemHeight": 8,
                   "startCharMap": "0")") + "," +
        widgetJson("LabelBMFont", R"("fileName": "none.fnt", "text": "x")") + "," +
        widgetJson("LoadingBar", R"("texture": "b.png", "percent": 40)") + "," +
        widgetJson("Slider", R"("barFileName": "b.png", "barTextureScale9Enable": true, "length": 50)") + "," +
        widgetJson("TextField", R"("placeHolder": "p", "passwordEnable": true, "passwordStyleText": 5)") + "," +
        widgetJson("DragPanel", R"("innerWidth": 90, "direction": 3, "colorType": 9, "backGroundImage": "b.png",
                   "backGroundScale9Enable": true)");
    // The action list is empty, so there is nothing to play and readDamagedCopies gets no callback
    // below.
    const std::string json = R"({"version": "0.2.4.0", "designWidth": 64, "designHeight": 64, "widgetTree": )" +
                             widgetJson("Panel", R"("width": 60, "height": 60)", children) +
                             R"(, "animation": {"actionlist": []}})";
    // The image is written before the first read because most of the widgets refer to it.
    plainFile("b.png", 12, 8, {0, 255, 0, 255});
    writeLayout("old.json", json);
    ASSERT_NE(readJson("old.json"), nullptr);
    readDamagedCopies(json);
}

// Three unit times in two formats make six reads, each posed at four times and then stepped for
// two frames.
TEST_F(StudioAnimationMalformedTest, HostileNumbersStayHarmless)
{
    // Frame ids at the ends of the int range, a negative unit time, ids going
    // back, huge values and a Bézier ease short of parameters.
    const std::string frames = keyframeJson(2147483647, R"("positionx": 1e30, "positiony": -1e30, "opacity": -7)") +
                               "," + keyframeJson(-2147483647, R"("positionx": 0, "positiony": 0, "opacity": 9e9)", -1,
                                                  "1") +
                               "," + keyframeJson(5, R"("positionx": 3, "positiony": 3)", 99999);
    const std::string tree = widgetJson("Panel", R"("width": 64, "height": 64)",
                                        widgetJson("ImageView", R"("tag": 1, "actiontag": 7)"));
    // The unit times are text so that they enter the JSON exactly as written. With 1e38,
    // multiplying by the frame id 2147483647 would give about 2e47, far beyond the float limit of
    // about 3.4e38.
    for (const char* unitTime : {"-0.5", "0", "1e38"}) {
        SCOPED_TRACE(unitTime);
        writeLayout("hostile.json",
                    test::animatedLayoutJson(tree, animationJson(std::string(R"("name": "a", "loop": true, "unittime": )") +
                                                                     unitTime,
                                                                 actionNodeJson(7, frames))));
        for (bool binary : {false, true}) {
            ASSERT_NE(read("hostile.json", binary), nullptr);
            // The binary twin is filed under its own .csb name, so the lookup has to change the
            // extension with the format.
            extension::ActionObject* action =
                animations()->playActionByName(binary ? "hostile.csb" : "hostile.json", "a");
            ASSERT_NE(action, nullptr);
            // Before the start, at it, shortly after it, and far beyond any sensible length.
            for (float t : {-1.0f, 0.0f, 0.5f, 1e9f})
                action->updateToFrameByTime(t);
            frame(0);
            frame(0.5f);
            // The next pass reads a layout of the same name again, so the action must not still be
            // running then.
            action->stop();
        }
    }
}

} // namespace
} // namespace kite
