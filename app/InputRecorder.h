#pragma once
// Writes a session's input as a recorded input file (InputScript's format)
// while the game plays: every touch, text, key and keypad key the GL view
// hands to the engine, and every accelerometer sample, each at the frame
// the run has counted when it arrives. Each line is flushed as written, so
// a run that ends in any way leaves its session on disk. The frames counter
// must outlive the recorder. Main thread only.

#include "kite/core/platform/ios/EAGLView.h"

#include <cstdio>
#include <functional>
#include <string>

namespace kite {

struct Acceleration;

class InputRecorder : public EAGLView::InputObserver
{
public:
    /// frames gives the frame count an event is written at.
    explicit InputRecorder(std::function<long long()> frames);
    /// Stops observing, notes the frame the run ended after in a comment
    /// and closes the file.
    ~InputRecorder() override;
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    /// Creates (or empties) the file; false with why.
    bool open(const std::string& path, std::string& error);
    /// Observes the view's input and the platform accelerometer's samples.
    void observe(EAGLView& view);

    void touchesForwarded(TouchPhase phase, int count, const int ids[], const float xs[], const float ys[]) override;
    void textTyped(const std::string& text) override;
    void backspaceTyped() override;
    void keypadPressed(int type) override;
    void sampleDelivered(const Acceleration& sample);

private:
    /// One line: the frame, then the event.
    void write(const std::string& event);

    std::function<long long()> m_frames;
    std::FILE* m_pFile = nullptr;
    EAGLView* m_pView = nullptr;
};

} // namespace kite
