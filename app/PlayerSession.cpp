/*
 * Wires one player run together and turns its outcome into an exit status. The constructor sets up
 * the platform, loads the input script, opens the recording and installs callbacks: Lua errors go
 * to the panel, and the frame listener hooks the view once it exists and passes each frame count
 * to the screenshots. finish then merges the run's status, the asset failures and the screenshots'
 * result. The application object and the failure count are file-wide, so they outlive a session.
 */
#include "app/PlayerSession.h"

#include "app/AppDelegate.h"
#include "app/AppSettings.h"
#include "kite/core/data/KTAssetFailure.h"
#include "kite/core/platform/ios/EAGLView.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/host/AppSandbox.h"
#include "kite/host/Device.h"
#include "kite/host/RunLoop.h"
#include "kite/scripting/lua/KTLuaStack.h"

#include <cstdio>
#include <filesystem>

namespace kite {

namespace {

AppDelegate s_sharedApplication;

// Assets that did not load, counted in strict runs.
unsigned s_assetFailures = 0;

void countAssetFailure(const char* file, const char* call)
{
    ++s_assetFailures;
    KTLog("[ASSET ERROR] %s could not load %s", call, file);
}

// The sandbox, the device and the settings, set before anything reads them:
// the controller is built from the settings.
AppSettings setUpPlatform(const PlayerOptions& options, bool windowed)
{
    AppSandbox* pSandbox = AppSandbox::sharedSandbox();
    pSandbox->setBundlePath(options.root);
    // Without a writable folder the sandbox keeps the paths it has; with /tmp/w the documents go
    // to /tmp/w and the caches to /tmp/w/Caches.
    if (!options.writable.empty()) {
        pSandbox->setDocumentsPath(options.writable);
        pSandbox->setCachesPath(options.writable + "/Caches");
    }
    Device::currentDevice().setWindowed(windowed);
    AppSettings settings = AppSettings::loadFromBundle();
    s_sharedApplication.setSettings(settings);
    return settings;
}

PlayerRun::Limits limitsOf(const PlayerOptions& options, bool windowed)
{
    PlayerRun::Limits limits;
    limits.frames = options.frames;
    limits.seconds = options.timeout;
    limits.headless = !windowed;
    // Only a window that records or replays input is stepped; a headless run never sets this.
    limits.steppedWindow = windowed && (!options.record.empty() || !options.input.empty());
    limits.survivesFailedStart = options.watch;
    // A negative count stands for no frame limit given. A headless run then takes the default
    // count, while one that watches the folder keeps the negative value and is not cut short by
    // that default.
    if (!windowed && limits.frames < 0 && !options.watch)
        limits.frames = PlayerOptions::kDefaultHeadlessFrames;
    return limits;
}

// A path given in the options wins. Otherwise only a headless run with the default on gets a file,
// and the empty string returned in the other cases makes PlayerScreenshots skip the last frame. It
// reads the documents path, so setUpPlatform must have run before.
std::string lastFrameOf(const PlayerOptions& options, bool windowed, bool lastFrameDefault)
{
    if (!options.screenshot.empty() || windowed || !lastFrameDefault)
        return options.screenshot;
    return AppSandbox::sharedSandbox()->getDocumentsPath() + "/screenshot.png";
}

} // namespace

std::optional<PlayerOptions> PlayerSession::readOptions(int argc, char** argv, int& status)
{
    PlayerOptions options;
    std::string error;
    if (!options.parse(argc, argv, error)) {
        fprintf(stderr, "Kite: %s\n%s", error.c_str(), PlayerOptions::kUsage);
        status = 2;
        return std::nullopt;
    }
    // Asked before the folder check, so that the usage can be printed without a game folder.
    if (options.help) {
        fputs(PlayerOptions::kUsage, stdout);
        status = 0;
        return std::nullopt;
    }
    // With an error code the check does not throw; a path that cannot be examined is reported like
    // a missing folder.
    std::error_code ignored;
    if (!std::filesystem::is_directory(options.root, ignored)) {
        fprintf(stderr, "Kite: no game folder at %s\n", options.root.c_str());
        status = 2;
        return std::nullopt;
    }
    return options;
}

AppDelegate& PlayerSession::application()
{
    return s_sharedApplication;
}

// The members are built in the order the class declares them, and that order matters: building
// m_controller runs setUpPlatform, which must come before m_run uses the controller and before
// lastFrameOf reads the sandbox. The options are held by reference, so the caller's object must
// outlive the session.
PlayerSession::PlayerSession(const PlayerOptions& options, bool windowed, bool lastFrameDefault)
    : m_options(options)
    , m_limits(limitsOf(options, windowed))
    , m_controller(setUpPlatform(options, windowed))
    , m_run(RunLoop::mainRunLoop(), s_sharedApplication, m_controller, m_limits)
    , m_replay({})
    , m_recorder([this] { return m_run.countedFrames(); })
    , m_screenshots(lastFrameOf(options, windowed, lastFrameDefault), options.screenshotFrames,
                    options.screenshotFolder)
{
    // When the script or the recording cannot be opened, the constructor returns early with the
    // reason in m_sError and installs none of the callbacks below, so getError has to be checked
    // before the run starts.
    if (!options.input.empty() && !m_input.load(options.input, m_sError))
        return;
    // The initialiser list could only build an empty replay, because the script's events are
    // loaded in this body.
    m_replay = InputReplay(m_input.getEvents());
    if (!options.record.empty() && !m_recorder.open(options.record, m_sError))
        return;
    if (options.strict)
        KTAssetFailure::setReporter(countAssetFailure);
    m_run.setInputReplay(&m_replay);
    if (windowed || options.watch)
        KTLuaStack::setErrorObserver([this](const char* kind, const std::string& message) {
            m_panel.show(kind, message);
        });
    // The view exists from the launch on, before the first turn.
    m_run.setFrameListener([this](long long frames) {
        // Listener calls go on for the whole run; the flag keeps the recorder and the key handler
        // from being attached again on later turns.
        if (!m_bViewHooked && m_controller.getGLView() != nullptr) {
            m_bViewHooked = true;
            EAGLView& view = *m_controller.getGLView();
            if (!m_options.record.empty())
                m_recorder.observe(view);
            view.setKeyHandler([this](ErrorPanel::Key key) { return m_panel.keyPressed(key); });
        }
        m_screenshots.frameDrawn(frames);
    });
}

PlayerSession::~PlayerSession()
{
    // The observer captures this, so it must not outlast the session. finish removes it too, but a
    // session may be destroyed without reaching finish.
    KTLuaStack::setErrorObserver(nullptr);
}

int PlayerSession::finish(int launched)
{
    // The panel goes with the session; errors from here on are only logged.
    KTLuaStack::setErrorObserver(nullptr);
    // A failed launch ends here, before the screenshots are asked, so chosen frames are not also
    // logged as undrawn.
    if (launched != 0) {
        KTLog("the application did not launch");
        return 1;
    }
    int status = m_run.finish();
    // Counted like script errors: a windowed game plays on, a headless check fails.
    if (m_limits.headless && s_assetFailures > 0) {
        KTLog("%u asset%s did not load (strict run)", s_assetFailures, s_assetFailures == 1 ? "" : "s");
        status = 1;
    }
    // A screenshot failure replaces whatever status the run gave with 1.
    if (!m_screenshots.finish(m_run.hasFrameToSave()))
        status = 1;
    return status;
}

} // namespace kite
