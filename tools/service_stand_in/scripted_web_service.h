#pragma once
// A small web service of our own on 127.0.0.1, shared by the clients' tests and the local stand-in
// of the maker's service: scripted routes (by method and path; a route's replies are used in
// turn, the last one repeating), routes answered by a function of the request, every request
// recorded (method, path, query, lower-case headers, body), and failure injection: a reply held
// back forever (time-outs) and a connection dropped without a reply. `closedOrigin` gives an
// address on which nothing listens. It listens on the loopback address only, so nothing outside
// this machine can reach it. Needs the application object (for the socket notifiers) first.
// `limits` bounds what clients can make it hold: the body of one request, the unfinished
// requests of all connections together, the connections open at once and the time a request may
// take to arrive (a connection that sends nothing, or a byte now and then, is closed).

#include <QByteArray>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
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

struct WebServiceLimits {
    // The body of one request; a longer one is answered 413 and its bytes are not kept.
    qsizetype maxBody = qsizetype(64) << 20;
    // The bytes of every unfinished request together; when new bytes would go past it, the
    // connection holding the most is closed (the one sending them, when that is it). 0: no bound
    // beyond each request's own.
    qsizetype maxUnfinished = 0;
    // Connections open at once; at the bound a new one takes the place of the one that has
    // waited longest for its request, or is closed when every open one is being served. 0: none.
    int maxConnections = 0;
    // How long after it opened, or after its last reply, a connection may take to send a whole
    // request; then it is closed. A request whose reply is held back is not timed. 0: no limit.
    int requestTimeoutMs = 0;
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
        // The sockets' handlers go first: the server deletes the sockets after this object's
        // other members are gone.
        const auto open = std::move(open_);
        open_.clear();
        for (const auto& [socket, pending] : open) {
            QObject::disconnect(socket, nullptr, nullptr, nullptr);
            socket->abort();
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
    // Connections open now.
    int connectionsOpen() const { return static_cast<int>(open_.size()); }
    // The bytes of unfinished requests held now, and the most held at any one time.
    qsizetype unfinishedBytes() const { return unfinished_; }
    qsizetype mostUnfinishedBytes() const { return mostUnfinished_; }

    WebServiceLimits limits;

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

    struct Pending {
        QByteArray buffer;
        int connection = 0;
        // Bytes of a refused body still to come, read and dropped.
        qsizetype discard = 0;
        bool closeAfterDiscard = false;
        QTimer* deadline = nullptr;
    };

    void hold(qsizetype bytes) {
        unfinished_ += bytes;
        mostUnfinished_ = std::max(mostUnfinished_, unfinished_);
    }
    void release(Pending& pending) {
        unfinished_ -= pending.buffer.size();
        pending.buffer.clear();
    }
    void startDeadline(Pending& pending) {
        if (pending.deadline) pending.deadline->start();
    }

    // The open connection that has waited longest for its request, or null.
    QTcpSocket* longestWaiting() {
        QTcpSocket* oldest = nullptr;
        int oldestId = 0;
        for (const auto& [socket, pending] : open_) {
            if (!socket || !pending->deadline || !pending->deadline->isActive()) continue;
            if (!oldest || pending->connection < oldestId) {
                oldest = socket;
                oldestId = pending->connection;
            }
        }
        return oldest;
    }

    void close(QTcpSocket* socket) {
        auto found = open_.find(socket);
        if (found != open_.end()) {
            release(*found->second);
            open_.erase(found);
        }
        socket->abort();
        socket->deleteLater();
    }

    void accept() {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            if (limits.maxConnections > 0 && connectionsOpen() >= limits.maxConnections) {
                QTcpSocket* waiting = longestWaiting();
                if (!waiting) {
                    socket->abort();
                    socket->deleteLater();
                    continue;
                }
                close(waiting);
            }
            const int id = connectionCount_++;
            auto pending = std::make_shared<Pending>();
            pending->connection = id;
            open_[socket] = pending;
            // Qt's own buffer of the socket is read out at every notice; bounding it keeps a
            // client that sends faster than the loop runs from growing it past the limits.
            socket->setReadBufferSize(qint64(1) << 20);
            if (limits.requestTimeoutMs > 0) {
                pending->deadline = new QTimer(socket);
                pending->deadline->setSingleShot(true);
                pending->deadline->setInterval(limits.requestTimeoutMs);
                QObject::connect(pending->deadline, &QTimer::timeout, socket,
                                 [this, socket] { close(socket); });
                pending->deadline->start();
            }
            QObject::connect(socket, &QTcpSocket::readyRead, socket,
                             [this, socket, pending] { read(socket, *pending); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
                auto found = open_.find(socket);
                if (found != open_.end()) {
                    release(*found->second);
                    open_.erase(found);
                }
                socket->deleteLater();
            });
        }
    }

    void read(QTcpSocket* socket, Pending& pending) {
        if (!open_.count(socket)) return;
        QByteArray incoming = socket->readAll();
        if (pending.discard > 0) {
            const qsizetype dropped = std::min<qsizetype>(pending.discard, incoming.size());
            pending.discard -= dropped;
            incoming.remove(0, dropped);
            if (pending.discard == 0 && pending.closeAfterDiscard) {
                socket->disconnectFromHost();
                return;
            }
            if (pending.discard > 0) return;
        }
        // Past the bound the connection that holds the most goes, so that many small requests
        // still get through while a few large ones fill the bound.
        while (limits.maxUnfinished > 0 && unfinished_ + incoming.size() > limits.maxUnfinished) {
            QTcpSocket* largest = socket;
            qsizetype most = pending.buffer.size() + incoming.size();
            for (const auto& [other, held] : open_) {
                if (held->buffer.size() > most) {
                    largest = other;
                    most = held->buffer.size();
                }
            }
            close(largest);
            if (largest == socket) return;
        }
        pending.buffer += incoming;
        hold(incoming.size());
        while (open_.count(socket) && serveOne(socket, pending)) {
        }
    }

    void writeReply(QTcpSocket* socket, const ScriptedReply& reply, bool closeAfter) {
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
    }

    // Serves one complete request from the buffer; false when none is complete yet.
    bool serveOne(QTcpSocket* socket, Pending& pending) {
        const qsizetype end = pending.buffer.indexOf("\r\n\r\n");
        // A request whose head never ends, or that announces a body beyond reason, is dropped
        // before it is held.
        if (end < 0) {
            if (pending.buffer.size() > kMaxHead) close(socket);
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
        if (length < 0) {
            close(socket);
            return false;
        }
        if (length > limits.maxBody) {
            // Told why, and the rest of the body is read and dropped so the client sees the
            // answer; then the connection ends.
            const qsizetype have = pending.buffer.size() - (end + 4);
            release(pending);
            pending.discard = length - std::min(have, length);
            pending.closeAfterDiscard = true;
            if (pending.deadline) pending.deadline->stop();
            if (onServed) onServed(request, 413);
            writeReply(socket,
                       ScriptedReply::json(413,
                                           "{\"error\":{\"code\":\"REQUEST_TOO_LARGE\",\"message\":"
                                           "\"The request is larger than the service takes.\"}}"),
                       true);
            if (pending.discard == 0) socket->disconnectFromHost();
            return false;
        }
        if (pending.buffer.size() < end + 4 + length) return false;
        request.body = pending.buffer.mid(end + 4, length).toStdString();
        unfinished_ -= end + 4 + length;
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
        if (reply.kind == ScriptedReply::Kind::hang) {
            if (pending.deadline) pending.deadline->stop();
            return false;
        }
        if (reply.kind == ScriptedReply::Kind::drop) {
            close(socket);
            return false;
        }
        writeReply(socket, reply, closeAfter);
        if (closeAfter) {
            socket->disconnectFromHost();
            return false;
        }
        startDeadline(pending);
        return true;
    }

    QTcpServer server_;
    std::map<QTcpSocket*, std::shared_ptr<Pending>> open_;
    qsizetype unfinished_ = 0;
    qsizetype mostUnfinished_ = 0;
    std::map<std::pair<std::string, std::string>, std::deque<ScriptedReply>> routes_;
    std::map<std::pair<std::string, std::string>, ScriptedReply> prefixRoutes_;
    std::map<std::pair<std::string, std::string>, Handler> handlers_;
    int connectionCount_ = 0;
};

}  // namespace quillmark::stand_in
