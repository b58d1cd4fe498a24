#pragma once
// Setting the avatar: an action sheet asks where the picture comes from
// (camera or photo library), the image picker gets it, the cropper cuts a
// square out of it, the square is scaled down to the maximum width and
// saved as "cropedHeadPic.png" in the documents folder, and the scripts hear
// {cmd = "cropedPath", obj = the file's path, obj2 = ""} through the global
// handler of Utils. The player may cancel at each screen; nothing is
// reported then, nor when the file cannot be written. Scripts reach it
// through the native bridge (class "PNChooseHeadImage":
// showChooseHeadImage: {maxWidth}, showChooseHeadImage). One instance, made
// on first use and kept. Main thread only.

#include "kite/core/director/KTLuaValue.h"

#include <memory>
#include <string>

namespace kite {

class ImageCropper;
class ImagePickerController;
struct Image;

class PNChooseHeadImage
{
public:
    /// The maximum width before any script sets one.
    static constexpr int kDefaultMaxWidth = 90;

    ~PNChooseHeadImage();

    /// The instance; made on first use.
    static PNChooseHeadImage* sharedInstance();
    /// Frees the instance and its screens (tests).
    static void purgeSharedInstance();

    /// Key maxWidth (number, optional): its integer part becomes the
    /// maximum width, kept for later calls; then the choice is shown.
    static void showChooseHeadImage(const KTLuaValueDict& table);
    /// Shows the choice from the bottom middle of the root controller's view.
    static void showChooseHeadImage();
    static int getMaxWidth();
    static void setMaxWidth(int maxWidth);
    /// The saved file's full path.
    static std::string croppedImagePath();

    // What the device offers (the image picker's).
    static bool isCameraAvailable();
    static bool isRearCameraAvailable();
    static bool isFrontCameraAvailable();
    static bool doesCameraSupportTakingPhotos();
    static bool isPhotoLibraryAvailable();
    static bool canUserPickVideosFromPhotoLibrary();
    static bool canUserPickPhotosFromPhotoLibrary();
    /// False for an empty media type; otherwise whether the source offers it.
    static bool cameraSupportsMedia(const std::string& mediaType, int sourceType);

    /// The action sheet's answer: 0 camera, 1 photo library, else cancel.
    void actionSheetDidDismiss(int buttonIndex);

    /// The screen on show or shown last; null before one.
    ImagePickerController* getPicker() const { return m_pPicker.get(); }
    ImageCropper* getCropper() const { return m_pCropper.get(); }

private:
    PNChooseHeadImage();
    void presentPicker(int sourceType);
    void pickerDidPick(const Image& original);
    void cropperDidCrop(const Image& cropped);
    static void saveAndReport(const Image& cropped);

    // Each screen is kept until the next of its kind replaces it, so none
    // is freed while one of its own calls runs.
    std::unique_ptr<ImagePickerController> m_pPicker;
    std::unique_ptr<ImageCropper> m_pCropper;
};

} // namespace kite
