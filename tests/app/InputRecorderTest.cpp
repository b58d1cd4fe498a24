// What the recorder writes reads back, through the input file reader, as
// the events it saw: the same fingers, text (quotes, backslashes and Return
// split out), keys, keypad keys and samples, at the frames counted then;
// the last line says which frame the run ended after.

#include "app/InputRecorder.h"
#include "app/InputScript.h"
#include "kite/core/director/KTKeypadDelegate.h"
#include "kite/host/Accelerometer.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

using namespace kite;

namespace {

// Nine calls to the recorder become twelve events: four touch calls give one each, the typed text
// gives four, and the backspace, the two keypad keys and the sample give one each.
TEST(InputRecorderTest, WhatItWritesReadsBackAsTheSameEvents)
{
    test::ScratchFolder scratch;
    const std::string path = scratch.file("session.txt");
    // The recorder's callback holds this by reference, so each assignment below sets the frame
    // written for the calls after it.
    long long frame = 0;
    {
        // The recorder lives in an inner block so that it is destroyed, and the file finished,
        // before the script loads the same path.
        InputRecorder recorder([&frame] { return frame; });
        std::string error;
        ASSERT_TRUE(recorder.open(path, error)) << error;
        const int ids[] = {1, 7};
        const float xs[] = {100.5f, 3};
        const float ys[] = {540, 0.25f};
        recorder.touchesForwarded(EAGLView::InputObserver::kTouchBegan, 2, ids, xs, ys);
        frame = 3;
        recorder.touchesForwarded(EAGLView::InputObserver::kTouchMoved, 1, ids, xs, ys);
        // Moving each pointer on by one picks the second finger, 7, alone. Finger 1 stays down,
        // which its end on the next call needs, as the reader refuses a touch for a finger that is
        // not down.
        recorder.touchesForwarded(EAGLView::InputObserver::kTouchCancelled, 1, ids + 1, xs + 1, ys + 1);
        recorder.touchesForwarded(EAGLView::InputObserver::kTouchEnded, 1, ids, xs, ys);
        frame = 9;
        // Splits at both newlines into the text before the first, Return, "next" and Return again,
        // which are events 4 to 7.
        recorder.textTyped("say \"h\xC3\xA9\" \\\nnext\n");
        recorder.backspaceTyped();
        recorder.keypadPressed(kTypeBackClicked);
        recorder.keypadPressed(kTypeMenuClicked);
        Acceleration sample;
        // 0.1 and -0.9 have no exact binary form, so the exact comparisons below hold only if
        // enough digits are written to restore the same double.
        sample.x = 0.1;
        sample.y = -0.9;
        sample.z = 1e-3;
        recorder.sampleDelivered(sample);
        // Nothing is recorded at this frame; it shows only in the closing line.
        frame = 12;
    }
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.load(path, error)) << error;
    const auto& events = script.getEvents();
    ASSERT_EQ(events.size(), 12u);

    EXPECT_EQ(events[0].kind, InputEvent::kTouchBegan);
    EXPECT_EQ(events[0].frame, 0);
    ASSERT_EQ(events[0].fingers.size(), 2u);
    EXPECT_EQ(events[0].fingers[1].id, 7);
    EXPECT_EQ(events[0].fingers[0].x, 100.5f);
    EXPECT_EQ(events[0].fingers[1].y, 0.25f);
    EXPECT_EQ(events[1].kind, InputEvent::kTouchMoved);
    EXPECT_EQ(events[1].frame, 3);
    EXPECT_EQ(events[2].kind, InputEvent::kTouchCancelled);
    EXPECT_EQ(events[3].kind, InputEvent::kTouchEnded);

    EXPECT_EQ(events[4].kind, InputEvent::kText);
    EXPECT_EQ(events[4].text, "say \"h\xC3\xA9\" \\");
    EXPECT_EQ(events[4].frame, 9);
    EXPECT_EQ(events[5].kind, InputEvent::kKey);
    EXPECT_EQ(events[5].text, "Return");
    EXPECT_EQ(events[6].text, "next");
    EXPECT_EQ(events[7].text, "Return");
    EXPECT_EQ(events[8].kind, InputEvent::kKey);
    EXPECT_EQ(events[8].text, "BackSpace");
    EXPECT_EQ(events[9].kind, InputEvent::kKeypadBack);
    EXPECT_EQ(events[10].kind, InputEvent::kKeypadMenu);
    EXPECT_EQ(events[11].kind, InputEvent::kAccelerometer);
    EXPECT_EQ(events[11].x, 0.1);
    EXPECT_EQ(events[11].y, -0.9);
    EXPECT_EQ(events[11].z, 1e-3);

    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // The line starts with '#', so the reader takes it as a comment and the count above stays at
    // 12.
    EXPECT_NE(text.str().find("# The run ended after frame 12: replay with --frames 12.\n"), std::string::npos)
        << text.str();
}

TEST(InputRecorderTest, AFileThatCannotBeWrittenIsRefused)
{
    InputRecorder recorder([] { return 0LL; });
    std::string error;
    // The parent folder does not exist, so the file cannot be created.
    EXPECT_FALSE(recorder.open("/nonexistent-folder/session.txt", error));
    EXPECT_NE(error.find("/nonexistent-folder/session.txt: cannot be written"), std::string::npos) << error;
}

} // namespace
