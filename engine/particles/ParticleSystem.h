#pragma once
// A small sprite emitter drawn in the UI: bursts (Emit) and continuous emission (Play/Stop at `rate` a
// second), each particle with a lifetime, a start speed in a cone around `direction`, gravity, spin, a size
// from startSize to endSize and a colour from startColor to endColor, faded in and out. Particles move in
// the emitter's local space, or in canvas space (`worldSpace`) so they stay behind when the emitter moves.
// Randomness is deterministic: a local generator seeded by `seed`, or the engine's generator.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/ui/Graphic.h"

namespace q {

class ParticleSystem : public Graphic {
public:
    ParticleSystem();
    ~ParticleSystem() override;

    // Sprite
    void SetSprite(const std::string& name);
    void SetSprite(const Sprite* sprite) { sprite_ = sprite; }
    const Sprite* sprite() const { return sprite_; }

    // Emission
    float rate = 20;     // particles a second while playing
    float duration = 0;  // seconds of play before it stops by itself; 0 = until Stop()
    int maxParticles = 200;
    Vector2 shapeSize{0, 0};  // particles start anywhere in this rectangle around the emitter's pivot
    bool worldSpace = false;

    // Motion
    float lifetimeMin = 1, lifetimeMax = 1.5f;
    float speedMin = 300, speedMax = 600;  // pixels a second
    float direction = 90;                  // degrees, 0 = right, 90 = up
    float spread = 30;                     // half-angle of the cone, degrees
    Vector2 gravity{0, -900};              // pixels a second squared
    float spinMin = -180, spinMax = 180;   // degrees a second
    float startRotationMin = 0, startRotationMax = 360;

    // Looks over life
    float startSize = 48, endSize = 48;  // pixels
    float sizeJitter = 0;                // start size varies by up to this fraction
    Color startColor{1, 1, 1, 1}, endColor{1, 1, 1, 1};
    float fadeIn = 0;      // fraction of life over which alpha rises from 0
    float fadeOut = 0.3f;  // fraction of life at the end over which alpha falls to 0

    // Randomness
    uint64_t seed = 0x9E3779B97F4A7C15ull;
    bool useEngineRandom = false;

    void Emit(int count);
    void Play();
    void Stop();   // no new particles; the living ones finish
    void Clear();  // removes every particle
    bool isPlaying() const { return playing_; }
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }

    // Advances the particles by `dt` seconds (the engine passes scaled time).
    void Simulate(float dt);
    static void TickAll(float dt);
    static bool AnyAlive();

    void Populate(UIMesh&) override {}
    void Draw(DrawList& list, const Matrix4& localToCanvas, float alpha, const Rect* clip) override;

private:
    struct Particle {
        Vector2 pos, vel;
        float age, life, rotation, spin, size;
    };
    float Random01();
    void Spawn();
    const Sprite* sprite_ = nullptr;
    std::vector<Particle> particles_;
    bool playing_ = false;
    float playTime_ = 0;
    float pending_ = 0;  // fractional particles owed by the rate
    uint64_t state_ = 0;
    bool seeded_ = false;
    const Sprite* textureOf_ = nullptr;
    TextureId texture_ = kNoTexture;
};

}  // namespace q
