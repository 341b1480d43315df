/*
 * Runs the HTTP service: it builds the store, the service, the dashboard, the file site and the
 * plain or TLS listener, and ties URL paths to them. A request under /api/ first meets the
 * per-address limit and then its route. Api sends an Answer as JSON, Player adds the token check
 * and the per-player limit, and WithBody adds a parsed body. GET paths that match no other route
 * are looked up as site files. Handlers run on a pool of threads and share one Impl, and Bind has
 * to come before Serve.
 */
#include "server/Server.h"

#include <fcntl.h>
#include <httplib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "server/Crypto.h"
#include "server/Dashboard.h"
#include "server/Log.h"
#include "server/RateLimit.h"
#include "server/Requests.h"
#include "server/Service.h"
#include "server/Site.h"

namespace qs {

namespace {

using nlohmann::json;

// The library refuses a larger body with status 413, which the error handler in Routes words as
// too_large.
constexpr size_t kMaxBody = 256 * 1024;
const char* const kTimePath = "/api/timezone/Etc/UTC.txt";
const char* const kDashboardCookie = "quintaro_dashboard";

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The plain-text time report; the game reads the third line after its 10-character label.
std::string TimeReport(const std::string& clientIp) {
    const auto now = std::chrono::system_clock::now();
    const int64_t micros = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
    const int64_t unix = micros / 1000000;
    // Sunday is 0: day 0 gives (0 + 4) % 7 = 4 for Thursday, and day 3 gives 0.
    const int64_t weekday = ((micros / 86400000000LL) + 4) % 7;  // 1970-01-01 was a Thursday
    // The order and labels are part of the format: datetime has to stay on the third line, and its
    // label with colon and space is the ten characters the game skips. New lines can only go below
    // it.
    return "abbreviation: UTC\nclient_ip: " + clientIp + "\ndatetime: " + IsoTime(micros) +
           "\nday_of_week: " + std::to_string(weekday) + "\ntimezone: Etc/UTC\nunixtime: " + std::to_string(unix) +
           "\n";
}

void Send(httplib::Response& res, const Answer& a) {
    res.status = a.status;
    res.set_header("Cache-Control", "no-store");
    if (a.retryAfter > 0) res.set_header("Retry-After", std::to_string(a.retryAfter));
    // The replace handler matters because an answer can carry text from outside; without it, bytes
    // that are not UTF-8 would make dump throw while the answer is being built.
    res.set_content(a.body.dump(-1, ' ', false, json::error_handler_t::replace), "application/json; charset=utf-8");
}

std::string Bearer(const httplib::Request& req) {
    const std::string h = req.get_header_value("Authorization");
    // The scheme is matched in exact case with one space. Requiring more than 7 characters means
    // something follows it, so callers can read an empty result as no token.
    if (h.size() > 7 && h.compare(0, 7, "Bearer ") == 0) return h.substr(7);
    return {};
}

std::string CookieValue(const httplib::Request& req, const std::string& name) {
    const std::string h = req.get_header_value("Cookie");
    size_t at = 0;
    while (at < h.size()) {
        while (at < h.size() && (h[at] == ' ' || h[at] == ';')) ++at;
        // The last part has no semicolon after it, and min turns the failed search into the end of
        // the header.
        const size_t end = std::min(h.find(';', at), h.size());
        const std::string part = h.substr(at, end - at);
        // The = must come right after the name, or a longer name with the same start would match:
        // a search for a passes over ab=1.
        if (part.size() > name.size() && part.compare(0, name.size(), name) == 0 && part[name.size()] == '=')
            return part.substr(name.size() + 1);
        at = end + 1;
    }
    return {};
}

// Closes its descriptor when destroyed. It is shared by pointer and not copied, because each copy
// would close the same descriptor.
struct FileHandle {
    int fd;
    explicit FileHandle(int f) : fd(f) {}
    ~FileHandle() {
        if (fd >= 0) close(fd);
    }
};

}  // namespace

// The route handlers capture this object's address, so it must stay in place while the HTTP server
// exists. The service and the dashboard are built on the store, which is therefore declared before
// them and destroyed after them.
struct Server::Impl {
    ServerOptions o;
    std::unique_ptr<Store> store;
    std::unique_ptr<Service> service;
    std::unique_ptr<Dashboard> dashboard;
    std::unique_ptr<Site> site;
    std::unique_ptr<httplib::Server> http;
    RateLimiter perAddress, perPlayer;
    // Set by the socket callback in Routes during binding and used by Bind; -1 means no socket has
    // been created yet.
    int listening = -1;

    explicit Impl(const ServerOptions& options)
        : o(options),
          perAddress(options.addressRate, options.addressBurst),
          perPlayer(options.playerRate, options.playerBurst) {
        GrowthLimits limits;
        std::string error;
        // The limits are read before the store is opened, so a failure here ends start-up without
        // touching the data. Start-up errors in this constructor are thrown, not returned.
        if (!ReadGrowthLimits(o.assets, limits, error)) throw std::runtime_error(error);
        LogLine("score limits: " + limits.summary);
        std::set<std::string> boards{"leaderboard_total_coins"};
        store = OpenStore(StoreOptions{o.dataDir, o.dbUrl, o.synchronousFull});
        LogLine(std::string("store: ") + store->Kind() + (o.dbUrl.empty() ? " in " + o.dataDir : std::string()) +
                ", schema version " + std::to_string(SchemaVersion()));
        service = std::make_unique<Service>(*store, limits, boards);
        dashboard = std::make_unique<Dashboard>(*store, o.assets);
        // Without a site folder the pointer stays null, and ServeFile answers 404 for file paths.
        if (!o.site.empty()) site = std::make_unique<Site>(o.site);
        // The two sides differ when exactly one of the options is given. Both or neither is fine.
        if (o.tlsCert.empty() != o.tlsKey.empty()) throw std::runtime_error("--tls-cert and --tls-key go together");
        if (!o.tlsCert.empty()) {
            auto ssl = std::make_unique<httplib::SSLServer>(o.tlsCert.c_str(), o.tlsKey.c_str());
            // The library's constructor does not throw on a bad certificate or key, so its state
            // has to be asked for here.
            if (!ssl->is_valid()) throw std::runtime_error("cannot use the certificate or key given");
            http = std::move(ssl);
        } else {
            http = std::make_unique<httplib::Server>();
        }
        // Comes last because it registers on http, and the handlers use the members built above.
        Routes();
    }

    std::string ClientAddress(const httplib::Request& req) const {
        // Meant for running behind a proxy that adds this header; without such a proxy the value
        // would be whatever the client wrote. The last entry is taken because a proxy appends the
        // address it saw: "a, b" gives "b". An empty or overlong entry falls back to the address
        // of the connection.
        if (o.trustProxy) {
            const std::string f = req.get_header_value("X-Forwarded-For");
            if (!f.empty()) {
                const auto comma = f.rfind(',');
                std::string last = f.substr(comma == std::string::npos ? 0 : comma + 1);
                while (!last.empty() && last.front() == ' ') last.erase(0, 1);
                if (!last.empty() && last.size() <= 64) return last;
            }
        }
        return req.remote_addr;
    }

    // The wait is in seconds, and Send repeats it in the Retry-After header.
    static Answer Limited(int64_t wait) {
        Answer a = ErrorAnswer(429, "rate_limited", "too many requests; try again in " + std::to_string(wait) + " s");
        a.retryAfter = wait;
        return a;
    }

    using Handler = std::function<Answer(const httplib::Request&)>;
    using PlayerHandler = std::function<Answer(const httplib::Request&, const std::string&)>;

    // Wraps a function that returns an Answer into a library handler. Only StoreError is caught
    // here, as a 503 the client may retry; other exceptions pass on to the exception handler in
    // Routes and become a 500.
    httplib::Server::Handler Api(Handler fn) {
        return [fn = std::move(fn)](const httplib::Request& req, httplib::Response& res) {
            try {
                Send(res, fn(req));
            } catch (const StoreError& e) {
                LogLine(std::string("store error: ") + e.what());
                Send(res, ErrorAnswer(503, "store_down", "the service cannot reach its store; try again later"));
            }
        };
    }

    // Adds the player to a handler. The token check runs inside Api's try block, so a store
    // failure during it also gives 503.
    httplib::Server::Handler Player(PlayerHandler fn) {
        return Api([this, fn = std::move(fn)](const httplib::Request& req) -> Answer {
            const std::string token = Bearer(req);
            const auto player = token.empty() ? std::nullopt : service->Authenticate(token);
            if (!player)
                return ErrorAnswer(401, "unauthorized", "a valid player token is needed (Authorization: Bearer)");
            // The limit is taken after the token check because it is counted by player, not by
            // token. Take gives 0 when the request may go on, and otherwise the seconds to wait.
            if (const int64_t wait = perPlayer.Take("p:" + *player, std::chrono::steady_clock::now()))
                return Limited(wait);
            return fn(req, *player);
        });
    }

    // Joins a parser from Requests.h to the function that uses its result. T is named by the
    // caller, while Parse and Run are deduced. Since run is called only after the parser returned
    // true, it never sees a half-filled value.
    template <typename T, typename Parse, typename Run>
    PlayerHandler WithBody(Parse parse, Run run) {
        return [parse, run](const httplib::Request& req, const std::string& player) -> Answer {
            T parsed{};
            Refusal why;
            if (!parse(req.body, parsed, why)) return ErrorAnswer(why.status, why.code, why.message);
            return run(req, player, parsed);
        };
    }

    bool DashboardAllowed(const httplib::Request& req) const {
        // With no token configured the dashboard stays closed. Without this test a request
        // carrying no token would be compared as empty against empty.
        if (o.dashboardToken.empty()) return false;
        // The header wins over the cookie, which is read only when there is no bearer token.
        const std::string given = Bearer(req).empty() ? CookieValue(req, kDashboardCookie) : Bearer(req);
        return ConstantTimeEquals(SaltedHash("dashboard", given), SaltedHash("dashboard", o.dashboardToken));
    }

    void Routes() {
        httplib::Server& s = *http;
        httplib::Headers security;
        for (auto& [k, v] : SecurityHeaders(o.connectSources)) security.emplace(k, v);
        // Default headers go on every response, so the single handlers need not set them.
        s.set_default_headers(security);
        s.set_payload_max_length(kMaxBody);
        // An open connection can carry up to 1000 requests and is closed after 5 idle seconds,
        // which bounds how long a quiet client holds a pool thread.
        s.set_keep_alive_max_count(1000);
        s.set_keep_alive_timeout(5);
        s.set_read_timeout(10);
        s.set_write_timeout(30);
        s.set_tcp_nodelay(true);
        // The library listens with a backlog of 5, so a burst of new connections waits for SYN retries; the
        // socket is remembered here and listens again with the system's longest queue once bound.
        s.set_socket_options([this](socket_t sock) {
            int yes = 1;
            // Setting a callback replaces the library's own socket options, so address reuse has
            // to be requested here. Without it a restart could fail to bind while old connections
            // linger.
            setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
            listening = sock;
        });
        const int threads = o.threads;
        // The library takes ownership of the returned pool and deletes it. The thread count also
        // bounds how many connections are served at once.
        s.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };

        s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
            // Runs before routes are matched. Paths outside /api/, such as /healthz and the site's
            // files, are not counted.
            if (req.path.rfind("/api/", 0) != 0) return httplib::Server::HandlerResponse::Unhandled;
            if (const int64_t wait = perAddress.Take("a:" + ClientAddress(req), std::chrono::steady_clock::now())) {
                Send(res, Limited(wait));
                return httplib::Server::HandlerResponse::Handled;
            }
            return httplib::Server::HandlerResponse::Unhandled;
        });
        s.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
            try {
                // Rethrowing is the way to reach the message inside an exception_ptr. The message
                // goes to the log, and the client gets only a general text.
                if (ep) std::rethrow_exception(ep);
            } catch (const std::exception& e) {
                LogLine(std::string("request failed: ") + e.what());
            }
            Send(res, ErrorAnswer(500, "internal", "the server could not answer this request"));
        });
        s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
            // The library calls this for error statuses set by handlers as well. Without this test
            // a 401 from Player would lose its own code and message to the general bad_request.
            if (!res.body.empty()) return;
            const bool large = res.status == 413;
            Send(res, ErrorAnswer(res.status,
                                  large               ? "too_large"
                                  : res.status == 404 ? "not_found"
                                                      : "bad_request",
                                  large ? "the request is larger than this server takes"
                                        : "the server cannot answer this request"));
        });

        s.Get(kTimePath, [this](const httplib::Request& req, httplib::Response& res) {
            res.set_header("Cache-Control", "no-store");
            res.set_content(TimeReport(ClientAddress(req)), "text/plain; charset=utf-8");
        });
        s.Get("/healthz", [this](const httplib::Request&, httplib::Response& res) {
            const bool ok = service->Healthy();
            // The health state is in the status as well as the text, so a probe need not read the
            // body.
            res.status = ok ? 200 : 503;
            res.set_header("Cache-Control", "no-store");
            res.set_content(ok ? "ok\n" : "store down\n", "text/plain; charset=utf-8");
        });

        // A new player has no token yet, so this route uses Api without Player and only the
        // per-address limit applies.
        s.Post("/api/v1/players", Api([this](const httplib::Request& req) {
                   Refusal why;
                   if (!ParseEmptyObject(req.body, why)) return ErrorAnswer(why.status, why.code, why.message);
                   return service->CreatePlayer(NowMs());
               }));
        s.Put(
            "/api/v1/players/me/name",
            Player(WithBody<std::string>(ParseName, [this](const auto&, const std::string& p, const std::string& name) {
                return service->SetName(p, name);
            })));
        s.Post("/api/v1/scores", Player(WithBody<ScoreRequest>(
                                     ParseScore, [this](const auto&, const std::string& p, const ScoreRequest& r) {
                                         // The time comes from the server's clock, and a time sent
                                         // in the body would be ignored as an unknown field.
                                         return service->SubmitScore(p, r, NowMs());
                                     })));
        // The pattern allows the same characters and length as Id does for a board, so a board
        // name a score can carry also fits in this path.
        s.Get(R"(/api/v1/leaderboards/([A-Za-z0-9_.:\-]{1,64}))",
              Player([this](const httplib::Request& req, const std::string& p) {
                  return service->Leaderboard(req.matches[1].str(), p, NowMs());
              }));
        s.Post("/api/v1/achievements",
               Player(WithBody<AchievementRequest>(
                   ParseAchievement, [this](const auto&, const std::string& p, const AchievementRequest& r) {
                       return service->SubmitAchievement(p, r);
                   })));
        s.Get("/api/v1/achievements",
              Player([this](const httplib::Request&, const std::string& p) { return service->Achievements(p); }));
        s.Post("/api/v1/events",
               Player(WithBody<EventBatch>(ParseEvents, [this](const auto&, const std::string& p, const EventBatch& b) {
                   return service->StoreEvents(p, b, NowMs());
               })));
        s.Post("/api/v1/transfers",
               Player(WithBody<TransferRequest>(ParseTransfer,
                                                [this](const auto&, const std::string& p, const TransferRequest& r) {
                                                    return service->CreateTransfer(p, r, NowMs());
                                                })));
        // Turns the typed code into its stored form before run sees it. A text that cannot be a
        // code gets 404, the status for something that does not exist, and not 400.
        const auto withCode = [](auto run) {
            return [run](const httplib::Request& req, const std::string& p) -> Answer {
                const auto code = NormalizeTransferCode(req.matches[1].str());
                if (!code) return ErrorAnswer(404, "unknown", "a transfer code is 8 letters and digits, as XXXX-XXXX");
                return run(p, *code);
            };
        };
        // The pattern is wider than a code, so that typed forms with blanks or dashes reach
        // NormalizeTransferCode. A % that is still in the decoded path matches too, but it is not
        // in the alphabet and ends in 404.
        const char* codePath = R"(/api/v1/transfers/([A-Za-z0-9 %\-]{1,32}))";
        s.Get(codePath, Player(withCode([this](const std::string& p, const std::string& c) {
                  return service->TransferState(p, c, NowMs());
              })));
        s.Delete(codePath, Player(withCode([this](const std::string& p, const std::string& c) {
                     return service->CancelTransfer(p, c);
                 })));
        // The code part cannot contain a slash, so this path never matches codePath and the two
        // cannot be confused.
        s.Post(R"(/api/v1/transfers/([A-Za-z0-9 %\-]{1,32})/redeem)",
               Player(withCode([this](const std::string& p, const std::string& c) {
                   return service->RedeemTransfer(p, c, NowMs());
               })));

        // The studio's dashboard: the page, its script, its figures and the login form that sets the cookie.
        s.Get("/dashboard", [this](const httplib::Request& req, httplib::Response& res) {
            // The same address shows either the login form or the dashboard, so a stored copy
            // could show the wrong one after login.
            res.set_header("Cache-Control", "no-store");
            res.set_content(DashboardAllowed(req) ? Dashboard::Page() : Dashboard::LoginPage(!o.dashboardToken.empty()),
                            "text/html; charset=utf-8");
        });
        s.Get("/dashboard.js", [](const httplib::Request&, httplib::Response& res) {
            // Unlike no-store, no-cache lets the browser keep the script but makes it ask again
            // before using it.
            res.set_header("Cache-Control", "no-cache");
            res.set_content(Dashboard::Script(), "text/javascript; charset=utf-8");
        });
        s.Post("/dashboard/login", [this](const httplib::Request& req, httplib::Response& res) {
            const std::string given = req.has_param("token") ? req.get_param_value("token") : std::string();
            // The empty setting is tested first here as well, so a login cannot succeed while no
            // token is configured.
            if (o.dashboardToken.empty() ||
                !ConstantTimeEquals(SaltedHash("dashboard", given), SaltedHash("dashboard", o.dashboardToken))) {
                LogLine("dashboard login refused from " + ClientAddress(req));
                res.status = 401;
                res.set_content(Dashboard::LoginPage(!o.dashboardToken.empty(), true), "text/html; charset=utf-8");
                return;
            }
            // Status 303 makes the browser fetch /dashboard with GET, so reloading the page does
            // not send the form again.
            res.status = 303;
            res.set_header("Location", "/dashboard");
            // The cookie holds the token itself, and DashboardAllowed checks it on each request,
            // so no session is kept on the server and changing the token ends old logins. It lasts
            // 43200 s, or 12 hours. Secure is added only when this server speaks TLS itself, since
            // browsers do not send such a cookie over plain HTTP.
            res.set_header("Set-Cookie", std::string(kDashboardCookie) + "=" + given +
                                             "; Path=/; HttpOnly; SameSite=Strict; Max-Age=43200" +
                                             (o.tlsCert.empty() ? "" : "; Secure"));
        });
        s.Get("/api/v1/dashboard", Api([this](const httplib::Request& req) -> Answer {
                  if (!DashboardAllowed(req))
                      return ErrorAnswer(401, "unauthorized", "the dashboard needs the studio's token");
                  int64_t days = 14;
                  if (req.has_param("days")) {
                      const std::string d = req.get_param_value("days");
                      // The order matters: at most three characters, all digits, are left when
                      // stoll runs, so it can neither throw nor overflow. The assignment inside
                      // the condition keeps the value: "30" gives 30, "000" gives 0 and is
                      // refused, and "0014" is refused for its length.
                      if (d.empty() || d.size() > 3 || d.find_first_not_of("0123456789") != std::string::npos ||
                          (days = std::stoll(d)) < 1 || days > 365)
                          return ErrorAnswer(400, "bad_request", "days: expected a whole number from 1 to 365");
                  }
                  return {200, dashboard->Figures(days, NowMs())};
              }));

        // Routes are tried in the order they were added, so this pattern, which matches any path,
        // has to stay last among the GET routes.
        s.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { ServeFile(req, res); });
    }

    void ServeFile(const httplib::Request& req, httplib::Response& res) {
        // The path is checked before it is used to look up a file.
        if (!SitePath(req.path)) {
            Send(res, ErrorAnswer(400, "bad_request", "not a path this server serves"));
            return;
        }
        const auto file = site ? site->Find(req.path, req.get_header_value("Accept-Encoding")) : std::nullopt;
        if (!file) {
            res.status = 404;
            res.set_content("not found\n", "text/plain; charset=utf-8");
            return;
        }
        // These headers are set before the 304 below, so that a browser renewing its copy gets
        // them too. Vary is needed because Find chooses the file by Accept-Encoding, and a cache
        // must not hand a compressed copy to a client that did not ask for one.
        res.set_header("Cache-Control", file->cacheControl);
        res.set_header("ETag", file->etag);
        res.set_header("Vary", "Accept-Encoding");
        // The header is compared as a whole. A list of tags does not match, which only costs
        // sending the file again. The file is not opened for a 304.
        if (req.get_header_value("If-None-Match") == file->etag) {
            res.status = 304;
            return;
        }
        // A shared pointer is used because the provider below is stored in a std::function, which
        // must be copyable. The last copy to go closes the file.
        auto handle = std::make_shared<FileHandle>(open(file->file.c_str(), O_RDONLY | O_CLOEXEC));
        if (handle->fd < 0) {
            res.status = 404;
            res.set_content("not found\n", "text/plain; charset=utf-8");
            return;
        }
        if (!file->encoding.empty()) res.set_header("Content-Encoding", file->encoding);
        // The handle closes with the answer, sent in full or abandoned half way.
        res.set_content_provider(
            file->size, file->type, [handle](size_t offset, size_t length, httplib::DataSink& sink) {
                char buf[64 * 1024];
                // The library calls this repeatedly with the offset reached and the length still
                // to send, so each call moves at most 64 KiB and memory use does not grow with the
                // file. pread takes the offset directly and leaves no file position to track.
                const ssize_t n = pread(handle->fd, buf, std::min(length, sizeof buf), static_cast<off_t>(offset));
                // The length has already been promised in the headers, so a read error or a file
                // that became shorter can only end the transfer.
                if (n <= 0) return false;
                return sink.write(buf, static_cast<size_t>(n));
            });
    }
};

Server::Server(const ServerOptions& options) : impl_(std::make_unique<Impl>(options)) {}
// Defined here because destroying the pointer needs the complete Impl type.
Server::~Server() = default;

int Server::Bind() {
    httplib::Server& s = *impl_->http;
    int port = impl_->o.port;
    // Port 0 asks the system for a free port, and the number returned is the one really in use.
    if (port == 0) {
        port = s.bind_to_any_port(impl_->o.host);
        if (port < 0) throw std::runtime_error("cannot listen on " + impl_->o.host);
    } else if (!s.bind_to_port(impl_->o.host, port)) {
        throw std::runtime_error("cannot listen on " + impl_->o.host + ":" + std::to_string(port));
    }
    // Calling listen again on a socket that already listens changes only the length of its queue,
    // so it has to follow the bind.
    if (impl_->listening >= 0) listen(impl_->listening, SOMAXCONN);
    return port;
}

// Blocks until Stop is called from another thread, so Stop cannot be placed after it in the same
// one.
void Server::Serve() { impl_->http->listen_after_bind(); }
void Server::Stop() { impl_->http->stop(); }

}  // namespace qs
