/*
 * Lays out a full-screen page with a return button, an add button and a text field, and lets the
 * user choose pictures through a photo picker shown from it. The picker calls back into this
 * object, which owns both it and the views; the chosen pictures are counted for an alert.
 */
#include "kite/game_client/PostStateViewController.h"

#include "kite/host/AlertView.h"
#include "kite/host/Button.h"
#include "kite/host/Device.h"
#include "kite/host/MultiPhotoPicker.h"
#include "kite/host/TextField.h"
#include "kite/host/View.h"

#include <cstdio>

namespace kite {

namespace {

// The layout: a bar with the two buttons, the text below.
constexpr float kBarHeight = 44;
constexpr float kButtonWidth = 60;
// The picker: photos only (show type 0), status 1, at most six pictures.
constexpr int kPickerShowType = 0;
constexpr int kPickerStatus = 1;
constexpr int kMaxPictures = 6;

} // namespace

PostStateViewController::PostStateViewController()
{
    const Device& device = Device::currentDevice();
    const float width = device.getScreenWidth();
    const float height = device.getScreenHeight();
    m_pRootView = std::make_unique<View>(Rect{0, 0, width, height});
    m_pRootView->setBackgroundColor(Color::white());
    m_pBtnReturn = std::make_unique<Button>(Rect{0, 0, kButtonWidth, kBarHeight});
    m_pBtnReturn->setTitle("返回");
    m_pBtnReturn->setAction([this] { actionReturn(); });
    m_pBtnAddImg = std::make_unique<Button>(Rect{width - kButtonWidth, 0, kButtonWidth, kBarHeight});
    m_pBtnAddImg->setTitle("+");
    m_pBtnAddImg->setAction([this] { actionAddImg(); });
    // On a 320 x 480 screen the add button starts at x = 260, and the text field covers 320 x 436
    // from y = 44 down.
    m_pEditContent = std::make_unique<TextField>(Rect{0, kBarHeight, width, height - kBarHeight});
    m_pRootView->addSubview(m_pBtnReturn.get());
    m_pRootView->addSubview(m_pBtnAddImg.get());
    m_pRootView->addSubview(m_pEditContent.get());
    setView(m_pRootView.get());
}

PostStateViewController::~PostStateViewController() = default;

void PostStateViewController::actionReturn()
{
    dismissViewController(true, nullptr);
}

void PostStateViewController::actionAddImg()
{
    // While something is presented, nothing is opened: the assignment below would destroy a picker
    // still on show.
    if (getPresentedViewController() != nullptr)
        return;
    m_pPhotoPicker = std::make_unique<MultiPhotoPicker>(
        kPickerShowType, kPickerStatus, kMaxPictures,
        [this](const std::vector<std::string>& assets, bool originals) { pickerDidFinish(assets, originals); });
    m_nShowType = 0;
    m_pPhotoPicker->showFrom(this);
}

void PostStateViewController::pickerDidFinish(const std::vector<std::string>& assets, bool originals)
{
    char message[128];
    // snprintf cuts the text to the buffer and ends it with a zero; the count is cast to long to
    // match %ld.
    snprintf(message, sizeof message, "您选择了%ld张图片\n是否原图：%s", static_cast<long>(assets.size()),
             originals ? "YES" : "NO");
    AlertView::showMessage("发送图片", message, "确定");
}

} // namespace kite
