/*
 * Forwards requests to the installed client, or answers them with an error when there is none.
 * Such answers wait in g_unserved until Poll marks them done, so callers wait the same way in both
 * cases.
 */
#include "engine/Http.h"

#include <vector>

namespace q {
namespace {
// Not owned: the client must outlive its use here.
HttpClient* g_client = nullptr;
std::vector<std::shared_ptr<HttpResponse>> g_unserved;  // asked for with no client: fail on the next poll
}  // namespace

void Http::SetClient(HttpClient* client) { g_client = client; }
HttpClient* Http::Client() { return g_client; }

std::shared_ptr<HttpResponse> Http::Get(const std::string& url, double timeoutSeconds) {
    HttpRequest r;
    r.url = url;
    r.timeoutSeconds = timeoutSeconds;
    return Send(r);
}

std::shared_ptr<HttpResponse> Http::Send(const HttpRequest& request) {
    if (g_client) return g_client->Send(request);
    auto r = std::make_shared<HttpResponse>();
    r->error = "no HTTP client";
    g_unserved.push_back(r);
    return r;
}

void Http::Poll() {
    if (g_client) g_client->Poll();
    for (auto& r : g_unserved) r->done = true;
    g_unserved.clear();
}

bool Http::Busy() { return (g_client && g_client->Busy()) || !g_unserved.empty(); }

Wait::Awaiter Http::Await(std::shared_ptr<HttpResponse> response) {
    // The lambda's copy keeps the response alive while waiting; a null response counts as
    // finished.
    return Wait::Until([response] { return !response || response->done; });
}

}  // namespace q
