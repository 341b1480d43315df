/*
 * Sends HTTP requests through the browser's fetch and hands the answers back on the game's own
 * schedule. Send files a shared response under a fresh id and starts the fetch; the script later
 * calls the exported quintaro_web_http_answer, which reaches the client through g_client. Answer
 * fills the response in and moves it from waiting_ to finished_, and the next Poll marks it done.
 * So a caller sees done change in Poll, or when the client is destroyed.
 */
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <vector>

#include "platform/web/WebPlatform.h"

namespace q {
namespace {
// Same bounds as the desktop client.
constexpr double kDefaultTimeout = 10;
constexpr double kMaxTimeout = 300;

class FetchHttpClient;
FetchHttpClient* g_client = nullptr;

// Starts a request; the answer comes back through quintaro_web_http_answer. Only http and https are asked
// for; an answer larger than `maxBody` bytes or slower than `timeoutMs` fails. `headersPtr` is a JSON object.
// clang-format off
EM_JS(void, quintaro_fetch, (int id, const char* methodPtr, const char* urlPtr, const char* headersPtr,
                             const char* bodyPtr, int timeoutMs, int maxBody), {
    var url = UTF8ToString(urlPtr);
    var method = UTF8ToString(methodPtr);
    var headers = JSON.parse(UTF8ToString(headersPtr));
    var body = UTF8ToString(bodyPtr);
    var answer = function(status, body, error) {
        // Copies a string into the wasm heap with its closing zero; whoever calls put must free
        // the result.
        var put = function(s) {
            var n = lengthBytesUTF8(s) + 1;
            var p = _malloc(n);
            stringToUTF8(s, p, n);
            return p;
        };
        var b = put(body), e = put(error);
        // The call runs synchronously and Answer copies both strings, so they can be freed right
        // after it.
        _quintaro_web_http_answer(id, status, b, e);
        _free(b);
        _free(e);
    };
    var scheme = url.slice(0, 8).toLowerCase();
    if (scheme.indexOf("http:") !== 0 && scheme.indexOf("https:") !== 0) { setTimeout(function() { answer(0, "", "only http and https"); }, 0); return; }
    var abort = new AbortController();
    var timer = setTimeout(function() { abort.abort(); }, timeoutMs);
    var init = {method: method, headers: headers, signal: abort.signal, cache: "no-store", credentials: "omit",
                redirect: "error"};
    if (body.length > 0) init.body = body;
    fetch(url, init)
        .then(function(r) {
            // A missing content-length counts as 0 and passes here; the text itself is measured
            // once it is in.
            var length = Number(r.headers.get("content-length") || 0);
            if (length > maxBody) throw new Error("answer larger than " + maxBody + " bytes");
            return r.text().then(function(text) {
                if (lengthBytesUTF8(text) > maxBody) throw new Error("answer larger than " + maxBody + " bytes");
                clearTimeout(timer);
                answer(r.status, text, r.ok ? "" : "HTTP status " + r.status);
            });
        })
        .catch(function(err) {
            // Network failures and oversized answers end here too, with status 0. Only the timer
            // aborts the signal, so an aborted signal means a timeout.
            clearTimeout(timer);
            answer(0, "", abort.signal.aborted ? "timed out after " + timeoutMs + " ms" : String(err && err.message || err));
        });
});
// clang-format on

class FetchHttpClient : public HttpClient {
public:
    explicit FetchHttpClient(size_t maxBody) : maxBody_(maxBody) { g_client = this; }
    // Requests still out end as failed, so nobody holding a response waits forever. The browser's
    // fetch is not cancelled; with g_client null its late answer is dropped.
    ~FetchHttpClient() override {
        for (auto& [id, r] : waiting_) {
            r->done = true;
            r->error = "aborted";
        }
        if (g_client == this) g_client = nullptr;
    }

    std::shared_ptr<HttpResponse> Send(const HttpRequest& request) override {
        auto r = std::make_shared<HttpResponse>();
        const double timeoutSeconds = request.timeoutSeconds;
        // Zero, negative, infinite or NaN timeouts become 10 s, and 1000 s is cut to 300 s.
        double t = std::isfinite(timeoutSeconds) && timeoutSeconds > 0 ? std::min(timeoutSeconds, kMaxTimeout)
                                                                       : kDefaultTimeout;
        nlohmann::json headers = nlohmann::json::object();
        for (const auto& [name, value] : request.headers) headers[name] = value;
        int id = nextId_++;
        // Filed before the fetch starts, so the answer finds its id; even a refused scheme answers
        // from a later task.
        waiting_.emplace(id, r);
        // The script copies the strings before it returns, so these temporary buffers live long
        // enough. Invalid UTF-8 in a header is replaced, where a plain dump would throw. A timeout
        // of 0.0002 s rounds to 0 ms and is raised to 1, and the size limit is capped at 2^30 to
        // fit an int.
        quintaro_fetch(id, request.method.c_str(), request.url.c_str(),
                       headers.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str(),
                       request.body.c_str(), std::max(1, static_cast<int>(std::lround(t * 1000))),
                       static_cast<int>(std::min<size_t>(maxBody_, 1 << 30)));
        return r;
    }

    // The answer arrived (a browser task, between frames): it waits for the next Poll.
    void Answer(int id, int status, const char* body, const char* error) {
        auto it = waiting_.find(id);
        if (it == waiting_.end()) return;
        HttpResponse& r = *it->second;
        r.status = status;
        r.error = error;
        // A 404 keeps its status and body but carries an error text, so ok stays false.
        r.ok = r.error.empty() && status >= 200 && status < 300;
        r.body = body;
        finished_.push_back(std::move(it->second));
        waiting_.erase(it);
    }

    void Poll() override {
        for (auto& r : finished_) r->done = true;
        finished_.clear();
    }
    bool Busy() const override { return !finished_.empty(); }
    bool InFlight() const { return !waiting_.empty(); }

private:
    size_t maxBody_;
    int nextId_ = 1;
    std::unordered_map<int, std::shared_ptr<HttpResponse>> waiting_;
    std::vector<std::shared_ptr<HttpResponse>> finished_;
};
}  // namespace

std::unique_ptr<HttpClient> CreateFetchHttpClient(size_t maxBodyBytes) {
    return std::make_unique<FetchHttpClient>(maxBodyBytes);
}

// An answer that has arrived but not been polled no longer counts, so a scripted run may go back
// to several steps per animation frame.
bool FetchesInFlight() { return g_client && g_client->InFlight(); }

std::string PageOrigin() {
    // clang-format off
    char* origin = reinterpret_cast<char*>(static_cast<intptr_t>(EM_ASM_INT({
        var n = lengthBytesUTF8(location.origin) + 1;
        var p = _malloc(n);
        stringToUTF8(location.origin, p, n);
        return p;
    })));
    // clang-format on
    std::string out = origin;
    // Pairs with the _malloc in the script; the string was copied first.
    free(origin);
    return out;
}

}  // namespace q

extern "C" EMSCRIPTEN_KEEPALIVE void quintaro_web_http_answer(int id, int status, const char* body, const char* error) {
    if (q::g_client) q::g_client->Answer(id, status, body, error);
}
