// The kite player in a browser: the desktop player's options and run
// (PlayerSession), with the page's canvas as the screen. A page may not
// block, so the main run loop turns once per display refresh
// (BrowserMainLoop) instead of in RunLoop::run(). The game folder is
// loaded into the page's file system at /game (the default --root) by the
// game's own loader, which the page runs first (tools/web package); the
// writable folder (/writable unless --writable says otherwise) is kept in
// the page's IndexedDB: it is read back before the game starts and stored
// after each write of a property list (the user defaults among them), when
// the page is hidden and when the run ends. A hidden page pauses the game
// as a device does when the user leaves the application. The game's AAC
// sounds are decoded by the page before the game starts (PageAudioDecoder).
//
// The options come from the page's query (?arg=--headless&arg=--frames&arg=60).
// Without --headless the game runs in real time until the page closes or
// the game ends its director; with it, as the desktop player runs headless:
// one fixed step per turn, turns back to back, and by default 300 frames.
// At the end the player prints "Kite: the run ended with status N after F
// frames" (N as the desktop player's exit status), which tools/web page-run
// waits for (the page prints it when the program exits instead: a script's
// os.exit); Module.kiteFrames counts the frames as the run goes.

#include "app/PlayerSession.h"
#include "kite/host/AacAudioFile.h"
#include "kite/host/AppSandbox.h"
#include "kite/host/Application.h"
#include "kite/host/RunLoop.h"
#include "kite/host/ktHeapSettings.h"
#include "kite/host/web/BrowserMainLoop.h"
#include "kite/host/web/IdbfsFolder.h"
#include "kite/host/web/PageAudioDecoder.h"
#include "kite/host/web/PageLifeCycle.h"

#include <emscripten.h>

#include <cstdio>
#include <memory>

using namespace kite;

// The frames the run has counted, where the page's tests read them.
EM_JS(void, kite_publish_frames, (double frames), { Module.kiteFrames = frames; });

namespace {

constexpr const char* kDefaultWritable = "/writable";

class WebPlayer
{
public:
    explicit WebPlayer(PlayerOptions options)
        : m_options(std::move(options))
    {
    }

    bool isHeadless() const { return m_options.headless; }

    /// One turn of the browser's main loop; false once the run is over.
    bool turn()
    {
        if (m_bEnding)
            return !report();
        if (m_pSession == nullptr)
            return !IdbfsFolder::isLoaded() || !soundsDecoded() || begin();
        RunLoop& loop = RunLoop::mainRunLoop();
        loop.runOnce(false);
        kite_publish_frames(static_cast<double>(m_pSession->getRun().countedFrames()));
        if (!loop.takeStopRequest())
            return true;
        Application::sharedApplication().end();
        end(m_pSession->finish(0));
        return true;
    }

    /// Prints the run's summary line once the writable folder is stored;
    /// false while it is not.
    bool report()
    {
        if (!IdbfsFolder::isFlushed())
            return false;
        const long long frames = m_pSession != nullptr ? m_pSession->getRun().countedFrames() : 0;
        printf("Kite: the run ended with status %d after %lld frames\n", m_nStatus, frames);
        fflush(stdout);
        return true;
    }

private:
    /// The page decodes the game's AAC files (in its folder and the
    /// writable one, where updates put theirs) before the game starts, as
    /// the desktop decodes them when they open; false while it still does.
    bool soundsDecoded()
    {
        if (!m_bDecodingAsked) {
            m_bDecodingAsked = true;
            for (const std::string& folder : {m_options.root, m_options.writable})
                PageAudioDecoder::decodeFolder(folder, AacAudioFile::isAacPath);
        }
        return !PageAudioDecoder::isBusy();
    }

    bool begin()
    {
        AppSandbox::sharedSandbox()->setWriteListener(IdbfsFolder::flush);
        m_pSession = std::make_unique<PlayerSession>(m_options, !m_options.headless, false);
        if (!m_pSession->getError().empty()) {
            fprintf(stderr, "Kite: %s\n", m_pSession->getError().c_str());
            m_pSession.reset();
            end(2);
            return true;
        }
        Application& app = Application::sharedApplication();
        m_pLifeCycle = std::make_unique<PageLifeCycle>(
            [&app] {
                app.enterBackground();
                IdbfsFolder::flush();
            },
            [&app] {
                app.enterForeground();
                app.becomeActive();
            });
        if (!app.start(&m_pSession->getController())) {
            end(m_pSession->finish(1));
            return true;
        }
        // A page opened in a background tab starts as a device's application
        // launched behind another: in the background until shown.
        if (PageLifeCycle::isPageHidden())
            app.enterBackground();
        return true;
    }

    void end(int status)
    {
        m_nStatus = status;
        m_bEnding = true;
        m_pLifeCycle.reset();
        IdbfsFolder::flush();
    }

    PlayerOptions m_options;
    std::unique_ptr<PlayerSession> m_pSession;
    std::unique_ptr<PageLifeCycle> m_pLifeCycle;
    bool m_bDecodingAsked = false;
    bool m_bEnding = false;
    int m_nStatus = 0;
};

// The desktop's options that need what a page does not have: standard
// input, watching files, a file the user keeps. Null when all are usable.
const char* unavailableOption(const PlayerOptions& options)
{
    if (options.console)
        return "--console";
    if (options.watch)
        return "--watch";
    if (!options.record.empty())
        return "--record";
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    ktKeepHeapBetweenFrames();
    int status = 0;
    std::optional<PlayerOptions> options = PlayerSession::readOptions(argc, argv, status);
    if (options) {
        if (const char* option = unavailableOption(*options)) {
            fprintf(stderr, "Kite: %s is not available in a browser\n", option);
            options.reset();
            status = 2;
        }
    }
    // Returning from main ends the program: the page's exit hook prints the
    // summary line, as it does for a script's os.exit.
    if (!options)
        return status;
    if (options->writable.empty())
        options->writable = kDefaultWritable;
    IdbfsFolder::load(options->writable);
    static WebPlayer s_player(std::move(*options));
    BrowserMainLoop::start([] { return s_player.turn(); },
                           s_player.isHeadless() ? BrowserMainLoop::Pace::AsFastAsPaged
                                                 : BrowserMainLoop::Pace::Display);
}
