#pragma once
// The kite player (KITE_PLAYER, from tests/CMakeLists.txt) run as a
// separate process on a game folder.

#include <string>

namespace kite::test {

/// Runs the player headless for `frames` frames, saving the last one to
/// `screenshot`; its exit status, or -1 when it did not exit normally.
int runPlayer(const std::string& root, const std::string& writable, int frames, const std::string& screenshot);

} // namespace kite::test
