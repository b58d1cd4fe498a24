#pragma once
// The screen for writing a post with pictures: a text field, a return
// button that dismisses the screen and an add-picture button that opens the
// multi-photo picker (up to six pictures); the choice is confirmed in an
// alert ("发送图片"). The application shell presents it (AppController's
// openPostStateView). Main thread only.

#include "kite/host/ViewController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kite {

class Button;
class MultiPhotoPicker;
class TextField;
class View;

class PostStateViewController : public ViewController
{
public:
    /// The screen as its layout file makes it, the size of the main screen.
    PostStateViewController();
    ~PostStateViewController() override;

    Button* getBtnReturn() const { return m_pBtnReturn.get(); }
    Button* getBtnAddImg() const { return m_pBtnAddImg.get(); }
    TextField* getEditContent() const { return m_pEditContent.get(); }
    int64_t getShowType() const { return m_nShowType; }
    void setShowType(int64_t showType) { m_nShowType = showType; }
    /// The picker opened last; null before one.
    MultiPhotoPicker* getPhotoPicker() const { return m_pPhotoPicker.get(); }

    /// Dismisses the screen, animated.
    void actionReturn();
    /// Opens the multi-photo picker from this screen.
    void actionAddImg();

private:
    void pickerDidFinish(const std::vector<std::string>& assets, bool originals);

    std::unique_ptr<View> m_pRootView;
    std::unique_ptr<Button> m_pBtnReturn;
    std::unique_ptr<Button> m_pBtnAddImg;
    std::unique_ptr<TextField> m_pEditContent;
    int64_t m_nShowType = 0;
    /// Kept until the next replaces it, so it is not freed inside its own call.
    std::unique_ptr<MultiPhotoPicker> m_pPhotoPicker;
};

} // namespace kite
