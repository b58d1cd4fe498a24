/*
 * Holds the value tables of the ready-made effects. Each preset() builds one constant table on its
 * first call and returns the same one from then on, so all systems of an effect share it. The base
 * template reads the particle count from the table in init and applies the other values once the
 * pool exists. The initialisers are positional, so a field added to or moved in ktParticlePreset
 * means changing every table here.
 */
#include "kite/core/particle_nodes/KTParticleExamples.h"

namespace kite {

// Fields in order: count, duration, gravity, speed and variance, radial and
// tangential acceleration and variances, angle and variance, node position
// (window fraction, offset), position variance (window fraction, points),
// life and variance, start size and variance, rate divisor, fixed rate,
// start colour and variance, end colour and variance, additive, additive first.

const ktParticlePreset& KTParticleFire::preset()
{
    // Emits 250 ÷ 3, about 83 particles per second. The divisor equals the mean life, so emission
    // and expiry balance near a full pool.
    static const ktParticlePreset values = {
        250, -1, KTPoint(0, 0),
        60, 20, 0, 0, 0, 0, 90, 10,
        KTPoint(0.5f, 0), KTPoint(0, 60), KTPoint(0, 0), KTPoint(40, 20),
        3, 0.25f, 54, 10, 3, 0,
        {0.76f, 0.25f, 0.12f, 1}, {0, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0, 0},
        true, false};
    return values;
}

const ktParticlePreset& KTParticleFireworks::preset()
{
    // Gravity of -90 uses up a straight upward speed of 180 in 2 seconds, so particles living
    // about 3.5 seconds rise and then fall back.
    static const ktParticlePreset values = {
        1500, -1, KTPoint(0, -90),
        180, 50, 0, 0, 0, 0, 90, 20,
        KTPoint(0.5f, 0.5f), KTPoint(0, 0), KTPoint(0, 0), KTPoint(0, 0),
        3.5f, 1, 8, 2, 3.5f, 0,
        {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 0.1f}, {0.1f, 0.1f, 0.1f, 0.2f}, {0.1f, 0.1f, 0.1f, 0.2f},
        false, false};
    return values;
}

const ktParticlePreset& KTParticleSun::preset()
{
    // The one table that sets additive blending before the texture. An angle variance of 360
    // spreads the particles in all directions.
    static const ktParticlePreset values = {
        350, -1, KTPoint(0, 0),
        20, 5, 0, 0, 0, 0, 90, 360,
        KTPoint(0.5f, 0.5f), KTPoint(0, 0), KTPoint(0, 0), KTPoint(0, 0),
        1, 0.5f, 30, 10, 1, 0,
        {0.76f, 0.25f, 0.12f, 1}, {0, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0, 0},
        true, true};
    return values;
}

const ktParticlePreset& KTParticleGalaxy::preset()
{
    // Emits 200 ÷ 4 = 50 particles per second, and radial and tangential acceleration have the
    // same size with opposite signs.
    static const ktParticlePreset values = {
        200, -1, KTPoint(0, 0),
        60, 10, -80, 0, 80, 0, 90, 360,
        KTPoint(0.5f, 0.5f), KTPoint(0, 0), KTPoint(0, 0), KTPoint(0, 0),
        4, 1, 37, 10, 4, 0,
        {0.12f, 0.25f, 0.76f, 1}, {0, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0, 0},
        true, false};
    return values;
}

const ktParticlePreset& KTParticleFlower::preset()
{
    // A start colour of 0.5 with variance 0.5 lets red, green and blue each fall anywhere from 0
    // to 1.
    static const ktParticlePreset values = {
        250, -1, KTPoint(0, 0),
        80, 10, -60, 0, 15, 0, 90, 360,
        KTPoint(0.5f, 0.5f), KTPoint(0, 0), KTPoint(0, 0), KTPoint(0, 0),
        4, 1, 30, 10, 4, 0,
        {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 0.5f}, {0, 0, 0, 1}, {0, 0, 0, 0},
        true, false};
    return values;
}

const ktParticlePreset& KTParticleMeteor::preset()
{
    // Gravity outweighs the start speed of 15: within one second it adds 200 to the left and 200
    // upwards.
    static const ktParticlePreset values = {
        150, -1, KTPoint(-200, 200),
        15, 5, 0, 0, 0, 0, 90, 360,
        KTPoint(0.5f, 0.5f), KTPoint(0, 0), KTPoint(0, 0), KTPoint(0, 0),
        2, 1, 60, 10, 2, 0,
        {0.2f, 0.4f, 0.7f, 1}, {0, 0, 0.2f, 0.1f}, {0, 0, 0, 1}, {0, 0, 0, 0},
        true, false};
    return values;
}

const ktParticlePreset& KTParticleSpiral::preset()
{
    // Speed, angle, life and size have no variance, so the particles leave alike and differ only
    // in colour.
    static const ktParticlePreset values = {
        500, -1, KTPoint(0, 0),
        150, 0, -380, 0, 45, 0, 90, 0,
        KTPoint(0.5f, 0.5f), KTPoint(0, 0), KTPoint(0, 0), KTPoint(0, 0),
        12, 0, 20, 0, 12, 0,
        {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 0}, {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 0},
        false, false};
    return values;
}

const ktParticlePreset& KTParticleExplosion::preset()
{
    // Emits 700 ÷ 0.1 = 7000 particles per second for 0.1 seconds, which is about the whole pool
    // in one burst.
    static const ktParticlePreset values = {
        700, 0.1f, KTPoint(0, 0),
        70, 40, 0, 0, 0, 0, 90, 360,
        KTPoint(0.5f, 0.5f), KTPoint(0, 0), KTPoint(0, 0), KTPoint(0, 0),
        5, 2, 15, 10, 0.1f, 0,
        {0.7f, 0.1f, 0.2f, 1}, {0.5f, 0.5f, 0.5f, 0}, {0.5f, 0.5f, 0.5f, 0}, {0.5f, 0.5f, 0.5f, 0},
        false, false};
    return values;
}

const ktParticlePreset& KTParticleSmoke::preset()
{
    // Starts at the bottom centre of the window, spread 20 points to either side.
    static const ktParticlePreset values = {
        200, -1, KTPoint(0, 0),
        25, 10, 0, 0, 0, 0, 90, 5,
        KTPoint(0.5f, 0), KTPoint(0, 0), KTPoint(0, 0), KTPoint(20, 0),
        4, 1, 60, 10, 4, 0,
        {0.8f, 0.8f, 0.8f, 1}, {0.02f, 0.02f, 0.02f, 0}, {0, 0, 0, 1}, {0, 0, 0, 0},
        false, false};
    return values;
}

const ktParticlePreset& KTParticleSnow::preset()
{
    // The fixed rate of 10 overrides the divisor. With lives of up to 60 seconds at most about 600
    // particles are alive, which fits the pool of 700. The position variance of half the window to
    // each side covers its full width.
    static const ktParticlePreset values = {
        700, -1, KTPoint(0, -1),
        5, 1, 0, 1, 0, 1, -90, 5,
        KTPoint(0.5f, 1), KTPoint(0, 10), KTPoint(0.5f, 0), KTPoint(0, 0),
        45, 15, 10, 5, 1, 10,
        {1, 1, 1, 1}, {0, 0, 0, 0}, {1, 1, 1, 0}, {0, 0, 0, 0},
        false, false};
    return values;
}

const ktParticlePreset& KTParticleRain::preset()
{
    // The fixed rate applies here too: 20 per second with a life of 4.5 seconds keeps about 90
    // particles alive.
    static const ktParticlePreset values = {
        1000, -1, KTPoint(10, -10),
        130, 30, 0, 1, 0, 1, -90, 5,
        KTPoint(0.5f, 1), KTPoint(0, 0), KTPoint(0.5f, 0), KTPoint(0, 0),
        4.5f, 0, 4, 2, 1, 20,
        {0.7f, 0.8f, 1, 1}, {0, 0, 0, 0}, {0.7f, 0.8f, 1, 0.5f}, {0, 0, 0, 0},
        false, false};
    return values;
}

} // namespace kite
