#pragma once
// Stands in for UIActivityIndicatorView: a spinning wheel of a style, placed
// in a window; it only keeps whether it spins. Main thread only.

#include "kite/host/View.h"

namespace kite {

class ActivityIndicatorView : public View
{
public:
    enum Style
    {
        kStyleWhiteLarge = 0,
        kStyleWhite = 1,
        kStyleGray = 2,
    };

    explicit ActivityIndicatorView(int style);
    ~ActivityIndicatorView() override;

    int getStyle() const { return m_nStyle; }
    /// Centres the view on the point (points).
    void setCenter(float x, float y);
    void startAnimating() { m_bAnimating = true; }
    void stopAnimating() { m_bAnimating = false; }
    bool isAnimating() const { return m_bAnimating; }

    /// How many indicators exist (tests).
    static int liveCount();

private:
    int m_nStyle;
    bool m_bAnimating = false;
};

} // namespace kite
