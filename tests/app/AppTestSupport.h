#pragma once
// A launched application for the shell's tests: its own game folder (with a
// quote in its name, as paths from outside may have), a headless GL view and
// a fixed-step run loop; everything the launch set up is torn down after.

#include "app/AppController.h"
#include "app/AppDelegate.h"
#include "support/ObjectTest.h"
#include "support/ScratchFolder.h"

#include <filesystem>
#include <memory>
#include <string>

namespace kite::test {

class AppTest : public ObjectTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// Writes a file of the game folder (relative path), creating folders.
    std::string writeGameFile(const std::string& relativePath, const std::string& bytes);
    /// Launches with the settings through the platform's application object;
    /// false when the launch was refused.
    bool launch(const AppSettings& settings = {}, const UserInfo& launchOptions = {});
    /// A global of the Lua engine's state as text ("" when not a string/number).
    std::string luaGlobal(const char* name);

    ScratchFolder m_scratch;
    std::filesystem::path m_root = m_scratch.path();
    std::filesystem::path m_game;
    std::unique_ptr<AppDelegate> m_pDelegate;
    std::unique_ptr<AppController> m_pController;
};

} // namespace kite::test
