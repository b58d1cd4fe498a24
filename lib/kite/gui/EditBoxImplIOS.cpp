/*
 * Connects a platform text field with the edit box that scripts see. openKeyboard puts the field
 * over the GL view and requests the focus; the delegate methods then follow the editing session,
 * tracking the edit state, checking changes against the length limit and sending script events.
 * textChanged runs after a change, applies the stricter limit for ideographs and passes the text
 * on for display. The keyboard height is one static value shared by the objects, each of which
 * registers an observer that updates it. m_pEditBox is used without a null test, so it must stay
 * valid while delegate calls can arrive.
 */
#include "kite/gui/EditBoxImplIOS.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTEGLViewProtocol.h"
#include "kite/core/platform/ios/EAGLView.h"
#include "kite/gui/CustomUITextField.h"
#include "kite/gui/KTEditBox.h"
#include "kite/gui/KTEditBoxImplIOS.h"
#include "kite/host/Keyboard.h"
#include "kite/host/RunLoop.h"

#include <cstdint>

namespace kite::extension {

namespace {

int s_nKeyboardHeight = 0;
/// The font the platform uses when a named one is missing.
constexpr const char* kSystemFontName = "Helvetica";
/// Ideographs whose presence halves the length limit.
constexpr uint32_t kFirstIdeograph = 0x4E01;
constexpr uint32_t kLastIdeograph = 0x9FFE;

// Used as a divisor by the two scale functions, so a missing view or a factor of 0 yields 1.
float contentScaleFactor()
{
    EAGLView* view = EAGLView::sharedEGLView();
    return view != nullptr && view->getContentScaleFactor() != 0 ? view->getContentScaleFactor() : 1.0f;
}

KTEGLViewProtocol* glView()
{
    return KTDirector::sharedDirector()->getOpenGLView();
}

// Scans for three-byte UTF-8 sequences, whose lead byte has the form 1110xxxx, and tests the
// decoded code point. The bytes E4 B8 AD give 0x4000 + 0xE00 + 0x2D = 0x4E2D, which lies in the
// range. Continuation bytes and sequences of other lengths fail the lead test and are stepped
// over.
bool hasIdeograph(const std::string& text)
{
    // Writing the bound as i + 2 < size keeps both following bytes readable and avoids unsigned
    // wrap-around for texts shorter than two bytes.
    for (size_t i = 0; i + 2 < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if ((lead & 0xF0) != 0xE0)
            continue;
        const uint32_t code = ((lead & 0x0Fu) << 12) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
                              (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
        if (code >= kFirstIdeograph && code <= kLastIdeograph)
            return true;
    }
    return false;
}

} // namespace

// A GL view scale of 3 with a content scale factor of 2 gives 1.5 platform points per design
// point. Without a GL view the scale counts as 1.
float EditBoxImplIOS::pointsPerDesignPointX()
{
    KTEGLViewProtocol* view = glView();
    return (view != nullptr ? view->getScaleX() : 1.0f) / contentScaleFactor();
}

float EditBoxImplIOS::pointsPerDesignPointY()
{
    KTEGLViewProtocol* view = glView();
    return (view != nullptr ? view->getScaleY() : 1.0f) / contentScaleFactor();
}

int EditBoxImplIOS::getKeboardHeight()
{
    return s_nKeyboardHeight;
}

std::unique_ptr<EditBoxImplIOS> EditBoxImplIOS::initWithFrame(const Rect& frame, KTEditBoxImplIOS* editBox)
{
    auto field = std::make_unique<CustomUITextField>(integralRect(frame));
    // The constructor is private, so std::make_unique could not call it; hence the explicit new.
    return std::unique_ptr<EditBoxImplIOS>(new EditBoxImplIOS(std::move(field), editBox));
}

EditBoxImplIOS::EditBoxImplIOS(std::unique_ptr<CustomUITextField> field, KTEditBoxImplIOS* editBox)
    : m_pTextField(std::move(field))
    , m_pEditBox(editBox)
{
    CustomUITextField* textField = m_pTextField.get();
    textField->setTextColor(1, 1, 1, 1);
    // The font follows the frame's height at creation: a field 40 points high gets a 20 point
    // font. setContentSize does not adjust it later.
    textField->setFont(kSystemFontName, textField->getFrame().height / 2);
    textField->setDelegate(this);
    textField->setHidden(true);
    textField->setReturnKeyType(TextField::kReturnDefault);
    textField->setAutocorrectionType(TextField::kAutocorrectionNo);
    textField->addEditingChangedTarget(this, [this] { textChanged(); });
    Keyboard::sharedKeyboard().addObserver(this, Keyboard::kDidChangeFrameNotification,
                                           [](const KeyboardNotification& n) {
                                               // y grows downwards, so a keyboard sliding from y =
                                               // 480 to y = 264 gives 216 > 0 and counts as moving
                                               // up. Hiding gives a negative difference and leaves
                                               // the last height in place.
                                               const bool movedUp = n.frameBegin.y - n.frameEnd.y > 0;
                                               if (n.frameBegin.height > 0 && movedUp)
                                                   s_nKeyboardHeight = static_cast<int>(n.bounds.height);
                                           });
}

EditBoxImplIOS::~EditBoxImplIOS()
{
    *m_pAlive = false;
    Keyboard::sharedKeyboard().removeObserver(this);
    // The box is going: its delegate calls must not reach it.
    m_pTextField->setDelegate(nullptr);
    // The registered callback captures this, so it has to go before the object does. With the
    // delegate already cleared, giving up the focus below cannot start textFieldShouldEndEditing
    // on a box being torn down.
    m_pTextField->removeEditingChangedTarget(this);
    m_pTextField->resignFirstResponder();
    m_pTextField->removeFromSuperview();
}

void EditBoxImplIOS::setPosition(float x, float y)
{
    Rect frame = m_pTextField->getFrame();
    frame.x = x;
    frame.y = y;
    m_pTextField->setFrame(integralRect(frame));
}

void EditBoxImplIOS::setContentSize(float width, float height)
{
    Rect frame = m_pTextField->getFrame();
    frame.width = width;
    frame.height = height;
    m_pTextField->setFrame(integralRect(frame));
}

void EditBoxImplIOS::doAnimationWhenKeyboardMoveWithDuration(float duration, float distance)
{
    if (EAGLView* view = EAGLView::sharedEGLView())
        view->doAnimationWhenKeyboardMoveWithDuration(duration, distance);
}

void EditBoxImplIOS::openKeyboard()
{
    if (EAGLView* view = EAGLView::sharedEGLView())
        view->addSubview(m_pTextField.get());
    m_pTextField->becomeFirstResponder();
}

void EditBoxImplIOS::closeKeyboard()
{
    // Unlike in the destructor, the delegate is still set here, so the end of editing is reported
    // in the usual way.
    m_pTextField->resignFirstResponder();
    m_pTextField->removeFromSuperview();
}

void EditBoxImplIOS::animationSelector()
{
    if (EAGLView* view = EAGLView::sharedEGLView())
        view->doAnimationWhenAnotherEditBeClicked();
}

bool EditBoxImplIOS::textFieldShouldBeginEditing(TextField*)
{
    m_bEditState = true;
    EAGLView* view = EAGLView::sharedEGLView();
    if (view != nullptr && view->isKeyboardShown()) {
        // Another box was editing: work the shift out for this one once the
        // focus has moved.
        std::weak_ptr<bool> alive = m_pAlive;
        // The task may run after this object is gone, so it holds only a weak reference to the
        // alive flag. Once the flag is destroyed or set to false, the captured this is not
        // touched.
        RunLoop::mainRunLoop().performOnMainThread([this, alive] {
            if (auto token = alive.lock(); token && *token)
                animationSelector();
        });
    }
    m_pEditBox->getEditBox()->sendScriptEvent("began");
    return true;
}

bool EditBoxImplIOS::textFieldShouldEndEditing(TextField*)
{
    // The edit state is cleared before anything is sent, so handlers already see the session as
    // over. The order is fixed: the return event, then "ended", then onEndEditing(). The return
    // event depends on the box's return type, so a search box sends "returnSearch" and types
    // without their own case send "return".
    m_bEditState = false;
    m_pEditBox->setText(m_pEditBox->getText());
    KTEditBox* box = m_pEditBox->getEditBox();
    switch (box->getReturnType()) {
    case kKeyboardReturnTypeSearch: box->sendScriptEvent("returnSearch"); break;
    case kKeyboardReturnTypeSend: box->sendScriptEvent("returnSend"); break;
    case kKeyboardReturnTypeDone: box->sendScriptEvent("returnDone"); break;
    case kKeyboardReturnTypeGo: box->sendScriptEvent("returnGo"); break;
    default: box->sendScriptEvent("return"); break;
    }
    box->sendScriptEvent("ended");
    m_pEditBox->onEndEditing();
    return true;
}

bool EditBoxImplIOS::textFieldShouldChangeCharacters(TextField* sender, size_t /*location*/, size_t length,
                                                     const std::string& replacement)
{
    const int max = m_pEditBox->getMaxLength();
    // A negative maximum means no limit.
    if (max < 0)
        return true;
    // The replaced range is part of the current text, so adding before subtracting keeps the
    // unsigned result from wrapping. With a limit of 10, replacing 2 of 9 characters by 3 gives 9
    // + 3 - 2 = 10 and is allowed; replacing them by 4 gives 11 and is refused.
    const size_t newLength = TextField::lengthOf(sender->getText()) + TextField::lengthOf(replacement) - length;
    return newLength <= static_cast<size_t>(max);
}

bool EditBoxImplIOS::textFieldShouldReturn(TextField* sender)
{
    if (sender == m_pTextField.get())
        sender->resignFirstResponder();
    return false;
}

void EditBoxImplIOS::textChanged()
{
    m_pEditBox->getEditBox()->sendScriptEvent("changed");
    int max = m_pEditBox->getMaxLength();
    const std::string& text = m_pTextField->getText();
    // One ideograph anywhere halves the limit for the whole text, rounding down: 10 becomes 5, and
    // 5 becomes 2.
    if (hasIdeograph(text))
        max /= 2;
    // The test uses the unhalved maximum, so limits below 1 never trim and a negative value never
    // reaches the cast to size_t. Marked text is an input method's unfinished composition; cutting
    // it would disturb the typing, so trimming waits until it is committed.
    if (m_pEditBox->getMaxLength() >= 1 && TextField::lengthOf(text) > static_cast<size_t>(max)
        && !m_pTextField->hasMarkedText())
        m_pTextField->setText(TextField::prefixOf(text, static_cast<size_t>(max)));
    if (m_bEditState)
        m_pEditBox->showFieldText();
}

} // namespace kite::extension
