// A small program that proves the browser host layer on its own: the canvas
// as a WebGL 1 surface (a clear colour and a textured quad), the main run
// loop and a display link driven by the browser's main loop, the canvas's
// input echoed to the console, the page's visibility, and the writable
// folder kept in IndexedDB across visits, and the player's rand(), which
// must give the desktop's sequence. tests/web/run_probe.py reads what
// it prints.
//
// Arguments: the frames to draw before it ends (default 30); the End key
// ends it sooner.

#include "kite/host/DisplayLink.h"
#include "kite/host/RunLoop.h"
#include "kite/host/web/BrowserMainLoop.h"
#include "kite/host/web/CanvasContext.h"
#include "kite/host/web/IdbfsFolder.h"
#include "kite/host/web/PageLifeCycle.h"

#include <GLES2/gl2.h>
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

using namespace kite;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr const char* kWritable = "/writable";

// Echoes the canvas's input as the player's view would receive it.
class EchoSink : public X11WindowContext::EventSink
{
public:
    bool endAsked = false;

    void pointerPressed(float x, float y) override { printf("probe: pressed %.0f %.0f\n", x, y); }
    void pointerMoved(float x, float y) override { printf("probe: moved %.0f %.0f\n", x, y); }
    void pointerReleased(float x, float y) override { printf("probe: released %.0f %.0f\n", x, y); }
    void fingersChanged(FingerPhase phase, const std::vector<Touch>& fingers) override
    {
        for (const Touch& finger : fingers)
            printf("probe: finger %d %ld %.0f %.0f\n", static_cast<int>(phase), static_cast<long>(finger.id),
                   finger.x, finger.y);
    }
    bool keyPressed(Key key) override
    {
        if (key == Key::kOther)
            return false;
        printf("probe: key %d\n", static_cast<int>(key));
        endAsked = endAsked || key == Key::kEnd;
        return true;
    }
    void textTyped(const std::string& text) override { printf("probe: text %s\n", text.c_str()); }
    void backspacePressed() override { printf("probe: backspace\n"); }
    void closeRequested() override {}
};

GLuint compile(GLenum type, const char* source)
{
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// A quad over the middle half of the canvas, textured with a 2 x 2 checker:
// red, green (top row), blue, white (bottom row).
class Quad
{
public:
    Quad()
    {
        m_program = glCreateProgram();
        glAttachShader(m_program, compile(GL_VERTEX_SHADER, "attribute vec2 p; varying vec2 uv;"
                                                            "void main() { uv = p * 0.5 + 0.5;"
                                                            " gl_Position = vec4(p * 0.5, 0.0, 1.0); }"));
        glAttachShader(m_program, compile(GL_FRAGMENT_SHADER, "precision mediump float; varying vec2 uv;"
                                                              "uniform sampler2D t;"
                                                              "void main() { gl_FragColor = texture2D(t, uv); }"));
        glBindAttribLocation(m_program, 0, "p");
        glLinkProgram(m_program);
        const unsigned char texels[] = {0, 0, 255, 255, 255, 255, 255, 255, 255, 0, 0, 255, 0, 255, 0, 255};
        glGenTextures(1, &m_texture);
        glBindTexture(GL_TEXTURE_2D, m_texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
        glGenBuffers(1, &m_buffer);
        glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    }

    void draw() const
    {
        glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(m_program);
        glBindTexture(GL_TEXTURE_2D, m_texture);
        glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }

private:
    GLuint m_program = 0;
    GLuint m_texture = 0;
    GLuint m_buffer = 0;
};

// Counts this page's visits in the writable folder.
int countVisit()
{
    const std::string path = std::string(kWritable) + "/visits.txt";
    int visits = 0;
    std::ifstream(path) >> visits;
    ++visits;
    std::ofstream(path) << visits;
    IdbfsFolder::flush();
    return visits;
}

struct Probe
{
    int frameLimit = 30;
    int frames = 0;
    bool started = false;
    bool ending = false;
    std::unique_ptr<CanvasContext> canvas;
    std::unique_ptr<Quad> quad;
    std::unique_ptr<DisplayLink> link;
    std::unique_ptr<PageLifeCycle> lifeCycle;
    EchoSink sink;

    bool start()
    {
        canvas = CanvasContext::create(CanvasContext::kCanvasSelector, kWidth, kHeight);
        if (canvas == nullptr)
            return false;
        quad = std::make_unique<Quad>();
        RunLoop::mainRunLoop().addInputSource(this, [this] { canvas->pollEvents(sink); });
        link = std::make_unique<DisplayLink>([this] { frame(); });
        link->addToRunLoop(RunLoop::mainRunLoop());
        lifeCycle = std::make_unique<PageLifeCycle>([] { puts("probe: hidden"); }, [] { puts("probe: shown"); });
        printf("probe: visits %d\n", countVisit());
        srand(1993);
        printf("probe: rand");
        for (int i = 0; i < 4; ++i)
            printf(" %d", rand());
        printf("\n");
        return true;
    }

    void frame()
    {
        quad->draw();
        // Counted as the player counts them, for the driver's --frames.
        EM_ASM({ Module.kiteFrames = $0; }, frames + 1);
        if (++frames == frameLimit || sink.endAsked) {
            link->invalidate();
            ending = true;
        }
    }

    // One turn of the browser's main loop.
    bool turn()
    {
        if (!started) {
            if (!IdbfsFolder::isLoaded())
                return true;
            started = true;
            if (!start()) {
                puts("probe: failed");
                return false;
            }
        }
        RunLoop::mainRunLoop().runOnce(false);
        if (ending && IdbfsFolder::isFlushed()) {
            printf("probe: done after %d frames\n", frames);
            return false;
        }
        return true;
    }
};

} // namespace

int main(int argc, char** argv)
{
    static Probe probe;
    if (argc > 1)
        probe.frameLimit = std::max(1, atoi(argv[1]));
    IdbfsFolder::load(kWritable);
    BrowserMainLoop::start([] { return probe.turn(); });
}
