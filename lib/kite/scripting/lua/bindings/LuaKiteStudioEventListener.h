#pragma once
// The target a widget reports its events to on behalf of a Lua function:
// it holds the function's handler id and calls it with (sender, event
// type). It lives in the widget's script-object dictionary under the key of
// its kind of event, so registering a listener again releases the one
// before; the handler id itself is never released (the function stays
// referenced by the script host). Main thread only.

#include "kite/core/objects/KTObject.h"
#include "kite/gui/CheckBox.h"
#include "kite/gui/ListView.h"
#include "kite/gui/PageView.h"
#include "kite/gui/Slider.h"
#include "kite/gui/TextField.h"

namespace kite {

class LuaKiteStudioEventListener : public KTObject
{
public:
    /// A new autoreleased listener with no handler (calls nothing).
    static LuaKiteStudioEventListener* create();

    void setHandler(int handler) { m_handler = handler; }
    int getHandler() const { return m_handler; }

    /// Calls the handler with the sender (pushed as its dynamic class) and
    /// the event type; its results are ignored, its errors reported by the
    /// script host.
    virtual void eventCallbackFunc(KTObject* sender, int eventType);

    // The widgets' selectors, one per kind of event, each passing the event
    // on as a plain integer.
    void onTouchEvent(KTObject* sender, ui::TouchEventType type) { eventCallbackFunc(sender, type); }
    void onCheckBoxEvent(KTObject* sender, ui::CheckBoxEventType type) { eventCallbackFunc(sender, type); }
    void onSliderEvent(KTObject* sender, ui::SliderEventType type) { eventCallbackFunc(sender, type); }
    void onTextFieldEvent(KTObject* sender, ui::TextFiledEventType type) { eventCallbackFunc(sender, type); }
    void onPageViewEvent(KTObject* sender, ui::PageViewEventType type) { eventCallbackFunc(sender, type); }
    void onScrollViewEvent(KTObject* sender, ui::ScrollviewEventType type) { eventCallbackFunc(sender, type); }
    void onListViewEvent(KTObject* sender, ui::ListViewEventType type) { eventCallbackFunc(sender, type); }

private:
    int m_handler = 0;
};

} // namespace kite
