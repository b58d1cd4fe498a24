/*
 * Implements the edit box on iOS with a native text field for editing and two scene labels for the
 * rest of the time. The native field holds the text; the labels are refreshed from it, and one of
 * them shows the text or bullets while the other shows the placeholder. Labels live in the box's
 * design points, whereas the field is placed and sized in view points, so each geometry change is
 * converted. initWithSize must succeed before the other methods are used, since it makes both the
 * field and the labels.
 */
#include "kite/gui/KTEditBoxImplIOS.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTEGLViewProtocol.h"
#include "kite/core/label_nodes/KTLabelTTF.h"
#include "kite/core/objects/KTAffineTransform.h"
#include "kite/core/platform/ios/EAGLView.h"
#include "kite/gui/CustomUITextField.h"
#include "kite/gui/EditBoxImplIOS.h"
#include "kite/gui/KTEditBox.h"

namespace kite::extension {

namespace {

/// Above everything else the edit box holds.
constexpr int kLabelZOrder = 9999;
/// The labels' left edge, and the room kept on the right, points.
constexpr float kLabelMargin = 5;
constexpr ktColor3B kTextColour = {255, 255, 255};
constexpr ktColor3B kPlaceholderColour = {166, 166, 166};
/// Shown for each byte of secure text.
constexpr const char* kBullet = "\xE2\x97\x8F";

// The anchor is the middle of the left edge, so setContentSize can place the label by its margin
// and half the box's height. As a child of the box the label follows its moves. Its font is set
// later.
KTLabelTTF* inactiveLabel(KTEditBox* box, const ktColor3B& colour)
{
    KTLabelTTF* label = KTLabelTTF::create("", "", 0);
    label->setAnchorPoint(KTPoint(0, 0.5f));
    label->setColor(colour);
    box->addChild(label, kLabelZOrder);
    return label;
}

// The any and single-line modes, like unknown values, take the default keyboard.
int keyboardTypeFor(int inputMode)
{
    switch (inputMode) {
    case kEditBoxInputModeEmailAddr: return TextField::kKeyboardEmailAddress;
    case kEditBoxInputModeNumeric: return TextField::kKeyboardNumberPad;
    case kEditBoxInputModePhoneNumber: return TextField::kKeyboardPhonePad;
    case kEditBoxInputModeUrl: return TextField::kKeyboardURL;
    case kEditBoxInputModeDecimal: return TextField::kKeyboardDecimalPad;
    default: return TextField::kKeyboardDefault;
    }
}

int returnKeyFor(int returnType)
{
    switch (returnType) {
    case kKeyboardReturnTypeDone: return TextField::kReturnDone;
    case kKeyboardReturnTypeSend: return TextField::kReturnSend;
    case kKeyboardReturnTypeSearch: return TextField::kReturnSearch;
    case kKeyboardReturnTypeGo: return TextField::kReturnGo;
    default: return TextField::kReturnDefault;
    }
}

} // namespace

std::unique_ptr<KTEditBoxImpl> createSystemEditBox(KTEditBox* pEditBox)
{
    return std::make_unique<KTEditBoxImplIOS>(pEditBox);
}

KTEditBoxImplIOS::KTEditBoxImplIOS(KTEditBox* pEditText) : KTEditBoxImpl(pEditText) {}

KTEditBoxImplIOS::~KTEditBoxImplIOS() = default;

// The order matters: the labels take their font name from the field, and setContentSize positions
// the labels, so both must exist by then.
bool KTEditBoxImplIOS::initWithSize(const KTSize& size)
{
    const Rect frame{0, 0, size.width * EditBoxImplIOS::pointsPerDesignPointX(),
                     size.height * EditBoxImplIOS::pointsPerDesignPointY()};
    m_systemControl = EditBoxImplIOS::initWithFrame(integralRect(frame), this);
    if (m_systemControl == nullptr)
        return false;
    initInactiveLabels(size);
    setContentSize(size);
    return true;
}

// The font is half the box's height, so a box 60 high gets size 30. The text label starts hidden,
// which leaves the placeholder showing until there is text.
void KTEditBoxImplIOS::initInactiveLabels(const KTSize& size)
{
    const std::string fontName = m_systemControl->textField()->getFontName();
    m_pLabel = inactiveLabel(m_pEditBox, kTextColour);
    m_pLabel->setVisible(false);
    m_pLabelPlaceHolder = inactiveLabel(m_pEditBox, kPlaceholderColour);
    const int fontSize = static_cast<int>(size.height / 2);
    setFont(fontName.c_str(), fontSize);
    setPlaceholderFont(fontName.c_str(), fontSize);
    // Made without a font, the placeholder would show nothing: it takes the
    // field's font once, and keeps it.
    m_pLabelPlaceHolder->setFontName(fontName.c_str());
    m_pLabelPlaceHolder->setFontSize(static_cast<float>(fontSize));
}

// The field and the label use different units. With 0.5 view points per design point, size 30
// becomes 15 in the field and stays 30 in the label.
void KTEditBoxImplIOS::setFont(const char* pFontName, int fontSize)
{
    const std::string name = pFontName != nullptr ? pFontName : "";
    const float points = fontSize * EditBoxImplIOS::pointsPerDesignPointX();
    // The platform takes its system font for a missing name.
    m_systemControl->textField()->setFont(name.empty() ? "Helvetica" : name, points);
    m_pLabel->setFontName(name.c_str());
    m_pLabel->setFontSize(static_cast<float>(fontSize));
}

void KTEditBoxImplIOS::setFontColor(const ktColor3B& color)
{
    m_systemControl->textField()->setTextColor(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, 1.0f);
    m_pLabel->setColor(color);
}

// Does nothing, so the placeholder label keeps the font given by initInactiveLabels.
void KTEditBoxImplIOS::setPlaceholderFont(const char*, int) {}

void KTEditBoxImplIOS::setPlaceholderFontColor(const ktColor3B& color)
{
    m_pLabelPlaceHolder->setColor(color);
}

void KTEditBoxImplIOS::setInputMode(int inputMode)
{
    m_systemControl->textField()->setKeyboardType(keyboardTypeFor(inputMode));
}

void KTEditBoxImplIOS::setInputFlag(int inputFlag)
{
    CustomUITextField* field = m_systemControl->textField();
    switch (inputFlag) {
    case kEditBoxInputFlagPassword: field->setSecureTextEntry(true); break;
    case kEditBoxInputFlagSensitive: field->setAutocorrectionType(TextField::kAutocorrectionNo); break;
    case kEditBoxInputFlagInitialCapsWord: field->setAutocapitalizationType(TextField::kCapitalizeWords); break;
    case kEditBoxInputFlagInitialCapsSentence:
        field->setAutocapitalizationType(TextField::kCapitalizeSentences);
        break;
    case kEditBoxInputFlagInitialCapsAllCharacters:
        field->setAutocapitalizationType(TextField::kCapitalizeAllCharacters);
        break;
    default: break;
    }
}

void KTEditBoxImplIOS::setReturnType(int returnType)
{
    m_systemControl->textField()->setReturnKeyType(returnKeyFor(returnType));
}

bool KTEditBoxImplIOS::isEditing()
{
    return m_systemControl->isEditState();
}

// The field must be set first, because setInactiveText reads plain text back from it. The labels
// are touched only while the field is hidden; otherwise onEndEditing brings them up to date.
void KTEditBoxImplIOS::setText(const char* pText)
{
    const std::string text = pText != nullptr ? pText : "";
    m_systemControl->textField()->setText(text);
    if (m_systemControl->textField()->isHidden()) {
        setInactiveText(text.c_str());
        showInactiveLabels(!text.empty());
    }
}

// The copy in m_sText keeps the returned pointer valid until the next getText, which
// setInactiveText may also call.
const char* KTEditBoxImplIOS::getText()
{
    m_sText = m_systemControl->textField()->getText();
    return m_sText.c_str();
}

void KTEditBoxImplIOS::setPlaceHolder(const char* pText)
{
    const char* text = pText != nullptr ? pText : "";
    m_systemControl->textField()->setPlaceholder(text);
    m_pLabelPlaceHolder->setString(text);
}

void KTEditBoxImplIOS::setInactiveText(const char* pText)
{
    // Copied before anything else, because onEnter passes the buffer of getText, and the getText
    // call below writes to that buffer again.
    const std::string text = pText != nullptr ? pText : "";
    if (m_systemControl->textField()->isSecureTextEntry()) {
        // One bullet per byte: the label never holds the secret itself.
        std::string bullets;
        for (size_t i = 0; i < text.size(); ++i)
            bullets += kBullet;
        m_pLabel->setString(bullets.c_str());
    } else {
        m_pLabel->setString(getText());
    }
    // Measured after the new string is set. In a box 200 wide the limit is 190, so a label 250
    // wide is cropped to 190 from its right side instead of running out of the box.
    const float maxWidth = m_pEditBox->getContentSize().width - 2 * kLabelMargin;
    KTRect clip = m_pLabel->getTextureRect();
    if (clip.size.width > maxWidth) {
        clip.size.width = maxWidth;
        m_pLabel->setTextureRect(clip);
    }
}

void KTEditBoxImplIOS::showInactiveLabels(bool hasText)
{
    m_pLabel->setVisible(hasText);
    m_pLabelPlaceHolder->setVisible(!hasText);
}

// A shift up needs this box to be editing. A shift back always passes, since editing may have
// ended before the keyboard hides.
void KTEditBoxImplIOS::doAnimationWhenKeyboardMove(float duration, float distance)
{
    if (m_systemControl->isEditState() || distance < 0)
        m_systemControl->doAnimationWhenKeyboardMoveWithDuration(duration, distance);
}

// The hidden flag also tells setText whether the labels are in charge, so it is cleared before the
// keyboard opens.
void KTEditBoxImplIOS::openKeyboard()
{
    m_systemControl->textField()->setHidden(false);
    m_systemControl->openKeyboard();
    showFieldText();
}

void KTEditBoxImplIOS::showFieldText()
{
    const std::string text = m_systemControl->textField()->getText();
    setInactiveText(text.c_str());
    showInactiveLabels(!text.empty());
}

// Leaves the field visible; hiding it and restoring the labels is the work of onEndEditing.
void KTEditBoxImplIOS::closeKeyboard()
{
    m_systemControl->closeKeyboard();
}

// The stored position is only kept for setAnchorPoint to pass back. The real place comes from the
// box's transform, so the box must have moved already.
void KTEditBoxImplIOS::setPosition(const KTPoint& pos)
{
    m_obPosition = pos;
    adjustTextFieldPosition();
}

// Labels take design points and the field takes view points. A box 40 high puts both labels at 5,
// 20.
void KTEditBoxImplIOS::setContentSize(const KTSize& size)
{
    m_tContentSize = size;
    m_pLabel->setPosition(KTPoint(kLabelMargin, size.height / 2));
    m_pLabelPlaceHolder->setPosition(KTPoint(kLabelMargin, size.height / 2));
    m_systemControl->setContentSize(size.width * EditBoxImplIOS::pointsPerDesignPointX(),
                                    size.height * EditBoxImplIOS::pointsPerDesignPointY());
}

void KTEditBoxImplIOS::setAnchorPoint(const KTPoint& anchorPoint)
{
    m_obAnchorPoint = anchorPoint;
    setPosition(m_obPosition);
}

void KTEditBoxImplIOS::onEnter()
{
    adjustTextFieldPosition();
    setInactiveText(getText());
}

// The text is copied because setInactiveText reuses the getText buffer. An empty text skips the
// refresh, as the text label is hidden then.
void KTEditBoxImplIOS::onEndEditing()
{
    m_systemControl->textField()->setHidden(true);
    const std::string text = getText();
    showInactiveLabels(!text.empty());
    if (!text.empty())
        setInactiveText(text.c_str());
}

// Goes from design points to pixels, then to view points with y measured from the top. A corner at
// 100, 300 with scale 2 and no viewport offset is pixel 200, 600; in a view 960 pixels high with
// content scale 2 the field goes to 100, 180.
void KTEditBoxImplIOS::adjustTextFieldPosition()
{
    const KTSize size = m_pEditBox->getContentSize();
    // The transformed rectangle is the upright bounds of the box, so scaling and movement of its
    // parents are included.
    const KTRect world =
        KTRectApplyAffineTransform(KTRect(0, 0, size.width, size.height), m_pEditBox->nodeToWorldTransform());
    // The top-left corner, design points, origin bottom left.
    const KTPoint corner(world.getMinX(), world.getMaxY());
    KTEGLViewProtocol* view = KTDirector::sharedDirector()->getOpenGLView();
    const float scaleX = view != nullptr ? view->getScaleX() : 1.0f;
    const float scaleY = view != nullptr ? view->getScaleY() : 1.0f;
    const KTPoint viewport = view != nullptr ? view->getViewPortRect().origin : KTPoint();
    const float pixelX = corner.x * scaleX + viewport.x;
    const float pixelY = corner.y * scaleY + viewport.y;
    EAGLView* eaglView = EAGLView::sharedEGLView();
    // Without the native view the height comes from the director's view, and without either it is
    // 0.
    const float heightInPixels = eaglView != nullptr ? static_cast<float>(eaglView->getHeight())
                                                     : (view != nullptr ? view->getFrameSize().height : 0.0f);
    // A missing view or a zero factor counts as 1, which keeps the division below defined.
    const float contentScale = eaglView != nullptr && eaglView->getContentScaleFactor() != 0
                                   ? eaglView->getContentScaleFactor()
                                   : 1.0f;
    m_systemControl->setPosition(pixelX / contentScale, (heightInPixels - pixelY) / contentScale);
}

} // namespace kite::extension
