#pragma once
// A table view whose data source and delegate are one LuaEventHandler, so a
// single Lua function answers every question and hears every event, with
// touch events that carry the touch. Optional scroll indicator: a scroll
// node, a bar and a track (nine-slice sprites) laid out at each reload and
// moved at each scroll. Lengths in points. Main thread only.

#include "kite/gui/KTTableView.h"

namespace kite {

class LuaEventHandler;
namespace extension {
class KTScale9Sprite;
} // namespace extension

class LuaTableView : public extension::KTTableView
{
public:
    /// Retains the handler as data source and delegate (neither without
    /// one), then reloads. Autoreleased.
    static LuaTableView* createWithHandler(LuaEventHandler* handler, KTSize size, KTNode* container);

    LuaTableView() = default;
    /// Releases the handler and the indicator nodes (emptied of their children).
    ~LuaTableView() override;

    /// The table's reload, then the indicator layout.
    void reloadData() override;
    /// The node that moves along the scroll axis; added at z-order 255.
    void setScrollNode(KTNode* node);
    /// The moving thumb; added at z-order 255.
    void setScrollBar(extension::KTScale9Sprite* bar);
    /// The fixed groove under the bar; added at z-order 254.
    void setScrollTrack(extension::KTScale9Sprite* track);
    /// The distance of the track and bar from the view's edge, across the axis.
    void setScrollOffset(float offset) { m_fScrollOffset = offset; }

    float getBarInset() const { return m_fBarInset; }

    bool ktTouchBegan(KTTouch* pTouch, KTEvent* pEvent) override;
    void ktTouchEnded(KTTouch* pTouch, KTEvent* pEvent) override;
    /// The table's scroll, then "scroll" to the handler, then the bar.
    void scrollViewDidScroll(extension::KTScrollView* view) override;
    void scrollViewDidZoom(extension::KTScrollView* view) override;

private:
    /// The cell shown under the touch, or null.
    extension::KTTableViewCell* cellForTouch(KTTouch* touch);
    /// Replaces one indicator role: the old node is emptied and released
    /// (not removed from its parent), the new one retained and added.
    template <typename T> void replaceIndicator(T*& slot, T* node, int zOrder);
    void layoutScrollBar();
    void updateScrollBar();
    bool vertical() const { return m_eDirection == extension::kKTScrollViewDirectionVertical; }

    LuaEventHandler* m_pHandler = nullptr;
    KTNode* m_pScrollNode = nullptr;
    extension::KTScale9Sprite* m_pScrollBar = nullptr;
    extension::KTScale9Sprite* m_pScrollTrack = nullptr;
    float m_fScrollOffset = 0.0f;
    float m_fBarInset = 0.0f;
};

} // namespace kite
