#include "engine/monkey/Monkey.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Lifetimes.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"

namespace q {
namespace {
Vector2 CenterOf(GameObject* obj) {
    Vector3 c[4];
    obj->transform->GetWorldCorners(c);
    return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
}

bool Contains(GameObject* obj, Vector2 p) {
    Vector3 c[4];
    obj->transform->GetWorldCorners(c);
    float x0 = std::min(c[0].x, c[2].x), x1 = std::max(c[0].x, c[2].x);
    float y0 = std::min(c[0].y, c[2].y), y1 = std::max(c[0].y, c[2].y);
    return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
}

template <typename T>
std::vector<T*> Live() {
    std::vector<T*> out;
    for (auto& r : World::Roots())
        if (!r->destroyed()) r->GetComponentsInChildren<T>(out, false);
    return out;
}

// A press at its centre would reach it (no popup, blocker or panel above it).
// Popups rest off the screen while closed: what is out there is out of a finger's reach.
bool OnCanvas(GameObject* obj) { return Screen::View().Contains(CenterOf(obj)); }

bool Reachable(GameObject* obj) {
    if (!OnCanvas(obj)) return false;
    GameObject* hit = EventSystem::Raycast(CenterOf(obj));
    return hit && EventSystem::HandlerOf(hit) == obj;
}

size_t CountObjects(const GameObject& obj) {
    size_t n = 1;
    for (auto& c : obj.children()) n += CountObjects(*c);
    return n;
}

// Resident memory in MB; under the address sanitizer its quarantine makes the figure meaningless.
double ResidentMb() {
#if defined(__SANITIZE_ADDRESS__)
    return 0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return 0;
#endif
#endif
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long pages = 0, resident = 0;
    int got = std::fscanf(f, "%ld %ld", &pages, &resident);
    std::fclose(f);
    return got == 2 ? static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0) : 0;
}

bool Tracing() {
    static const bool on = std::getenv("QUINTARO_MONKEY_TRACE") != nullptr;
    return on;
}

std::string Point(Vector2 p) { return std::to_string(std::lround(p.x)) + " " + std::to_string(std::lround(p.y)); }

// Texts a player (or a cat on the keyboard) might type into a number field.
const char* const kTexts[] = {"",
                              "0",
                              "1",
                              "-1",
                              "5",
                              "100",
                              "250",
                              "1000000",
                              "2147483647",
                              "2147483648",
                              "-2147483648",
                              "99999999999999999999",
                              "1e9",
                              "0x10",
                              "12.5",
                              " 7 ",
                              "abc",
                              "\xd9\xa1\xd9\xa2",
                              "\xc2\xbd",
                              "\xf0\x9f\x8e\xb0",
                              "1 2",
                              "--3",
                              "+4",
                              "\n"};
const char* const kKeys[] = {"Space", "Return", "Escape", "Backspace", "Tab", "Delete", "Left", "Right", "Up",
                             "Down",  "1",      "2",      "3",         "4",   "5",      "6",    "A",     "F11"};
}  // namespace

Monkey::Monkey(Engine& engine, uint64_t steps, uint64_t seed) : engine_(engine), steps_(steps), rng_(seed) {
    AddCheck("growth", [this] { return Growth(); });
    AddCheck("orphans", [this] {
        if (frames_ % 30 != 0) return std::string();
        std::string got;
        for (auto& o : Lifetimes::Orphans()) got += (got.empty() ? "" : "; ") + o;
        return got;
    });
}

std::string Monkey::Growth() {
    // Sampled once a simulated minute. The first half of the run, and at least two simulated hours, set the
    // level: by then every screen has been seen and its pictures loaded (they stay cached). After it, live
    // objects, tweens and memory stay near that level.
    if (++frames_ % kSampleFrames != 0) return {};
    size_t objects = 0;
    for (auto& r : World::Roots()) objects += CountObjects(*r);
    size_t tweens = static_cast<size_t>(Tweens::ActiveCount());
    double mb = ResidentMb();
    if (Tracing())
        std::fprintf(stderr, "# minute %llu: %zu objects, %zu tweens, %.0f MB, scene %s\n",
                     static_cast<unsigned long long>(frames_ / kSampleFrames), objects, tweens, mb,
                     SceneManager::ActiveSceneName().c_str());
    if (done_ < steps_ / 2 || frames_ < 120 * kSampleFrames) {
        level_.objects = std::max(level_.objects, objects);
        level_.tweens = std::max(level_.tweens, tweens);
        level_.mb = std::max(level_.mb, mb);
        return {};
    }
    char buf[160];
    if (objects > 2 * level_.objects + 200) {
        std::snprintf(buf, sizeof buf, "live objects grew from at most %zu to %zu", level_.objects, objects);
        return buf;
    }
    if (tweens > 2 * level_.tweens + 100) {
        std::snprintf(buf, sizeof buf, "running tweens grew from at most %zu to %zu", level_.tweens, tweens);
        return buf;
    }
    if (mb > level_.mb + std::max(64.0, level_.mb / 2)) {
        std::snprintf(buf, sizeof buf, "memory grew from at most %.0f MB to %.0f MB", level_.mb, mb);
        return buf;
    }
    return {};
}

void Monkey::AddCheck(std::string name, Check check) { checks_.emplace_back(std::move(name), std::move(check)); }

void Monkey::Avoid(std::string objectName) { avoid_.insert(std::move(objectName)); }

void Monkey::Step() {
    if (finished_) return;
    for (auto& [name, check] : checks_) {
        std::string why = check();
        if (why.empty()) continue;
        failure_ = name + ": " + why;
        std::fprintf(stderr, "monkey: step %llu, scene %s: %s\n", static_cast<unsigned long long>(done_),
                     SceneManager::ActiveSceneName().c_str(), failure_.c_str());
        Finish(1);
        return;
    }
    if (SceneManager::ActiveSceneName() != scene_) {
        scene_ = SceneManager::ActiveSceneName();
        ++counts_.scenes;
    }
    // A drag in progress moves one point a frame, then lets go.
    if (!dragPath_.empty()) {
        InputEvent e;
        e.position = dragPath_.front();
        dragPath_.erase(dragPath_.begin());
        e.type = dragPath_.empty() ? InputEvent::Type::PointerUp : InputEvent::Type::PointerMove;
        engine_.QueueEvent(e);
        return;
    }
    if (waitFrames_ > 0) {
        --waitFrames_;
        return;
    }
    // Most presses on a control are followed by watching what they set off; the rest are hasty on purpose.
    if (settleFrames_ > 0) {
        --settleFrames_;
        if (Tweens::Busy()) return;
        settleFrames_ = 0;
    }
    if (done_ >= steps_) {
        std::fprintf(stderr,
                     "monkey: %llu steps held every check (%llu presses on controls, %llu anywhere, %llu drags, "
                     "%llu keys, %llu texts, %llu waits, %llu scene changes)\n",
                     static_cast<unsigned long long>(done_), static_cast<unsigned long long>(counts_.presses),
                     static_cast<unsigned long long>(counts_.points), static_cast<unsigned long long>(counts_.drags),
                     static_cast<unsigned long long>(counts_.keys), static_cast<unsigned long long>(counts_.texts),
                     static_cast<unsigned long long>(counts_.waits), static_cast<unsigned long long>(counts_.scenes));
        Finish(0);
        return;
    }
    ++done_;
    // A player's hand rests between taps now and then: without it a popup that is closed while it still
    // flies in opens again at once and the run never leaves it.
    int rest = std::uniform_int_distribution<int>(0, 9)(rng_);
    waitFrames_ = rest < 6   ? 0
                  : rest < 9 ? std::uniform_int_distribution<int>(1, 20)(rng_)
                             : std::uniform_int_distribution<int>(20, 60)(rng_);
    switch (Pick()) {
        case Action::Control:
            PressControl();
            break;
        case Action::Point:
            PressPoint();
            break;
        case Action::Drag:
            Drag();
            break;
        case Action::Key:
            Key();
            break;
        case Action::Text:
            Type();
            break;
        case Action::Wait:
            // Now and then the player watches: spins, deals and flights play out (or get cut short later).
            waitFrames_ = std::uniform_int_distribution<int>(1, 240)(rng_);
            ++counts_.waits;
            break;
    }
}

Monkey::Action Monkey::Pick() {
    int r = std::uniform_int_distribution<int>(0, 99)(rng_);
    if (r < 50) return Action::Control;
    if (r < 64) return Action::Point;
    if (r < 72) return Action::Drag;
    if (r < 82) return Action::Key;
    if (r < 90) return Action::Text;
    return Action::Wait;
}

void Monkey::Press(Vector2 at) {
    InputEvent down;
    down.type = InputEvent::Type::PointerDown;
    down.position = at;
    InputEvent up = down;
    up.type = InputEvent::Type::PointerUp;
    engine_.QueueEvent(down);
    // Released a frame later, as a finger would.
    engine_.SetFrameDriverOnce([up](Engine& e) { e.QueueEvent(up); });
}

bool Monkey::Avoided(Vector2 at) const {
    for (const auto& name : avoid_)
        for (auto* obj : World::FindAll(name))
            if (Contains(obj, at)) return true;
    return false;
}

Vector2 Monkey::RandomPoint() {
    // A little outside the view too: presses past the edges must do no harm either.
    const Rect v = Screen::View();
    return {std::uniform_real_distribution<float>(v.xMin() - 20, v.xMax() + 20)(rng_),
            std::uniform_real_distribution<float>(v.yMin() - 20, v.yMax() + 20)(rng_)};
}

void Monkey::PressControl() {
    // Mostly what the player can reach; now and then a control under a popup (the press lands on the popup).
    bool anyControl = std::uniform_int_distribution<int>(0, 9)(rng_) == 0;
    std::vector<Selectable*> usable;
    for (auto* s : Live<Selectable>())
        if (s->IsInteractable() && !avoid_.count(s->gameObject->name) && OnCanvas(s->gameObject)) usable.push_back(s);
    // Controls pressed less often so far come first: the run spreads over every screen instead of
    // wearing out the first one. Reachability (a raycast) is asked only of the ones drawn.
    std::vector<double> weights;
    for (auto* u : usable) weights.push_back(1.0 / (1.0 + static_cast<double>(pressed_[u->gameObject->name])));
    Selectable* target = nullptr;
    for (int tries = 0; tries < 16 && !usable.empty(); ++tries) {
        size_t i = std::discrete_distribution<size_t>(weights.begin(), weights.end())(rng_);
        if (anyControl || Reachable(usable[i]->gameObject)) {
            target = usable[i];
            break;
        }
        usable.erase(usable.begin() + static_cast<long>(i));
        weights.erase(weights.begin() + static_cast<long>(i));
    }
    if (!target) return PressPoint();
    ++pressed_[target->gameObject->name];
    if (std::uniform_int_distribution<int>(0, 9)(rng_) < 8) settleFrames_ = 45;
    Vector2 at = CenterOf(target->gameObject);
    if (Avoided(at)) return;
    Trace("press-at " + Point(at) + "  # " + target->gameObject->name);
    ++counts_.presses;
    Press(at);
}

void Monkey::PressPoint() {
    Vector2 at = RandomPoint();
    if (Avoided(at)) return;
    Trace("press-at " + Point(at));
    ++counts_.points;
    Press(at);
}

void Monkey::Drag() {
    Vector2 from = RandomPoint();
    // Half the drags start on a control (sliders above all), the rest anywhere.
    if (std::uniform_int_distribution<int>(0, 1)(rng_)) {
        auto controls = Live<Selectable>();
        if (!controls.empty())
            from = CenterOf(controls[std::uniform_int_distribution<size_t>(0, controls.size() - 1)(rng_)]->gameObject);
    }
    Vector2 to = RandomPoint();
    if (Avoided(from) || Avoided(to)) return;
    ++counts_.drags;
    InputEvent down;
    down.type = InputEvent::Type::PointerDown;
    down.position = from;
    engine_.QueueEvent(down);
    int frames = std::uniform_int_distribution<int>(2, 12)(rng_);
    Trace("drag " + Point(from) + " " + Point(to) + " " + std::to_string(frames), frames);
    for (int i = 1; i <= frames; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(frames);
        dragPath_.push_back({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
}

void Monkey::Key() {
    const char* key = kKeys[std::uniform_int_distribution<size_t>(0, std::size(kKeys) - 1)(rng_)];
    Trace(std::string("key ") + key);
    ++counts_.keys;
    InputEvent down;
    down.type = InputEvent::Type::KeyDown;
    down.key = key;
    InputEvent up = down;
    up.type = InputEvent::Type::KeyUp;
    engine_.QueueEvent(down);
    engine_.SetFrameDriverOnce([up](Engine& e) { e.QueueEvent(up); });
}

std::string Monkey::RandomText() {
    if (std::uniform_int_distribution<int>(0, 3)(rng_) == 0) {
        std::string digits;
        int n = std::uniform_int_distribution<int>(1, 14)(rng_);
        for (int i = 0; i < n; ++i) digits += static_cast<char>('0' + std::uniform_int_distribution<int>(0, 9)(rng_));
        return digits;
    }
    return kTexts[std::uniform_int_distribution<size_t>(0, std::size(kTexts) - 1)(rng_)];
}

void Monkey::Type() {
    std::vector<InputField*> fields;
    for (auto* f : Live<InputField>())
        if (f->IsInteractable() && Reachable(f->gameObject)) fields.push_back(f);
    if (fields.empty()) return Key();
    auto* field = fields[std::uniform_int_distribution<size_t>(0, fields.size() - 1)(rng_)];
    std::string text = RandomText();
    ++counts_.texts;
    std::string shown;
    for (char c : text) shown += c == '\n' ? std::string("\\n") : std::string(1, c);
    if (std::uniform_int_distribution<int>(0, 1)(rng_)) {
        Trace("type \"" + field->gameObject->Path() + "\" " + shown);
        // Confirmed at once, as the on-screen keyboard's done key does.
        field->SetTextAndEndEdit(text);
        return;
    }
    // Typed key by key after a press on the field: the text goes wherever the focus really is.
    Trace("press-at " + Point(CenterOf(field->gameObject)) + "  # then typed: " + shown);
    Press(CenterOf(field->gameObject));
    InputEvent typed;
    typed.type = InputEvent::Type::TextInput;
    typed.text = text;
    engine_.SetFrameDriverOnce([typed](Engine& e) {
        e.QueueEvent(typed);
        e.SetFrameDriverOnce([](Engine& e2) {
            InputEvent done;
            done.type = InputEvent::Type::KeyDown;
            done.key = "Return";
            e2.QueueEvent(done);
        });
    });
}

void Monkey::Trace(const std::string& line, int busyFrames) {
    if (!Tracing()) return;
    // A script line for each action, with the idle frames between them, so a finding replays as a run.
    if (frames_ > lastTraced_ + 1)
        std::fprintf(stderr, "frames %llu\n", static_cast<unsigned long long>(frames_ - lastTraced_ - 1));
    std::fprintf(stderr, "%s\n", line.c_str());
    lastTraced_ = frames_ + static_cast<uint64_t>(busyFrames);
}

void Monkey::Finish(int status) {
    finished_ = true;
    engine_.Quit(status);
}

}  // namespace q
