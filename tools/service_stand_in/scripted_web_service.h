#pragma once
// A small web service of our own on 127.0.0.1, shared by the clients' tests and the local stand-in
// of the maker's service: scripted routes (by method and path; a route's replies are used in
// turn, the last one repeating), routes answered by a function of the request, every request
// recorded (method, path, query, lower-case headers, body), and failure injection: a reply held
// back forever (time-outs) and a connection dropped without a reply. `closedOrigin` gives an
// address on which nothing listens. It listens on the loopback address only, so nothing outside
// this machine can reach it. Needs the application object (for the socket notifiers) first.

#include <QByteArray>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quillmark::stand_in {

struct RecordedRequest {
    std::string method;
    std::string path;
    // The raw query text after "?", empty when none.
    std::string query;
    bool hasQuery = false;
    std::map<std::string, std::string> headers;
    std::string body;
    // Which accepted connection carried it (0 for the first).
    int connection = 0;

    std::string header(const std::string& lowerName) const {
        const auto found = headers.find(lowerName);
        return found == headers.end() ? std::string() : found->second;
    }
    bool hasHeader(const std::string& lowerName) const { return headers.count(lowerName) > 0; }
};

struct ScriptedReply {
    enum class Kind { reply, hang, drop };
    Kind kind = Kind::reply;
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    static ScriptedReply json(int status, std::string body) {
        ScriptedReply r;
        r.status = status;
        r.body = std::move(body);
        r.headers.emplace_back("Content-Type", "application/json; charset=UTF-8");
        return r;
    }
    static ScriptedReply raw(int status, std::string body) {
        ScriptedReply r;
        r.status = status;
        r.body = std::move(body);
        return r;
    }
    static ScriptedReply hang() {
        ScriptedReply r;
        r.kind = Kind::hang;
        return r;
    }
    static ScriptedReply drop() {
        ScriptedReply r;
        r.kind = Kind::drop;
        return r;
    }
};

class ScriptedWebService {
  public:
    using Handler = std::function<ScriptedReply(const RecordedRequest&)>;

    // Listens on 127.0.0.1 at `port` (0: any free port).
    explicit ScriptedWebService(quint16 port = 0) {
        server_.listen(QHostAddress::LocalHost, port);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] { accept(); });
    }
    ~ScriptedWebService() {
        for (const auto& socket : sockets_) {
            if (socket) socket->abort();
        }
    }
    ScriptedWebService(const ScriptedWebService&) = delete;
    ScriptedWebService& operator=(const ScriptedWebService&) = delete;

    bool listening() const { return server_.isListening(); }
    // "http://127.0.0.1:<port>"
    std::string origin() const {
        return "http://127.0.0.1:" + std::to_string(server_.serverPort());
    }
    int connectionsAccepted() const { return connectionCount_; }

    // Adds replies to the route; a request without a route gets 404 with an empty body.
    void route(const std::string& method, const std::string& path, ScriptedReply reply) {
        routes_[{method, path}].push_back(std::move(reply));
    }
    // Answers every request under `prefix` that has no route of its own; the longest prefix
    // wins, and its reply repeats.
    void routePrefix(const std::string& method, const std::string& prefix, ScriptedReply reply) {
        prefixRoutes_[{method, prefix}] = std::move(reply);
    }
    // Drops the route's replies still queued and answers with `reply` from now on.
    void replaceRoute(const std::string& method, const std::string& path, ScriptedReply reply) {
        routes_[{method, path}] = {std::move(reply)};
    }

    // Answers the route with what `handler` makes of each request (scripted replies of the same
    // route go first while any are queued).
    void handle(const std::string& method, const std::string& path, Handler handler) {
        handlers_[{method, path}] = std::move(handler);
    }

    std::vector<RecordedRequest> requests;
    // Off for a long-running service: `requests` then stays empty.
    bool recording = true;
    // Told of every request with the status of its answer (0 for a held-back or dropped one).
    std::function<void(const RecordedRequest&, int status)> onServed;

    // An origin on 127.0.0.1 whose port had a listener a moment ago and has none now.
    static std::string closedOrigin() {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 port = probe.serverPort();
        probe.close();
        return "http://127.0.0.1:" + std::to_string(port);
    }

  private:
    static constexpr qsizetype kMaxHead = 1 << 20;
    static constexpr qsizetype kMaxBody = qsizetype(64) << 20;

    struct Pending {
        QByteArray buffer;
        int connection = 0;
    };

    void accept() {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            const int id = connectionCount_++;
            sockets_.emplace_back(socket);
            auto pending = std::make_shared<Pending>();
            pending->connection = id;
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, pending] {
                pending->buffer += socket->readAll();
                while (serveOne(socket, *pending)) {
                }
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    // Serves one complete request from the buffer; false when none is complete yet.
    bool serveOne(QTcpSocket* socket, Pending& pending) {
        const qsizetype end = pending.buffer.indexOf("\r\n\r\n");
        // A request whose head never ends, or that announces a body beyond reason, is dropped
        // before it is held.
        if (end < 0) {
            if (pending.buffer.size() > kMaxHead) socket->abort();
            return false;
        }
        const QList<QByteArray> lines = pending.buffer.left(end).split('\n');
        RecordedRequest request;
        request.connection = pending.connection;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0).toStdString();
        const QByteArray target = first.value(1);
        const qsizetype mark = target.indexOf('?');
        request.path = (mark < 0 ? target : target.left(mark)).toStdString();
        if (mark >= 0) {
            request.hasQuery = true;
            request.query = target.mid(mark + 1).toStdString();
        }
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0) continue;
            request.headers[line.left(colon).trimmed().toLower().toStdString()] =
                line.mid(colon + 1).trimmed().toStdString();
        }
        const qsizetype length =
            QByteArray::fromStdString(request.header("content-length")).toLongLong();
        if (length < 0 || length > kMaxBody) {
            socket->abort();
            return false;
        }
        if (pending.buffer.size() < end + 4 + length) return false;
        request.body = pending.buffer.mid(end + 4, length).toStdString();
        pending.buffer.remove(0, end + 4 + length);
        const bool closeAfter = request.header("connection") == "close";
        if (recording) requests.push_back(request);

        ScriptedReply reply = ScriptedReply::raw(404, "");
        auto found = routes_.find({request.method, request.path});
        auto handler = handlers_.find({request.method, request.path});
        if (found != routes_.end() && !found->second.empty()) {
            reply = found->second.front();
            if (found->second.size() > 1) found->second.pop_front();
        } else if (handler != handlers_.end()) {
            reply = handler->second(request);
        } else {
            std::size_t longest = 0;
            for (const auto& [key, prefixReply] : prefixRoutes_) {
                if (key.first == request.method && request.path.rfind(key.second, 0) == 0 &&
                    key.second.size() >= longest) {
                    longest = key.second.size();
                    reply = prefixReply;
                }
            }
        }
        if (onServed)
            onServed(request, reply.kind == ScriptedReply::Kind::reply ? reply.status : 0);
        if (reply.kind == ScriptedReply::Kind::hang) return false;
        if (reply.kind == ScriptedReply::Kind::drop) {
            socket->abort();
            return false;
        }
        QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " Scripted\r\n";
        out += "Content-Length: " + QByteArray::number(qsizetype(reply.body.size())) + "\r\n";
        for (const auto& [name, value] : reply.headers) {
            out +=
                QByteArray::fromStdString(name) + ": " + QByteArray::fromStdString(value) + "\r\n";
        }
        out += closeAfter ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
        out += "\r\n";
        out += QByteArray::fromStdString(reply.body);
        socket->write(out);
        if (closeAfter) {
            socket->disconnectFromHost();
            return false;
        }
        return true;
    }

    QTcpServer server_;
    std::vector<QPointer<QTcpSocket>> sockets_;
    std::map<std::pair<std::string, std::string>, std::deque<ScriptedReply>> routes_;
    std::map<std::pair<std::string, std::string>, ScriptedReply> prefixRoutes_;
    std::map<std::pair<std::string, std::string>, Handler> handlers_;
    int connectionCount_ = 0;
};

}  // namespace quillmark::stand_in
