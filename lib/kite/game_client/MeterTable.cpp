/*
 * Precomputes a curve from decibels to display level, so that valueAt needs one multiplication and
 * a lookup rather than powers.
 */
#include "kite/game_client/MeterTable.h"

#include <cmath>
#include <cstdio>

namespace kite {

namespace {

double amplitude(double decibels)
{
    return std::pow(10.0, 0.05 * decibels);
}

} // namespace

// Resolution and scale are both negative, which turns a negative level into a positive index. The
// scale is computed from the resolution, so that member must stay declared first.
MeterTable::MeterTable(float minDecibels, int tableSize, float root)
    : m_minDecibels(minDecibels),
      m_decibelResolution(minDecibels / float(tableSize - 1)),
      m_scaleFactor(1.0f / m_decibelResolution)
{
    if (minDecibels >= 0 || tableSize < 2) {
        std::printf("MeterTable inMinDecibels must be negative\n");
        return;
    }
    const double minAmp = amplitude(minDecibels);
    const double invRange = 1.0 / (1.0 - minAmp);
    const double invRoot = 1.0 / root;
    m_table.resize(size_t(tableSize));
    for (int i = 0; i < tableSize; ++i) {
        const double adjusted = (amplitude(i * double(m_decibelResolution)) - minAmp) * invRange;
        m_table[size_t(i)] = float(std::pow(adjusted, invRoot));
    }
}

float MeterTable::valueAt(float decibels) const
{
    // The minimum itself is the table's last entry, 0; float rounding of
    // its index would land one entry early.
    if (m_table.empty() || !(decibels > m_minDecibels))
        return 0;
    if (decibels >= 0)
        return 1;
    // With the defaults, -20 dB gives 99.75, cut to entry 99, about 0.32.
    const auto index = static_cast<size_t>(decibels * m_scaleFactor);
    return index < m_table.size() ? m_table[index] : 0;
}

} // namespace kite
