// One quad particle system of 10,000 live particles in gravity mode: the
// frame's update and quad fill, against the floor of a plain loop over
// 10,000 records doing the same arithmetic and quad writes; the upload of
// the quads to the vertex buffer is measured apart.
#include "Bunnymark.h"

#include "kite/core/particle_nodes/KTParticleSystemQuad.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace kite;

namespace {

constexpr unsigned int kParticles = 10000;
constexpr float kStep = 1.0f / 60;

/// A quad system whose upload is left to BM_ParticleUpload.
class NoUploadSystem : public KTParticleSystemQuad
{
public:
    // The quads go to the vertex buffer in postStep(), which BM_ParticleUpload calls directly on
    // the base class. Emptying it here keeps that work out of the update benchmark.
    void postStep() override {}
};

/// 10,000 live particles that never die, with gravity, radial and
/// tangential acceleration, colour and size changes and rotation.
template <typename System> System* fullSystem()
{
    System* system = new System();
    system->initWithTotalParticles(kParticles);
    system->setLife(1e6f);
    system->setDuration(kKTParticleDurationInfinity);
    // One step at this rate makes 1e9 / 60, about 16.7 million, particles due, far above
    // kParticles, so a single update is enough to fill the system.
    system->setEmissionRate(1e9f);
    system->setGravity(KTPoint(0, -90));
    system->setSpeed(180);
    system->setSpeedVar(50);
    system->setAngle(90);
    system->setAngleVar(40);
    system->setRadialAccel(-10);
    system->setTangentialAccel(15);
    system->setStartSize(8);
    system->setEndSize(4);
    system->setStartSpinVar(90);
    system->setStartColor({1, 0.5f, 0.2f, 1});
    system->setEndColor({0, 0, 0, 0.2f});
    system->setPosition(KTPoint(480, 320));
    // Runs after all the setters, so the particles are emitted with these settings and the timed
    // loops start on a full system.
    system->update(kStep);
    return system;
}

void BM_ParticleUpdateAndQuadFill(benchmark::State& state)
{
    if (bench::surface() == nullptr) {
        state.SkipWithError("no headless GL ES 2.0 context");
        // SkipWithError() only marks the run as failed and does not leave the function, so the
        // return is needed.
        return;
    }
    NoUploadSystem* system = fullSystem<NoUploadSystem>();
    for (auto _ : state) {
        system->update(kStep);
        benchmark::DoNotOptimize(system->getQuads());
    }
    // Reported so that a reader can check the system stayed full: the item count below assumes
    // kParticles whatever the live count is.
    state.counters["live"] = double(system->getParticleCount());
    state.SetItemsProcessed(int64_t(state.iterations()) * kParticles);
    system->release();
}

/// The floor: the same per-particle gravity-mode arithmetic and quad writes
/// over a plain array of records, with nothing of the engine around it.
struct PlainParticle {
    // The braced initialiser in BM_ParticlePlainLoopFloor fills these fields by position, so
    // reordering them changes its meaning. x and y are offsets from the emitter.
    float x, y, dirX, dirY, radial, tangential;
    float r, g, b, a, dr, dg, db, da;
    float size, deltaSize, rotation, deltaRotation, life;
};

// Writes its quads to ordinary memory and makes no GL call, so it runs even where the other two
// benchmarks are skipped.
void BM_ParticlePlainLoopFloor(benchmark::State& state)
{
    std::vector<PlainParticle> particles(kParticles);
    for (unsigned int i = 0; i < kParticles; ++i) {
        const float angle = float(i) * 0.01f;
        particles[i] = {0, 0, cosf(angle) * 180, sinf(angle) * 180, -10, 15, 1, 0.5f, 0.2f, 1, -0.1f, -0.05f,
                        -0.02f, -0.08f, 8, -0.5f, float(i % 90), 3, 1e6f};
    }
    std::vector<ktV3F_C4B_T2F_Quad> quads(kParticles);
    const float gravityY = -90;
    const float t = kStep;
    for (auto _ : state) {
        for (unsigned int i = 0; i < kParticles; ++i) {
            PlainParticle& p = particles[i];
            p.life -= t;
            float rx = 0, ry = 0;
            // A particle on the emitter has no radial direction, and dividing by its zero length
            // would give NaN. Every record starts there, so the first pass applies gravity alone.
            if (p.x != 0 || p.y != 0) {
                const float length = sqrtf(p.x * p.x + p.y * p.y);
                rx = p.x / length;
                ry = p.y / length;
            }
            // The tangential direction is the radial one turned by 90 degrees, (-ry, rx). At (3,
            // 4) the radial direction is (0.6, 0.8), so the acceleration is (-6 - 12, -8 + 9 - 90)
            // = (-18, -89).
            p.dirX += (rx * p.radial - ry * p.tangential) * t;
            p.dirY += (ry * p.radial + rx * p.tangential + gravityY) * t;
            // The position moves by the velocity just updated, so the order of these two steps
            // matters.
            p.x += p.dirX * t;
            p.y += p.dirY * t;
            p.r += p.dr * t;
            p.g += p.dg * t;
            p.b += p.db * t;
            p.a += p.da * t;
            // Shrinking by 0.5 per second from 8, the size reaches zero after 960 steps; the clamp
            // keeps it from turning negative and flipping the quad.
            p.size = std::max(0.0f, p.size + p.deltaSize * t);
            p.rotation += p.deltaRotation * t;
            // Colour is premultiplied by alpha and truncated: green 0.5 at alpha 1 gives 127.
            const ktColor4B colour = {GLubyte(int(p.r * p.a * 255)), GLubyte(int(p.g * p.a * 255)),
                                      GLubyte(int(p.b * p.a * 255)), GLubyte(int(p.a * 255))};
            const float half = p.size * 0.5f;
            const float theta = p.rotation * 0.017453292f;
            // The negated sine makes a positive rotation turn the quad clockwise with y pointing
            // up.
            const float cr = cosf(theta), sr = sinf(-theta);
            // The emitter's position is added only for the quad, so p.x and p.y stay relative to
            // it for the radial direction.
            const float x = p.x + 480, y = p.y + 320;
            ktV3F_C4B_T2F_Quad& q = quads[i];
            q.bl.colors = q.br.colors = q.tl.colors = q.tr.colors = colour;
            q.bl.vertices.x = x - half * cr + half * sr;
            q.bl.vertices.y = y - half * sr - half * cr;
            q.br.vertices.x = x + half * cr + half * sr;
            q.br.vertices.y = y + half * sr - half * cr;
            q.tr.vertices.x = x + half * cr - half * sr;
            q.tr.vertices.y = y + half * sr + half * cr;
            q.tl.vertices.x = x - half * cr - half * sr;
            q.tl.vertices.y = y - half * sr + half * cr;
        }
        benchmark::DoNotOptimize(quads.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kParticles);
}

void BM_ParticleUpload(benchmark::State& state)
{
    if (bench::surface() == nullptr) {
        state.SkipWithError("no headless GL ES 2.0 context");
        return;
    }
    KTParticleSystemQuad* system = fullSystem<KTParticleSystemQuad>();
    for (auto _ : state) {
        system->postStep();
        // Waits until GL has carried out the upload; otherwise the time could cover only handing
        // over the commands.
        glFinish();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kParticles * int64_t(sizeof(ktV3F_C4B_T2F_Quad)));
    system->release();
}

} // namespace

BENCHMARK(BM_ParticleUpdateAndQuadFill)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticlePlainLoopFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticleUpload)->Unit(benchmark::kMicrosecond);
