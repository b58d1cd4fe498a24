#pragma once
// Counts the GL calls that the GL state cache and the programs make, and
// records the draws and buffer uploads of the drawing nodes. The test binary
// defines the counted GL functions itself; each counts (and records), then
// forwards to the driver's function. Nothing in the engine is changed for this.

#include "kite/host/OpenGLES.h"

#include <string>
#include <vector>

namespace kite::test {

/// One glDrawArrays or glDrawElements, with the vertex attributes that came
/// from client memory copied out (position, colour and texture-coordinate
/// arrays; empty when the array was off or came from a buffer). Vertices
/// are read from `first` on, `count` of them; a draw of 16-bit elements from
/// client memory copies its indices and the vertices 0 to the largest index.
struct RecordedDraw {
    GLenum mode = 0;
    GLint first = 0;
    GLsizei count = 0;
    /// Components per position (2 or 3), then the positions as floats.
    int positionSize = 0;
    std::vector<float> positions;
    /// 4 bytes per vertex.
    std::vector<unsigned char> colors;
    /// 2 floats per vertex.
    std::vector<float> texCoords;
    std::vector<unsigned short> indices;
};

/// The draws since the last resetGLCallCounts, oldest first.
const std::vector<RecordedDraw>& recordedDraws();
/// The bytes of every glBufferData since the last resetGLCallCounts.
const std::vector<std::vector<unsigned char>>& recordedBufferUploads();

/// Calls of the named GL function since the last resetGLCallCounts.
int glCallCount(const std::string& function);
/// Calls of every counted GL function since the last resetGLCallCounts.
int glTotalCallCount();
void resetGLCallCounts();

} // namespace kite::test
