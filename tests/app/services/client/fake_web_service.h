#pragma once
// The clients' tests' fake of the maker's service: the scripted web service on 127.0.0.1 that the
// local stand-in of the service is built on, made once the test's application object exists.

#include "tests/toolkit/framework/test_support.h"
#include "tools/service_stand_in/scripted_web_service.h"

namespace quillmark::testing {

using stand_in::RecordedRequest;
using stand_in::ScriptedReply;

namespace detail {
// A base made before the service, so that its sockets find the application object.
struct CoreAppFirst {
    CoreAppFirst() { ensureCoreApp(); }
};
}  // namespace detail

class FakeWebService : private detail::CoreAppFirst, public stand_in::ScriptedWebService {
  public:
    FakeWebService() = default;
    using stand_in::ScriptedWebService::closedOrigin;
};

}  // namespace quillmark::testing
