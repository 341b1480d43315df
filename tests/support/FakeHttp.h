#pragma once
// An HTTP client for tests: every request is recorded and answered on the next poll by `serve` (status 0: no
// answer, as when the service is down), unless the test holds answers back. `lose` makes the service act on
// a request but lose its answer (a dropped connection, a crash before the answer was read).
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Http.h"

namespace q::test {

class FakeHttp : public HttpClient {
public:
    struct Reply {
        long status = 0;
        std::string body;
    };
    std::function<Reply(const HttpRequest&)> serve = [](const HttpRequest&) { return Reply{}; };
    bool lose = false;
    std::vector<HttpRequest> sent;

    std::shared_ptr<HttpResponse> Send(const HttpRequest& request) override {
        sent.push_back(request);
        auto r = std::make_shared<HttpResponse>();
        queued_.push_back({request, r});
        return r;
    }
    void Poll() override {
        auto queued = std::move(queued_);
        queued_.clear();
        for (auto& [request, r] : queued) {
            Reply reply = serve(request);
            if (lose) reply = {};
            r->status = reply.status;
            r->body = reply.status ? reply.body : "";
            r->ok = reply.status >= 200 && reply.status < 300;
            if (!r->ok) r->error = reply.status ? "HTTP status " + std::to_string(reply.status) : "connection refused";
            r->done = true;
        }
    }
    bool Busy() const override { return !queued_.empty(); }

    // Requests sent to a path (starting with it) so far.
    size_t SentTo(const std::string& method, const std::string& pathStart) const {
        size_t n = 0;
        for (const auto& r : sent)
            if (r.method == method && r.url.find(pathStart) != std::string::npos) ++n;
        return n;
    }

private:
    std::vector<std::pair<HttpRequest, std::shared_ptr<HttpResponse>>> queued_;
};

}  // namespace q::test
