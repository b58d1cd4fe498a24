#pragma once
// The platform-independent half of the engine's GL view: maps the device's
// frame (pixels) onto the game's design resolution by a resolution policy,
// owns the resulting viewport and scale factors, turns design-resolution
// rectangles into glViewport / glScissor calls, and turns the platform's raw
// touches into at most five KTTouch objects for the touch receiver (the
// director's touch dispatcher). The platform subclass (KTEGLView) supplies
// the frame size, the buffer swap and the keyboard. The director never owns
// the view. Main thread only.

#include "kite/core/objects/KTGeometry.h"

namespace kite {

class EGLTouchDelegate;

/// Resolution policies (script constants).
enum ResolutionPolicy
{
    /// The design fills the frame; each axis is scaled on its own.
    kResolutionExactFit = 0,
    /// One scale, the larger: the frame is filled and the design is cut.
    kResolutionNoBorder = 1,
    /// One scale, the smaller: the whole design shows, with borders.
    kResolutionShowAll = 2,
    /// The height fits; the design width follows the frame's shape.
    kResolutionFixedHeight = 3,
    /// The width fits; the design height follows the frame's shape.
    kResolutionFixedWidth = 4,
    kResolutionUnKnown = 5,
};

class KTEGLViewProtocol
{
public:
    KTEGLViewProtocol();
    virtual ~KTEGLViewProtocol();
    KTEGLViewProtocol(const KTEGLViewProtocol&) = delete;
    KTEGLViewProtocol& operator=(const KTEGLViewProtocol&) = delete;

    /// Stops the display link and takes the view off the screen.
    virtual void end() = 0;
    /// Whether the platform view exists; a view without one says false.
    virtual bool isOpenGLReady() { return false; }
    /// Presents the frame just drawn.
    virtual void swapBuffers() = 0;
    /// Shows (true) or hides the on-screen keyboard; a view without a
    /// keyboard ignores it.
    virtual void setIMEKeyboardState(bool /*bOpen*/) {}

    /// The device frame in pixels.
    virtual const KTSize& getFrameSize() const;
    /// Sets the frame and the design resolution to (width, height) pixels.
    virtual void setFrameSize(float width, float height);
    /// The part of the design resolution that is on the screen (points).
    virtual KTSize getVisibleSize() const;
    /// Where the visible part begins within the design resolution (points).
    virtual KTPoint getVisibleOrigin() const;
    /// Fits the design resolution (points) onto the frame by `resolutionPolicy`
    /// (a ResolutionPolicy) and makes it the director's window size. A zero
    /// width or height changes nothing.
    virtual void setDesignResolutionSize(float width, float height, int resolutionPolicy);
    /// The game's coordinate space (points): the director's window size.
    virtual const KTSize& getDesignResolutionSize() const;
    /// The receiver of the view's touch sets; not owned.
    virtual void setTouchDelegate(EGLTouchDelegate* pDelegate);
    /// glViewport for a rectangle of the design resolution (points).
    virtual void setViewPortInPoints(float x, float y, float w, float h);
    /// glScissor for a rectangle of the design resolution (points).
    virtual void setScissorInPoints(float x, float y, float w, float h);
    virtual bool isScissorEnabled();
    /// The GL scissor box in design-resolution points.
    virtual KTRect getScissorRect();
    /// Keeps at most 50 characters; null or empty names are ignored.
    virtual void setViewName(const char* pszViewName);
    const char* getViewName() const { return m_szViewName; }

    // Raw touches of one platform event. ids are the platform's touch ids;
    // xs and ys are in pixels of the frame with the origin at the top left.
    // Each touch gets one of five slots while it is down; later touches are
    // ignored until they lift.
    virtual void handleTouchesBegin(int num, int ids[], float xs[], float ys[]);
    virtual void handleTouchesMove(int num, int ids[], float xs[], float ys[]);
    virtual void handleTouchesEnd(int num, int ids[], float xs[], float ys[]);
    virtual void handleTouchesCancel(int num, int ids[], float xs[], float ys[]);

    /// The viewport in pixels of the frame; negative offsets when it is
    /// larger than the frame.
    const KTRect& getViewPortRect() const { return m_obViewPortRect; }
    /// Pixels per design point along each axis.
    float getScaleX() const { return m_fScaleX; }
    float getScaleY() const { return m_fScaleY; }
    int getResolutionPolicy() const { return m_eResolutionPolicy; }

protected:
    /// Not owned.
    EGLTouchDelegate* m_pDelegate = nullptr;
    /// The device frame, pixels.
    KTSize m_obScreenSize;
    /// Design points.
    KTSize m_obDesignResolutionSize;
    /// Pixels.
    KTRect m_obViewPortRect;
    char m_szViewName[51];
    float m_fScaleX = 1.0f;
    float m_fScaleY = 1.0f;
    int m_eResolutionPolicy = kResolutionUnKnown;

private:
    /// Ends or cancels the touches of one event; `cancelled` picks the delegate call.
    void handleTouchesFinish(int num, int ids[], float xs[], float ys[], bool cancelled);
};

} // namespace kite
