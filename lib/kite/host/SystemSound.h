#pragma once
// Stands in for AudioServicesPlaySystemSound: there is no vibration motor
// here, so a played system sound is only counted (tests read it).

namespace kite {

class SystemSound
{
public:
    /// The system sound id of the vibration.
    static constexpr int kVibrate = 4095;

    static void play(int soundId);
    /// How often the sound was played since the process started.
    static int playCount(int soundId);
};

} // namespace kite
