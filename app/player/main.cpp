// The kite player: runs the game in a game folder as the application would
// on the device. `kite --help` explains the options, the fixed step of
// headless runs and the exit status (PlayerOptions.h holds the text).

#include "app/AppController.h"
#include "app/AppDelegate.h"
#include "app/AppSettings.h"
#include "app/ErrorPanel.h"
#include "app/InputRecorder.h"
#include "app/InputReplay.h"
#include "app/InputScript.h"
#include "app/PlayerConsole.h"
#include "app/PlayerOptions.h"
#include "app/PlayerRun.h"
#include "app/PlayerScreenshots.h"
#include "app/PlayerWatch.h"
#include "kite/core/data/KTAssetFailure.h"
#include "kite/core/platform/ios/EAGLView.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/host/AppSandbox.h"
#include "kite/host/Application.h"
#include "kite/host/Device.h"
#include "kite/host/RunLoop.h"
#include "kite/host/X11WindowContext.h"
#include "kite/host/ktHeapSettings.h"
#include "kite/scripting/lua/KTLuaStack.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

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

// Assets that did not load, counted in strict runs.
unsigned s_assetFailures = 0;

void countAssetFailure(const char* file, const char* call)
{
    ++s_assetFailures;
    KTLog("[ASSET ERROR] %s could not load %s", call, file);
}

} // namespace

int main(int argc, char** argv)
{
    PlayerRun::catchEndSignals();
    ktKeepHeapBetweenFrames();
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
    limits.steppedWindow = windowed && (!options.record.empty() || !options.input.empty());
    limits.survivesFailedStart = options.watch;
    std::string screenshot = options.screenshot;
    if (!windowed) {
        if (limits.frames < 0 && !options.watch)
            limits.frames = PlayerOptions::kDefaultHeadlessFrames;
        if (screenshot.empty())
            screenshot = pSandbox->getDocumentsPath() + "/screenshot.png";
    }
    if (options.strict)
        KTAssetFailure::setReporter(countAssetFailure);
    PlayerRun run(RunLoop::mainRunLoop(), s_sharedApplication, controller, limits);
    InputReplay replay(input.getEvents());
    run.setInputReplay(&replay);
    InputRecorder recorder([&run] { return run.countedFrames(); });
    if (!options.record.empty() && !recorder.open(options.record, error)) {
        fprintf(stderr, "Kite: %s\n", error.c_str());
        return 2;
    }
    ErrorPanel panel;
    if (windowed || options.watch)
        KTLuaStack::setErrorObserver(
            [&panel](const char* kind, const std::string& message) { panel.show(kind, message); });
    std::unique_ptr<PlayerWatch> watch;
    if (options.watch) {
        watch = std::make_unique<PlayerWatch>(
            RunLoop::mainRunLoop(), options.root,
            std::vector<std::string>{pSandbox->getDocumentsPath(), pSandbox->getCachesPath()}, [&panel] {
                panel.reset();
                s_sharedApplication.restartGame();
            });
    }
    PlayerScreenshots screenshots(screenshot, options.screenshotFrames, options.screenshotFolder);
    // The view exists from the launch on, before the first turn.
    bool viewHooked = false;
    run.setFrameListener([&](long long frames) {
        if (!viewHooked && controller.getGLView() != nullptr) {
            viewHooked = true;
            EAGLView& view = *controller.getGLView();
            if (!options.record.empty())
                recorder.observe(view);
            view.setKeyHandler([&panel](ErrorPanel::Key key) { return panel.keyPressed(key); });
        }
        screenshots.frameDrawn(frames);
    });
    std::unique_ptr<PlayerConsole> console;
    if (options.console)
        console = std::make_unique<PlayerConsole>(RunLoop::mainRunLoop(), STDIN_FILENO);

    const int launched = Application::sharedApplication().main(&controller);
    // The panel goes with this function; errors from here on are only logged.
    KTLuaStack::setErrorObserver(nullptr);
    if (launched != 0) {
        KTLog("the application did not launch");
        return 1;
    }
    int status = run.finish();
    // Counted like script errors: a windowed game plays on, a headless check fails.
    if (limits.headless && s_assetFailures > 0) {
        KTLog("%u asset%s did not load (strict run)", s_assetFailures, s_assetFailures == 1 ? "" : "s");
        status = 1;
    }
    if (!screenshots.finish(run.hasFrameToSave()))
        status = 1;
    return status;
}
