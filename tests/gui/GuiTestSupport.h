#pragma once
// Fixture of the widget tests: the 64 x 64 headless frame is the director's
// window (one point per pixel, origin bottom left), a running scene, touches
// injected through the GL view's touch entry points as the platform view
// would, a nine-colour image written as a PNG file, and a listener that
// records the events widgets send.

#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTEGLViewProtocol.h"
#include "kite/core/nodes/KTScene.h"
#include "kite/gui/CheckBox.h"
#include "kite/gui/ListView.h"
#include "kite/gui/PageView.h"
#include "kite/gui/ScrollView.h"
#include "kite/gui/Slider.h"
#include "kite/gui/TextField.h"
#include "kite/gui/Widget.h"

#include "core/gl/ViewGLTest.h"

#include <string>
#include <vector>

namespace kite::test {

/// The nine cells of the 3 x 3 fixture image, row by row from the top.
inline const RGBA kNineColours[9] = {
    {255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},   {255, 255, 0, 255}, {255, 0, 255, 255},
    {0, 255, 255, 255}, {128, 0, 0, 255},   {0, 128, 0, 255},   {0, 0, 128, 255},
};

/// Records the (sender tag, event) pairs that widgets report.
class EventLog : public KTObject
{
public:
    void touched(KTObject* sender, ui::TouchEventType type) { add("touch", sender, int(type)); }
    void checked(KTObject* sender, ui::CheckBoxEventType type) { add("check", sender, int(type)); }
    void slid(KTObject* sender, ui::SliderEventType type) { add("slider", sender, int(type)); }
    void typed(KTObject* sender, ui::TextFiledEventType type) { add("text", sender, int(type)); }
    void scrolled(KTObject* sender, ui::ScrollviewEventType type) { add("scroll", sender, int(type)); }
    void listed(KTObject* sender, ui::ListViewEventType type) { add("list", sender, int(type)); }
    void turned(KTObject* sender, ui::PageViewEventType type) { add("page", sender, int(type)); }
    void add(const std::string& kind, KTObject* sender, int type)
    {
        lines.push_back(kind + " " + std::to_string(static_cast<KTNode*>(sender)->getTag()) + " " +
                        std::to_string(type));
    }
    std::vector<std::string> lines;
};

class GuiTest : public ViewGLTest
{
protected:
    void SetUp() override
    {
        ViewGLTest::SetUp();
        if (HasFatalFailure())
            return;
        scene = KTScene::create();
        KTDirector::sharedDirector()->runWithScene(scene);
        KTDirector::sharedDirector()->drawScene();
        log = new EventLog();
    }
    void TearDown() override
    {
        ViewGLTest::TearDown();
        if (log != nullptr)
            log->release();
    }

    /// One finger (id 1) at a GL point (origin bottom left), through the view.
    void touch(void (KTEGLViewProtocol::*phase)(int, int[], float[], float[]), float x, float y)
    {
        int ids[] = {1};
        float xs[] = {x};
        float ys[] = {float(kFrameH) - y};
        (KTDirector::sharedDirector()->getOpenGLView()->*phase)(1, ids, xs, ys);
    }
    void press(float x, float y) { touch(&KTEGLViewProtocol::handleTouchesBegin, x, y); }
    void move(float x, float y) { touch(&KTEGLViewProtocol::handleTouchesMove, x, y); }
    void release(float x, float y) { touch(&KTEGLViewProtocol::handleTouchesEnd, x, y); }

    /// A side x side image of the nine colours in 3 x 3 cells, as a PNG file.
    std::string nineColourFile(int side = 30)
    {
        const int cell = side / 3;
        return writePngFile("nine.png", makePixels(side, side, [cell](int x, int y) {
                                return kNineColours[(y / cell) * 3 + x / cell];
                            }));
    }

    /// A file of one opaque colour.
    std::string plainFile(const std::string& name, int w, int h, RGBA colour)
    {
        return writePngFile(name, makePixels(w, h, [colour](int, int) { return colour; }));
    }

    KTScene* scene = nullptr;
    EventLog* log = nullptr;
};

} // namespace kite::test
