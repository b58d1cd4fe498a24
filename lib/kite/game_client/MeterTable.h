#pragma once
// Maps a level in decibels to 0..1 for a volume display: a table of
// `size` entries from 0 dB down to the minimum, each
// ((10^(dB/20) - minAmp) / (1 - minAmp))^(1/root).

#include <vector>

namespace kite {

class MeterTable
{
public:
    /// minDecibels must be negative, else the table stays empty (with a
    /// message on standard output) and every level reads 0.
    explicit MeterTable(float minDecibels = -80, int tableSize = 400, float root = 2);

    /// At or below the minimum 0; 0 dB or more 1.
    float valueAt(float decibels) const;

private:
    float m_minDecibels;
    float m_decibelResolution;
    float m_scaleFactor;
    std::vector<float> m_table;
};

} // namespace kite
