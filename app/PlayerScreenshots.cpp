/*
 * Copies the GL surface into PNG files during a run and once more at its end. frameDrawn looks the
 * current frame count up in m_pending and takes out what it saves, so finish can report what is
 * left as never drawn. A failed write does not stop the run: it sets m_bFailed, which shows only
 * in the result of finish, so finish comes after the last frameDrawn.
 */
#include "app/PlayerScreenshots.h"

#include "app/AppController.h"
#include "kite/core/gl/KTQuadBatcher.h"
#include "kite/core/platform/ios/EAGLView.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/core/platform/ios/KTImageEncoder.h"
#include "kite/host/OpenGLES.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

namespace kite {

PlayerScreenshots::PlayerScreenshots(std::string lastFrame, std::set<int> frames, std::string folder)
    : m_lastFrame(std::move(lastFrame))
    , m_pending(std::move(frames))
    , m_folder(std::move(folder))
{
}

// The set holds ints, so a count beyond INT32_MAX is looked up as INT32_MAX instead of wrapping
// round to some other frame's number.
void PlayerScreenshots::frameDrawn(long long framesDrawn)
{
    // Windowed, the loop turns several times per frame: each frame once.
    const auto chosen = m_pending.find(static_cast<int>(std::min<long long>(framesDrawn, INT32_MAX)));
    if (chosen == m_pending.end())
        return;
    // Taken out before the write, so a frame is tried once: a failed save counts through m_bFailed
    // and is not logged again as undrawn.
    m_pending.erase(chosen);
    std::error_code error;
    std::filesystem::create_directories(m_folder, error);
    if (!saveCurrentFrame(m_folder + "/frame-" + std::to_string(framesDrawn) + ".png",
                          "frame " + std::to_string(framesDrawn)))
        m_bFailed = true;
}

bool PlayerScreenshots::finish(bool hasFrame)
{
    for (int frame : m_pending)
        KTLog("frame %d was not saved: the run ended before drawing it", frame);
    if (hasFrame && !m_lastFrame.empty() && !saveCurrentFrame(m_lastFrame, "the last frame"))
        m_bFailed = true;
    return !m_bFailed && m_pending.empty();
}

bool PlayerScreenshots::saveCurrentFrame(const std::string& path, const std::string& what)
{
    EAGLView* pView = AppController::sharedController() != nullptr
                          ? AppController::sharedController()->getGLView()
                          : nullptr;
    if (pView == nullptr) {
        KTLog("no frame to save");
        return false;
    }
    const int width = pView->getSurfaceWidth();
    const int height = pView->getSurfaceHeight();
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<unsigned char> pixels(row * static_cast<size_t>(height));
    // glReadPixels gives the bottom row first and a PNG starts at the top, so the loop below
    // reverses the rows: at height 3, row 0 is copied from row 2.
    std::vector<unsigned char> flipped(pixels.size());
    // Rows must be packed tightly to fit the buffer: at width 3 a row is 12 bytes, which an
    // alignment of 8 would pad to 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Quads still waiting in the batch have to be drawn first, or the picture would lack them.
    ktFlushQuadBatch();
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    for (int y = 0; y < height; ++y)
        std::memcpy(&flipped[row * static_cast<size_t>(y)], &pixels[row * static_cast<size_t>(height - 1 - y)], row);
    if (!KTImageEncoder::writePNG(path.c_str(), flipped.data(), static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), 4)) {
        KTLog("could not save %s to %s", what.c_str(), path.c_str());
        return false;
    }
    KTLog("saved %s to %s", what.c_str(), path.c_str());
    return true;
}

} // namespace kite
