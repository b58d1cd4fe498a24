/*
 * Answers what the simulated device offers from one shared table, which the setters change and the
 * queries read. The table belongs to no single picker, so a change holds for all of them until it
 * is replaced or resetDevice() restores the defaults.
 */
#include "kite/host/ImagePickerController.h"

#include <algorithm>
#include <map>

namespace kite {

namespace {

struct DeviceMedia
{
    // Keyed by source type; a missing key and an empty list both mean that the device lacks the
    // source.
    std::map<int, std::vector<std::string>> mediaTypes;
    std::vector<int> cameras;
};

DeviceMedia defaultDevice()
{
    const std::vector<std::string> library{ImagePickerController::kMediaTypeImage,
                                           ImagePickerController::kMediaTypeMovie};
    // The camera source gets no entry and the camera list is empty, so both camera queries answer
    // false by default.
    return DeviceMedia{{{ImagePickerController::kSourcePhotoLibrary, library},
                        {ImagePickerController::kSourceSavedPhotosAlbum, library}},
                       {}};
}

DeviceMedia& device()
{
    static DeviceMedia s_device = defaultDevice();
    return s_device;
}

} // namespace

bool ImagePickerController::isSourceTypeAvailable(int sourceType)
{
    return !availableMediaTypesForSourceType(sourceType).empty();
}

std::vector<std::string> ImagePickerController::availableMediaTypesForSourceType(int sourceType)
{
    const auto it = device().mediaTypes.find(sourceType);
    return it != device().mediaTypes.end() ? it->second : std::vector<std::string>();
}

bool ImagePickerController::isCameraDeviceAvailable(int cameraDevice)
{
    const std::vector<int>& cameras = device().cameras;
    return std::find(cameras.begin(), cameras.end(), cameraDevice) != cameras.end();
}

void ImagePickerController::setAvailableMediaTypes(int sourceType, std::vector<std::string> mediaTypes)
{
    // Replaces the source's whole list; types set earlier are not kept.
    device().mediaTypes[sourceType] = std::move(mediaTypes);
}

void ImagePickerController::setAvailableCameraDevices(std::vector<int> cameraDevices)
{
    device().cameras = std::move(cameraDevices);
}

void ImagePickerController::resetDevice()
{
    device() = defaultDevice();
}

} // namespace kite
