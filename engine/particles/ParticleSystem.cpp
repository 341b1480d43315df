/*
 * Simulates particles on the CPU and draws each one as a textured quad. Each emitter is listed in
 * a shared registry for as long as it lives, which is how TickAll and AnyAlive reach it without
 * walking the scene. A tick ages and moves the living particles, drops the expired ones, then
 * spawns what the rate owes. Draw derives colour, fade and size from age on each call and changes
 * no particle. Emit adds a burst whether or not the emitter is playing.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Transform.h"

namespace q {
namespace {
std::vector<ParticleSystem*>& Registry() {
    static auto* all = new std::vector<ParticleSystem*>;  // never destroyed (objects may outlive statics at exit)
    return *all;
}
}  // namespace

ParticleSystem::ParticleSystem() {
    raycastTarget = false;
    Registry().push_back(this);
}
ParticleSystem::~ParticleSystem() { std::erase(Registry(), this); }

void ParticleSystem::SetSprite(const std::string& name) { sprite_ = name.empty() ? nullptr : Assets::GetSprite(name); }

// The local generator takes its seed at the first draw, so a `seed` assigned after construction
// still counts, but one assigned after the first particle does not.
float ParticleSystem::Random01() {
    if (useEngineRandom) return Random::value();
    if (!seeded_) {
        // Xorshift turns a zero state into zero for ever, so a zero seed becomes 1.
        state_ = seed ? seed : 1;
        seeded_ = true;
    }
    // xorshift64*: small, fast and the same on every machine.
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    uint64_t r = state_ * 2685821657736338717ull;
    // The top 24 bits fit a float exactly, so the result is at most (2^24 - 1) / 2^24 and never
    // rounds up to 1.
    return static_cast<float>(r >> 40) / static_cast<float>(1ull << 24);
}

// Draws its random numbers in a fixed order, so adding, removing or moving a draw changes every
// later particle of a given seed.
void ParticleSystem::Spawn() {
    // At the cap the new particle is dropped before it draws any random number; a negative cap
    // counts as zero.
    if (static_cast<int>(particles_.size()) >= std::max(0, maxParticles)) return;
    if (particles_.capacity() < static_cast<size_t>(maxParticles))
        particles_.reserve(static_cast<size_t>(maxParticles));
    Particle p;
    Vector2 local{(Random01() - 0.5f) * shapeSize.x, (Random01() - 0.5f) * shapeSize.y};
    // With direction 90 and spread 30 the angle falls between 60 and 120 degrees.
    float ang = (direction + (Random01() * 2 - 1) * spread) * Deg2Rad;
    float speed = Lerp(speedMin, speedMax, Random01());
    Vector2 vel{std::cos(ang) * speed, std::sin(ang) * speed};
    // Converted once, at birth: later moves of the emitter no longer touch the particle. The
    // velocity is transformed as a vector, so the emitter's position does not add to it.
    if (worldSpace && transform()) {
        Matrix4 m = transform()->localToWorldMatrix();
        local = m.MultiplyPoint({local.x, local.y, 0}).xy();
        vel = m.MultiplyVector({vel.x, vel.y, 0}).xy();
    }
    p.pos = local;
    p.vel = vel;
    p.age = 0;
    // The floor keeps Draw from dividing by zero in age / life.
    p.life = std::max(0.01f, Lerp(lifetimeMin, lifetimeMax, Random01()));
    p.rotation = Lerp(startRotationMin, startRotationMax, Random01());
    p.spin = Lerp(spinMin, spinMax, Random01());
    p.size = 1 + (Random01() * 2 - 1) * sizeJitter;
    particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) Spawn();
}

// Restarts the duration clock and forgets the fraction owed; particles still alive stay.
void ParticleSystem::Play() {
    playing_ = true;
    playTime_ = 0;
    pending_ = 0;
}

void ParticleSystem::Stop() { playing_ = false; }
void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    for (auto& p : particles_) {
        p.age += dt;
        // Velocity is updated before position, so this step's gravity already acts on this step's
        // move.
        p.vel += gravity * dt;
        p.pos += p.vel * dt;
        p.rotation += p.spin * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
    if (playing_) {
        playTime_ += dt;
        // At rate 20 and 60 ticks a second each tick adds a third of a particle, so about one is
        // spawned every third tick and the fraction carries over.
        pending_ += rate * dt;
        int n = static_cast<int>(pending_);
        pending_ -= static_cast<float>(n);
        Emit(n);
        if (duration > 0 && playTime_ >= duration) playing_ = false;
    }
}

void ParticleSystem::TickAll(float dt) {
    auto& all = Registry();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i]->isActiveAndEnabled() && !all[i]->gameObject->destroyed()) all[i]->Simulate(dt);
}

bool ParticleSystem::AnyAlive() {
    for (auto* ps : Registry())
        if (ps->isActiveAndEnabled() && !ps->gameObject->destroyed() && ps->IsAlive()) return true;
    return false;
}

void ParticleSystem::Draw(DrawList& list, const Matrix4& localToCanvas, float alpha, const Rect* clip) {
    if (particles_.empty()) return;
    // The texture is looked up again only when the sprite has changed.
    if (textureOf_ != sprite_) {
        texture_ = Assets::TextureOf(sprite_);
        textureOf_ = sprite_;
    }
    // World-space particles were transformed in Spawn; applying the matrix here as well would move
    // them twice.
    Affine2 m = worldSpace ? Affine2{} : ToAffine(localToCanvas);
    Vector2 uv0 = sprite_ ? sprite_->uvMin : Vector2{0, 0}, uv1 = sprite_ ? sprite_->uvMax : Vector2{1, 1};
    const Vector2 uv[4] = {{uv0.x, uv1.y}, {uv0.x, uv0.y}, {uv1.x, uv0.y}, {uv1.x, uv1.y}};
    Color f = DrawFactor(alpha);
    for (auto& p : particles_) {
        float t = std::clamp(p.age / p.life, 0.f, 1.f);
        Color c = Color::Lerp(startColor, endColor, t) * color;
        float fade = 1;
        if (fadeIn > 0 && t < fadeIn) fade = t / fadeIn;
        // With fadeOut 0.3, t = 0.85 gives 0.15 / 0.3, half alpha. Where both fades overlap, the
        // lower one wins.
        if (fadeOut > 0 && t > 1 - fadeOut) fade = std::min(fade, (1 - t) / fadeOut);
        c.a *= fade;
        Color32 col = Shade(Color32::From(c), f, drawSaturation);
        if (col.a == 0) continue;
        float half = Lerp(startSize, endSize, t) * p.size / 2;
        float r = p.rotation * Deg2Rad, cs = std::cos(r) * half, sn = std::sin(r) * half;
        // Corners lower left, upper left, upper right, lower right of the turned square.
        const Vector2 local[4] = {{p.pos.x - cs + sn, p.pos.y - sn - cs},
                                  {p.pos.x - cs - sn, p.pos.y - sn + cs},
                                  {p.pos.x + cs - sn, p.pos.y + sn + cs},
                                  {p.pos.x + cs + sn, p.pos.y + sn - cs}};
        Vector2 pos[4];
        for (int i = 0; i < 4; ++i) pos[i] = m.Apply(local[i]);
        list.AddQuad(texture_, pos, uv, col, clip);
    }
}

}  // namespace q
