#pragma once
// Stand-ins for the services' collaborators: timers fired by hand, a clock moved by hand, an HTTP
// client with scripted answers and a native side with scripted replies. Every call is logged.

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "embedding/encodable_value.h"
#include "framework/future.h"
#include "services/client/http_client.h"
#include "services/client/service_timers.h"
#include "shell/seams/clock.h"
#include "shell/seams/native_call.h"

namespace quillmark::testing {

class ManualTimers final : public TimerFactory {
  public:
    struct Entry {
        std::chrono::milliseconds period{0};
        bool periodic = false;
        bool active = true;
        int fired = 0;
        std::function<void()> callback;
    };

    class Handle final : public ServiceTimer {
      public:
        explicit Handle(std::shared_ptr<Entry> entry) : entry_(std::move(entry)) {}
        ~Handle() override { cancel(); }
        void cancel() override { entry_->active = false; }
        bool isActive() const override { return entry_->active; }

      private:
        std::shared_ptr<Entry> entry_;
    };

    std::unique_ptr<ServiceTimer> once(std::chrono::milliseconds delay,
                                       std::function<void()> callback) override {
        return add(delay, false, std::move(callback));
    }
    std::unique_ptr<ServiceTimer> periodic(std::chrono::milliseconds period,
                                           std::function<void()> callback) override {
        return add(period, true, std::move(callback));
    }

    // Fires every active timer of this period once; answers how many fired.
    int fire(std::chrono::milliseconds period) {
        int count = 0;
        const auto snapshot = entries;
        for (const auto& e : snapshot) {
            if (!e->active || e->period != period) continue;
            if (!e->periodic) e->active = false;
            ++e->fired;
            ++count;
            auto run = e->callback;
            if (run) run();
        }
        return count;
    }
    int activeCount(std::chrono::milliseconds period) const {
        int count = 0;
        for (const auto& e : entries) count += (e->active && e->period == period) ? 1 : 0;
        return count;
    }
    int createdCount(std::chrono::milliseconds period) const {
        int count = 0;
        for (const auto& e : entries) count += e->period == period ? 1 : 0;
        return count;
    }

    std::vector<std::shared_ptr<Entry>> entries;

  private:
    std::unique_ptr<ServiceTimer> add(std::chrono::milliseconds period, bool periodic,
                                      std::function<void()> callback) {
        auto entry = std::make_shared<Entry>();
        entry->period = period;
        entry->periodic = periodic;
        entry->callback = std::move(callback);
        entries.push_back(entry);
        return std::make_unique<Handle>(entry);
    }
};

struct FakeClock {
    SystemTime now = fromEpochMillis(1'750'000'000'000);
    Clock clock() {
        return [this] { return now; };
    }
    void advance(std::chrono::milliseconds by) { now += by; }
};

class FakeHttpClient final : public HttpClient {
  public:
    framework::Future<HttpResponse> send(HttpRequest request) override {
        requests.push_back(request);
        if (holdReplies) {
            framework::Promise<HttpResponse> promise;
            held.push_back(promise);
            return promise.future();
        }
        if (!replies.empty()) {
            HttpResponse next = replies.front();
            replies.pop_front();
            return framework::readyFuture(std::move(next));
        }
        return framework::readyFuture(fallback);
    }

    static HttpResponse ok(std::string body) {
        HttpResponse r;
        r.status = 200;
        r.body = std::move(body);
        return r;
    }
    static HttpResponse status(int code, std::string body = {}) {
        HttpResponse r;
        r.status = code;
        r.body = std::move(body);
        return r;
    }

    std::vector<HttpRequest> requests;
    std::deque<HttpResponse> replies;
    HttpResponse fallback = [] {
        HttpResponse r;
        r.failure = HttpFailure::offline;
        return r;
    }();
    bool holdReplies = false;
    std::vector<framework::Promise<HttpResponse>> held;
};

// The native side: replies by "channel.method"; a missing entry answers as an absent handler.
class FakeNative {
  public:
    using Reply = std::function<NativeReply(const embedding::EncodableValue& arguments)>;

    NativeCall call() {
        return [this](const std::string& channel, const std::string& method,
                      const embedding::EncodableValue& arguments) {
            const std::string name = channel + "." + method;
            calls.push_back(name);
            if (log) log->push_back(name);
            arguments_[name] = arguments;
            const auto found = replies.find(name);
            NativeReply reply = found != replies.end() ? found->second(arguments) : NativeReply();
            return framework::readyFuture(std::move(reply));
        };
    }
    void answer(const std::string& name, embedding::EncodableValue value) {
        replies[name] = [value](const embedding::EncodableValue&) { return NativeReply(value); };
    }
    const embedding::EncodableValue& argumentsOf(const std::string& name) {
        return arguments_[name];
    }
    int count(const std::string& name) const {
        int n = 0;
        for (const auto& c : calls) n += c == name ? 1 : 0;
        return n;
    }

    std::map<std::string, Reply> replies;
    std::vector<std::string> calls;
    // When set, calls are also appended here (a log shared with other fakes).
    std::vector<std::string>* log = nullptr;

  private:
    std::map<std::string, embedding::EncodableValue> arguments_;
};

}  // namespace quillmark::testing
