// The value controls: slider, stepper, potentiometer, switch (its masked
// picture read back) and colour picker (over a sprite sheet the test
// draws), driven by touches injected through the GL view.

#include "kite/core/sprite_nodes/KTSprite.h"
#include "kite/core/sprite_nodes/KTSpriteFrameCache.h"
#include "kite/core/special_nodes/KTProgressTimer.h"
#include "kite/gui/KTControlColourPicker.h"
#include "kite/gui/KTControlHuePicker.h"
#include "kite/gui/KTControlPotentiometer.h"
#include "kite/gui/KTControlSaturationBrightnessPicker.h"
#include "kite/gui/KTControlSlider.h"
#include "kite/gui/KTControlStepper.h"
#include "kite/gui/KTControlSwitch.h"
#include "kite/gui/KTControlSwitchSprite.h"

#include "gui/ControlTestSupport.h"

#include <cmath>
#include <filesystem>

namespace kite {
namespace {

using namespace extension;

// Builds each control from plain pictures of known size, so that touch positions and expected
// values can be worked out by hand. The recorder notes the events of the controls it watches; a
// test clears it before the step it wants to check, since setting up a control may send events of
// its own.
class ValueControlsTest : public test::ControlTest
{
protected:
    // Writes a plain picture under the given name and loads it as a sprite; opaque white unless a
    // colour is given.
    KTSprite* sprite(const std::string& name, int w, int h, test::RGBA colour = {255, 255, 255, 255})
    {
        return KTSprite::create(plainFile(name, w, h, colour).c_str());
    }

    /// A 0..1 slider on a 200 x 10 track whose left end is at (-80, 20).
    KTControlSlider* slider()
    {
        KTControlSlider* s = KTControlSlider::create(sprite("track.png", 200, 10), sprite("fill.png", 200, 10),
                                                     sprite("thumb.png", 10, 10));
        // With the anchor at the lower-left corner, the track covers x from -80 to 120 and y from
        // 20 to 30, so a touch at x stands for the value (x + 80) / 200.
        s->setAnchorPoint(KTPoint(0, 0));
        s->setPosition(KTPoint(-80, 20));
        scene->addChild(s);
        recorder->watch(s);
        return s;
    }

    /// A stepper of a 50 x 30 minus and a 60 x 30 plus sprite, lower-left at (0, 0).
    KTControlStepper* stepper()
    {
        KTControlStepper* s = KTControlStepper::create(sprite("minus.png", 50, 30), sprite("plus.png", 60, 30));
        // The minus part covers x from 0 to 50 and the plus part 50 to 110, so touches at 10 and
        // 80 fall well inside one part each.
        s->setAnchorPoint(KTPoint(0, 0));
        scene->addChild(s);
        recorder->watch(s);
        return s;
    }
};

TEST_F(ValueControlsTest, ASliderTouchedAtTheMiddleOfItsTrackIsAtHalf)
{
    KTControlSlider* s = slider();
    EXPECT_TRUE(s->getContentSize().equals(KTSize(200, 10)));
    recorder->events.clear();
    // 20 is 100 units from the left end of the 200 wide track, which gives 0.5. The thumb's
    // position and the width of the fill are in the slider's own units, hence 100 for both.
    press(20, 25);
    EXPECT_FLOAT_EQ(s->getValue(), 0.5f);
    EXPECT_EQ(recorder->events, std::vector<unsigned>{KTControlEventValueChanged});
    EXPECT_FLOAT_EQ(s->getThumbSprite()->getPositionX(), 100);
    EXPECT_FLOAT_EQ(s->getProgressSprite()->getTextureRect().size.width, 100) << "the fill is cropped";
    // 10 units left of the track; the drag goes on, but the position is held at the left end.
    move(-90, 25);
    EXPECT_FLOAT_EQ(s->getValue(), 0) << "x is limited to the track";
    release(-90, 25);
    EXPECT_FALSE(s->isSelected());
}

TEST_F(ValueControlsTest, SliderBoundsMoveEachOtherAndTheAllowedRangeLimitsTouchesOnly)
{
    KTControlSlider* s = slider();
    // All three sliders of this test are built at the same place, so the first two are taken off
    // the scene to keep them from catching the touches meant for the last.
    s->removeFromParentAndCleanup(true);
    // The new minimum is above the maximum of 1, so the maximum moves to 5 + 1 = 6. The lower
    // allowed bound and the value, both 0 before, rise to 5.
    s->setMinimumValue(5);
    EXPECT_FLOAT_EQ(s->getMaximumValue(), 6);
    EXPECT_FLOAT_EQ(s->getMinimumAllowedValue(), 5);
    EXPECT_FLOAT_EQ(s->getValue(), 5);

    KTControlSlider* t = slider();
    t->removeFromParentAndCleanup(true);
    t->setValue(0.5f);
    // The mirror case: the maximum falls below the minimum of 0, so the minimum moves to -3 - 1 =
    // -4 and the value comes down from 0.5 to -3.
    t->setMaximumValue(-3);
    EXPECT_FLOAT_EQ(t->getMinimumValue(), -4);
    EXPECT_FLOAT_EQ(t->getValue(), -3);

    KTControlSlider* u = slider();
    u->setMinimumAllowedValue(0.2f);
    u->setMaximumAllowedValue(0.8f);
    const struct
    {
        float x;
        float value;
    } touches[] = {{-83, 0.2f}, {-80, 0.2f}, {120, 0.8f}};
    for (const auto& touch : touches) {
        press(touch.x, 25);
        release(touch.x, 25);
        EXPECT_FLOAT_EQ(u->getValue(), touch.value) << touch.x;
    }
    u->setValue(1);
    EXPECT_FLOAT_EQ(u->getValue(), 1) << "setValue is not limited to the allowed range";
}

TEST_F(ValueControlsTest, ADisabledSliderIsHalfTransparentAndTakesNoTouch)
{
    KTControlSlider* s = slider();
    s->setEnabled(false);
    EXPECT_EQ(s->getThumbSprite()->getOpacity(), 128);
    // Drops anything sent while the slider was set up and disabled, so the check below covers the
    // touch alone.
    recorder->events.clear();
    press(20, 25);
    release(20, 25);
    EXPECT_TRUE(recorder->events.empty());
}

TEST_F(ValueControlsTest, ATracklessSliderMapsEveryTouchToTheMinimum)
{
    // The track sprite has no picture and so no width, which leaves nothing to divide the touch
    // position by; the slider must answer with its minimum instead of an invalid number.
    KTControlSlider* s = KTControlSlider::create(KTSprite::create(), sprite("fill.png", 4, 4), sprite("t.png", 10, 10));
    ASSERT_NE(s, nullptr);
    s->setPosition(KTPoint(30, 30));
    scene->addChild(s);
    press(31, 31);
    EXPECT_FLOAT_EQ(s->getValue(), 0);
    release(31, 31);
}

TEST_F(ValueControlsTest, AStepperTapStepsOnReleaseAndAHoldRepeats)
{
    KTControlStepper* s = stepper();
    EXPECT_FLOAT_EQ(s->getContentSize().width, 110);
    // On the plus part. Pressing sends nothing yet; the step comes with the release.
    press(80, 15);
    EXPECT_TRUE(recorder->events.empty());
    release(80, 15);
    EXPECT_DOUBLE_EQ(s->getValue(), 1);
    EXPECT_EQ(recorder->events.size(), 1u);

    s->setValue(0);
    press(80, 15);
    // Holding for 1 s passes two repeats, at 0.45 s and 0.9 s, which bring the value to 2 before
    // the release adds the third step.
    advance(1.0f);
    release(80, 15);
    EXPECT_DOUBLE_EQ(s->getValue(), 3) << "steps at 0.45 s and 0.9 s, and on release";

    // On the minus part, so a single tap takes the value from 3 to 2.
    press(10, 15);
    release(10, 15);
    EXPECT_DOUBLE_EQ(s->getValue(), 2);
}

TEST_F(ValueControlsTest, ACancelledTouchStopsTheStepperRepeating)
{
    KTControlStepper* s = stepper();
    press(80, 15);
    // Ends the touch through the view's cancel handler instead of a release. If the repeat kept
    // running, the following second would add two steps.
    touch(&KTEGLViewProtocol::handleTouchesCancel, 80, 15);
    advance(1.0f);
    EXPECT_DOUBLE_EQ(s->getValue(), 0);
    press(80, 15);
    // Past the stepper's right end at 110 with the finger still down, so time runs on during a
    // touch that no longer counts.
    move(200, 15);
    advance(1.0f);
    release(200, 15);
    EXPECT_DOUBLE_EQ(s->getValue(), 0) << "sliding off stops it and a release outside changes nothing";
}

TEST_F(ValueControlsTest, StepperEndsStopOrWrap)
{
    KTControlStepper* s = stepper();
    s->setValue(50);
    recorder->events.clear();
    // The value of 50 is above the new maximum, so it is cut to 10, and that change sends one
    // event.
    s->setMaximumValue(10);
    EXPECT_DOUBLE_EQ(s->getValue(), 10);
    EXPECT_EQ(recorder->events.size(), 1u);
    press(80, 15);
    // Long enough for two repeats, so a value that went past the end or wrapped would show up
    // here.
    advance(1.0f);
    release(80, 15);
    EXPECT_DOUBLE_EQ(s->getValue(), 10) << "no repeat at the end, no wrap";
    // One step up from the maximum of 10 now leads to the minimum of 0.
    s->setWraps(true);
    press(80, 15);
    release(80, 15);
    EXPECT_DOUBLE_EQ(s->getValue(), 0) << "wraps to the minimum";
    s->setValueWithSendingEvent(5, false);
    recorder->events.clear();
    // A real change from 5 to 6, so the silence is due to the false argument and not to an
    // unchanged value.
    s->setValueWithSendingEvent(6, false);
    EXPECT_TRUE(recorder->events.empty());
}

// Adds a round control to the slider and stepper fixture. The knob is built from file names
// instead of sprites, and its centre at (32, 32) is the point from which the touch angles in the
// tests are measured.
class PotentiometerTest : public ValueControlsTest
{
protected:
    /// A 40 x 40 knob with its centre at (32, 32).
    KTControlPotentiometer* knob()
    {
        KTControlPotentiometer* k = KTControlPotentiometer::create(
            plainFile("track.png", 40, 40, {9, 9, 9, 255}).c_str(), plainFile("ring.png", 40, 40, {0, 255, 0, 255}).c_str(),
            plainFile("knob.png", 10, 10, {255, 255, 255, 255}).c_str());
        k->setPosition(KTPoint(32, 32));
        scene->addChild(k);
        recorder->watch(k);
        return k;
    }
};

TEST_F(PotentiometerTest, TheValueTurnsTheThumbAndFillsTheRing)
{
    KTControlPotentiometer* k = knob();
    EXPECT_FLOAT_EQ(k->getValue(), 0);
    EXPECT_FLOAT_EQ(k->getThumbSprite()->getRotation(), 0);
    // A quarter of the 0 to 1 range: 90 of 360 degrees for the thumb and 25 percent for the ring.
    k->setValue(0.25f);
    EXPECT_FLOAT_EQ(k->getThumbSprite()->getRotation(), 90);
    EXPECT_FLOAT_EQ(k->getProgressTimer()->getPercentage(), 25);
    k->setValue(0.2f);
    k->setMinimumValue(0.5f);
    EXPECT_FLOAT_EQ(k->getValue(), 1);
    KTControlPotentiometer* other = knob();
    // The maximum drops below the minimum of 0, so the minimum moves to one less, -3.
    other->setMaximumValue(-2);
    EXPECT_FLOAT_EQ(other->getMinimumValue(), -3);
    EXPECT_FLOAT_EQ(other->getValue(), -3);
}

TEST_F(PotentiometerTest, TurningTheFingerTurnsTheKnob)
{
    KTControlPotentiometer* k = knob();
    // From 10 units right of the centre to 10 units below it. As y points up, that is a quarter
    // turn clockwise, which adds 0.25 to the value of 0.
    press(42, 32);
    move(32, 22);
    EXPECT_NEAR(k->getValue(), 0.25f, 1e-5) << "a quarter turn clockwise";
    release(32, 22);
    k->setValue(0.5f);
    // The finger passes from one unit left to one unit right of the point straight below the
    // centre, a turn of 2 * atan(1/10), about 0.2 radians, anticlockwise. That is about 0.032 of a
    // full turn, so the value goes from 0.5 to about 0.468. Taking the long way round would change
    // it by almost 1.
    press(31, 22);
    move(33, 22);
    EXPECT_NEAR(k->getValue(), 0.5f - 2 * std::atan2(1.0f, 10.0f) / (2 * float(M_PI)), 1e-4)
        << "crossing below the centre turns back a little, not a whole turn";
    release(33, 22);
    recorder->events.clear();
    // 20 units from the centre, exactly half the 40 unit side, so the edge itself does not count
    // as a hit.
    press(52, 32);
    release(52, 32);
    EXPECT_TRUE(recorder->events.empty()) << "half the side from the centre is outside";
    EXPECT_FALSE(k->isSelected());
}

// Uses a different colour for each part, so that a pixel read back tells which part is drawn
// there. The switch covers x from 12 to 52 and y from 22 to 42, and the transparent mask columns
// fall on x from 42 to 52.
class SwitchTest : public ValueControlsTest
{
protected:
    /// A 40 x 20 switch centred at (32, 32): green on, red off, a 4 x 4 blue
    /// thumb, and a mask whose right 10 columns are transparent.
    KTControlSwitch* makeSwitch()
    {
        // Columns 0 to 29 are opaque and 30 to 39 fully transparent; the alpha decides what the
        // switch shows.
        const std::string mask = writePngFile("mask.png", test::makePixels(40, 20, [](int x, int) {
            return test::RGBA{255, 255, 255, static_cast<unsigned char>(x < 30 ? 255 : 0)};
        }));
        KTControlSwitch* s = KTControlSwitch::create(KTSprite::create(mask.c_str()), sprite("on.png", 40, 20, {0, 255, 0, 255}),
                                                     sprite("off.png", 40, 20, {255, 0, 0, 255}),
                                                     sprite("thumb.png", 4, 4, {0, 0, 255, 255}));
        s->setPosition(KTPoint(32, 32));
        scene->addChild(s);
        recorder->watch(s);
        return s;
    }
};

TEST_F(SwitchTest, ATapAnimatesTheSwitchOffAndThePictureIsCutByTheMask)
{
    KTControlSwitch* s = makeSwitch();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->isOn());
    const test::GLImage on = frameOf([&] { scene->visit(); });
    // Row 26 is 6 units from the switch's centre line. The thumb reaches only 2 units from that
    // line, so its blue cannot get into these samples.
    EXPECT_TRUE(test::pixelNear(on, 17, 26, {0, 255, 0, 255}, 2)) << "the on half";
    EXPECT_TRUE(test::pixelNear(on, 47, 26, {0, 0, 0, 0}, 2)) << "cut by the mask";

    // A press and release without a move count as a tap, which flips the switch wherever it lands.
    // The new state and its event are there at once, while the picture slides over later.
    press(20, 32);
    release(20, 32);
    EXPECT_EQ(recorder->events, std::vector<unsigned>{KTControlEventValueChanged});
    EXPECT_FALSE(s->isOn());
    advance(0.1f);
    const float halfway = s->getSwitchSprite()->getSliderXPosition();
    EXPECT_LT(halfway, 0);
    EXPECT_GT(halfway, -38);
    // A total of 0.25 s, by which the slide has ended. The end position of -38 is the 40 unit
    // width of the on picture less half of the 4 unit thumb.
    advance(0.15f);
    EXPECT_FLOAT_EQ(s->getSwitchSprite()->getSliderXPosition(), -38);
    const test::GLImage off = frameOf([&] { scene->visit(); });
    EXPECT_TRUE(test::pixelNear(off, 32, 26, {255, 0, 0, 255}, 2)) << "the off half";
    EXPECT_TRUE(test::pixelNear(off, 47, 26, {0, 0, 0, 0}, 2)) << "cut by the mask";
}

TEST_F(SwitchTest, ADragDecidesBySideAndStopsAtTheEnds)
{
    KTControlSwitch* s = makeSwitch();
    press(40, 32);
    // Far beyond the left end, to show that the slider stops at -38 and does not follow the
    // finger.
    move(-200, 32);
    EXPECT_FLOAT_EQ(s->getSwitchSprite()->getSliderXPosition(), -38);
    // Right of the centre at 32. As the finger has moved, the side of the release decides; a tap
    // would have flipped the switch from on to off.
    move(45, 32);
    release(45, 32);
    EXPECT_TRUE(s->hasMoved());
    EXPECT_TRUE(s->isOn()) << "released on the right half";
    recorder->events.clear();
    s->setOn(true);
    EXPECT_EQ(recorder->events.size(), 1u) << "sent even when nothing changed";
    s->setEnabled(false);
    // Disabling leaves the state at normal; it shows in the opacity and in the touches the switch
    // ignores.
    EXPECT_EQ(s->getState(), unsigned(KTControlStateNormal));
    EXPECT_EQ(s->getSwitchSprite()->getOpacity(), 128);
    recorder->events.clear();
    press(40, 32);
    release(40, 32);
    EXPECT_TRUE(recorder->events.empty());
}

// The picker takes its pictures from a sprite sheet, so each test has to call writeSheet before it
// creates one. Only the frame sizes matter to the expected positions, which is why the pictures
// are plain white.
class ColourPickerTest : public ValueControlsTest
{
protected:
    /// The picker's sheet: six white frames of the picker's sizes.
    void writeSheet()
    {
        // The folder has to exist before the two files are written into it.
        std::filesystem::create_directories(folder.file("extensions"));
        writePngFile("extensions/KTControlColourPickerSpriteSheet.png",
                     test::makePixels(512, 512, [](int, int) { return test::RGBA{255, 255, 255, 255}; }));
        // The rectangles do not overlap and reach no further than x 410 and y 300, so they fit
        // into the 512 x 512 picture.
        const struct
        {
            const char* name;
            int x, y, w, h;
        } frames[] = {{"menuColourPanelBackground.png", 0, 0, 170, 150}, {"huePickerBackground.png", 0, 150, 150, 150},
                      {"colourPickerBackground.png", 170, 0, 120, 120}, {"colourPickerOverlay.png", 290, 0, 120, 120},
                      {"colourPickerShadow.png", 170, 120, 120, 120},   {"colourPicker.png", 290, 120, 16, 16}};
        std::string body;
        for (const auto& f : frames) {
            // Used for both the frame and the source size, which together with the zero offset
            // describes an untrimmed picture. The third frame, for instance, becomes
            // {{170,0},{120,120}}.
            const std::string size = "{" + std::to_string(f.w) + "," + std::to_string(f.h) + "}";
            body += test::plistKey(f.name, test::plistDict(
                test::plistKey("frame", test::plistString("{{" + std::to_string(f.x) + "," + std::to_string(f.y) + "}," + size + "}")) +
                test::plistKey("offset", test::plistString("{0,0}")) + test::plistKey("rotated", test::plistBool(false)) +
                test::plistKey("sourceSize", test::plistString(size))));
        }
        writeTextFile("extensions/KTControlColourPickerSpriteSheet.plist",
                      test::plistDocument(test::plistKey("frames", test::plistDict(body)) +
                                          test::plistKey("metadata", test::plistDict(test::plistKey("format", test::plistInteger(2))))));
    }
};

TEST_F(ColourPickerTest, SetColorMovesBothPartsAndSendsNothing)
{
    writeSheet();
    KTControlColourPicker* picker = KTControlColourPicker::create();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->getContentSize().equals(KTSize(170, 150)));
    EXPECT_EQ(picker->getHSV().h, 0);
    recorder->watch(picker);
    // The hue part is watched as well, so that an event it sends while the colour is being set
    // does not go unnoticed.
    recorder->watch(picker->getHuePicker());
    picker->setColor(ktColor3B{255, 0, 0});
    EXPECT_TRUE(recorder->events.empty());
    KTControlHuePicker* hue = picker->getHuePicker();
    // The ring's picture is 150 x 150 with its lower-left corner at (-77, -67), so the centre is
    // (-2, 8). The hue slider runs at a radius of 60, which puts hue 0 at (-62, 8).
    const KTPoint ringCentre(-77 + 75, -67 + 75);
    EXPECT_NEAR(hue->getSlider()->getPositionX(), ringCentre.x - 60, 1e-3) << "hue 0 is on the left";
    EXPECT_NEAR(hue->getSlider()->getPositionY(), ringCentre.y, 1e-3);
    KTControlSaturationBrightnessPicker* square = picker->getColourPicker();
    EXPECT_FLOAT_EQ(square->getSaturation(), 1);
    EXPECT_FLOAT_EQ(square->getBrightness(), 1);
    // Full red has saturation and brightness 1, which puts the slider in the upper left corner of
    // the box, at (-22, 48).
    EXPECT_NEAR(square->getSlider()->getPositionX(), -57 + 35, 1e-3) << "the box's left edge";
    EXPECT_NEAR(square->getSlider()->getPositionY(), -47 + 35 + 60, 1e-3) << "the box's top edge";
}

TEST_F(ColourPickerTest, DraggingTheRingSetsTheHueAndDisablingStopsIt)
{
    writeSheet();
    KTControlColourPicker* picker = KTControlColourPicker::create();
    picker->setPosition(KTPoint(32, 32));
    scene->addChild(picker);
    // Starts from hue 0 with no green or blue, and is set before the recorder watches, so whatever
    // is seen later comes from the touch.
    picker->setColor(ktColor3B{255, 0, 0});
    recorder->watch(picker);
    // A point of the ring straight below its hit-test centre (-10, 0).
    press(32 - 10, 32 - 62);
    // Exactly one event, even though the touch changes both the hue and the resulting colour.
    ASSERT_EQ(recorder->events, std::vector<unsigned>{KTControlEventValueChanged});
    EXPECT_GT(picker->getHSV().h, 0);
    EXPECT_NE(picker->getColor().g + picker->getColor().b, 0) << "the colour follows the hue";
    release(32 - 10, 32 - 62);
    // Disabling the picker must reach both of its parts, as the slider opacities show; the same
    // touch as before then sends nothing.
    picker->setEnabled(false);
    EXPECT_EQ(picker->getHuePicker()->getSlider()->getOpacity(), 128);
    EXPECT_EQ(picker->getColourPicker()->getSlider()->getOpacity(), 128);
    recorder->events.clear();
    press(32 - 10, 32 - 62);
    release(32 - 10, 32 - 62);
    EXPECT_TRUE(recorder->events.empty());
}

} // namespace
} // namespace kite
