#pragma once
// The director's view for benchmarks that run scenes on the headless
// surface: one point per pixel, nothing to present.

#include "Bunnymark.h"

#include "kite/core/director/KTEGLViewProtocol.h"

namespace kite::bench {

class BenchView : public KTEGLViewProtocol
{
public:
    BenchView() { setFrameSize(kViewW, kViewH); }
    void end() override {}
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}
};

} // namespace kite::bench
