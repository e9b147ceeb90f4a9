#pragma once
// A one-shot HTTP listener for the browser's redirect back to the program: bound to the IPv4
// loopback address only (so only programs on this computer reach it) on a port the system picks.
// It reads each request's head, hands it over, and keeps the connection open until the request
// is answered or the server is closed; closing drops every open connection.

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/future.h"
#include "services/client/http_client.h"

class QTcpServer;
class QTcpSocket;

namespace quillmark {

// The listener could not be bound (no socket, no free port, loopback missing).
struct LoopbackSocketError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One browser request, held open until it is answered.
class LoopbackRequest {
  public:
    LoopbackRequest(QTcpSocket* socket, std::string method, std::string target);

    const std::string& method() const { return method_; }
    // The path of the request target (before any "?").
    const std::string& path() const { return path_; }
    // The decoded query parameters, in order ("+" read as a space).
    const HttpFields& query() const { return query_; }
    // The first value of the query parameter, or none.
    std::optional<std::string> queryValue(std::string_view name) const;

    // Writes the answer and closes the connection (never kept alive); errors are ignored. Only
    // the first answer counts.
    void respond(int status, const HttpFields& headers, const std::string& body);
    bool answered() const { return answered_; }

  private:
    QPointer<QTcpSocket> socket_;
    std::string method_;
    std::string path_;
    HttpFields query_;
    bool answered_ = false;
};

using LoopbackRequestHandler = std::function<void(std::shared_ptr<LoopbackRequest>)>;

class LoopbackServer {
  public:
    // The longest request head read; a longer one is answered 431 and closed.
    static constexpr int kMaxHeadBytes = 16 * 1024;

    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Binds to 127.0.0.1 on port 0; throws LoopbackSocketError when that fails.
    void bind();
    std::uint16_t port() const;
    bool isListening() const;

    // Every complete request head goes to `handler` until the subscription is cancelled; the
    // requests that arrive without one are answered 404.
    void listen(LoopbackRequestHandler handler);
    void cancelSubscription();
    // Stops listening and drops every open connection at once.
    void closeForcibly();
    int openConnections() const;

  private:
    void accept();
    std::unique_ptr<QTcpServer> server_;
    std::vector<QPointer<QTcpSocket>> sockets_;
    LoopbackRequestHandler handler_;
};

// Answers, asynchronously, a server bound with `LoopbackServer::bind`; fails with
// LoopbackSocketError.
framework::Future<std::shared_ptr<LoopbackServer>> bindLoopbackServer();

// Decodes an application/x-www-form-urlencoded query ("a=1&b=x+y"); malformed escapes are kept
// as they stand.
HttpFields decodeFormQuery(std::string_view query);

}  // namespace quillmark
