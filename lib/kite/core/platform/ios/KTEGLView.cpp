/*
 * Connects the engine's view interface to the shared EAGLView. The view is looked up again on each
 * call and not stored, so calls made while there is none skip the forwarding.
 */
#include "kite/core/platform/ios/KTEGLView.h"

#include "kite/core/platform/ios/EAGLView.h"
#include "kite/core/platform/ios/KTDirectorCaller.h"

namespace kite {

KTEGLView* KTEGLView::sharedOpenGLView()
{
    static KTEGLView s_view;
    return &s_view;
}

KTEGLView::KTEGLView()
{
    // The size is read only in this constructor, which runs once; a view that appears later does
    // not set it here.
    if (EAGLView* pView = EAGLView::sharedEGLView())
        setFrameSize(static_cast<float>(pView->getWidth()), static_cast<float>(pView->getHeight()));
}

bool KTEGLView::isOpenGLReady()
{
    return EAGLView::sharedEGLView() != nullptr;
}

void KTEGLView::end()
{
    // The display link goes first, so no further tick draws into the view being removed.
    KTDirectorCaller::destroy();
    if (EAGLView* pView = EAGLView::sharedEGLView())
        pView->removeFromSuperview();
}

void KTEGLView::swapBuffers()
{
    if (EAGLView* pView = EAGLView::sharedEGLView())
        pView->swapBuffers();
}

void KTEGLView::setIMEKeyboardState(bool bOpen)
{
    EAGLView* pView = EAGLView::sharedEGLView();
    if (pView == nullptr)
        return;
    if (bOpen) {
        pView->becomeFirstResponder();
    } else if (View* pField = pView->firstResponderTextField()) {
        // An edit box's text field has the keyboard: only it lets go.
        pField->resignFirstResponder();
    } else {
        pView->resignFirstResponder();
    }
}

bool KTEGLView::setContentScaleFactor(float contentScaleFactor)
{
    // The scales are stored even without a view; only the new layout needs one.
    m_fScaleX = m_fScaleY = contentScaleFactor;
    if (EAGLView* pView = EAGLView::sharedEGLView())
        pView->setNeedsLayout();
    return true;
}

} // namespace kite
