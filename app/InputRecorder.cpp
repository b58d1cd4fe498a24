/*
 * Turns input callbacks into lines of text. Each callback formats its event and passes it to
 * write, which puts the current frame in front and flushes. The file has to be opened before
 * events arrive, or they are dropped. The observers registered by observe point back to this
 * object, and the destructor takes them away before it closes the file.
 */
#include "app/InputRecorder.h"

#include "kite/core/director/KTKeypadDelegate.h"
#include "kite/core/platform/ios/AccelerometerSimulation.h"

#include <cerrno>
#include <cstring>

namespace kite {

namespace {

// Enough digits that a value reads back as written.
std::string number(double value)
{
    // The longest result, such as -1.7976931348623157e+308, has 24 characters and fits.
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// Text between double quotes, with \" and \\ for " and \.
std::string quoted(const std::string& text)
{
    // The counterpart of LineReader::quoted in InputScript.cpp: say "hi" is written as "say
    // \"hi\"". Line breaks do not get here, since textTyped splits at them.
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

} // namespace

InputRecorder::InputRecorder(std::function<long long()> frames) : m_frames(std::move(frames)) {}

InputRecorder::~InputRecorder()
{
    if (m_pView != nullptr) {
        // The stored pointer is used only while it is still the shared view; a view that has gone
        // must not be called.
        if (EAGLView::sharedEGLView() == m_pView)
            m_pView->setInputObserver(nullptr);
        // The observer is a lambda that captures this and would call a destroyed recorder.
        AccelerometerSimulation::getAccelerometer()->setSampleObserver(nullptr);
    }
    if (m_pFile == nullptr)
        return;
    // What a replay needs to end on the same frame.
    std::fprintf(m_pFile, "# The run ended after frame %lld: replay with --frames %lld.\n", m_frames(), m_frames());
    std::fclose(m_pFile);
}

bool InputRecorder::open(const std::string& path, std::string& error)
{
    m_pFile = std::fopen(path.c_str(), "w");
    if (m_pFile == nullptr) {
        error = path + ": cannot be written (" + std::strerror(errno) + ")";
        return false;
    }
    std::fputs("# Recorded by kite --record; frames as a headless run counts them.\n", m_pFile);
    std::fflush(m_pFile);
    return true;
}

void InputRecorder::observe(EAGLView& view)
{
    m_pView = &view;
    view.setInputObserver(this);
    AccelerometerSimulation::getAccelerometer()->setSampleObserver(
        [this](const Acceleration& sample) { sampleDelivered(sample); });
}

void InputRecorder::write(const std::string& event)
{
    if (m_pFile == nullptr)
        return;
    std::fprintf(m_pFile, "%lld %s\n", m_frames(), event.c_str());
    std::fflush(m_pFile);
}

void InputRecorder::touchesForwarded(TouchPhase phase, int count, const int ids[], const float xs[],
                                     const float ys[])
{
    // The phase is the index, so the names must stand in the order of the TouchPhase values.
    static const char* const kPhases[] = {"began", "moved", "ended", "cancelled"};
    std::string event = std::string("touch ") + kPhases[phase];
    // Three words for each finger: at frame 7, finger 0 at 12.5, 40 gives "7 touch began 0 12.5
    // 40".
    for (int i = 0; i < count; ++i)
        event += " " + std::to_string(ids[i]) + " " + number(xs[i]) + " " + number(ys[i]);
    write(event);
}

void InputRecorder::textTyped(const std::string& text)
{
    // Return is a key of its own in the file.
    size_t start = 0;
    // "ab\ncd" becomes text "ab", key Return, text "cd"; a lone "\n" becomes just key Return. A
    // line break inside a quoted text would cut the line in two for the parser.
    for (size_t end = text.find('\n');; end = text.find('\n', start)) {
        const std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!part.empty())
            write("text " + quoted(part));
        if (end == std::string::npos)
            return;
        write("key Return");
        start = end + 1;
    }
}

void InputRecorder::backspaceTyped()
{
    write("key BackSpace");
}

void InputRecorder::keypadPressed(int type)
{
    write(type == kTypeMenuClicked ? "keypad menu" : "keypad back");
}

void InputRecorder::sampleDelivered(const Acceleration& sample)
{
    // The sample's timestamp is not written; InputReplay works one out from the frame.
    write("accel " + number(sample.x) + " " + number(sample.y) + " " + number(sample.z));
}

} // namespace kite
