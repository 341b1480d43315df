#pragma once
// HTTP requests for routines and services. A request runs off the main thread; its answer is handed over on
// the main thread by Http::Poll(), once a frame, so whoever waits for it resumes on a later frame.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Routine.h"

namespace q {

struct HttpRequest {
    std::string method = "GET";  // GET, POST, PUT, DELETE
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;  // sent when not empty
    double timeoutSeconds = 10;
};

struct HttpResponse {
    bool done = false;
    bool ok = false;    // transport succeeded and the status is 2xx
    long status = 0;    // HTTP status, 0 when no answer came
    std::string body;   // also for an error status (a service's error text)
    std::string error;  // why it failed, for the log
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    virtual std::shared_ptr<HttpResponse> Send(const HttpRequest& request) = 0;
    std::shared_ptr<HttpResponse> Get(const std::string& url, double timeoutSeconds) {
        HttpRequest r;
        r.url = url;
        r.timeoutSeconds = timeoutSeconds;
        return Send(r);
    }
    // Hands finished answers to their waiters (main thread).
    virtual void Poll() = 0;
    // True when an answer is ready to be handed over (the frame loop must not sleep past it). A request still
    // in flight does not count: the client wakes the loop when its answer arrives.
    virtual bool Busy() const = 0;
};

class Http {
public:
    static void SetClient(HttpClient* client);
    static HttpClient* Client();
    // A request with no client configured fails at once (on the next poll).
    static std::shared_ptr<HttpResponse> Get(const std::string& url, double timeoutSeconds);
    static std::shared_ptr<HttpResponse> Send(const HttpRequest& request);
    static void Poll();
    static bool Busy();
    // co_await Http::Await(response) inside a routine.
    static Wait::Awaiter Await(std::shared_ptr<HttpResponse> response);
};

}  // namespace q
