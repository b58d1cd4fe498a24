// The kite player: runs the game in a game folder as the application would
// on the device. `kite --help` explains the options, the fixed step of
// headless runs and the exit status (PlayerOptions.h holds the text).

#include "app/AppController.h"
#include "app/AppDelegate.h"
#include "app/AppSettings.h"
#include "app/InputReplay.h"
#include "app/InputScript.h"
#include "app/PlayerOptions.h"
#include "app/PlayerRun.h"
#include "kite/core/platform/ios/EAGLView.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/core/platform/ios/KTImageEncoder.h"
#include "kite/host/AppSandbox.h"
#include "kite/host/Application.h"
#include "kite/host/Device.h"
#include "kite/host/OpenGLES.h"
#include "kite/host/RunLoop.h"
#include "kite/host/X11WindowContext.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

using namespace kite;

namespace {

// The engine's application object, built before the process entry as the
// platform does.
AppDelegate s_sharedApplication;

// A window when a display answers and the player is not asked for headless.
bool chooseWindowed(const PlayerOptions& options)
{
    const char* display = getenv("DISPLAY");
    if (options.headless || display == nullptr || display[0] == '\0')
        return false;
    if (X11WindowContext::isDisplayAvailable())
        return true;
    fprintf(stderr, "Kite: no display at %s, running headless\n", display);
    return false;
}

// The current surface, bottom row last, as a PNG.
bool saveScreenshot(const std::string& path)
{
    GLint viewport[4] = {};
    EAGLView* pView = AppController::sharedController() != nullptr
                          ? AppController::sharedController()->getGLView()
                          : nullptr;
    if (pView == nullptr) {
        KTLog("no frame to save");
        return false;
    }
    viewport[2] = pView->getSurfaceWidth();
    viewport[3] = pView->getSurfaceHeight();
    const size_t row = static_cast<size_t>(viewport[2]) * 4;
    std::vector<unsigned char> pixels(row * static_cast<size_t>(viewport[3]));
    std::vector<unsigned char> flipped(pixels.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, viewport[2], viewport[3], GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    for (int y = 0; y < viewport[3]; ++y)
        std::memcpy(&flipped[row * static_cast<size_t>(y)],
                    &pixels[row * static_cast<size_t>(viewport[3] - 1 - y)], row);
    if (!KTImageEncoder::writePNG(path.c_str(), flipped.data(), static_cast<unsigned>(viewport[2]),
                                  static_cast<unsigned>(viewport[3]), 4))
        return false;
    KTLog("saved the last frame to %s", path.c_str());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    PlayerOptions options;
    std::string error;
    if (!options.parse(argc, argv, error)) {
        fprintf(stderr, "Kite: %s\n%s", error.c_str(), PlayerOptions::kUsage);
        return 2;
    }
    if (options.help) {
        fputs(PlayerOptions::kUsage, stdout);
        return 0;
    }
    std::error_code ignored;
    if (!std::filesystem::is_directory(options.root, ignored)) {
        fprintf(stderr, "Kite: no game folder at %s\n", options.root.c_str());
        return 2;
    }
    InputScript input;
    if (!options.input.empty() && !input.load(options.input, error)) {
        fprintf(stderr, "Kite: %s\n", error.c_str());
        return 2;
    }

    AppSandbox* pSandbox = AppSandbox::sharedSandbox();
    pSandbox->setBundlePath(options.root);
    if (!options.writable.empty()) {
        pSandbox->setDocumentsPath(options.writable);
        pSandbox->setCachesPath(options.writable + "/Caches");
    }
    const bool windowed = chooseWindowed(options);
    Device::currentDevice().setWindowed(windowed);

    const AppSettings settings = AppSettings::loadFromBundle();
    s_sharedApplication.setSettings(settings);
    AppController controller(settings);

    PlayerRun::Limits limits;
    limits.frames = options.frames;
    limits.seconds = options.timeout;
    limits.headless = !windowed;
    std::string screenshot = options.screenshot;
    if (!windowed) {
        if (limits.frames < 0)
            limits.frames = PlayerOptions::kDefaultHeadlessFrames;
        if (screenshot.empty())
            screenshot = pSandbox->getDocumentsPath() + "/screenshot.png";
    }
    PlayerRun run(RunLoop::mainRunLoop(), s_sharedApplication, controller, limits);
    InputReplay replay(input.getEvents());
    run.setInputReplay(&replay);

    if (Application::sharedApplication().main(&controller) != 0) {
        KTLog("the application did not launch");
        return 1;
    }
    int status = run.finish();
    if (run.hasFrameToSave() && !screenshot.empty() && !saveScreenshot(screenshot))
        status = 1;
    return status;
}
