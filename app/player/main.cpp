// The kite player: runs the game in a game folder as the application would
// on the device. `kite --help` explains the options, the fixed step of
// headless runs and the exit status (PlayerOptions.h holds the text).

#include "app/AppDelegate.h"
#include "app/PlayerConsole.h"
#include "app/PlayerSession.h"
#include "app/PlayerWatch.h"
#include "kite/host/AppSandbox.h"
#include "kite/host/Application.h"
#include "kite/host/RunLoop.h"
#include "kite/host/X11WindowContext.h"
#include "kite/host/ktHeapSettings.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>

using namespace kite;

namespace {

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

} // namespace

int main(int argc, char** argv)
{
    PlayerRun::catchEndSignals();
    ktKeepHeapBetweenFrames();
    int status = 0;
    const std::optional<PlayerOptions> options = PlayerSession::readOptions(argc, argv, status);
    if (!options)
        return status;
    PlayerSession session(*options, chooseWindowed(*options));
    if (!session.getError().empty()) {
        fprintf(stderr, "Kite: %s\n", session.getError().c_str());
        return 2;
    }
    std::unique_ptr<PlayerWatch> watch;
    if (options->watch) {
        AppSandbox* pSandbox = AppSandbox::sharedSandbox();
        watch = std::make_unique<PlayerWatch>(
            RunLoop::mainRunLoop(), options->root,
            std::vector<std::string>{pSandbox->getDocumentsPath(), pSandbox->getCachesPath()}, [&session] {
                session.getPanel().reset();
                PlayerSession::application().restartGame();
            });
    }
    std::unique_ptr<PlayerConsole> console;
    if (options->console)
        console = std::make_unique<PlayerConsole>(RunLoop::mainRunLoop(), STDIN_FILENO);

    return session.finish(Application::sharedApplication().main(&session.getController()));
}
