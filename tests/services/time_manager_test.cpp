// The trusted clock against a real time service on loopback, and the once-a-day claims.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/Platforms.h"
#include "services/TimeManager.h"
#include "tests/services/ServiceTestSupport.h"

namespace q {
namespace {

// A time service on 127.0.0.1 with a port of its own; each test says what it answers.
class TimeService {
public:
    // The time stands on the third line behind a label of ten characters, "datetime: ". The
    // server's threads read these plain fields while they answer, so change them only when no
    // request is under way.
    std::string body = "abbreviation: UTC\nclient_ip: 127.0.0.1\ndatetime: 2026-12-22T18:14:15.5+00:00\n";
    int status = 200;
    bool hang = false;
    std::string redirectTo;  // answers 302 to this address when set
    // Atomic because the server's threads count while the test thread reads.
    std::atomic<int> requests{0};

    TimeService() {
        // Runs on a thread of the server. A redirect wins over a hang, and a hang that ends still
        // goes on to send the answer.
        server_.Get(TimeManager::kServicePath, [this](const httplib::Request&, httplib::Response& res) {
            ++requests;
            if (!redirectTo.empty()) {
                res.set_redirect(redirectTo);
                return;
            }
            if (hang) {
                std::unique_lock lock(mutex_);
                // Far longer than the client's half-second timeout, so the client gives up first.
                // The destructor ends the wait early through stopping_.
                wake_.wait_for(lock, std::chrono::seconds(10), [this] { return stopping_; });
            }
            res.status = status;
            res.set_content(body, "text/plain");
        });
        server_.set_keep_alive_max_count(1);  // no connection outlives its answer: stop() returns at once
        // Binding comes before the thread starts, so the port is known as soon as the constructor
        // returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        // listen_after_bind blocks until stop(), hence the thread. The constructor then waits for
        // the server to run, because stop() does nothing to one that is not running yet and the
        // join would never end.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The order matters: a hanging handler is released first, because the server's thread waits
    // for its handlers before it ends, and the join would otherwise take up to ten seconds. The
    // flag is set under the lock so that a handler about to wait cannot miss the wake-up.
    ~TimeService() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        server_.stop();
        thread_.join();
    }
    std::string host() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
};

class TimeManagerTest : public svc::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        TimeManager::ResetState();
        http = CreateHttpClient();
        Http::SetClient(http.get());
        // Half a second keeps the case that never answers short, yet is ample for an answer on
        // loopback.
        Settings::Set("time.timeoutSeconds", "0.5");
        // The listener captures the fixture; ResetState in TearDown drops it before the fixture
        // goes.
        TimeManager::OnRefresh.Add([this](bool trusted) { results.push_back(trusted); });
    }
    void TearDown() override {
        ServiceTest::TearDown();
        TimeManager::ResetState();
        // Http holds only a raw pointer to the client the fixture owns, so it is cleared before
        // the client is destroyed.
        Http::SetClient(nullptr);
        http.reset();
    }
    // Creates the manager and runs frames until its first refresh has ended (bounded).
    void StartAndRefresh() {
        GameObject::Create("TimeManager", nullptr, false)->AddComponent<TimeManager>();
        svc::Frame();
        // A failed ASSERT leaves only this helper; the calling test goes on to its own checks.
        ASSERT_TRUE(svc::FramesUntil([] { return !TimeManager::Refreshing(); }, 1500, 0.004));
    }
    std::unique_ptr<HttpClient> http;
    // One entry for each ended refresh, true when it gave trusted time.
    std::vector<bool> results;
};

// Takes a UTC moment and gives it in the device's local time, the form in which an answer with an
// offset comes back. The expected values thus hold in whatever zone the test runs.
DateTime Local(int y, int mo, int d, int h, int mi, int s) {
    return DateTime::FromCivil(y, mo, d, h, mi, s, DateTimeKind::Utc).ToLocalTime();
}

TEST_F(TimeManagerTest, AnswersWithATimeOnTheThirdLineGiveTrustedTime) {
    // The time is read from the eleventh character of the third line, whatever the ten before it
    // are: "label-----" is exactly ten, and after "0123456789" the extra blank is skipped.
    // 20:14:15.250+02:00 is 18:14:15.250 UTC; its quarter second falls within the tolerance below.
    struct Case {
        const char* body;
        DateTime expected;
    } cases[] = {
        {"abbreviation: UTC\nclient_ip: 10.0.0.1\ndatetime: 2026-12-22T18:14:15+00:00\nday_of_week: 2\n",
         Local(2026, 12, 22, 18, 14, 15)},
        {"x\n\n0123456789 2026-12-22T18:14:15Z", Local(2026, 12, 22, 18, 14, 15)},
        {"one\ntwo\nlabel-----2026-12-22T20:14:15.250+02:00\r\n", Local(2026, 12, 22, 18, 14, 15)},
        // Without an offset the moment is taken as it stands.
        {"a\nb\n          2026-02-28T23:59:59", DateTime::FromCivil(2026, 2, 28, 23, 59, 59)},
    };
    TimeService service;
    Settings::Set("time.host", service.host());
    auto* tm = GameObject::Create("TimeManager", nullptr, false)->AddComponent<TimeManager>();
    svc::Frame();  // starts: the first refresh is already under way
    // The first refresh must end before the loop, or RefreshTime would return the running one, and
    // the first case would be checked against the default body.
    ASSERT_TRUE(svc::FramesUntil([] { return !TimeManager::Refreshing(); }, 1500, 0.004));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        service.body = c.body;
        tm->RefreshTime();
        ASSERT_TRUE(svc::FramesUntil([] { return !TimeManager::Refreshing(); }, 1500, 0.004));
        EXPECT_TRUE(TimeManager::Trusted()) << (Debug::Lines().empty() ? "" : Debug::Lines().back().text);
        ASSERT_FALSE(results.empty());
        EXPECT_TRUE(results.back());
        TimeSpan off = TimeManager::Now() - c.expected;
        // The clock runs on from the answer, so it may be ahead of the expected moment by the time
        // passed since, but never behind it.
        EXPECT_GE(off.TotalSeconds(), 0);
        EXPECT_LT(off.TotalSeconds(), 1.0);
    }
}

TEST_F(TimeManagerTest, EveryFailedAnswerEndsAsAnUntrustedRefresh) {
    // The last three cases carry a good time on the third line, so only the size, the status or
    // the silence can fail them. "bad date" has the right shape but names a 30th of February.
    struct Case {
        const char* what;
        std::string body;
        int status;
        bool hang;
    } cases[] = {
        {"malformed", "a\nb\ndatetime: not a time at all\n", 200, false},
        {"third line too short", "a\nb\nshort", 200, false},
        {"two lines", "a\nb", 200, false},
        {"empty", "", 200, false},
        {"bad date", "a\nb\ndatetime: 2026-02-30T10:00:00Z", 200, false},
        {"huge", "a\nb\ndatetime: 2026-12-22T18:14:15Z\n" + std::string(200 * 1024, 'x'), 200, false},
        {"HTTP error", "a\nb\ndatetime: 2026-12-22T18:14:15Z", 503, false},
        {"never answers", "a\nb\ndatetime: 2026-12-22T18:14:15Z", 200, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round has a server of its own on a new port, so time.host is set again each time.
        TimeService service;
        service.body = c.body;
        service.status = c.status;
        service.hang = c.hang;
        Settings::Set("time.host", service.host());
        results.clear();
        StartAndRefresh();
        EXPECT_FALSE(TimeManager::Trusted());
        EXPECT_EQ(results, std::vector<bool>{false});
        // The clock falls back to the device's UTC time.
        EXPECT_LT(std::abs((TimeManager::Now() - Clock::UtcNow()).TotalSeconds()), 2.0);
        EXPECT_FALSE(TimeManager::TryClaim("dailyReward"));
        // The manager goes before the static state is reset, so the next round starts a new one
        // from nothing.
        World::Clear();
        TimeManager::ResetState();
        // ResetState has dropped the listener, so it is added again. Were the old one still there,
        // the next round would record two entries instead of one.
        TimeManager::OnRefresh.Add([this](bool trusted) { results.push_back(trusted); });
    }
}

// Times no clock reads, and answers that come from elsewhere: the clock stays untrusted, nothing is claimed or
// stored, and the log says why.
TEST_F(TimeManagerTest, TimesOutsideTheGamesLifetimeAndRedirectedAnswersGiveNoClaim) {
    TimeService elsewhere;  // a redirect's target: a good time, never to be asked
    struct Case {
        const char* what;
        std::string datetime;
        bool redirect;
        const char* logged;
    } cases[] = {
        {"far past", "1970-01-01T00:00:00Z", false, "outside"},
        {"before the game was built", "2025-12-31T12:00:00Z", false, "outside"},
        {"past the year 2100", "2101-01-02T00:00:00Z", false, "outside"},
        {"the year 9999", "9999-12-31T23:59:59Z", false, "outside"},
        {"redirect to another port", "2026-12-22T18:14:15Z", true, "redirects are not followed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TimeService service;
        service.body = "a\nb\ndatetime: " + c.datetime + "\n";
        if (c.redirect) service.redirectTo = elsewhere.host() + TimeManager::kServicePath;
        Settings::Set("time.host", service.host());
        results.clear();
        // Several cases expect the same word, so a line left from the round before would satisfy
        // the check.
        Debug::ClearCapture();
        StartAndRefresh();
        // One request for the whole refresh: a rejected time is not asked for again.
        EXPECT_EQ(service.requests.load(), 1);
        EXPECT_FALSE(TimeManager::Trusted());
        EXPECT_EQ(results, std::vector<bool>{false});
        EXPECT_TRUE(Debug::Contains(c.logged));
        // Three starts against the same service pay nothing.
        for (int start = 0; start < 3; ++start) EXPECT_FALSE(TimeManager::TryClaim("dailyReward"));
        EXPECT_FALSE(Prefs::HasKey("daily_tracker_time.dailyReward"));
        World::Clear();
        TimeManager::ResetState();
        TimeManager::OnRefresh.Add([this](bool trusted) { results.push_back(trusted); });
    }
    // Its default body holds an acceptable time, so following the redirect would show both here
    // and as a trusted clock.
    EXPECT_EQ(elsewhere.requests.load(), 0);
}

TEST_F(TimeManagerTest, RefusedConnectionAndNoHostStayUntrusted) {
    std::string refused;
    {
        httplib::Server bound;  // a port that was free a moment ago and has no listener now
        refused = "http://127.0.0.1:" + std::to_string(bound.bind_to_any_port("127.0.0.1"));
    }
    for (const std::string& host : {refused, std::string()}) {
        SCOPED_TRACE(host);
        Settings::Set("time.host", host);
        results.clear();
        Debug::ClearCapture();
        StartAndRefresh();
        EXPECT_FALSE(TimeManager::Trusted());
        EXPECT_EQ(results, std::vector<bool>{false});
        EXPECT_FALSE(Debug::Lines().empty());
        World::Clear();
        TimeManager::ResetState();
        TimeManager::OnRefresh.Add([this](bool trusted) { results.push_back(trusted); });
    }
    // The capture is cleared in each round, so this text comes from the last one, the round
    // without a host. Changing the order of the hosts would break the check.
    EXPECT_TRUE(Debug::Contains("neither services.host nor time.host is set"));
}

TEST_F(TimeManagerTest, ARefreshWhileOneRunsReturnsTheRunningOne) {
    TimeService service;
    Settings::Set("time.host", service.host());
    std::vector<int> starts;
    // Added before the manager exists, so the refresh it starts by itself is counted as the first.
    TimeManager::OnRefreshing.Add([&] { starts.push_back(1); });
    auto* tm = GameObject::Create("TimeManager", nullptr, false)->AddComponent<TimeManager>();
    svc::Frame();
    ASSERT_TRUE(TimeManager::Refreshing());
    // Joins the refresh the manager began in its first frame; neither this call nor the next
    // starts another, so the count stays at 1.
    auto first = tm->RefreshTime();
    EXPECT_EQ(tm->RefreshTime(), first);
    EXPECT_EQ(starts.size(), 1u);
    ASSERT_TRUE(svc::FramesUntil([first] { return first->done; }, 1500, 0.004));
    EXPECT_FALSE(TimeManager::Refreshing());
    // Once the first has ended a call begins a new refresh at once, with no frame in between, and
    // the count goes to 2.
    EXPECT_NE(tm->RefreshTime(), first);
    EXPECT_EQ(starts.size(), 2u);
}

TEST_F(TimeManagerTest, ClaimsNeedTrustedTimeAndComeBackAfterADay) {
    TimeService service;
    Settings::Set("time.host", service.host());
    GameObject::Create("TimeManager", nullptr, false)->AddComponent<TimeManager>();
    svc::Frame();
    // Before the first refresh ends nothing may be claimed and nothing is stored.
    EXPECT_FALSE(TimeManager::Trusted());
    EXPECT_FALSE(TimeManager::CanClaim("dailyReward", true));
    EXPECT_FALSE(TimeManager::TryClaim("dailyReward"));
    EXPECT_FALSE(Prefs::HasKey("daily_tracker_time.dailyReward"));

    ASSERT_TRUE(svc::FramesUntil([] { return !TimeManager::Refreshing(); }, 1500, 0.004));
    ASSERT_TRUE(TimeManager::Trusted());
    ASSERT_TRUE(TimeManager::TryClaim("dailyReward"));
    // What is stored is the moment the next claim opens, not the moment of the claim. This is
    // worked out just after the claim, hence the tolerance of a second.
    DateTime next = TimeManager::Now() + TimeSpan{TimeSpan::TicksPerDay};
    auto stored = TimeManager::ParseDateTime(Prefs::GetString("daily_tracker_time.dailyReward"));
    ASSERT_TRUE(stored);
    EXPECT_LT(std::abs((next - *stored).TotalSeconds()), 1.0);
    EXPECT_FALSE(TimeManager::TryClaim("dailyReward"));
    // A day is 86400 seconds; the ten seconds of slack cover the time the test itself takes.
    EXPECT_GT(TimeManager::GetTimeUntilCanClaim("dailyReward").TotalSeconds(), 86390);

    // Ids differing only in case share the entry in memory but are stored under their own keys.
    EXPECT_FALSE(TimeManager::TryClaim("DAILYREWARD"));
    EXPECT_FALSE(Prefs::HasKey("daily_tracker_time.DAILYREWARD"));
    ASSERT_TRUE(TimeManager::TryClaim("gift"));
    // The trusted clock moves with this value, so adding 86400 seconds lets a day pass without
    // waiting. Both claims are then due, and the time left reads 0, not a negative span.
    Time::realtimeSinceStartup += 86400;
    EXPECT_EQ(TimeManager::GetTimeUntilCanClaim("dailyReward").ticks, 0);
    EXPECT_TRUE(TimeManager::TryClaim("DailyReward"));
    // The key takes the spelling of the claim that succeeded.
    EXPECT_TRUE(Prefs::HasKey("daily_tracker_time.DailyReward"));
    EXPECT_TRUE(TimeManager::TryClaim("GIFT"));
}

TEST_F(TimeManagerTest, StoredClaimMomentsAreReadLenientlyAndBadOnesCountAsAbsent) {
    TimeService service;
    Settings::Set("time.host", service.host());
    StartAndRefresh();
    ASSERT_TRUE(TimeManager::Trusted());
    DateTime now = TimeManager::Now();
    DateTime later = now + TimeSpan::FromHms(5, 0, 0);
    // Written after the manager is up and still honoured: a stored moment is read when its id is
    // asked about.
    Prefs::SetString("daily_tracker_time.a", TimeManager::FormatDateTime(later));
    // The same moment as "a", in UTC and ISO form: the date takes ten characters, so the blank at
    // index 10 becomes the T, and Z marks the zone.
    Prefs::SetString("daily_tracker_time.b", later.ToUniversalTime().ToString().replace(10, 1, "T") + "Z");
    Prefs::SetString("daily_tracker_time.c", "22/12/2026 18:14:15");
    Prefs::SetString("daily_tracker_time.d", "");
    // A claim stored from the last trusted day there is reads back as the future it is.
    Prefs::SetString("daily_tracker_time.e", "10000-01-01 23:59:59");
    EXPECT_FALSE(TimeManager::CanClaim("e", true));
    EXPECT_FALSE(TimeManager::TryClaim("e"));
    for (const char* id : {"a", "b"}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(TimeManager::CanClaim(id, true));
        // Five hours are 18000 seconds. The stored text has whole seconds only, so up to one
        // second is lost besides the time the test takes.
        EXPECT_NEAR(TimeManager::GetTimeUntilCanClaim(id).TotalSeconds(), 5 * 3600, 1.5);
    }
    // A day-first date, an empty value and a missing key each let the claim through, and the claim
    // then replaces them with a moment that can be parsed.
    for (const char* id : {"c", "d", "never"}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(TimeManager::TryClaim(id));
        EXPECT_TRUE(TimeManager::ParseDateTime(Prefs::GetString(std::string("daily_tracker_time.") + id)));
    }
}

TEST(TimeParse, AcceptsTheStoredFormAndIso8601Only) {
    EXPECT_EQ(TimeManager::ParseDateTime("2026-12-22 18:14:15"), DateTime::FromCivil(2026, 12, 22, 18, 14, 15));
    // Blanks around the text are ignored and the seconds may be left out; a date alone, as in the
    // next check, means midnight.
    EXPECT_EQ(TimeManager::ParseDateTime(" 2026-12-22T18:14 "), DateTime::FromCivil(2026, 12, 22, 18, 14, 0));
    EXPECT_EQ(TimeManager::ParseDateTime("2024-02-29"), DateTime::FromCivil(2024, 2, 29, 0, 0, 0));
    // An offset of -01:30 lies behind UTC, so 18:14:15 there is 19:44:15 UTC. Texts without an
    // offset are taken as they stand.
    EXPECT_EQ(TimeManager::ParseDateTime("2026-12-22T18:14:15-0130"), Local(2026, 12, 22, 19, 44, 15));
    // Whatever the writer can write reads back, the day after the year 9999's last included.
    const DateTime dayAfter9999 = DateTime::FromCivil(9999, 12, 31, 23, 59, 59) + TimeSpan{TimeSpan::TicksPerDay};
    EXPECT_EQ(TimeManager::FormatDateTime(dayAfter9999), "10000-01-01 23:59:59");
    for (DateTime t :
         {DateTime::FromCivil(1, 1, 1, 0, 0, 0), DateTime::FromCivil(2026, 12, 22, 18, 14, 15), dayAfter9999}) {
        SCOPED_TRACE(TimeManager::FormatDateTime(t));
        EXPECT_EQ(TimeManager::ParseDateTime(TimeManager::FormatDateTime(t)), t);
    }
    // Near misses of the accepted forms: 2025 is no leap year, hour 24 does not exist, years of
    // three digits or with padding zeros are refused, and so is 99999, although 10000 is read. A
    // point needs digits after it, and an offset of 15 hours is too large.
    for (const char* bad : {"", "2026-12-22X", "2026-13-01", "2025-02-29", "2026-12-22T24:00:00", "12/22/2026",
                            "99999-01-01", "026-12-22", "002026-12-22", "2026-12-22T18:14:15+15:00",
                            "2026-12-22T18:14:15.", "2026-12-22T18:14:15 junk"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(TimeManager::ParseDateTime(bad));
    }
}

}  // namespace
}  // namespace q
