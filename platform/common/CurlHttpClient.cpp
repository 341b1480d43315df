/*
 * Runs HTTP requests on one worker thread that does all the curl transfers, while the calling
 * thread only queues jobs and collects answers. Send() puts a Job into incoming_, Run() starts it
 * and moves it to finished_ once Finish() has settled its outcome, and Poll() fills in the
 * response the caller already holds. The mutex covers those two queues and stop_. waiting_ and
 * nextId_ are used without it, so Send(), Poll() and the destructor belong on one thread.
 */
#include "platform/common/CurlHttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/Platforms.h"

namespace q {
namespace {
// Seconds, used when the request's time-out is zero, negative or not finite.
constexpr double kDefaultTimeout = 10;
constexpr double kMaxTimeout = 300;
constexpr long kMaxConnectMs = 10000;

// Shared by all clients, so curl's global set-up runs once even if several are created.
std::once_flag g_curlInit;
}  // namespace

// One request on its way through the queues, owned by one thread at a time. Curl keeps pointers to
// the job and its buffers, so it is passed on by unique_ptr and its address never changes while a
// transfer runs.
struct CurlHttpClient::Job {
    uint64_t id = 0;
    std::string method;
    std::string url;
    std::string requestBody;
    curl_slist* headers = nullptr;  // the handle reads it until the request ends
    long timeoutMs = 0;
    size_t maxBody = 0;
    CURL* easy = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    bool tooLarge = false;
    // The answer, filled on the worker and copied into the waiter's HttpResponse by Poll().
    bool ok = false;
    long status = 0;
    std::string body;
    std::string error;
    ~Job() { curl_slist_free_all(headers); }
};

std::unique_ptr<CurlHttpClient> CreateHttpClient(size_t maxBodyBytes) {
    return std::make_unique<CurlHttpClient>(maxBodyBytes);
}

CurlHttpClient::CurlHttpClient(size_t maxBodyBytes) : maxBody_(maxBodyBytes) {
    std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
    // Started last, because Run() reads multi_ at once.
    worker_ = std::thread([this] { Run(); });
}

CurlHttpClient::~CurlHttpClient() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    // Without the wake-up the join could wait out the worker's poll of up to a second.
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
    worker_.join();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
    Poll();  // what has already come in is delivered; the rest is aborted
    // Covers transfers cut off midway as well as jobs the worker never took from incoming_.
    for (auto& [id, response] : waiting_) {
        response->done = true;
        response->ok = false;
        response->error = "aborted";
    }
}

std::shared_ptr<HttpResponse> CurlHttpClient::Send(const HttpRequest& request) {
    auto response = std::make_shared<HttpResponse>();
    auto job = std::make_unique<Job>();
    job->id = nextId_++;
    job->method = request.method;
    job->url = request.url;
    job->requestBody = request.body;
    for (const auto& [name, value] : request.headers) {
        // A line break in a header would start a header of its own.
        if ((name + value).find_first_of("\r\n") != std::string::npos) continue;
        job->headers = curl_slist_append(job->headers, (name + ": " + value).c_str());
    }
    const double timeoutSeconds = request.timeoutSeconds;
    double t =
        std::isfinite(timeoutSeconds) && timeoutSeconds > 0 ? std::min(timeoutSeconds, kMaxTimeout) : kDefaultTimeout;
    // At least 1 ms, since curl takes 0 as no limit: 0.0001 s rounds to 0 and becomes 1, while
    // 1000 s is first capped to 300 and gives 300000.
    job->timeoutMs = std::max(1L, static_cast<long>(std::lround(t * 1000)));
    job->maxBody = maxBody_;
    waiting_.emplace(job->id, response);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        incoming_.push_back(std::move(job));
    }
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
    return response;
}

bool CurlHttpClient::AnswersReady() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !finished_.empty();
}

void CurlHttpClient::Poll() {
    std::vector<std::unique_ptr<Job>> done;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Swapping keeps the lock short; the answers are then handed out without holding up the
        // worker.
        done.swap(finished_);
    }
    for (auto& job : done) {
        auto it = waiting_.find(job->id);
        if (it == waiting_.end()) continue;
        HttpResponse& r = *it->second;
        r.ok = job->ok;
        r.status = job->status;
        r.body = std::move(job->body);
        r.error = std::move(job->error);
        r.done = true;
        waiting_.erase(it);
    }
}

// Sets up the transfer on the worker thread. A failure here goes through Finish() too, which
// leaves `easy` null, so Run() hands the job over like any other finished one.
void CurlHttpClient::Start(Job& job) {
    CURL* easy = curl_easy_init();
    job.easy = easy;
    if (!easy) {
        Finish(job, CURLE_FAILED_INIT);
        return;
    }
    curl_easy_setopt(easy, CURLOPT_URL, job.url.c_str());
    if (job.method != "GET") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, job.method.c_str());
    // An empty POST or PUT comes in here too, so that it sends a body of length 0.
    if (!job.requestBody.empty() || job.method == "POST" || job.method == "PUT") {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job.requestBody.size()));
        // Curl does not copy these bytes, so requestBody must stay unchanged until the transfer
        // ends. The size set above lets the body contain zero bytes.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, job.requestBody.c_str());
    }
    if (job.headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, job.headers);
    // Lets Run() get from a finished handle back to its job.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &job);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, job.errorBuffer);
    // Keeps curl from using signals for time-outs, which would not suit a worker thread.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is not followed: the answer must come from the host asked, not from wherever it points.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, job.timeoutMs);
    // A 300 s request still gives up connecting after 10 s; a 3 s one keeps its 3 s.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, std::min(job.timeoutMs, kMaxConnectMs));
    // Stops early when the server announces too long a body; the write function below catches
    // lengths that were not announced.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.maxBody));
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Quintaro/1.0");
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &job);
    // The plus turns the lambda into a plain function pointer, which a variadic call needs.
    curl_easy_setopt(
        easy, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* user) -> size_t {
            auto* j = static_cast<Job*>(user);
            size_t n = size * count;
            // With a limit of 65536 and 65000 bytes held, a chunk of 1000 is refused; reaching
            // exactly 65536 is allowed.
            if (j->body.size() + n > j->maxBody) {
                j->tooLarge = true;
                return 0;  // makes curl stop with a write error
            }
            j->body.append(data, n);
            return n;
        });
    CURLMcode rc = curl_multi_add_handle(static_cast<CURLM*>(multi_), easy);
    if (rc != CURLM_OK) Finish(job, CURLE_FAILED_INIT);
}

// Turns curl's result into ok or an error text, then frees the handle. Size is tested first,
// because an overlong body otherwise shows up as a mere write error. Only that case clears the
// body: an answer with status 404 fails but keeps its text.
void CurlHttpClient::Finish(Job& job, int code) {
    auto c = static_cast<CURLcode>(code);
    if (job.easy) curl_easy_getinfo(job.easy, CURLINFO_RESPONSE_CODE, &job.status);
    if (job.tooLarge || c == CURLE_FILESIZE_EXCEEDED) {
        job.error = "answer larger than " + std::to_string(job.maxBody) + " bytes";
        job.body.clear();
    } else if (c != CURLE_OK) {
        job.error = job.errorBuffer[0] ? job.errorBuffer : curl_easy_strerror(c);
    } else if (job.status >= 300 && job.status <= 399) {
        job.error = "HTTP status " + std::to_string(job.status) + " (redirects are not followed)";
    } else if (job.status < 200 || job.status > 299) {
        job.error = "HTTP status " + std::to_string(job.status);
    } else {
        job.ok = true;
    }
    if (job.easy) {
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), job.easy);
        curl_easy_cleanup(job.easy);
        // The null handle is what tells Run() that this job is finished.
        job.easy = nullptr;
    }
}

void CurlHttpClient::Run() {
    auto* multi = static_cast<CURLM*>(multi_);
    std::vector<std::unique_ptr<Job>> active;
    for (;;) {
        std::vector<std::unique_ptr<Job>> fresh;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stop_) break;
            fresh.swap(incoming_);
        }
        for (auto& job : fresh) {
            Start(*job);
            active.push_back(std::move(job));
        }
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Job* job = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&job));
            // The result is passed by value, as msg is no longer valid once Finish() has removed
            // the handle.
            if (job) Finish(*job, msg->data.result);
        }
        // Jobs whose handle is gone are finished (also those that failed to start).
        std::vector<std::unique_ptr<Job>> done;
        for (auto& job : active)
            if (!job->easy) done.push_back(std::move(job));
        // Jobs moved to `done` left null pointers behind, which go here.
        std::erase_if(active, [](const std::unique_ptr<Job>& j) { return !j; });
        if (!done.empty()) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                for (auto& job : done) finished_.push_back(std::move(job));
            }
            // Called after the queue is filled, so a woken loop finds the answer, and outside the
            // lock, so the callback may itself call AnswersReady().
            if (onAnswer_) onAnswer_();
        }
        // Sleeps until a socket is ready, a time-out is due, or Get/the destructor wakes it.
        if (curl_multi_poll(multi, nullptr, 0, 1000, nullptr) != CURLM_OK)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));  // never spin on a broken multi handle
    }
    // Handles must leave the multi handle before the destructor cleans it up. These jobs never
    // reach finished_, so their waiters are marked aborted there.
    for (auto& job : active)
        if (job->easy) {
            curl_multi_remove_handle(multi, job->easy);
            curl_easy_cleanup(job->easy);
            job->easy = nullptr;
        }
}

}  // namespace q
