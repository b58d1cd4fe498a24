#pragma once
// The layer that connects a tree of ui widgets to the scene's touch
// dispatch. It registers once, following one touch at a time, finds the
// deepest, top-most widget a new touch lands on and forwards that touch's
// moves, end or cancel to it. It owns the root of the widget tree. Touches
// arrive only while the group is in the running scene. Main thread only.

#include "kite/core/nodes/KTLayer.h"

namespace kite::ui {

class Widget;

class TouchGroup : public kite::KTLayer
{
public:
    /// A new autoreleased group; null when init fails.
    static TouchGroup* create();

    TouchGroup() = default;
    ~TouchGroup() override;

    /// The window-sized layer with a plain root widget as its child.
    /// Once: a second call keeps what the first made.
    bool init() override;
    /// Whether init has made the root widget, logging that the operation is
    /// skipped when not (a group constructed without init, by a script's new).
    bool isReadyFor(const char* operation) const;
    /// Takes touches one by one while running.
    void onEnter() override;
    void onExit() override;

    /// Claims the touch when a widget under it took it.
    bool ktTouchBegan(kite::KTTouch* touch, kite::KTEvent* event) override;
    void ktTouchMoved(kite::KTTouch* touch, kite::KTEvent* event) override;
    void ktTouchEnded(kite::KTTouch* touch, kite::KTEvent* event) override;
    void ktTouchCancelled(kite::KTTouch* touch, kite::KTEvent* event) override;

    /// Adds below the root widget.
    void addWidget(Widget* widget);
    /// Removes from the root widget, with cleanup.
    void removeWidget(Widget* widget);
    Widget* getWidgetByTag(int tag);
    Widget* getWidgetByName(const char* name);
    Widget* getRootWidget() { return m_pRootWidget; }
    /// Removes every widget; the root stays.
    virtual void clear();

private:
    /// Offers the touch to the widget's subtree, top-most child first, then
    /// to the widget itself; true when one took it.
    bool checkTouchEvent(Widget* root, kite::KTTouch* touch, kite::KTEvent* event);
    /// Empties the selected list in claim order, calling `end` on each.
    template <typename End> void finishTouch(End end);

    /// Retained.
    Widget* m_pRootWidget = nullptr;
    /// Widgets holding a touch in progress, in claim order; retained.
    kite::KTArray* m_pSelectedWidgets = nullptr;
};

} // namespace kite::ui
