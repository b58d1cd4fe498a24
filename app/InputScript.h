#pragma once
// A recorded input file for the player: one event a line, each at the frame
// it is delivered on, in the form "FRAME EVENT ARGUMENTS"; "#" starts a
// comment, blank lines are skipped. The events:
//
//   FRAME touch began|moved|ended|cancelled ID X Y [ID X Y ...]
//   FRAME key Return|BackSpace
//   FRAME text "UTF-8 text"          (\" and \\ inside the quotes)
//   FRAME keypad back|menu
//   FRAME accel X Y Z
//
// Touch locations are window pixels, origin top left, as the window's
// pointer reports them; one line is one touch event of up to 10 fingers.
// Accelerometer samples are in g along the device's portrait axes.
//
// The reader refuses, naming the line, anything else: frames that go back,
// numbers that are not finite, a finger that begins while down or moves,
// ends or is cancelled while up, a finger twice in one event, text that is
// not UTF-8 or holds control characters.

#include <string>
#include <vector>

namespace kite {

struct InputEvent
{
    enum Kind
    {
        kTouchBegan,
        kTouchMoved,
        kTouchEnded,
        kTouchCancelled,
        kKey,
        kText,
        kKeypadBack,
        kKeypadMenu,
        kAccelerometer,
    };

    struct Finger
    {
        int id = 0;
        float x = 0;
        float y = 0;
    };

    long frame = 0;
    Kind kind = kText;
    /// The touches' fingers.
    std::vector<Finger> fingers;
    /// The key's name ("Return", "BackSpace") or the text.
    std::string text;
    /// The accelerometer sample.
    double x = 0;
    double y = 0;
    double z = 0;
    /// Where it was read (1 for the first line).
    int line = 0;
};

class InputScript
{
public:
    static constexpr long kMaxFrame = 10000000;
    static constexpr size_t kMaxFingersPerEvent = 10;

    /// Reads a whole file; false with "FILE:LINE: why" (or why the file could
    /// not be read) on the first fault.
    bool load(const std::string& path, std::string& error);
    /// Reads the text; false with "line N: why" on the first fault.
    bool parse(const std::string& text, std::string& error);

    /// In delivery order: by frame, then as written.
    const std::vector<InputEvent>& getEvents() const { return m_events; }

private:
    std::vector<InputEvent> m_events;
};

} // namespace kite
