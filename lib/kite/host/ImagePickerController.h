#pragma once
// Stands in for UIImagePickerController: a screen that lets the user take a
// picture with a camera or choose one in the photo library. What the device
// has (the sources, their media types, the cameras) comes from the tests;
// by default a photo library of images and movies and no camera. The user's
// choice comes from the tests too: a picture, or a cancel. Main thread only.

#include "kite/host/Image.h"
#include "kite/host/PictureScreen.h"

#include <string>
#include <vector>

namespace kite {

class ImagePickerController : public PictureScreen
{
public:
    /// UIImagePickerControllerSourceType values.
    enum SourceType
    {
        kSourcePhotoLibrary = 0,
        kSourceCamera = 1,
        kSourceSavedPhotosAlbum = 2,
    };
    /// UIImagePickerControllerCameraDevice values.
    enum CameraDevice
    {
        kCameraDeviceRear = 0,
        kCameraDeviceFront = 1,
    };
    static constexpr const char* kMediaTypeImage = "public.image";
    static constexpr const char* kMediaTypeMovie = "public.movie";

    // The device.
    static bool isSourceTypeAvailable(int sourceType);
    /// Empty for a source the device lacks.
    static std::vector<std::string> availableMediaTypesForSourceType(int sourceType);
    static bool isCameraDeviceAvailable(int cameraDevice);
    /// Tests: the media types of a source (empty: the device lacks it) and
    /// the cameras present.
    static void setAvailableMediaTypes(int sourceType, std::vector<std::string> mediaTypes);
    static void setAvailableCameraDevices(std::vector<int> cameraDevices);
    /// Back to the default device.
    static void resetDevice();

    int getSourceType() const { return m_nSourceType; }
    void setSourceType(int sourceType) { m_nSourceType = sourceType; }
    int getCameraDevice() const { return m_nCameraDevice; }
    void setCameraDevice(int cameraDevice) { m_nCameraDevice = cameraDevice; }
    const std::vector<std::string>& getMediaTypes() const { return m_mediaTypes; }
    void setMediaTypes(std::vector<std::string> mediaTypes) { m_mediaTypes = std::move(mediaTypes); }

    /// The user picks a picture (tests): the receiver (the delegate's
    /// didFinishPickingMediaWithInfo) hears the original. False when the
    /// picker is not presented.
    bool pick(const Image& original) { return deliver(original); }

private:
    int m_nSourceType = kSourcePhotoLibrary;
    int m_nCameraDevice = kCameraDeviceRear;
    std::vector<std::string> m_mediaTypes{kMediaTypeImage};
};

} // namespace kite
