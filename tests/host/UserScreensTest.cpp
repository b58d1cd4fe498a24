// The stand-ins of the screens the user answers: the web view's load, the
// action sheet's buttons, the cropper's cut and the photo pickers.

#include "kite/host/ActionSheet.h"
#include "kite/host/ImageCropper.h"
#include "kite/host/ImagePickerController.h"
#include "kite/host/MultiPhotoPicker.h"
#include "kite/host/WebView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kite;

namespace {

// Logs each load callback as a string in order of arrival, so a test can compare the whole
// sequence at once. The finish entry asks the view for its title from inside the callback, so
// "finish:A" also shows that the new page is already readable when the delegate hears of it.
class RecordingWebDelegate : public WebView::Delegate
{
public:
    void webViewDidStartLoad(WebView&) override { events.push_back("start"); }
    void webViewDidFinishLoad(WebView& view) override
    {
        events.push_back("finish:" + view.stringByEvaluatingJavaScript("document.title"));
    }
    void webViewDidFailLoad(WebView&, int code) override { events.push_back("fail:" + std::to_string(code)); }
    std::vector<std::string> events;
};

TEST(WebViewTest, ALoadStartsAndEndsOnceAndANewLoadCancelsTheOneUnderWay)
{
    WebView view(Rect{});
    RecordingWebDelegate delegate;
    view.setDelegate(&delegate);
    EXPECT_FALSE(view.finishLoad("nothing loads"));

    view.loadRequest("https://example.com/a");
    EXPECT_TRUE(view.isLoading());
    EXPECT_TRUE(view.finishLoad("A"));  // starts first
    // The load has ended by now, so a second finish is refused and must add nothing to the
    // delegate's log.
    EXPECT_FALSE(view.finishLoad("A"));
    EXPECT_EQ("A", view.stringByEvaluatingJavaScript("document.title"));
    EXPECT_EQ("", view.stringByEvaluatingJavaScript("document.body.innerHTML"));

    view.loadRequest("https://example.com/b");
    EXPECT_TRUE(view.startLoad());
    // The load of b has started, so asking for c first ends it: the log gets "fail:-999" before
    // anything is heard of c.
    view.loadRequest("https://example.com/c");
    EXPECT_EQ("https://example.com/c", view.getURL());
    // As with finishLoad above, no startLoad came first, yet the log expects a "start" before the
    // failure.
    EXPECT_TRUE(view.failLoad(-1001));
    EXPECT_EQ((std::vector<std::string>{"start", "finish:A", "start", "fail:-999", "start", "fail:-1001"}),
              delegate.events);
}

TEST(ActionSheetTest, DestructiveComesFirstAndCancelLast)
{
    struct Case
    {
        const char* destructive;
        const char* cancel;
        std::vector<std::string> titles;
        // Position of the cancel button, or -1 when its title is empty and no button is made for
        // it. In the second case the destructive button takes 0, the two others 1 and 2, and
        // cancel 3.
        int cancelIndex;
    } cases[] = {
        {"", "取消", {"拍照", "从相册中选取", "取消"}, 2},
        {"删除", "取消", {"删除", "拍照", "从相册中选取", "取消"}, 3},
        {"", "", {"拍照", "从相册中选取"}, -1},
    };
    for (const Case& c : cases) {
        ActionSheet::Sheet sheet;
        sheet.destructiveButtonTitle = c.destructive;
        sheet.cancelButtonTitle = c.cancel;
        sheet.otherButtonTitles = {"拍照", "从相册中选取"};
        // -2 is neither a button index nor the -1 that means no cancel button, so a callback that
        // never ran can't be taken for one that did.
        int dismissed = -2;
        sheet.onDismiss = [&dismissed](int index) { dismissed = index; };
        EXPECT_EQ(c.titles, sheet.buttonTitles());
        EXPECT_EQ(c.cancelIndex, sheet.cancelButtonIndex());
        ActionSheet::showFromPoint(sheet, nullptr, 1, 2, true);
        // The number of titles is one past the last index. The refused tap must leave the sheet
        // up, because the next line taps the same sheet.
        EXPECT_FALSE(ActionSheet::tapButton(static_cast<int>(c.titles.size())));
        EXPECT_TRUE(ActionSheet::tapButton(1));
        EXPECT_EQ(1, dismissed);
        EXPECT_FALSE(ActionSheet::isShowing());
        EXPECT_FALSE(ActionSheet::tapButton(0));
    }
}

// Makes a picture whose pixels carry their own position: the first byte of each is its column and
// the second its row, the other two stay zero. A test can so tell where any cut pixel came from.
// Positions pass through an unsigned char and would repeat from 256 on.
Image numberedImage(unsigned width, unsigned height)
{
    Image image{width, height, std::vector<unsigned char>(size_t(width) * height * 4)};
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            image.rgba[(size_t(y) * width + x) * 4] = static_cast<unsigned char>(x);
            image.rgba[(size_t(y) * width + x) * 4 + 1] = static_cast<unsigned char>(y);
        }
    }
    return image;
}

TEST(ImageCropperTest, TheRegionUnderTheFrameIsCutOutOfThePicture)
{
    ViewController root;
    ImageCropper cropper(numberedImage(40, 30), Rect{0, 100, 320, 320}, 3);
    Image cut;
    cropper.setReceiver([&cut](const Image& image) { cut = image; }, nullptr);
    EXPECT_FALSE(cropper.crop(Rect{0, 0, 10, 10}));  // not on screen
    root.presentViewController(&cropper, true, nullptr);

    // Each region breaks one rule of the 40 by 30 picture: x below zero, 35 + 10 = 45 past the
    // width, 25 + 10 = 35 past the height, and a width of zero.
    const Rect refused[] = {{-1, 0, 10, 10}, {35, 0, 10, 10}, {0, 25, 10, 10}, {5, 5, 0, 10}};
    for (const Rect& region : refused)
        EXPECT_FALSE(cropper.crop(region)) << region.x << "," << region.y;
    // Fractions go to the nearest pixel: 9.6 becomes column 10, where cutting off would give 9,
    // and the height 20.2 becomes 20.
    ASSERT_TRUE(cropper.crop(Rect{9.6f, 4, 20, 20.2f}));
    ASSERT_EQ(20u, cut.width);
    ASSERT_EQ(20u, cut.height);
    EXPECT_EQ(10, cut.rgba[0]);
    EXPECT_EQ(4, cut.rgba[1]);
    // The last pixel of the cut is at column 19, row 19 of it, hence 10 + 19 = 29 and 4 + 19 = 23
    // in the picture.
    EXPECT_EQ(29, cut.rgba[(19 * 20 + 19) * 4]);
    EXPECT_EQ(23, cut.rgba[(19 * 20 + 19) * 4 + 1]);
}

TEST(ImagePickerControllerTest, TheDeviceHasAPhotoLibraryAndNoCameraUnlessTestsSaySo)
{
    EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(ImagePickerController::kSourcePhotoLibrary));
    EXPECT_FALSE(ImagePickerController::isSourceTypeAvailable(ImagePickerController::kSourceCamera));
    EXPECT_FALSE(ImagePickerController::isCameraDeviceAvailable(ImagePickerController::kCameraDeviceFront));
    // The device is described through static calls and not by an object of this test, so the
    // camera added here has to be taken away again by resetDevice.
    ImagePickerController::setAvailableMediaTypes(ImagePickerController::kSourceCamera,
                                                  {ImagePickerController::kMediaTypeMovie});
    EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(ImagePickerController::kSourceCamera));
    ImagePickerController::resetDevice();
    EXPECT_FALSE(ImagePickerController::isSourceTypeAvailable(ImagePickerController::kSourceCamera));
}

TEST(MultiPhotoPickerTest, TheChoiceArrivesAfterThePickerLeftAndWithinItsMaximum)
{
    ViewController screen;
    // Starts as true, so the check at the end holds only if the callback ran and found no
    // presenter.
    bool presentedWhenHeard = true;
    std::vector<std::string> heard;
    // The callback is made before the picker it asks about, so it reaches the picker through this
    // pointer, which it captures by reference and which is set before the first finish.
    MultiPhotoPicker* self = nullptr;
    MultiPhotoPicker picker(0, 1, 2, [&](const std::vector<std::string>& assets, bool originals) {
        heard = assets;
        heard.push_back(originals ? "originals" : "copies");
        presentedWhenHeard = self->getPresentingViewController() != nullptr;
    });
    self = &picker;
    EXPECT_FALSE(picker.finish({"a"}, false));  // not shown
    ASSERT_TRUE(picker.showFrom(&screen));
    // Three assets are too many and two are accepted. The refusal must leave the picker on screen,
    // or the next finish would fail too.
    EXPECT_FALSE(picker.finish({"a", "b", "c"}, false));
    ASSERT_TRUE(picker.finish({"a", "b"}, true));
    EXPECT_EQ((std::vector<std::string>{"a", "b", "originals"}), heard);
    EXPECT_FALSE(presentedWhenHeard);
    EXPECT_EQ(nullptr, screen.getPresentedViewController());
}

} // namespace
