#pragma once
// The project configuration the application delegate carries: where the
// project lives and how its window looks. Nothing in the launch reads it.
// Paths are kept relative to the project folder, written "$PROJDIR/...".

#include "kite/core/objects/KTGeometry.h"

#include <string>

namespace kite {

class ProjectConfig
{
public:
    /// The defaults, normalised: script "$PROJDIR/scripts/main.lua", frame
    /// 960 x 640 at scale 1, all three flags on.
    ProjectConfig();

    /// "/" separators; folders end with "/"; an empty writable path takes the
    /// project folder; the writable path, the script file and each search
    /// path are rewritten relative to the project folder.
    void normalize();

    int m_nReserved = 0;
    std::string m_sProjectDir;
    std::string m_sScriptFile = "$PROJDIR/scripts/main.lua";
    /// ";"-separated folders.
    std::string m_sSearchPath;
    std::string m_sWritablePath;
    KTSize m_tFrameSize = KTSize(960, 640);
    float m_fFrameScale = 1.0f;
    bool m_bShowConsole = true;
    bool m_bLoadPrecompiledFramework = true;
    bool m_bWriteDebugLogToFile = true;
    KTPoint m_tWindowOffset;

private:
    /// path relative to the project folder, written "$PROJDIR/...".
    std::string relativeToProject(const std::string& path) const;
};

} // namespace kite
