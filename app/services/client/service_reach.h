#pragma once
// Whether the maker's web service answers: every exchange of the network client with the
// service's origin says so, whatever feature made it. A reply with any status is an answer; an
// exchange that got no reply (no connection, refused, dropped, timed out) is a loss of the
// service. The screens that must say so listen to the state.

#include <string>
#include <string_view>

#include "framework/listenable.h"

namespace quillmark {

struct HttpResponse;

enum class ServiceReach {
    // Nothing exchanged with the service yet (or forgotten since).
    unknown,
    // The last exchange with the service got a reply.
    answering,
    // The last exchange with the service got none.
    unreachable,
};

class ServiceReachRecord {
  public:
    // The origin watched: scheme, host and port, without a trailing "/". Empty (no service
    // configured) watches nothing, and the state stays unknown.
    void watch(std::string origin);
    const std::string& origin() const { return origin_; }

    // An exchange with `url` ended with `response`. Addresses off the watched origin change
    // nothing.
    void record(std::string_view url, const HttpResponse& response);
    // Back to unknown: the next exchange without a reply counts as a new loss.
    void forget() { state_.setValue(ServiceReach::unknown); }

    framework::ValueNotifier<ServiceReach>& state() { return state_; }
    ServiceReach value() const { return state_.value(); }

  private:
    std::string origin_;
    framework::ValueNotifier<ServiceReach> state_{ServiceReach::unknown};
};

// The process-wide record (UI thread).
ServiceReachRecord& serviceReach();

// Whether `url` lies on `origin`: it is the origin itself or continues it with "/", "?" or "#".
bool isOnOrigin(std::string_view url, std::string_view origin);

}  // namespace quillmark
