/*
 * Talks to the game's server without blocking a frame: Call, Enqueue and AddEvent record work, and
 * Tick, run regularly, collects answers and sends what may go. Calls live in memory and end in
 * their callback, whereas outbox items and analytics events are kept in the preferences store
 * until they are delivered, refused or trimmed. Events are gathered into batches by SealEvents,
 * which puts them in the outbox. Signed requests need the device's token, so Tick registers an
 * account first when there is work and no token. Failures of the outbox or of registration
 * lengthen a shared pause that holds the outbox back.
 */
#include "sdk/OnlineService.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <deque>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "engine/Clock.h"
#include "engine/Http.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Settings.h"
#include "engine/Time.h"

namespace q {
namespace {

// One counter serves both events and outbox items; NextKey advances it.
constexpr const char* kSeqKey = "online.seq";
constexpr size_t kMaxBatchEvents = 200;  // the service takes no more in one batch

// A request with a waiting caller. It is not stored, so it is lost when the game ends. "after"
// names the "replaces" value of an outbox item that should go first; empty means no waiting.
struct PendingCall {
    std::string method, path, after;
    nlohmann::json body;
    OnlineService::Done done;
    std::shared_ptr<HttpResponse> response;  // set once sent
};

// A POST that survives a restart. A non-empty "replaces" names a slot in which a newer item takes
// the place of one still waiting; items without it are queued one after another and may be dropped
// when the outbox is full.
struct OutboxItem {
    std::string key;  // its place in the store
    std::string path;
    nlohmann::json body;
    std::string replaces;
};

struct State {
    bool loaded = false;
    std::deque<OutboxItem> outbox;
    size_t openEvents = 0;
    double firstEventAt = 0;
    std::shared_ptr<HttpResponse> sending;  // the outbox's front item is out
    // The item in flight is remembered by key, because positions in the outbox can change before
    // the answer arrives.
    std::string sendingKey;
    std::shared_ptr<HttpResponse> registering;
    std::vector<PendingCall> calls;
    double nextAttemptAt = 0;  // the outbox and the account wait for this after a failure
    double pause = 0;
    bool toldOffline = false;
    std::string session;
    std::string token;  // the store's copy, read once (the frame loop asks every frame)
};
State& S() {
    static State s;
    return s;
}

// The first pause after a failure. Zero, negative and non-finite settings give 5, and larger
// values are cut to one hour.
double RetrySeconds() {
    double s = Settings::GetDouble("services.retrySeconds", 5);
    return std::isfinite(s) && s > 0 ? std::min(s, 3600.0) : 5;
}

double TimeoutSeconds() {
    double s = Settings::GetDouble("services.timeoutSeconds", 10);
    return std::isfinite(s) && s > 0 ? std::min(s, 120.0) : 10;
}

// Doubles the pause with each failure in a row: from the default of 5 seconds it goes 10, 20, 40,
// 80, 160 and then stays at 300. Succeeded sets it back.
void Failed() {
    auto& s = S();
    s.pause = s.pause <= 0 ? RetrySeconds() : std::min(s.pause * 2, 300.0);
    s.nextAttemptAt = Time::realtimeSinceStartup + s.pause;
}

void Succeeded() {
    S().pause = 0;
    S().nextAttemptAt = 0;
}

// The zero padding makes keys sort as text in the order they were made: 9 gives 0000000009, which
// comes before 0000000010. Ten digits hold any positive 32-bit int.
std::string NextKey(const char* prefix) {
    int seq = Prefs::GetInt(kSeqKey, 0) + 1;
    if (seq <= 0) seq = 1;
    Prefs::SetInt(kSeqKey, seq);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%010d", seq);
    return prefix + std::string(buf);
}

// Milliseconds are cut, not rounded, so 12.9996 seconds gives 12.999 and the field never needs a
// fourth digit.
std::string IsoUtcNow() {
    double t = Clock::UnixSeconds();
    auto whole = static_cast<time_t>(std::floor(t));
    std::tm utc{};
    gmtime_r(&whole, &utc);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<int>((t - static_cast<double>(whole)) * 1000));
    return buf;
}

// Gives null for a missing or unreadable entry instead of throwing; callers test for an object.
nlohmann::json ParseStored(const std::string& key) {
    auto j = nlohmann::json::parse(Prefs::GetString(key, ""), nullptr, false);
    return j.is_discarded() ? nlohmann::json() : j;
}

// The outbox and the open batch as the store holds them (from an earlier run too).
void Load() {
    auto& s = S();
    if (s.loaded) return;
    // Set before the work is done, because SealEvents at the end calls Load again and would
    // otherwise recurse.
    s.loaded = true;
    s.token = Prefs::GetString(OnlineService::kTokenKey, "");
    for (const auto& key : Prefs::KeysWithPrefix(OnlineService::kOutboxPrefix)) {
        auto j = ParseStored(key);
        if (!j.is_object() || !j.contains("path") || !j["path"].is_string() || !j.contains("body")) {
            Debug::LogWarning("online: dropped an unreadable outbox item " + key);
            Prefs::DeleteKey(key);
            continue;
        }
        // The type is checked first, since value() with a string default throws when the stored
        // entry has another type.
        s.outbox.push_back({key, j["path"].get<std::string>(), j["body"],
                            j.value("replaces", nlohmann::json("")).is_string() ? j.value("replaces", "") : ""});
    }
    s.openEvents = Prefs::KeysWithPrefix(OnlineService::kEventPrefix).size();
    s.firstEventAt = Time::realtimeSinceStartup;
    // What the last run left open is sealed now: its session is over.
    if (s.openEvents > 0) OnlineService::SealEvents();
}

void Store(const OutboxItem& item) {
    // The key is not part of the value: Load takes it from the entry's own name. The replace
    // handler writes invalid UTF-8 as a substitute character, where the default would throw.
    nlohmann::json j = {{"path", item.path}, {"body", item.body}, {"replaces", item.replaces}};
    Prefs::SetString(item.key, j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void Push(OutboxItem item) {
    auto& s = S();
    // The newer item takes over the key and the place of the one waiting: scores 100 and then 250
    // for one board leave a single item with 250. If 100 is already being sent, 250 is queued as
    // an item of its own, because OutboxAnswered deletes by key and would remove it unsent.
    if (!item.replaces.empty()) {
        for (auto& waiting : s.outbox)
            if (waiting.replaces == item.replaces && waiting.key != s.sendingKey) {
                item.key = waiting.key;
                waiting = item;
                Store(waiting);
                return;
            }
    }
    // Groups the counter, the new item and any removals below into one change of the store.
    Prefs::Batch together;
    item.key = NextKey(OnlineService::kOutboxPrefix);
    Store(item);
    s.outbox.push_back(std::move(item));
    // A long time offline: the oldest analytics batch goes first; scores and progress stay.
    while (s.outbox.size() > OnlineService::kMaxOutbox) {
        auto it = std::find_if(s.outbox.begin(), s.outbox.end(),
                               [&](const OutboxItem& i) { return i.replaces.empty() && i.key != s.sendingKey; });
        // Nothing may be dropped when the remaining items are replaceable or in flight, so the
        // outbox can stay above its limit.
        if (it == s.outbox.end()) break;
        Debug::LogWarning("online: the outbox is full; dropped the oldest batch " + it->key);
        Prefs::DeleteKey(it->key);
        s.outbox.erase(it);
    }
}

// Turns a raw response into an answer. Status 0 means nobody was reached; a body that is not JSON
// leaves a.body as it was, so callers check its type before using it.
OnlineAnswer Read(const HttpResponse& r) {
    OnlineAnswer a;
    a.status = r.status;
    a.reached = r.status > 0;
    a.ok = r.ok;
    if (!r.body.empty()) {
        auto j = nlohmann::json::parse(r.body, nullptr, false);
        if (!j.is_discarded()) a.body = std::move(j);
    }
    if (a.body.is_object()) {
        if (auto e = a.body.find("error"); e != a.body.end() && e->is_string()) a.error = e->get<std::string>();
        if (auto m = a.body.find("message"); m != a.body.end() && m->is_string()) a.message = m->get<std::string>();
    }
    // A failure always carries some text: the service's error, else the transport's, else for
    // instance "HTTP status 500".
    if (!a.ok && a.error.empty()) a.error = r.error.empty() ? "HTTP status " + std::to_string(r.status) : r.error;
    return a;
}

// Worth trying again later: nobody answered, or the service was busy or down.
bool Transient(const OnlineAnswer& a) { return !a.reached || a.status == 408 || a.status == 429 || a.status >= 500; }

void LogFailure(const std::string& what, const OnlineAnswer& a) {
    std::string line = "online: " + what + " failed: " + a.error;
    if (!a.message.empty()) line += " (" + Debug::Clip(a.message) + ")";
    Debug::Log(line);
}

// A null body sends neither content nor a Content-Type, while an empty object is sent as {}. With
// signed_ set the caller must have made sure that a token exists.
std::shared_ptr<HttpResponse> SendNow(const std::string& method, const std::string& path, const nlohmann::json& body,
                                      bool signed_) {
    HttpRequest r;
    r.method = method;
    r.url = OnlineService::BaseUrl() + path;
    r.timeoutSeconds = TimeoutSeconds();
    r.headers.push_back({"Accept", "application/json"});
    if (!body.is_null()) {
        r.headers.push_back({"Content-Type", "application/json"});
        r.body = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    if (signed_) r.headers.push_back({"Authorization", "Bearer " + S().token});
    return Http::Send(r);
}

bool HasToken() { return !S().token.empty(); }

// Unsigned, as there is no token yet. Tick calls this when no registration is under way, so that
// one device does not ask for two accounts.
void Register() { S().registering = SendNow("POST", "/api/v1/players", nlohmann::json::object(), false); }

void RegistrationAnswered() {
    auto& s = S();
    OnlineAnswer a = Read(*s.registering);
    // Released after Read has used it; as long as it is set, Tick starts no other registration.
    s.registering.reset();
    const nlohmann::json* token = a.body.is_object() && a.body.contains("token") ? &a.body["token"] : nullptr;
    // A token goes into a header: visible ASCII only.
    auto fits = [](const std::string& t) {
        // The range leaves out spaces, line breaks and bytes above ASCII; a line break would end
        // the header early.
        return !t.empty() && t.size() <= 512 &&
               std::all_of(t.begin(), t.end(), [](char c) { return c > 0x20 && c < 0x7F; });
    };
    if (a.ok && token && token->is_string() && fits(token->get<std::string>())) {
        s.token = token->get<std::string>();
        Prefs::SetString(OnlineService::kTokenKey, s.token);
        Debug::Log("online: this device has an account");
        Succeeded();
        return;
    }
    if (a.ok) a.error = "the answer holds no token";
    LogFailure("making an account", a);
    Failed();
    // Calls waiting for the account cannot go: they fail now rather than hang.
    auto calls = std::move(s.calls);
    // The list is emptied before the callbacks run, so a callback that makes a new Call adds to a
    // fresh list and not to the one being walked.
    s.calls.clear();
    for (auto& c : calls)
        if (c.done) c.done(a);
}

// A 401: the service does not know the stored token (its data was reset). A new account is made.
void ForgetToken() {
    // Registration is not started here: Tick does it when it next finds work and no token.
    Debug::Log("online: the service does not know this device's account; making a new one");
    S().token.clear();
    Prefs::DeleteKey(OnlineService::kTokenKey);
}

// The caller has already taken c out of the list. After a 401 the call is not repeated; its
// callback gets the failure, and the next call uses a new account.
void CallAnswered(PendingCall& c) {
    OnlineAnswer a = Read(*c.response);
    if (a.status == 401) ForgetToken();
    if (!a.ok) LogFailure(c.method + " " + c.path, a);
    if (c.done) c.done(a);
}

// Success and a lasting refusal both remove the item, so the ones behind it get their turn. A 401
// or a passing failure leaves it at its place with the same body, and so the same id, to be sent
// again after the pause.
void OutboxAnswered() {
    auto& s = S();
    OnlineAnswer a = Read(*s.sending);
    s.sending.reset();
    std::string key = std::exchange(s.sendingKey, {});
    auto it = std::find_if(s.outbox.begin(), s.outbox.end(), [&](const OutboxItem& i) { return i.key == key; });
    if (it == s.outbox.end()) return;
    if (a.ok) {
        Succeeded();
    } else if (a.status == 401) {
        ForgetToken();
        Failed();  // a service that refuses every account must not be asked in a loop
        return;    // sent again under the new account
    } else if (Transient(a)) {
        LogFailure("sending " + it->path, a);
        Failed();
        return;
    } else {
        // Refused for good (an implausible score, a bad field): sending it again cannot change that.
        LogFailure("sending " + it->path + " (dropped)", a);
    }
    Prefs::DeleteKey(it->key);
    s.outbox.erase(it);
}

}  // namespace

// Trailing slashes are cut because the paths begin with one. An empty result means playing
// offline, which Tick and Settled test for.
std::string OnlineService::BaseUrl() {
    std::string host = Settings::Get("services.host");
    while (!host.empty() && host.back() == '/') host.pop_back();
    return host;
}

void OnlineService::Call(const std::string& method, const std::string& path, nlohmann::json body, Done done,
                         const std::string& after) {
    // Nothing is sent here: done runs from a later Tick, also when no service is set.
    S().calls.push_back({method, path, after, std::move(body), std::move(done), nullptr});
}

void OnlineService::Enqueue(const std::string& path, nlohmann::json body, const std::string& idField,
                            const std::string& replaces) {
    // The items of an earlier run are loaded first so that they stay ahead of this one. The id is
    // made once and stored with the body, so a repeated send carries the same id.
    Load();
    body[idField] = NewId();
    Push({{}, path, std::move(body), replaces});
}

void OnlineService::AddEvent(const std::string& name, nlohmann::json params) {
    Load();
    auto& s = S();
    nlohmann::json e = {{"name", name},
                        {"time", IsoUtcNow()},
                        {"session", Session()},
                        {"params", params.is_object() ? std::move(params) : nlohmann::json::object()}};
    {
        // The event and the counter step that named it reach the store together.
        Prefs::Batch together;
        Prefs::SetString(NextKey(kEventPrefix), e.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
    // The age of a batch is counted from its first event; Tick seals it once kBatchSeconds have
    // passed, even if it is not full.
    if (s.openEvents++ == 0) s.firstEventAt = Time::realtimeSinceStartup;
    if (s.openEvents >= kBatchEvents) SealEvents();
}

// Works from the keys in the store, not from openEvents, so events left by an earlier run are
// included. 450 events become batches of 200, 200 and 50, each with its own id.
void OnlineService::SealEvents() {
    Load();
    auto& s = S();
    auto keys = Prefs::KeysWithPrefix(kEventPrefix);
    for (size_t from = 0; from < keys.size(); from += kMaxBatchEvents) {
        // The batch enters the outbox and its events leave the store in one step: a crash keeps one of them.
        Prefs::Batch together;
        nlohmann::json events = nlohmann::json::array();
        for (size_t i = from; i < std::min(keys.size(), from + kMaxBatchEvents); ++i) {
            // An unreadable event is deleted and left out of the batch; a batch with no readable
            // event is not sent.
            auto e = ParseStored(keys[i]);
            if (e.is_object()) events.push_back(std::move(e));
            Prefs::DeleteKey(keys[i]);
        }
        if (!events.empty()) Push({{}, "/api/v1/events", {{"batchId", NewId()}, {"events", std::move(events)}}, {}});
    }
    s.openEvents = 0;
}

size_t OnlineService::OutboxSize() {
    Load();
    return S().outbox.size();
}

size_t OnlineService::OpenEvents() {
    Load();
    return S().openEvents;
}

std::string OnlineService::NewId() {
    static std::random_device device;
    static std::mt19937_64 gen((static_cast<uint64_t>(device()) << 32) ^ device() ^
                               static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    uint64_t a = gen(), b = gen();
    // The two masks fix single digits of the printed id: the third group begins with 4, and the
    // fourth with 8, 9, a or b. The remaining bits stay random.
    a = (a & ~0xF000ull) | 0x4000ull;                         // version 4
    b = (b & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;  // variant 1
    char buf[40];
    std::snprintf(buf, sizeof buf, "%08llx-%04llx-%04llx-%04llx-%012llx", static_cast<unsigned long long>(a >> 32),
                  static_cast<unsigned long long>((a >> 16) & 0xFFFF), static_cast<unsigned long long>(a & 0xFFFF),
                  static_cast<unsigned long long>(b >> 48), static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFull));
    return buf;
}

// Made on first use and kept for the rest of the run, through Reset as well, so the events of one
// run share it.
const std::string& OnlineService::Session() {
    if (S().session.empty()) S().session = NewId();
    return S().session;
}

// Answers are handled before anything is sent, so a token or a pause that has just changed already
// counts for this frame's requests.
void OnlineService::Tick() {
    auto& s = S();
    if (BaseUrl().empty()) {
        if (!s.calls.empty() && !s.toldOffline) {
            Debug::Log("online: services.host is not set; playing offline");
            s.toldOffline = true;
        }
        // Callers get their failure in the same Tick, while the outbox and the events are left as
        // they are for a time when a host is set.
        auto calls = std::move(s.calls);
        s.calls.clear();
        OnlineAnswer offline;
        offline.error = "no service";
        for (auto& c : calls)
            if (c.done) c.done(offline);
        return;
    }
    Load();
    if (s.registering && s.registering->done) RegistrationAnswered();
    for (size_t i = 0; i < s.calls.size();) {
        if (s.calls[i].response && s.calls[i].response->done) {
            // The call is moved out and erased before its callback runs, since the callback may
            // add to s.calls and move its elements. The index stays, because the next call has
            // slid into this position.
            PendingCall c = std::move(s.calls[i]);
            s.calls.erase(s.calls.begin() + static_cast<std::ptrdiff_t>(i));
            CallAnswered(c);
            continue;
        }
        ++i;
    }
    if (s.sending && s.sending->done) OutboxAnswered();

    if (s.openEvents > 0 && Time::realtimeSinceStartup - s.firstEventAt >= kBatchSeconds) SealEvents();

    const bool due = Time::realtimeSinceStartup >= s.nextAttemptAt;
    const bool callsWaiting = std::any_of(s.calls.begin(), s.calls.end(), [](auto& c) { return !c.response; });
    // Without a token nothing else can be sent, so calls and outbox items wait here until the
    // registration is answered.
    if (!HasToken()) {
        // A player's own call asks at once; the outbox waits for its pause.
        if (!s.registering && (callsWaiting || (due && !s.outbox.empty()))) Register();
        return;
    }
    // An outbox item is on its way while it waits for no pause after a failure.
    auto onItsWay = [&](const std::string& key) {
        // The match is on "replaces", not on the item's store key. During a pause this gives
        // false, so a leaderboard request does not wait for a score that cannot go yet.
        return due &&
               std::any_of(s.outbox.begin(), s.outbox.end(), [&](const OutboxItem& i) { return i.replaces == key; });
    };
    for (auto& c : s.calls)
        if (!c.response && (c.after.empty() || !onItsWay(c.after)))
            c.response = SendNow(c.method, c.path, c.body, true);
    // One item is out at a time and it is the front one, so items leave in the order they were
    // queued.
    if (!s.sending && due && !s.outbox.empty()) {
        const OutboxItem& front = s.outbox.front();
        s.sendingKey = front.key;
        s.sending = SendNow("POST", front.path, front.body, true);
    }
}

// True when waiting longer would change nothing soon: no request is open, and the outbox is empty,
// held by a pause, or without a service to go to.
bool OnlineService::Settled() {
    auto& s = S();
    if (!s.calls.empty() || s.registering || s.sending) return false;
    if (BaseUrl().empty()) return true;
    return s.outbox.empty() || Time::realtimeSinceStartup < s.nextAttemptAt;
}

// True when an answer is ready to be handled or a call has not been sent yet, including one that
// waits for an outbox item. A request still on the network does not count.
bool OnlineService::Busy() {
    auto& s = S();
    if (s.registering && s.registering->done) return true;
    if (s.sending && s.sending->done) return true;
    return std::any_of(s.calls.begin(), s.calls.end(), [](auto& c) { return !c.response || c.response->done; });
}

// Clears the memory and leaves the store alone, so the next use loads the outbox and token again
// as after a restart. Callbacks of open calls are dropped without being run.
void OnlineService::Reset() {
    std::string session = S().session;
    S() = State{};
    S().session = session;
}

}  // namespace q
