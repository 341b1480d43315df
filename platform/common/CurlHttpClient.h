#pragma once
// HTTP requests with libcurl on one worker thread (curl multi). Answers wait in a queue until the main thread's
// Poll() hands them over, so a caller never sees its answer inside the call that asked.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/Http.h"

namespace q {

class CurlHttpClient : public HttpClient {
public:
    explicit CurlHttpClient(size_t maxBodyBytes = 64 * 1024);
    // Requests still running are aborted; their waiters get a failed answer.
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    std::shared_ptr<HttpResponse> Send(const HttpRequest& request) override;
    void Poll() override;
    bool Busy() const override { return AnswersReady(); }
    // Called on the worker thread whenever an answer is ready for Poll(), so a sleeping frame loop can wake
    // up (SdlPlatform::WakeUp) instead of spinning while a request is out. Set it before the first Get.
    void SetOnAnswer(std::function<void()> fn) { onAnswer_ = std::move(fn); }
    // True when Poll() has something to hand over (any thread).
    bool AnswersReady() const;

private:
    struct Job;
    void Run();
    void Start(Job& job);
    void Finish(Job& job, int curlCode);

    const size_t maxBody_;
    void* multi_ = nullptr;  // CURLM
    std::function<void()> onAnswer_;
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<Job>> incoming_;                           // guarded by mutex_
    std::vector<std::unique_ptr<Job>> finished_;                           // guarded by mutex_
    bool stop_ = false;                                                    // guarded by mutex_
    std::unordered_map<uint64_t, std::shared_ptr<HttpResponse>> waiting_;  // main thread only
    uint64_t nextId_ = 1;
    std::thread worker_;
};

}  // namespace q
