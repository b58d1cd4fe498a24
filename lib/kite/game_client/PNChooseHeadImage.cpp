/*
 * Takes the player from choosing a source to a saved avatar through a chain of callbacks: the
 * action sheet's answer opens the picker, the picked image opens the cropper, and the cropped
 * image is scaled, written and reported. The picker and the cropper are presented in turn from the
 * root view controller, so each is dismissed first and the next step runs from the dismissal's
 * completion. The instance owns both screens, while the maximum width is kept outside it and
 * survives a purge.
 */
#include "kite/game_client/PNChooseHeadImage.h"

#include "kite/core/gl/KTImage.h"
#include "kite/core/objects/KTString.h"
#include "kite/core/platform/ios/KTBitmap.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/game_client/PNUtils.h"
#include "kite/game_client/ScriptArguments.h"
#include "kite/game_client/Utils.h"
#include "kite/host/ActionSheet.h"
#include "kite/host/AppSandbox.h"
#include "kite/host/Application.h"
#include "kite/host/Device.h"
#include "kite/host/ImageCropper.h"
#include "kite/host/ImagePickerController.h"
#include "kite/host/View.h"
#include "kite/host/Window.h"

#include <algorithm>
#include <vector>

namespace kite {

namespace {

// The cropper's frame begins this far from the top; the user may magnify
// the picture up to this much under it.
constexpr float kCropFrameTop = 100;
constexpr float kCropScaleLimit = 3;
constexpr const char* kCroppedImageName = "/cropedHeadPic.png";

std::unique_ptr<PNChooseHeadImage> s_pInstance;
int s_nMaxWidth = PNChooseHeadImage::kDefaultMaxWidth;

ViewController* rootViewController()
{
    Window* pWindow = Application::sharedApplication().getKeyWindow();
    return pWindow != nullptr ? pWindow->getRootViewController() : nullptr;
}

// A cancelled screen only goes away.
void dismissScreen()
{
    if (ViewController* pRoot = rootViewController())
        pRoot->dismissViewController(true, nullptr);
}

bool hasMediaType(const std::vector<std::string>& mediaTypes, const std::string& mediaType)
{
    return std::find(mediaTypes.begin(), mediaTypes.end(), mediaType) != mediaTypes.end();
}

} // namespace

PNChooseHeadImage::PNChooseHeadImage() = default;

// Defined here, where the picker and cropper types are complete; the header only declares them,
// and unique_ptr needs the full type to delete.
PNChooseHeadImage::~PNChooseHeadImage() = default;

PNChooseHeadImage* PNChooseHeadImage::sharedInstance()
{
    // Uses reset with new, as make_unique cannot reach the private constructor.
    if (s_pInstance == nullptr)
        s_pInstance.reset(new PNChooseHeadImage());
    return s_pInstance.get();
}

void PNChooseHeadImage::purgeSharedInstance()
{
    s_pInstance.reset();
}

void PNChooseHeadImage::showChooseHeadImage(const KTLuaValueDict& table)
{
    if (const KTLuaValue* value = ScriptArguments::find(table, "maxWidth")) {
        // A value that gives no integer leaves the earlier maximum in place. Clamping happens in
        // 64 bits, before the cast, so an oversized number becomes kMaxSide and a negative one 0.
        if (const auto maxWidth = ScriptArguments::integerOf(*value))
            setMaxWidth(static_cast<int>(std::clamp<int64_t>(*maxWidth, 0, int64_t(KTBitmap::kMaxSide))));
    }
    showChooseHeadImage();
}

void PNChooseHeadImage::showChooseHeadImage()
{
    PNChooseHeadImage* pInstance = sharedInstance();
    ViewController* pRoot = rootViewController();
    if (pRoot == nullptr) {
        KTLog("PNChooseHeadImage: no window to ask in");
        return;
    }
    ActionSheet::Sheet sheet;
    sheet.cancelButtonTitle = "取消";
    sheet.otherButtonTitles = {"拍照", "从相册中选取"};
    sheet.onDismiss = [pInstance](int buttonIndex) {
        // The sheet may be answered after a purge; comparing the addresses first keeps the call
        // from reaching a freed instance.
        if (s_pInstance.get() == pInstance)
            pInstance->actionSheetDidDismiss(buttonIndex);
    };
    const Device& device = Device::currentDevice();
    ActionSheet::showFromPoint(sheet, pRoot->getView(), device.getScreenWidth() / 2, device.getScreenHeight(), true);
}

int PNChooseHeadImage::getMaxWidth()
{
    return s_nMaxWidth;
}

void PNChooseHeadImage::setMaxWidth(int maxWidth)
{
    s_nMaxWidth = maxWidth;
}

std::string PNChooseHeadImage::croppedImagePath()
{
    // kCroppedImageName brings its own leading slash. The name is fixed, so each save goes to the
    // same path.
    return AppSandbox::sharedSandbox()->getDocumentsPath() + kCroppedImageName;
}

bool PNChooseHeadImage::isCameraAvailable()
{
    return ImagePickerController::isSourceTypeAvailable(ImagePickerController::kSourceCamera);
}

bool PNChooseHeadImage::isRearCameraAvailable()
{
    return ImagePickerController::isCameraDeviceAvailable(ImagePickerController::kCameraDeviceRear);
}

bool PNChooseHeadImage::isFrontCameraAvailable()
{
    return ImagePickerController::isCameraDeviceAvailable(ImagePickerController::kCameraDeviceFront);
}

bool PNChooseHeadImage::doesCameraSupportTakingPhotos()
{
    return cameraSupportsMedia(ImagePickerController::kMediaTypeImage, ImagePickerController::kSourceCamera);
}

bool PNChooseHeadImage::isPhotoLibraryAvailable()
{
    return ImagePickerController::isSourceTypeAvailable(ImagePickerController::kSourcePhotoLibrary);
}

bool PNChooseHeadImage::canUserPickVideosFromPhotoLibrary()
{
    return cameraSupportsMedia(ImagePickerController::kMediaTypeMovie, ImagePickerController::kSourcePhotoLibrary);
}

bool PNChooseHeadImage::canUserPickPhotosFromPhotoLibrary()
{
    return cameraSupportsMedia(ImagePickerController::kMediaTypeImage, ImagePickerController::kSourcePhotoLibrary);
}

bool PNChooseHeadImage::cameraSupportsMedia(const std::string& mediaType, int sourceType)
{
    return !mediaType.empty()
           && hasMediaType(ImagePickerController::availableMediaTypesForSourceType(sourceType), mediaType);
}

void PNChooseHeadImage::actionSheetDidDismiss(int buttonIndex)
{
    // The indexes follow the order of otherButtonTitles. A source the device lacks ends the flow
    // without a screen.
    if (buttonIndex == 1 && isPhotoLibraryAvailable())
        presentPicker(ImagePickerController::kSourcePhotoLibrary);
    else if (buttonIndex == 0 && isCameraAvailable() && doesCameraSupportTakingPhotos())
        presentPicker(ImagePickerController::kSourceCamera);
}

void PNChooseHeadImage::presentPicker(int sourceType)
{
    ViewController* pRoot = rootViewController();
    // The screen on show may be the current picker, which the assignment below would destroy while
    // it is still visible.
    if (pRoot == nullptr || pRoot->getPresentedViewController() != nullptr)
        return;
    m_pPicker = std::make_unique<ImagePickerController>();
    m_pPicker->setSourceType(sourceType);
    // The front camera is chosen when there is one; otherwise the picker's own setting stands.
    if (sourceType == ImagePickerController::kSourceCamera && isFrontCameraAvailable())
        m_pPicker->setCameraDevice(ImagePickerController::kCameraDeviceFront);
    m_pPicker->setMediaTypes({ImagePickerController::kMediaTypeImage});
    m_pPicker->setReceiver([this](const Image& original) { pickerDidPick(original); }, dismissScreen);
    pRoot->presentViewController(m_pPicker.get(), true, [] { KTLog("Picker View Controller is presented"); });
}

void PNChooseHeadImage::pickerDidPick(const Image& original)
{
    ViewController* pRoot = rootViewController();
    if (pRoot == nullptr)
        return;
    // The cropper waits until the picker is gone. The image is captured by value because the
    // reference may not outlive this call, and the root is looked up again since it may have
    // changed in the meantime.
    pRoot->dismissViewController(true, [this, original] {
        ViewController* pPresenter = rootViewController();
        if (pPresenter == nullptr)
            return;
        // The crop square spans the view's width in whole units: 375.5 gives a side of 375, and a
        // controller without a view gives 0.
        const float side = pPresenter->getView() != nullptr ? float(int(pPresenter->getView()->getFrame().width)) : 0;
        m_pCropper = std::make_unique<ImageCropper>(original, Rect{0, kCropFrameTop, side, side}, kCropScaleLimit);
        m_pCropper->setReceiver([this](const Image& cropped) { cropperDidCrop(cropped); }, dismissScreen);
        pPresenter->presentViewController(m_pCropper.get(), true, nullptr);
    });
}

void PNChooseHeadImage::cropperDidCrop(const Image& cropped)
{
    ViewController* pRoot = rootViewController();
    if (pRoot == nullptr)
        return;
    // The lambda takes its own copy of the picture, and saveAndReport is static, so saving does
    // not depend on the instance.
    pRoot->dismissViewController(true, [cropped] { saveAndReport(cropped); });
}

void PNChooseHeadImage::saveAndReport(const Image& cropped)
{
    auto* pCropped = new KTImage();
    // Autoreleased at once, so the early returns below need no cleanup.
    pCropped->autorelease();
    if (!pCropped->initWithImageData(cropped.rgba.data(), static_cast<int>(cropped.rgba.size()), KTImage::kFmtRawData,
                                     static_cast<int>(cropped.width), static_cast<int>(cropped.height), 8))
        return;
    const std::string path = croppedImagePath();
    // A 300 x 300 crop with a maximum of 90 becomes 90 x 90; one narrower than the maximum keeps
    // its size.
    KTImage* pScaled = PNUtils::imageByScalingToMaxSize(pCropped, s_nMaxWidth);
    // A file that was not written is not reported: the scripts would show
    // an old avatar, or none, as the new one.
    if (pScaled == nullptr || !pScaled->saveToFile(path.c_str(), false)) {
        KTLog("PNChooseHeadImage: the avatar could not be saved");
        return;
    }
    Utils::sendToLua("cropedPath", KTString::create(path), KTString::create(""));
}

} // namespace kite
