// The kite player: runs the game in a game folder as the application would
// on the device.
//
//   kite [--root GAME_DIR] [--writable DIR] [--headless] [--frames N] [--screenshot FILE]
//
// A window shows the game when a display exists and --headless is not given;
// otherwise frames are drawn off-screen with a fixed step (each frame advances
// the game's clock by the frame interval), so a run of N frames is always the
// same. A headless run stops after N frames (300 unless given) and saves the
// last frame as a PNG (FILE, or "screenshot.png" in the writable folder).

#include "app/AppController.h"
#include "app/AppDelegate.h"
#include "app/AppSettings.h"
#include "app/PlayerOptions.h"
#include "kite/core/director/KTDirector.h"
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
#include <vector>

using namespace kite;

namespace {

// The engine's application object, built before the process entry as the
// platform does.
AppDelegate s_sharedApplication;

// The run's own clock in headless runs: seconds, advanced once per turn.
double s_virtualSeconds = 0;

void useSteppedClock(RunLoop& loop)
{
    KTDirector* pDirector = KTDirector::sharedDirector();
    pDirector->setClock([](kt_timeval* tp) {
        const long long micros = static_cast<long long>(s_virtualSeconds * 1e6 + 0.5);
        tp->tv_sec = static_cast<decltype(tp->tv_sec)>(micros / 1000000);
        tp->tv_usec = static_cast<decltype(tp->tv_usec)>(micros % 1000000);
        return 0;
    });
    loop.setFixedStep(true);
}

// Stops the application once `frames` frames are drawn; in headless runs
// also advances the clock by one frame interval per turn.
void watchFrames(RunLoop& loop, int frames, bool stepped)
{
    static int s_owner;
    loop.addInputSource(&s_owner, [frames, stepped] {
        KTDirector* pDirector = KTDirector::sharedDirector();
        if (frames >= 0 && pDirector->getTotalFrames() >= static_cast<unsigned>(frames)) {
            Application::sharedApplication().terminate();
            return;
        }
        if (stepped)
            s_virtualSeconds += pDirector->getAnimationInterval();
    });
}

// The current surface, bottom row last, as a PNG.
bool saveScreenshot(const std::string& path)
{
    GLint viewport[4] = {};
    EAGLView* pView = AppController::sharedController() != nullptr
                          ? AppController::sharedController()->getGLView()
                          : nullptr;
    if (pView == nullptr) {
        KTLog("kite: no frame to save");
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
    KTLog("kite: saved the last frame to %s", path.c_str());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    PlayerOptions options;
    std::string error;
    if (!options.parse(argc, argv, error)) {
        fprintf(stderr, "kite: %s\n%s", error.c_str(), PlayerOptions::kUsage);
        return 2;
    }
    if (options.help) {
        fputs(PlayerOptions::kUsage, stdout);
        return 0;
    }

    AppSandbox* pSandbox = AppSandbox::sharedSandbox();
    pSandbox->setBundlePath(options.root);
    if (!options.writable.empty()) {
        pSandbox->setDocumentsPath(options.writable);
        pSandbox->setCachesPath(options.writable + "/Caches");
    }
    const bool windowed = !options.headless && getenv("DISPLAY") != nullptr
                          && X11WindowContext::isDisplayAvailable();
    Device::currentDevice().setWindowed(windowed);

    const AppSettings settings = AppSettings::loadFromBundle();
    s_sharedApplication.setSettings(settings);
    AppController controller(settings);

    RunLoop& loop = RunLoop::mainRunLoop();
    int frames = options.frames;
    std::string screenshot = options.screenshot;
    if (!windowed) {
        if (frames < 0)
            frames = PlayerOptions::kDefaultHeadlessFrames;
        if (screenshot.empty())
            screenshot = pSandbox->getDocumentsPath() + "/screenshot.png";
        useSteppedClock(loop);
    }
    watchFrames(loop, frames, !windowed);

    if (Application::sharedApplication().main(&controller) != 0) {
        KTLog("kite: the application did not launch");
        return 1;
    }
    if (!screenshot.empty() && !saveScreenshot(screenshot))
        return 1;
    return 0;
}
