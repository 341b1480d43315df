// The tween engine. Sections:
//   cores        the manager's state and how one tween or sequence core starts, renders, completes, dies
//   sequences    a sequence core renders its children between two positions
//   property     value, shake and punch tweens
//   manager      Tweens:: add, update, kill or complete by target, busy
//   handles      TweenHandle: ease, delay, loops, callbacks, kill, complete, goto, queries
//   building     Sequence: append, join, insert, intervals, callbacks
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/Log.h"
#include "engine/tween/TweenCore.h"

namespace q {
namespace tween_detail {
namespace {

// Frame steps of 1/60 s do not add up exactly; a tween this close to a boundary has reached it.
constexpr double kEps = 1e-6;

// `all` owns the live cores by id; `active`, the parent links and the sequence items are plain
// pointers into it. A killed core moves to the graveyard instead of being freed, which keeps those
// pointers valid until the next Flush.
struct Manager {
    std::unordered_map<uint64_t, std::unique_ptr<Core>> all;
    std::vector<Core*> active;  // top-level tweens in creation order (killed ones until the next flush)
    std::vector<std::unique_ptr<Core>> graveyard;  // killed, freed once no callback is running
    // Incremented before use, so the first id is 1 and 0 can mean "no tween".
    uint64_t nextId = 0;
    int depth = 0;   // entry points and callbacks in progress
    int silent = 0;  // > 0 while drawing without callbacks
    // Starts from a fixed value, so a run that does not seed it draws the same numbers each time.
    uint64_t rng = 0x9E3779B97F4A7C15ull;
    std::function<float()> customRandom;
};

Manager& M() {
    static Manager m;
    return m;
}

// Drops the raw pointers first, then frees the cores. The graveyard is moved to a local because
// destroying a callback's captures can run code that kills further tweens; those then land in the
// emptied member, not in the vector being destroyed.
void Flush() {
    auto& m = M();
    std::erase_if(m.active, [](Core* c) { return c->killed || c->parent; });
    auto dead = std::move(m.graveyard);
    m.graveyard.clear();
    dead.clear();
}

// Held by every entry point that can run callbacks: killed tweens stay allocated until the outermost returns.
struct Guard {
    Guard() { ++M().depth; }
    ~Guard() {
        if (--M().depth == 0) Flush();
    }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
};

// A counter rather than a flag, so scopes nest: when an inner one ends, or is created with
// `false`, callbacks stay muted until the outermost muting scope has gone.
struct Silence {
    explicit Silence(bool on) : on_(on) {
        if (on_) ++M().silent;
    }
    ~Silence() {
        if (on_) --M().silent;
    }
    Silence(const Silence&) = delete;
    Silence& operator=(const Silence&) = delete;
    bool on_;
};

void CallSafely(std::function<void()>& slot) {
    // Moved out while it runs, so the callback may replace its own slot without destroying itself.
    std::function<void()> fn = std::move(slot);
    slot = nullptr;
    // The callback may kill the tween that owns `slot`. This guard keeps that core allocated until
    // the slot has been written back below.
    Guard g;
    fn();
    if (!slot) slot = std::move(fn);
}

// Callers hold a Guard, so `c` outlives this call. The flag is set first, which makes a second
// kill from a callback a no-op. Children die with their sequence but without their own onKill. By
// the time onKill runs the id is gone from `all`, so handles to this tween already read as
// inactive.
void KillCore(Core& c, bool callbacks) {
    if (c.killed) return;
    c.killed = true;
    auto& m = M();
    if (c.IsSequence())
        for (auto& item : static_cast<SequenceCore&>(c).items)
            if (item.child) KillCore(*item.child, false);
    auto it = m.all.find(c.id);
    if (it != m.all.end()) {
        m.graveyard.push_back(std::move(it->second));
        m.all.erase(it);
    }
    if (callbacks) Fire(c, &Core::onKill);
}

// Reduces an angle difference to -180..180. fmod keeps the sign and leaves less than a full turn,
// so one correction is enough: from 350 to 10 gives -340, which becomes +20.
double WrapDelta(double d) {
    d = std::fmod(d, 360.0);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

// Needs a duration above zero; Render deals with zero before coming here. Odd yoyo loops flip the
// time before easing, so the way back retraces the same curve: duration 2, loop 1, local 0.5 gives
// t = 0.25, flipped to 0.75.
void ApplyLoop(Core& c, int loop, double local) {
    float t = static_cast<float>(local / c.duration);
    if (local >= c.duration) t = 1;
    if (c.loopType == LoopType::Yoyo && loop % 2 == 1) t = 1 - t;
    c.Apply(c.Eased(t), loop);
}

// Puts a started core back to the beginning of its first loop. `started` stays true, so Startup
// does not run again and the start value it captured is kept.
void RenderStart(Core& c) {
    Silence s(true);
    c.Apply(c.Eased(0), 0);
    c.position = 0;
    c.completedLoops = 0;
    c.complete = false;
}

// Also true when both are the same core, which lets AddChild refuse a sequence inside itself as
// well as a longer cycle.
bool IsWithin(const Core* inner, const Core* outer) {
    for (const Core* p = inner; p; p = p->parent)
        if (p == outer) return true;
    return false;
}

// Completes a live top-level core (infinite loops end with the loop in progress).
void CompleteCore(Core& c) {
    if (c.parent) return;
    if (!c.TargetAlive()) {
        KillCore(c, false);
        return;
    }
    if (!c.started) {
        // Completing a tween that is still waiting skips the rest of its delay, but it still has
        // to start so that its end value is known.
        c.delayElapsed = c.delay;
        StartCore(c, true);
        if (c.killed) return;
    }
    if (c.Infinite() && c.duration > 0) {
        Render(c, (c.completedLoops + 1.0) * c.duration, true);
        if (c.killed) return;
        // Render does not mark an endless core with a real duration complete, so the flag and the
        // callback are handled here.
        c.complete = true;
        Fire(c, &Core::onComplete);
    } else if (!c.complete) {
        Render(c, c.FullDuration(), true);
    }
    if (!c.killed && c.autoKill) KillCore(c, true);
}

}  // namespace

// Takes a member pointer so that the same conditions guard every kind of callback passed here: not
// muted, slot filled, target alive. Because of the last one, onKill stays silent after the target
// has died.
void Fire(Core& c, std::function<void()> Core::*slot) {
    if (M().silent > 0 || !(c.*slot) || !c.TargetAlive()) return;
    CallSafely(c.*slot);
}

// Callers must test `killed` and the target again afterwards: onStart can kill the tween or its
// object, and with a dead target Startup has not run at all.
void StartCore(Core& c, bool callbacks) {
    c.started = true;
    if (!c.TargetAlive()) return;
    c.Startup();
    if (callbacks) Fire(c, &Core::onStart);
}

void Render(Core& c, double pos, bool callbacks) {
    Silence quiet(!callbacks);
    if (c.duration <= 0) {
        // A core without length jumps to its end and counts its loops as done. `was` keeps a
        // repeated render from firing the callbacks again.
        bool was = c.complete;
        c.Apply(c.Eased(1), 0);
        c.position = 0;
        c.completedLoops = c.LoopCount();
        c.complete = true;
        c.rendered = true;
        if (was) return;
        Fire(c, &Core::onUpdate);
        if (c.killed) return;
        Fire(c, &Core::onStepComplete);
        if (c.killed) return;
        Fire(c, &Core::onComplete);
        return;
    }
    const bool endless = c.Infinite();
    const double full = c.FullDuration();
    if (pos < 0) pos = 0;
    if (!endless && pos >= full - kEps) pos = full;
    int loop;
    double local;
    // The end belongs to the last loop and not to the start of one after it: duration 1 with three
    // loops at 3 gives loop 2, local 1.
    if (!endless && pos >= full) {
        loop = c.LoopCount() - 1;
        local = c.duration;
    } else {
        loop = static_cast<int>(std::floor((pos + kEps) / c.duration));
        local = pos - loop * static_cast<double>(c.duration);
        if (local < kEps) local = 0;  // on a loop boundary: the new loop's start, exactly
    }
    while (c.completedLoops < loop) {
        ApplyLoop(c, c.completedLoops, c.duration);
        ++c.completedLoops;
        Fire(c, &Core::onStepComplete);
        // Any callback may have killed the core, so the flag is tested after each one before going
        // on.
        if (c.killed) return;
    }
    // Going backwards lowers the count without firing anything.
    if (loop < c.completedLoops) c.completedLoops = loop;
    bool was = c.complete;
    c.complete = false;
    ApplyLoop(c, loop, local);
    // Stored before onUpdate, so a callback that asks for Elapsed gets the moment just drawn.
    c.position = pos;
    c.rendered = true;
    Fire(c, &Core::onUpdate);
    if (c.killed) return;
    if (!endless && pos >= full) {
        c.complete = true;
        c.completedLoops = c.LoopCount();
        if (was) return;
        Fire(c, &Core::onStepComplete);
        if (c.killed) return;
        Fire(c, &Core::onComplete);
    }
}

// ---- sequences ----

void SequenceCore::Apply(float e, int loopIndex) {
    // The sequence's own ease bends the time its children see: at e = 0.5 a four second sequence
    // shows second 2.
    double s = static_cast<double>(e) * duration;
    if (loopIndex != lastLoop) {
        // A restarted pass resets the children and uses -1 for "nothing played yet", so that
        // callbacks at time 0 fire again. A yoyo pass keeps its place, because it walks back from
        // where the last one ended.
        if (loopType != LoopType::Yoyo) {
            Rewind();
            lastContent = -1;
        }
        lastLoop = loopIndex;
    }
    double from = lastContent;
    // Recorded before the children run, so a callback that moves this sequence again continues
    // from the new position.
    lastContent = s;
    RenderContent(from, s);
}

void SequenceCore::Rewind() {
    Silence s(true);
    // Last to first, so that where two children drive one property the earlier child writes last
    // and its start value stays. With A moving 0 to 5 and B 5 to 9, B goes back to 5 and then A to
    // 0.
    for (size_t i = items.size(); i-- > 0;) {
        Core* ch = items[i].child;
        if (ch && ch->started && ch->TargetAlive()) RenderStart(*ch);
    }
}

void SequenceCore::RenderContent(double from, double to) {
    auto fireItem = [this](Item& item) {
        if (M().silent > 0 || !item.callback || !TargetAlive()) return;
        CallSafely(item.callback);
    };
    if (to >= from) {
        for (size_t i = 0; i < items.size(); ++i) {
            Item& item = items[i];
            if (!item.child) {
                // Forward play takes callbacks after `from` up to and including `to`, so one at 1
                // fires on the step 0.9 to 1 and not again on 1 to 1.2. A negative `from` lets
                // time 0 count too.
                bool reached = from < 0 ? item.at >= 0 : item.at > from;
                if (reached && item.at <= to + kEps) fireItem(item);
            } else {
                Core& ch = *item.child;
                if (to + kEps < item.at || ch.killed || !ch.TargetAlive()) continue;
                // Children start when the playhead first reaches them, so each picks up the value
                // that earlier children have left behind.
                if (!ch.started) StartCore(ch, M().silent == 0);
                // This is the sequence's own flag: a child's onStart may have killed the whole
                // sequence.
                if (killed) return;
                if (ch.killed || !ch.TargetAlive()) continue;
                double local = std::min(to - item.at, ch.FullDuration());
                if (ch.duration <= 0) {
                    if (!ch.complete) Render(ch, 0, M().silent == 0);
                } else if (!ch.rendered || local != ch.position || (local >= ch.FullDuration() && !ch.complete)) {
                    Render(ch, local, M().silent == 0);
                }
            }
            if (killed) return;
        }
    } else {
        // Backwards in reverse order, so the earlier of two children on the same property has the
        // last word.
        for (size_t i = items.size(); i-- > 0;) {
            Item& item = items[i];
            if (!item.child) {
                if (item.at >= to - kEps && item.at < from) fireItem(item);
            } else {
                Core& ch = *item.child;
                if (!ch.started || ch.killed || !ch.TargetAlive() || from < item.at) continue;
                // A child without length has two states, before and after. It returns to its start
                // once the playhead moves in front of it.
                if (ch.duration <= 0) {
                    if (to < item.at) RenderStart(ch);
                } else {
                    double local = std::clamp(to - item.at, 0.0, ch.FullDuration());
                    if (local != ch.position || ch.complete) Render(ch, local, M().silent == 0);
                }
            }
            if (killed) return;
        }
    }
}

// ---- property tweens ----

void ValueCore::Startup() {
    // The start is read now, after the delay, and not when the tween was created. At 3 with an
    // input of 2, a relative tween ends at 5 and an absolute one at 2.
    if (!fromSet) {
        Value cur{};
        get(cur.data());
        start = cur;
        for (int i = 0; i < dims; ++i) end[i] = relative ? cur[i] + endInput[i] : endInput[i];
    }
    // Comes after both ends are settled, so it also covers ends fixed by From. The end may then
    // lie outside 0..360.
    if (shortestAngle)
        for (int i = 0; i < dims; ++i)
            end[i] = start[i] + static_cast<float>(WrapDelta(static_cast<double>(end[i]) - start[i]));
}

void ValueCore::Apply(float e, int loopIndex) {
    Value v{};
    // Incremental loops move both ends by the whole change per loop: for 0 to 10, loop 2 runs from
    // 20 to 30.
    float inc = loopType == LoopType::Incremental ? static_cast<float>(loopIndex) : 0.f;
    for (int i = 0; i < dims; ++i) {
        float change = end[i] - start[i];
        float a = inc == 0 ? start[i] : start[i] + change * inc;
        float b = inc == 0 ? end[i] : end[i] + change * inc;
        // The ends are returned as they are, free of rounding. Other values are not clamped, which
        // lets overshooting curves pass the end.
        v[i] = e == 0 ? a : e == 1 ? b : a + (b - a) * e;
    }
    set(v.data());
}

bool ValueCore::SetFrom(const Value* value, bool relativeFrom) {
    if (started) return false;
    // Start and end change roles: the current value becomes the end. At x = 2 with a target of 5,
    // From() runs 5 to 2, and the relative form runs 7 to 2. The start is written at once, so the
    // object does not sit at its old value during a delay.
    Value cur{};
    get(cur.data());
    for (int i = 0; i < dims; ++i) {
        float base = value ? (*value)[i] : endInput[i];
        start[i] = relativeFrom ? cur[i] + base : base;
    }
    end = cur;
    fromSet = true;
    set(start.data());
    return true;
}

void ShakeCore::Startup() {
    Value cur{};
    get(cur.data());
    origin = {cur[0], cur[1], cur[2]};
    // Ten shakes per second over 0.5 s give five points. The minimum of two leaves one real swing
    // plus the return.
    int n = std::max(2, static_cast<int>(std::lround(static_cast<double>(vibrato) * duration)));
    points.assign(static_cast<size_t>(n), Vector3{});
    float angle = Tweens::RandomValue() * 360.f;
    float phase = Tweens::RandomValue() * 360.f;
    float spread = std::clamp(randomness, 0.f, 180.f);
    // The last point is left at zero, which brings the path back to the origin. With five points
    // the fade factors are 1, 0.8, 0.6 and 0.4.
    for (int i = 0; i + 1 < n; ++i) {
        float fade = fadeOut ? 1.f - static_cast<float>(i) / static_cast<float>(n) : 1.f;
        float a = angle * Deg2Rad;
        points[static_cast<size_t>(i)] =
            Vector3{std::cos(a) * strength.x, std::sin(a) * strength.y, std::cos(a + phase * Deg2Rad) * strength.z} *
            fade;
        // Turns to the opposite side plus or minus the spread; zero randomness swings back and
        // forth along one line.
        angle += 180.f + (Tweens::RandomValue() * 2 - 1) * spread;
    }
}

void ShakeCore::Apply(float e, int) {
    Vector3 p = origin;
    if (e > 0 && e < 1 && !points.empty()) {
        // Finds the stretch between two points and smooths it with a half cosine. Five points at e
        // = 0.5 give f = 2.5, halfway from points[1] to points[2]; the first stretch starts at the
        // origin.
        float f = e * static_cast<float>(points.size());
        size_t seg = std::min(points.size() - 1, static_cast<size_t>(f));
        float local = f - static_cast<float>(seg);
        local = 0.5f - 0.5f * std::cos(local * kPi);
        Vector3 a = seg == 0 ? Vector3{} : points[seg - 1];
        p = origin + Vector3::Lerp(a, points[seg], local);
    }
    float v[4] = {p.x, p.y, p.z, 0};
    set(v);
}

void PunchCore::Startup() {
    Value cur{};
    get(cur.data());
    origin = {cur[0], cur[1], cur[2]};
    swings = std::max(1, static_cast<int>(std::lround(static_cast<double>(vibrato) * duration)));
}

void PunchCore::Apply(float e, int) {
    Vector3 p = origin;
    if (e > 0 && e < 1) {
        // A sine with `swings` half waves under a falling line. With five swings, e = 0.1 gives
        // 0.9 of the punch and e = 0.3 gives -0.7, which elasticity scales; at elasticity 0 the
        // value does not swing past its start.
        float s = std::sin(e * static_cast<float>(swings) * kPi) * (1 - e);
        if (s < 0) s *= std::clamp(elasticity, 0.f, 1.f);
        p = origin + punch * s;
    }
    float v[4] = {p.x, p.y, p.z, 0};
    set(v);
}

}  // namespace tween_detail

using namespace tween_detail;

// ---- manager ----

TweenHandle Tweens::Add(std::unique_ptr<Core> core) {
    auto& m = M();
    Core* raw = core.get();
    raw->id = ++m.nextId;
    // Bad durations become zero, so such a tween completes on its first render.
    if (std::isnan(raw->duration) || raw->duration < 0) raw->duration = 0;
    m.all.emplace(raw->id, std::move(core));
    m.active.push_back(raw);
    return TweenHandle(raw->id);
}

// Ids come from a counter and killed cores leave the map at once, so an old handle finds nothing
// rather than a newer tween.
Core* Tweens::Find(uint64_t id) {
    if (id == 0) return nullptr;
    auto& m = M();
    auto it = m.all.find(id);
    return it == m.all.end() ? nullptr : it->second.get();
}

void Tweens::Update(float deltaTime, float unscaledDeltaTime) {
    Guard g;
    auto& m = M();
    // The count is taken up front, so tweens created by callbacks wait for the next update.
    // Indexing is needed because such additions can reallocate the vector; removal waits for the
    // Guard.
    for (size_t i = 0, n = m.active.size(); i < n; ++i) {
        Core* c = m.active[i];
        if (c->killed || c->parent) continue;
        if (!c->TargetAlive()) {
            KillCore(*c, false);
            continue;
        }
        if (!c->playing) continue;
        double step = c->unscaled ? unscaledDeltaTime : deltaTime;
        if (!c->started) {
            if (c->delayElapsed + step < c->delay - kEps) {
                c->delayElapsed += step;
                continue;
            }
            // The part of the step left after the delay goes into the tween. With a delay of 0.5,
            // 0.49 waited and a step of 0.016, it starts 0.006 in.
            step = std::max(0.0, step - (c->delay - c->delayElapsed));
            c->delayElapsed = c->delay;
            StartCore(*c, true);
            if (c->killed) continue;
            if (!c->TargetAlive()) {
                KillCore(*c, false);
                continue;
            }
        }
        Render(*c, c->position + step, true);
        if (!c->killed && c->complete && c->autoKill) KillCore(*c, true);
    }
}

int Tweens::ActiveCount() {
    int n = 0;
    for (auto& [id, c] : M().all)
        if (!c->parent) ++n;
    return n;
}

bool Tweens::Busy() {
    // Paused tweens and finished ones kept for reuse do not count; a playing endless loop keeps
    // this true.
    for (Core* c : M().active)
        if (!c->killed && !c->parent && c->playing && !(c->complete && !c->autoKill)) return true;
    return false;
}

void Tweens::KillAll(bool complete) {
    Guard g;
    // Works on a copy because callbacks may add tweens; those new ones survive the call.
    auto snapshot = M().active;
    for (Core* c : snapshot) {
        if (c->killed || c->parent) continue;
        if (complete) CompleteCore(*c);
        KillCore(*c, true);
    }
}

namespace {
std::vector<Core*> OfTarget(GameObject* target) {
    std::vector<Core*> out;
    if (!target) return out;
    // Compares ids and skips nested tweens, so killing by target does not pull a child out of
    // someone else's sequence.
    for (Core* c : M().active)
        if (!c->killed && !c->parent && c->hasTarget && c->target.id() == target->id()) out.push_back(c);
    return out;
}
}  // namespace

int Tweens::Kill(GameObject* target, bool complete) {
    Guard g;
    auto list = OfTarget(target);
    for (Core* c : list) {
        if (c->killed) continue;
        if (complete) CompleteCore(*c);
        KillCore(*c, true);
    }
    return static_cast<int>(list.size());
}

int Tweens::Complete(GameObject* target) {
    Guard g;
    auto list = OfTarget(target);
    for (Core* c : list)
        if (!c->killed) CompleteCore(*c);
    return static_cast<int>(list.size());
}

bool Tweens::IsTweening(GameObject* target) {
    if (!target) return false;
    // Unlike OfTarget this searches nested tweens too, including those not reached yet, and asks
    // the outermost sequence whether it is playing.
    for (auto& [id, c] : M().all) {
        if (!c->hasTarget || c->target.id() != target->id() || c->complete) continue;
        const Core* root = c.get();
        while (root->parent) root = root->parent;
        if (root->playing && !root->complete) return true;
    }
    return false;
}

int Tweens::KillDetached(bool unbound) {
    Guard g;
    int n = 0;
    for (Core* c : M().active) {
        if (c->killed || c->parent) continue;
        // Bound tweens go when their target is dead, unbound ones when `unbound` asks for it. No
        // callbacks run, so the list cannot grow during the loop.
        if (c->hasTarget ? c->TargetAlive() : !unbound) continue;
        KillCore(*c, false);
        ++n;
    }
    return n;
}

std::vector<std::pair<uint64_t, int>> Tweens::CountByTarget() {
    std::unordered_map<uint64_t, int> counts;
    for (Core* c : M().active)
        if (!c->killed && !c->parent) ++counts[c->hasTarget ? c->target.id() : 0];
    // The map has no fixed order, so the result is sorted by id; unbound tweens are counted under
    // 0.
    std::vector<std::pair<uint64_t, int>> out(counts.begin(), counts.end());
    std::sort(out.begin(), out.end());
    return out;
}

void Tweens::SeedRandom(uint64_t seed) { M().rng = seed ^ 0x9E3779B97F4A7C15ull; }
void Tweens::SetRandom(std::function<float()> value01) { M().customRandom = std::move(value01); }

float Tweens::RandomValue() {
    auto& m = M();
    if (m.customRandom) return std::clamp(m.customRandom(), 0.f, 0.99999994f);
    // splitmix64
    uint64_t z = (m.rng += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // Keeps 24 bits, which a float holds exactly, so the result stays below 1.
    return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

// ---- handles ----

Core* TweenHandle::Get() const { return Tweens::Find(id_); }

namespace {
// Timing and control of a nested tween belong to its sequence.
Core* Unnested(Core* c) { return c && !c->parent ? c : nullptr; }
}  // namespace

TweenHandle TweenHandle::SetEase(Ease ease, float overshootOrAmplitude, float period) const {
    if (Core* c = Get()) {
        c->ease = ease;
        c->overshoot = overshootOrAmplitude;
        c->period = period;
        // Drops a custom curve set earlier, so the named ease takes its place.
        c->curve.reset();
    }
    return *this;
}

TweenHandle TweenHandle::SetEase(const AnimationCurve& curve) const {
    if (Core* c = Get()) c->curve = std::make_unique<AnimationCurve>(curve);
    return *this;
}

TweenHandle TweenHandle::SetDelay(float seconds) const {
    if (Core* c = Unnested(Get()); c && !c->started) c->delay = std::isfinite(seconds) ? std::max(0.f, seconds) : 0.f;
    return *this;
}

TweenHandle TweenHandle::SetLoops(int loops, LoopType type) const {
    if (Core* c = Unnested(Get()); c && !c->started) {
        // Negative counts mean endless and 0 is read as one loop.
        c->loops = loops < 0 ? -1 : std::max(1, loops);
        c->loopType = type;
    }
    return *this;
}

TweenHandle TweenHandle::SetUpdate(bool unscaledTime) const {
    if (Core* c = Get()) c->unscaled = unscaledTime;
    return *this;
}

TweenHandle TweenHandle::SetRelative(bool relative) const {
    if (auto* c = dynamic_cast<ValueCore*>(Get()); c && !c->started) c->relative = relative;
    return *this;
}

TweenHandle TweenHandle::SetAutoKill(bool autoKill) const {
    if (Core* c = Unnested(Get())) c->autoKill = autoKill;
    return *this;
}

TweenHandle TweenHandle::SetTarget(GameObject* target) const {
    if (Core* c = Get()) {
        c->target = ObjectHandle(target);
        c->hasTarget = target != nullptr;
    }
    return *this;
}

namespace {
TweenHandle FromValue(const TweenHandle& h, Core* c, const Value* v, int dims, bool relative) {
    auto* vc = dynamic_cast<ValueCore*>(c);
    if (!vc) return h;
    // 0 stands for From without a value, which fits any width. From(float) on a three-axis Move is
    // refused.
    if (dims != 0 && dims != vc->dims) {
        Debug::LogError("tween: From value does not match the tweened property");
        return h;
    }
    if (!vc->TargetAlive()) return h;
    vc->SetFrom(v, relative);
    return h;
}
}  // namespace

TweenHandle TweenHandle::From(bool relative) const { return FromValue(*this, Get(), nullptr, 0, relative); }
TweenHandle TweenHandle::From(float v) const {
    Value x{v, 0, 0, 0};
    return FromValue(*this, Get(), &x, 1, false);
}
TweenHandle TweenHandle::From(Vector2 v) const {
    Value x{v.x, v.y, 0, 0};
    return FromValue(*this, Get(), &x, 2, false);
}
TweenHandle TweenHandle::From(Vector3 v) const {
    Value x{v.x, v.y, v.z, 0};
    return FromValue(*this, Get(), &x, 3, false);
}
TweenHandle TweenHandle::From(Color v) const {
    Value x{v.r, v.g, v.b, v.a};
    return FromValue(*this, Get(), &x, 4, false);
}

TweenHandle TweenHandle::OnStart(std::function<void()> fn) const {
    if (Core* c = Get()) c->onStart = std::move(fn);
    return *this;
}
TweenHandle TweenHandle::OnUpdate(std::function<void()> fn) const {
    if (Core* c = Get()) c->onUpdate = std::move(fn);
    return *this;
}
TweenHandle TweenHandle::OnStepComplete(std::function<void()> fn) const {
    if (Core* c = Get()) c->onStepComplete = std::move(fn);
    return *this;
}
TweenHandle TweenHandle::OnComplete(std::function<void()> fn) const {
    if (Core* c = Get()) c->onComplete = std::move(fn);
    return *this;
}
TweenHandle TweenHandle::OnKill(std::function<void()> fn) const {
    if (Core* c = Get()) c->onKill = std::move(fn);
    return *this;
}

void TweenHandle::Kill(bool complete) const {
    Guard g;
    Core* c = Unnested(Get());
    if (!c) return;
    if (complete) CompleteCore(*c);
    KillCore(*c, true);
}

void TweenHandle::Complete() const {
    Guard g;
    if (Core* c = Unnested(Get())) CompleteCore(*c);
}

void TweenHandle::Pause() const {
    if (Core* c = Unnested(Get())) c->playing = false;
}

void TweenHandle::Play() const {
    if (Core* c = Unnested(Get())) c->playing = true;
}

void TweenHandle::Goto(float position, bool andPlay) const {
    Guard g;
    Core* c = Unnested(Get());
    if (!c) return;
    if (!c->TargetAlive()) {
        KillCore(*c, false);
        return;
    }
    if (!c->started) {
        c->delayElapsed = c->delay;
        StartCore(*c, true);
        if (c->killed) return;
    }
    if (andPlay) c->playing = true;
    double p = std::isfinite(position) ? std::max(0.f, position) : 0.0;
    // Reaching the end counts as completing, callbacks and auto-kill included; other positions are
    // drawn silently. Position counts across loops.
    if (!c->Infinite() && p >= c->FullDuration() - kEps) {
        CompleteCore(*c);
        return;
    }
    Render(*c, p, false);
}

bool TweenHandle::IsActive() const { return Get() != nullptr; }
bool TweenHandle::IsComplete() const {
    Core* c = Get();
    return c && c->complete;
}
bool TweenHandle::IsPlaying() const {
    Core* c = Get();
    if (!c) return false;
    while (c->parent) c = c->parent;
    return c->playing && !c->complete;
}
float TweenHandle::Duration(bool includeLoops) const {
    Core* c = Get();
    if (!c) return 0;
    if (!includeLoops) return c->duration;
    return c->Infinite() && c->duration > 0 ? -1.f : static_cast<float>(c->FullDuration());
}
float TweenHandle::Elapsed(bool includeLoops) const {
    Core* c = Get();
    if (!c) return 0;
    if (includeLoops || c->duration <= 0) return static_cast<float>(c->position);
    // Time within the current loop: position 3.2 with duration 1 and three loops done gives 0.2.
    return static_cast<float>(c->position - c->completedLoops * static_cast<double>(c->duration));
}
int TweenHandle::CompletedLoops() const {
    Core* c = Get();
    return c ? c->completedLoops : 0;
}

// ---- sequence building ----

Sequence Sequence::Create(GameObject* owner, bool autoPlay) {
    auto core = std::make_unique<SequenceCore>();
    core->ease = Ease::Linear;
    core->playing = autoPlay;
    core->target = ObjectHandle(owner);
    core->hasTarget = owner != nullptr;
    return Sequence(Tweens::Add(std::move(core)).id());
}

namespace {
SequenceCore* Editable(uint64_t id) {
    auto* s = dynamic_cast<SequenceCore*>(Tweens::Find(id));
    if (!s) return nullptr;
    if (s->started) {
        Debug::LogError("tween: a sequence cannot be changed once it has started");
        return nullptr;
    }
    return s;
}

void AddChild(uint64_t seqId, TweenHandle t, double at) {
    SequenceCore* s = Editable(seqId);
    Core* ch = Tweens::Find(t.id());
    if (!s || !ch) return;
    if (ch->parent || ch->started || IsWithin(s, ch)) {
        Debug::LogError("tween: only a fresh tween can be put into a sequence");
        return;
    }
    ch->parent = s;
    // The child's delay becomes part of its place and is then cleared, so it counts once: 1 plus a
    // delay of 0.5 gives 1.5. lastInsert includes it, so a joined tween starts at 1.5 too.
    at = std::max(0.0, at) + ch->delay;
    ch->delay = 0;
    ch->delayElapsed = 0;
    // A sequence needs a finite length, so an endless child plays once. Auto-kill is off because a
    // later loop may need the child again.
    if (ch->loops < 0) ch->loops = 1;
    ch->autoKill = false;
    ch->playing = true;
    s->items.push_back({at, ch, nullptr});
    s->lastInsert = at;
    s->duration = std::max(s->duration, static_cast<float>(at + ch->FullDuration()));
}
}  // namespace

Sequence Sequence::Append(TweenHandle t) const {
    if (auto* s = dynamic_cast<SequenceCore*>(Get())) AddChild(id_, t, s->duration);
    return *this;
}

Sequence Sequence::Join(TweenHandle t) const {
    if (auto* s = dynamic_cast<SequenceCore*>(Get())) AddChild(id_, t, s->lastInsert);
    return *this;
}

Sequence Sequence::Insert(float atTime, TweenHandle t) const {
    AddChild(id_, t, std::isfinite(atTime) ? atTime : 0.0);
    return *this;
}

Sequence Sequence::AppendInterval(float seconds) const {
    if (SequenceCore* s = Editable(id_); s && std::isfinite(seconds) && seconds > 0) s->duration += seconds;
    return *this;
}

Sequence Sequence::PrependInterval(float seconds) const {
    if (SequenceCore* s = Editable(id_); s && std::isfinite(seconds) && seconds > 0) {
        // Shifts lastInsert along with the items, so a following Join still lines up with the last
        // tween.
        for (auto& item : s->items) item.at += seconds;
        s->lastInsert += seconds;
        s->duration += seconds;
    }
    return *this;
}

Sequence Sequence::AppendCallback(std::function<void()> fn) const {
    if (SequenceCore* s = Editable(id_)) s->items.push_back({s->duration, nullptr, std::move(fn)});
    return *this;
}

Sequence Sequence::InsertCallback(float atTime, std::function<void()> fn) const {
    if (SequenceCore* s = Editable(id_)) {
        double at = std::isfinite(atTime) ? std::max(0.f, atTime) : 0.0;
        s->items.push_back({at, nullptr, std::move(fn)});
        // A callback beyond the end lengthens the sequence, otherwise the playhead would not reach
        // it.
        s->duration = std::max(s->duration, static_cast<float>(at));
    }
    return *this;
}

}  // namespace q
