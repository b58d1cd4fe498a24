#pragma once
// A decoded or rendered picture as the platform layer hands it to the engine:
// 8 bits per component, 4 bytes per pixel (R, G, B, A), rows top to bottom.

#include <cstddef>
#include <memory>

namespace kite {

class KTBitmap
{
public:
    /// Longest side accepted, in pixels; also fits the image's 16-bit size fields.
    static constexpr unsigned kMaxSide = 16384;
    /// Most pixels accepted (256 MB of RGBA): a hostile header cannot make us
    /// allocate more than this.
    static constexpr size_t kMaxPixels = size_t(64) * 1024 * 1024;

    /// Whether width x height is non-empty and within the limits above.
    static bool isSizeAllowed(unsigned width, unsigned height);

    enum class Fill
    {
        kZeroed,
        /// For a decoder that writes every pixel or fails: the pages of a
        /// large picture a header claims cost nothing until data fills them.
        kUnset,
    };

    /// Allocates width x height x 4 bytes. False, with a log line naming
    /// what, when the size is empty or over the limits.
    bool allocate(unsigned width, unsigned height, const char* what, Fill fill = Fill::kZeroed);

    size_t byteCount() const { return size_t(width) * height * 4; }

    std::unique_ptr<unsigned char[]> data;
    unsigned width = 0;
    unsigned height = 0;
    /// Colour components are already multiplied by alpha.
    bool premultiplied = false;
};

} // namespace kite
