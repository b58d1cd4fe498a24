#pragma once
// The delegate and owner of an edit box's platform text field: it shows the
// field over the GL view while the user edits, enforces the maximum length,
// follows the keyboard's height and sends the edit box's script events
// ("began", "changed", the return event, "ended"). Main thread only.

#include "kite/host/TextField.h"

#include <memory>

namespace kite::extension {

class CustomUITextField;
class KTEditBoxImplIOS;

class EditBoxImplIOS : public TextFieldDelegate
{
public:
    /// frame: points; null when the field cannot be made.
    static std::unique_ptr<EditBoxImplIOS> initWithFrame(const Rect& frame, KTEditBoxImplIOS* editBox);
    /// The field gives up the focus and leaves the view; observers removed.
    ~EditBoxImplIOS() override;

    /// The keyboard's height (points) the last time it moved up; 0 before.
    static int getKeboardHeight();
    /// Platform points per design point: the GL view's scale over the
    /// view's content scale factor.
    static float pointsPerDesignPointX();
    static float pointsPerDesignPointY();

    CustomUITextField* textField() { return m_pTextField.get(); }
    bool isEditState() const { return m_bEditState; }
    KTEditBoxImplIOS* editBox() { return m_pEditBox; }
    void setEditBox(KTEditBoxImplIOS* editBox) { m_pEditBox = editBox; }

    /// Origin (top-left corner) or size of the field's frame, points.
    void setPosition(float x, float y);
    void setContentSize(float width, float height);
    void doAnimationWhenKeyboardMoveWithDuration(float duration, float distance);
    /// The field goes over the GL view and takes the focus.
    void openKeyboard();
    void closeKeyboard();

    bool textFieldShouldBeginEditing(TextField* sender) override;
    bool textFieldShouldEndEditing(TextField* sender) override;
    bool textFieldShouldChangeCharacters(TextField* sender, size_t location, size_t length,
                                         const std::string& replacement) override;
    bool textFieldShouldReturn(TextField* sender) override;

private:
    EditBoxImplIOS(std::unique_ptr<CustomUITextField> field, KTEditBoxImplIOS* editBox);
    void textChanged();
    /// Works the view's shift out again for this box.
    void animationSelector();

    std::unique_ptr<CustomUITextField> m_pTextField;
    bool m_bEditState = false;
    KTEditBoxImplIOS* m_pEditBox;
    /// Lets work queued for a later turn see whether this object still exists.
    std::shared_ptr<bool> m_pAlive = std::make_shared<bool>(true);
};

} // namespace kite::extension
