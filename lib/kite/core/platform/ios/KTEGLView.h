#pragma once
// The engine's GL view on this platform: the design-resolution and touch
// logic of KTEGLViewProtocol over the one shared EAGLView, to which it
// forwards presenting, the keyboard and the end of the view. Main thread only.

#include "kite/core/director/KTEGLViewProtocol.h"

namespace kite {

class KTEGLView : public KTEGLViewProtocol
{
public:
    /// Built on first use with the shared EAGLView's size in pixels as frame
    /// and design size (zero when there is no view yet); lives until exit.
    static KTEGLView* sharedOpenGLView();

    /// Stops the display link and takes the shared view off its window.
    void end() override;
    /// Whether a shared EAGLView exists.
    bool isOpenGLReady() override;
    void swapBuffers() override;
    /// Open: the view takes the keyboard focus; closed: it lets it go.
    void setIMEKeyboardState(bool bOpen) override;
    /// Both scales = factor; the view lays itself out again. True.
    virtual bool setContentScaleFactor(float contentScaleFactor);

private:
    KTEGLView();
};

} // namespace kite
