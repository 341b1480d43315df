// The commands every scripted run has: time, pointer and keys, and checks on what the player sees.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/AudioSource.h"
#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/Lifetimes.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/SceneManager.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/script/ScriptRunner.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchAudit.h"

namespace q {
namespace {
using R = ScriptRunner::Result;
using Line = ScriptRunner::Line;

uint64_t g_soundCursor = 0;  // sounds recorded before it were matched

// Accepts a string only if all of it is one decimal number: "12" passes, while "12px" and "4.5"
// fail because strtoll stops before the end. A value too large for long long is clamped by strtoll
// and still accepted, so callers that need a range must check it themselves. `out` may be
// overwritten even when the result is false.
bool ParseLong(const std::string& s, long long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtoll(s.c_str(), &end, 10);
    return end && *end == 0;
}

// The text the player reads on an object: its own Text, else the first Text below it.
Text* TextOn(GameObject* obj) {
    if (auto* t = obj->GetComponent<Text>()) return t;
    return obj->GetComponentInChildren<Text>(true);
}

std::string VisibleLabel(GameObject* obj) {
    auto* t = obj->GetComponentInChildren<Text>(false);
    return t ? t->text : std::string();
}

// Collects buttons parent first. An inactive or destroyed object ends the descent, so nothing
// below it is collected.
void Gather(GameObject* obj, std::vector<Button*>& out) {
    if (obj->destroyed() || !obj->activeInHierarchy()) return;
    if (auto* b = obj->GetComponent<Button>()) out.push_back(b);
    for (auto& c : obj->children()) Gather(c.get(), out);
}

// The midpoint of two opposite corners is the centre even when the rectangle is rotated. Tap and
// the wheel command aim their events here.
Vector2 CenterOf(GameObject* obj) {
    Vector3 c[4];
    obj->transform->GetWorldCorners(c);
    return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
}

// Script time is counted in frames at 60 a second, so 0.25 waits 15 frames and 1.51 (90.6) rounds
// to 91. A missing argument becomes -1 and so fails like a negative one.
R WaitSeconds(ScriptRunner&, const Line& l) {
    double s = l.args.empty() ? -1 : std::atof(l.args[0].c_str());
    if (s < 0) return R::Failed("a number of seconds, got '" + l.rest + "'");
    return R::Wait(static_cast<int>(std::lround(s * 60.0)));
}

R Frames(ScriptRunner&, const Line& l) {
    long long n = 0;
    if (l.args.empty() || !ParseLong(l.args[0], n) || n < 0)
        return R::Failed("a number of frames, got '" + l.rest + "'");
    return R::Wait(static_cast<int>(n));
}

// Finds the button by object name or by the label shown on it, and calls its Click() directly
// instead of queueing pointer events as Tap does. Exactly one usable match is required, so an
// ambiguous name fails rather than pressing whichever comes first.
R Click(ScriptRunner&, const Line& l) {
    std::vector<Button*> all, matches;
    for (auto& r : World::Roots()) Gather(r.get(), all);
    for (auto* b : all)
        if (b->gameObject->name == l.rest || VisibleLabel(b->gameObject) == l.rest) matches.push_back(b);
    // Only interactable matches count towards the single one allowed: a disabled button with the
    // same label as an enabled one does not make the command ambiguous.
    std::vector<Button*> usable;
    for (auto* b : matches)
        if (b->IsInteractable()) usable.push_back(b);
    if (usable.size() == 1) {
        usable.front()->Click();
        return R::Ok();
    }
    // Tells a button that is there but disabled from one that is missing or found several times,
    // which the last message covers by its count.
    if (usable.empty() && !matches.empty())
        return R::Failed("an interactable button " + l.rest + ", got " + std::to_string(matches.size()) +
                         " not interactable");
    return R::Failed("one active interactable button " + l.rest + ", got " + std::to_string(usable.size()));
}

// Sends the events to the object's centre and not to the object itself, so the game's own input
// handling decides what receives the tap.
R Tap(ScriptRunner& sr, const Line& l) {
    std::string why;
    GameObject* obj = sr.Resolve(l.rest, why, false);
    if (!obj) return R::Failed(why);
    InputEvent down;
    down.type = InputEvent::Type::PointerDown;
    down.position = CenterOf(obj);
    InputEvent up = down;
    up.type = InputEvent::Type::PointerUp;
    // Press and release reach the game in this frame, in order, so the next command sees the tap done.
    sr.engine().QueueEvent(down);
    sr.engine().QueueEvent(up);
    return R::Ok();
}

// Sets the whole text at once and ends the edit, with no key events. The text comes from `tail`
// and not from `args`, and its escapes are decoded first.
R Type(ScriptRunner& sr, const Line& l) {
    if (l.args.empty()) return R::Failed("type NAME TEXT");
    std::string why;
    GameObject* obj = sr.Resolve(l.args[0], why, false);
    if (!obj) return R::Failed(why);
    auto* field = obj->GetComponent<InputField>();
    if (!field) return R::Failed("an input field on " + l.args[0] + ", got none");
    field->SetTextAndEndEdit(ScriptRunner::Unescape(l.tail));
    return R::Ok();
}

// The key name is passed on as written. It is not checked here, so a name the game does not know
// is no failure of this command.
R Key(ScriptRunner& sr, const Line& l) {
    if (l.args.empty()) return R::Failed("a key name");
    InputEvent down;
    down.type = InputEvent::Type::KeyDown;
    down.key = l.args[0];
    InputEvent up = down;
    up.type = InputEvent::Type::KeyUp;
    sr.engine().QueueEvent(down);
    sr.engine().QueueEvent(up);
    return R::Ok();
}

// wheel NAME NOTCHES: the mouse wheel over an object (positive: away from the player).
R WheelCommand(ScriptRunner& sr, const Line& l) {
    long long notches = 0;
    // The argument count is tested first, so `args[1]` is read only when it exists.
    if (l.args.size() != 2 || !ParseLong(l.args[1], notches) || notches == 0 || notches < -100 || notches > 100)
        return R::Failed("wheel NAME NOTCHES (-100 to 100, not 0)");
    std::string why;
    GameObject* obj = sr.Resolve(l.args[0], why, false);
    if (!obj) return R::Failed(why);
    InputEvent e;
    e.type = InputEvent::Type::Wheel;
    e.position = CenterOf(obj);
    e.wheel = static_cast<float>(notches);
    sr.engine().QueueEvent(e);
    return R::Ok();
}

// Reads two whole numbers starting at `args[at]`; DragCommand calls it with 0 and 2 for its two
// points. `out` is written only when both parse.
bool ParsePoint(const std::vector<std::string>& args, size_t at, Vector2& out) {
    long long x = 0, y = 0;
    if (args.size() < at + 2 || !ParseLong(args[at], x) || !ParseLong(args[at + 1], y)) return false;
    out = {static_cast<float>(x), static_cast<float>(y)};
    return true;
}

// press-at X Y: a press at a canvas point, released a frame later (as the monkey presses; its traces replay
// with this).
R PressAt(ScriptRunner& sr, const Line& l) {
    InputEvent down;
    if (!ParsePoint(l.args, 0, down.position)) return R::Failed("press-at X Y");
    down.type = InputEvent::Type::PointerDown;
    InputEvent up = down;
    up.type = InputEvent::Type::PointerUp;
    sr.engine().QueueEvent(down);
    // The lambda keeps its own copy of `up`, because it runs after this function has returned.
    sr.engine().SetFrameDriverOnce([up](Engine& e) { e.QueueEvent(up); });
    return R::Ok();
}

// One point of a drag a frame, then the next frame's share.
struct DragSteps {
    // Shared by all copies of this functor: operator() hands a copy of itself to the engine for
    // the next frame, and a point erased through one copy must be gone for the next.
    std::shared_ptr<std::vector<InputEvent>> path;
    void operator()(Engine& e) const {
        // `path` must hold at least one point here. DragCommand makes sure of it by refusing fewer
        // than 1 frame, and the functor is queued again only while points remain.
        e.QueueEvent(path->front());
        path->erase(path->begin());
        if (!path->empty()) e.SetFrameDriverOnce(*this);
    }
};

// drag X1 Y1 X2 Y2 N: pressed at the first point, moved to the second over N frames, released there.
R DragCommand(ScriptRunner& sr, const Line& l) {
    Vector2 from, to;
    long long frames = 0;
    // The order of the tests matters: each part makes sure its arguments exist before it reads
    // them, and the size test must come before `args[4]`.
    if (!ParsePoint(l.args, 0, from) || !ParsePoint(l.args, 2, to) || l.args.size() < 5 ||
        !ParseLong(l.args[4], frames) || frames < 1 || frames > 600)
        return R::Failed("drag X1 Y1 X2 Y2 FRAMES");
    InputEvent down;
    down.type = InputEvent::Type::PointerDown;
    down.position = from;
    sr.engine().QueueEvent(down);
    auto path = std::make_shared<std::vector<InputEvent>>();
    for (long long i = 1; i <= frames; ++i) {
        // `i` starts at 1 because the press already covers the first point, and the last `t` is
        // exactly 1. "drag 0 0 100 0 4" presses at x 0, moves to 25, 50 and 75, and releases at
        // 100. With 1 frame there is no move, only the release at the end point.
        float t = static_cast<float>(i) / static_cast<float>(frames);
        InputEvent e;
        e.type = i == frames ? InputEvent::Type::PointerUp : InputEvent::Type::PointerMove;
        e.position = {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
        path->push_back(e);
    }
    sr.engine().SetFrameDriverOnce(DragSteps{path});
    // The path has one point for each of these frames, so the script waits as many frames as the
    // drag needs.
    return R::Wait(static_cast<int>(frames));
}

R ExpectScene(ScriptRunner&, const Line& l) {
    if (SceneManager::ActiveSceneName() == l.rest) return R::Ok();
    return R::Failed("scene " + l.rest + ", got " + SceneManager::ActiveSceneName());
}

R ExpectText(ScriptRunner& sr, const Line& l) {
    if (l.args.empty()) return R::Failed("expect-text NAME TEXT");
    std::string why;
    GameObject* obj = sr.Resolve(l.args[0], why);
    if (!obj) return R::Failed(why);
    auto* t = TextOn(obj);
    if (!t) return R::Failed("a text on " + l.args[0] + ", got none");
    // Escapes are decoded before the quotes are looked for. Quotes are taken off only as a pair,
    // so a text that is one single quote mark is compared as it is.
    std::string want = ScriptRunner::Unescape(l.tail);
    // "double quotes" may hold the whole text (it may end in spaces).
    if (want.size() >= 2 && want.front() == '"' && want.back() == '"') want = want.substr(1, want.size() - 2);
    if (t->text == want) return R::Ok();
    return R::Failed("text \"" + want + "\" on " + l.args[0] + ", got \"" + t->text + "\"");
}

R ExpectActive(ScriptRunner& sr, const Line& l) {
    std::string why;
    GameObject* obj = sr.Resolve(l.rest, why);
    if (!obj) return R::Failed(why);
    if (obj->activeInHierarchy()) return R::Ok();
    return R::Failed(l.rest + " active, got inactive");
}

R ExpectInactive(ScriptRunner& sr, const Line& l) {
    std::string why;
    GameObject* obj = sr.Resolve(l.rest, why);
    if (!obj) return R::Failed(why);
    if (!obj->activeInHierarchy()) return R::Ok();
    return R::Failed(l.rest + " inactive, got active");
}

// Whether a control looks usable: not greyed out by its own flags or an enclosing group. `want` is the look asked.
R ExpectLook(ScriptRunner& sr, const Line& l, bool wantLit) {
    std::string why;
    GameObject* obj = sr.Resolve(l.rest, why);
    if (!obj) return R::Failed(why);
    auto* s = obj->GetComponent<Selectable>();
    if (!s) return R::Failed("a control on " + l.rest + ", got none");
    // `dimmed` counts on its own: a control that still takes presses but has this flag set is
    // reported as dimmed.
    const bool lit = s->IsInteractable() && !s->dimmed;
    if (lit == wantLit) return R::Ok();
    return R::Failed(l.rest + (wantLit ? " lit, got dimmed" : " dimmed, got lit"));
}

// Lists every finding on its own line of the failure.
R Findings(const std::string& want, const std::vector<std::string>& found) {
    if (found.empty()) return R::Ok();
    std::string all = want + ", got " + std::to_string(found.size()) + ":";
    for (const auto& f : found) all += "\n  " + f;
    return R::Failed(all);
}

// expect-touch-sizes CONTROL TEXT: every text at least TEXT points (CSS pixels) and grown texts inside their
// boxes; every control a press can reach now takes the presses in its CONTROL-point square, drawn over none.
R ExpectTouchSizes(ScriptRunner&, const Line& l) {
    if (l.args.size() != 2) return R::Failed("expect-touch-sizes CONTROL_PX TEXT_PX");
    long long control = 0, text = 0;
    if (!ParseLong(l.args[0], control) || !ParseLong(l.args[1], text)) return R::Failed("sizes in whole pixels");
    auto found = TouchAudit::Texts(static_cast<float>(text));
    // Findings about controls are added to those about texts, so one failure lists both kinds and
    // a script need not run again to see the second.
    for (auto& f : TouchAudit::Controls(static_cast<float>(control))) found.push_back(std::move(f));
    return Findings("every control and text at least " + l.args[0] + " and " + l.args[1] + " px", found);
}

// expect-apart NAME PX: no other control a press can reach is drawn closer than PX points to NAME.
R ExpectApart(ScriptRunner& sr, const Line& l) {
    long long gap = 0;
    if (l.args.size() != 2 || !ParseLong(l.args[1], gap)) return R::Failed("expect-apart NAME PX");
    std::string why;
    GameObject* obj = sr.Resolve(l.args[0], why);
    if (!obj) return R::Failed(why);
    return Findings(l.args[0] + " " + l.args[1] + " px apart from the rest",
                    TouchAudit::Crowding(obj, static_cast<float>(gap)));
}

R ExpectDimmed(ScriptRunner& sr, const Line& l) { return ExpectLook(sr, l, false); }
R ExpectLit(ScriptRunner& sr, const Line& l) { return ExpectLook(sr, l, true); }

R ExpectImage(ScriptRunner& sr, const Line& l) {
    if (l.args.size() < 2) return R::Failed("expect-image NAME SPRITE");
    std::string why;
    GameObject* obj = sr.Resolve(l.args[0], why);
    if (!obj) return R::Failed(why);
    auto* img = obj->GetComponent<Image>();
    if (!img) return R::Failed("an image on " + l.args[0] + ", got none");
    if (img->spriteName() == l.args[1]) return R::Ok();
    return R::Failed("image " + l.args[1] + " on " + l.args[0] + ", got " + img->spriteName());
}

R ExpectPref(ScriptRunner&, const Line& l) {
    if (l.args.size() < 2) return R::Failed("expect-pref KEY VALUE");
    const std::string& key = l.args[0];
    const std::string& want = l.tail;
    // The stored value is compared as text, in the form Prefs::Describe gives it. An empty result
    // means there is no such key, which is reported apart from a wrong value.
    auto stored = Prefs::Describe(key);
    if (!stored) return R::Failed("pref " + key + " = " + want + ", got none");
    if (*stored == want) return R::Ok();
    return R::Failed("pref " + key + " = " + want + ", got \"" + Debug::Clip(*stored) + "\"");
}

R ExpectNoPref(ScriptRunner&, const Line& l) {
    auto stored = Prefs::Describe(l.rest);
    if (!stored) return R::Ok();
    return R::Failed("no pref " + l.rest + ", got \"" + Debug::Clip(*stored) + "\"");
}

R SetPref(ScriptRunner&, const Line& l) {
    if (l.args.size() < 2) return R::Failed("set-pref KEY VALUE");
    const std::string& key = l.args[0];
    const std::string& value = l.tail;
    long long n = 0;
    // The look of the value decides its stored type: "42" is saved as an int, while "4.5" and
    // "3000000000", which does not fit in 32 bits, are saved as strings. "007" is a number too and
    // is saved as 7.
    if (ParseLong(value, n) && n >= INT32_MIN && n <= INT32_MAX)
        Prefs::SetInt(key, static_cast<int>(n));
    else
        Prefs::SetString(key, value);
    return R::Ok();
}

R ExpectLog(ScriptRunner&, const Line& l) {
    if (Debug::Contains(l.rest)) return R::Ok();
    return R::Failed("log line \"" + l.rest + "\", got none");
}

// Matches sounds in the order they were played. A match uses up that sound and all before it, so a
// later expect-sound cannot find those again. A failure leaves the cursor where it was.
R ExpectSound(ScriptRunner&, const Line& l) {
    auto& all = SoundHistory::All();
    // The cursor counts all sounds recorded and is not an index, so it has to be turned into a
    // position in the history that is still held.
    const size_t from = SoundHistory::IndexOf(g_soundCursor);
    for (size_t i = from; i < all.size(); ++i) {
        if (all[i].name == l.rest) {
            // Total() less the sounds after the match gives the count up to and including it. With
            // 120 recorded, 50 held and a match at index 10, 39 come after it and the cursor
            // becomes 81.
            g_soundCursor = SoundHistory::Total() - (all.size() - i - 1);
            return R::Ok();
        }
    }
    std::string got;
    for (size_t i = from; i < all.size(); ++i) got += (got.empty() ? "" : " ") + all[i].name;
    return R::Failed("sound " + l.rest + ", got [" + got + "]");
}

R Shot(ScriptRunner& sr, const Line& l) {
    if (l.rest.empty()) return R::Failed("shot FILE");
    Engine* e = &sr.engine();
    std::string file = l.rest;
    // The callback may run after this command has returned, so it holds copies of the engine
    // pointer and the file name instead of referring to `l`.
    e->RequestCapture([e, file](const CapturedImage& img) {
        // A width of 0 means there is no image, and SavePNG is then not called. Either problem is
        // only logged: the command itself has already returned its wait.
        if (img.width == 0 || !e->platform().SavePNG(img, file)) Debug::LogError("screenshot not written: " + file);
    });
    return R::Wait(1);
}

R Dump(ScriptRunner& sr, const Line&) {
    sr.PrintTree();
    return R::Ok();
}

R ExpectNoOrphans(ScriptRunner&, const Line&) {
    auto orphans = Lifetimes::Orphans();
    if (orphans.empty()) return R::Ok();
    std::string got;
    for (auto& o : orphans) got += (got.empty() ? "" : "; ") + o;
    return R::Failed("no orphaned tweens, routines or delayed calls, got " + got);
}

// Live tweens per target id, routines and delayed calls per object: what each object has running.
struct Running {
    // All three are keyed by GameObject id. Tween target ids are looked up with the same ids in
    // PrintObject.
    std::unordered_map<uint64_t, int> tweens, routines, invokes;
};

// Forwards to the runner, which has the conditions registered at the end of this file.
R WaitUntil(ScriptRunner& sr, const Line& l) { return sr.WaitUntil(l); }

// Prints one line for the object and then its children, two spaces deeper for each level.
void PrintObject(const GameObject* o, int depth, const Running& running) {
    std::string line(static_cast<size_t>(depth) * 2, ' ');
    line += o->name;
    if (!o->activeSelf()) line += " [inactive]";
    if (auto* t = o->GetComponent<Text>()) {
        std::string s = t->text;
        // Writes line breaks as a backslash and an n so that each object stays on one line of
        // output. The replacement holds no line break itself, so searching again from the same
        // position still moves on.
        for (size_t p = 0; (p = s.find('\n', p)) != std::string::npos;) s.replace(p, 1, "\\n");
        line += " text=\"" + s + "\"";
    }
    if (auto* b = o->GetComponent<Button>()) line += b->IsInteractable() ? " button" : " button(disabled)";
    if (auto* img = o->GetComponent<Image>())
        if (!img->spriteName().empty()) line += " sprite=" + img->spriteName();
    // Uses find because the maps are const and most lookups may miss. Counts of 0 are left out,
    // which matters because PrintTree stores zeros for objects with idle behaviours.
    for (auto [label, counts] : {std::pair{" tweens=", &running.tweens}, std::pair{" routines=", &running.routines},
                                 std::pair{" invokes=", &running.invokes}})
        if (auto it = counts->find(o->id()); it != counts->end() && it->second > 0)
            line += label + std::to_string(it->second);
    std::printf("%s\n", line.c_str());
    for (auto& c : o->children()) PrintObject(c.get(), depth + 1, running);
}
}  // namespace

void ScriptRunner::PrintTree() const {
    Running running;
    int unbound = 0;
    for (auto [id, n] : Tweens::CountByTarget()) {
        // Id 0 stands for tweens without a target. They belong to no line of the tree, so their
        // number is printed after it.
        if (id == 0)
            unbound = n;
        else
            running.tweens[id] = n;
    }
    for (Behaviour* b : World::AllBehaviours()) {
        if (!b->gameObject) continue;
        // Adds up over the behaviours of one object: two with 2 and 1 routines give "routines=3".
        running.routines[b->gameObject->id()] += b->RoutineCount();
        running.invokes[b->gameObject->id()] += b->PendingInvokes();
    }
    for (auto& r : World::Roots())
        if (!r->destroyed()) PrintObject(r.get(), 0, running);
    std::printf("tweens with no target (they die at the next scene load): %d\n", unbound);
    for (auto& o : Lifetimes::Orphans()) std::printf("orphan: %s\n", o.c_str());
    // Output to a pipe or file is buffered, so the flush puts the dump out now, even if the
    // program later ends abnormally.
    std::fflush(stdout);
}

// Resets the sound cursor, so expect-sound starts again from the oldest sound still held. The
// first flag is true for the commands that act on the game (presses, typing, set-pref) and false
// for those that wait, look or print. The second is given only to those that queue input events:
// tap, key, wheel, press-at and drag. A new command should follow the same pattern.
void RegisterCoreScriptCommands() {
    g_soundCursor = 0;
    ScriptRunner::AddCommand("wait", WaitSeconds, false);
    ScriptRunner::AddCommand("wait-until", WaitUntil, false);
    // The six conditions use the same functions as the expect- commands of the same names, so a
    // change to one of these checks also changes what wait-until waits for.
    ScriptRunner::AddCondition("active", ExpectActive);
    ScriptRunner::AddCondition("inactive", ExpectInactive);
    ScriptRunner::AddCondition("lit", ExpectLit);
    ScriptRunner::AddCondition("dimmed", ExpectDimmed);
    ScriptRunner::AddCondition("text", ExpectText);
    ScriptRunner::AddCondition("scene", ExpectScene);
    ScriptRunner::AddCommand("frames", Frames, false);
    ScriptRunner::AddCommand("click", Click, true);
    ScriptRunner::AddCommand("tap", Tap, true, true);
    ScriptRunner::AddCommand("type", Type, true);
    ScriptRunner::AddCommand("key", Key, true, true);
    ScriptRunner::AddCommand("wheel", WheelCommand, true, true);
    ScriptRunner::AddCommand("press-at", PressAt, true, true);
    ScriptRunner::AddCommand("drag", DragCommand, true, true);
    ScriptRunner::AddCommand("expect-scene", ExpectScene, false);
    ScriptRunner::AddCommand("expect-text", ExpectText, false);
    ScriptRunner::AddCommand("expect-active", ExpectActive, false);
    ScriptRunner::AddCommand("expect-inactive", ExpectInactive, false);
    ScriptRunner::AddCommand("expect-image", ExpectImage, false);
    ScriptRunner::AddCommand("expect-dimmed", ExpectDimmed, false);
    ScriptRunner::AddCommand("expect-lit", ExpectLit, false);
    ScriptRunner::AddCommand("expect-touch-sizes", ExpectTouchSizes, false);
    ScriptRunner::AddCommand("expect-apart", ExpectApart, false);
    ScriptRunner::AddCommand("expect-pref", ExpectPref, false);
    ScriptRunner::AddCommand("expect-no-pref", ExpectNoPref, false);
    ScriptRunner::AddCommand("set-pref", SetPref, true);
    ScriptRunner::AddCommand("expect-log", ExpectLog, false);
    ScriptRunner::AddCommand("expect-sound", ExpectSound, false);
    ScriptRunner::AddCommand("shot", Shot, false);
    ScriptRunner::AddCommand("dump", Dump, false);
    ScriptRunner::AddCommand("expect-no-orphans", ExpectNoOrphans, false);
}

}  // namespace q
