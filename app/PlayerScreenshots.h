#pragma once
// The frames a player run saves as PNGs: the chosen frames as they are
// drawn (DIR/frame-N.png) and the last frame at the end. Main thread only.

#include <set>
#include <string>

namespace kite {

class PlayerScreenshots
{
public:
    /// lastFrame: where the last frame goes (empty: nowhere); frames are
    /// saved in folder (created when missing).
    PlayerScreenshots(std::string lastFrame, std::set<int> frames, std::string folder);

    /// Called once per turn with the frames drawn so far: the surface holds
    /// frame framesDrawn, which is saved when chosen.
    void frameDrawn(long long framesDrawn);
    /// Saves the last frame (when the game drew one); false, with the reason
    /// logged, when a PNG could not be written or a chosen frame was never
    /// drawn.
    bool finish(bool hasFrame);

private:
    /// The current surface, bottom row last, as a PNG at path; `what` names
    /// the frame in the log.
    static bool saveCurrentFrame(const std::string& path, const std::string& what);

    std::string m_lastFrame;
    /// The chosen frames not saved yet.
    std::set<int> m_pending;
    std::string m_folder;
    bool m_bFailed = false;
};

} // namespace kite
