// Runs a command (the kite player with a Lua test) beside a game-server
// peer on 127.0.0.1: the peer's port goes to the command in the environment
// variable KITE_GAME_SERVER_PORT. After the client joins its room the peer
// sends {cmd = "welcome", obj = {room = the room's name}}; extension
// requests are echoed. Exits with the command's status; a command still
// running after the time limit is killed and the run fails.
#include "support/GameServerPeer.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kTimeLimitSeconds = 60;

using kite::test::GameServerPeer;
using kite::test::PeerValue;

// After the join (handshake, login and join came first), once.
void welcomeAfterJoin(GameServerPeer& peer, bool& welcomed)
{
    const std::vector<kite::test::PeerMessage> messages = peer.messages();
    if (welcomed || messages.size() < 3)
        return;
    const PeerValue* room = messages[2].parameters().get("n");
    peer.send(1, 13, PeerValue::object({{"c", PeerValue::string("welcome")},
                                        {"p", PeerValue::object({{"room", room ? *room : PeerValue::string("")}})}}));
    welcomed = true;
}

// Serves the peer until the child ends; its exit status, or 1 when it had
// to be killed.
int serveUntilExit(pid_t child, GameServerPeer& peer, bool& welcomed)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kTimeLimitSeconds);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            std::fprintf(stderr, "the command ran over %d s: killed\n", kTimeLimitSeconds);
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return 1;
        }
        welcomeAfterJoin(peer, welcomed);
        peer.waitForMessages(peer.messages().size() + 1, 0.01);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s COMMAND [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    GameServerPeer peer;
    bool welcomed = false;
    setenv("KITE_GAME_SERVER_PORT", std::to_string(peer.port()).c_str(), 1);

    const pid_t child = fork();
    if (child == 0) {
        execv(argv[1], argv + 1);
        std::perror("execv");
        _exit(127);
    }
    if (child < 0) {
        std::perror("fork");
        return 1;
    }
    const int status = serveUntilExit(child, peer, welcomed);
    for (const std::string& error : peer.errors())
        std::fprintf(stderr, "the peer could not read the client: %s\n", error.c_str());
    return status != 0 ? status : (welcomed && peer.errors().empty() ? 0 : 1);
}
