#pragma once
// The network client of the services over Qt Network. A "fresh" client opens a new connection for
// each exchange and closes it when the exchange ends; a "persistent" one keeps its connections
// for the requests that follow. Every exchange has a limit for the whole of it; a reply with any
// HTTP status counts as arrived, only a missing reply is a failure.

#include <memory>

#include "services/client/http_client.h"

class QNetworkAccessManager;

namespace quillmark {

class QtHttpClient final : public HttpClient {
  public:
    enum class Connection { fresh, persistent };

    explicit QtHttpClient(Connection connection = Connection::fresh);
    ~QtHttpClient() override;
    QtHttpClient(const QtHttpClient&) = delete;
    QtHttpClient& operator=(const QtHttpClient&) = delete;

    framework::Future<HttpResponse> send(HttpRequest request) override;

    Connection connection() const { return connection_; }

  private:
    Connection connection_;
    std::unique_ptr<QNetworkAccessManager> manager_;
};

// "name=value&..." with both sides percent-encoded as UTF-8 (form bodies and queries).
std::string formEncode(const HttpFields& fields);

}  // namespace quillmark
