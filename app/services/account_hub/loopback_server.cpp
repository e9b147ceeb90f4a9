/*
 * Runs a short-lived HTTP listener on the loopback address. bind opens the socket, listen installs
 * a handler, and accept gathers the bytes of each connection until the request head is complete,
 * then passes a LoopbackRequest to the handler or answers 400, 404 or 431 itself. The server
 * tracks its sockets through weak pointers, because a socket deletes itself once disconnected. A
 * request may outlive its socket, and respond then sends nothing.
 */
#include "services/account_hub/loopback_server.h"

#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace quillmark {

namespace {

// Gives -1 for a character that is no hex digit; formDecode tests for that before it combines two
// digits.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes one name or one value, so the text must already be split at "&" and "=". An escape needs
// both digits inside the text: "%41" gives "A" from 4 * 16 + 1, while "%4" or "%zz" passes through
// character by character.
std::string formDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
                   hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

const char* reasonOf(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
        case 431:
            return "Request Header Fields Too Large";
        default:
            return "Status";
    }
}

}  // namespace

// Splits before decoding, so an encoded "%26" or "%3D" stays inside its value. For "a=1&b=x+y" the
// pairs start at 0 and 4; the second ends at 9, the size, and start then becomes 10, which ends
// the loop.
HttpFields decodeFormQuery(std::string_view query) {
    HttpFields fields;
    std::size_t start = 0;
    while (start <= query.size()) {
        std::size_t end = query.find('&', start);
        if (end == std::string_view::npos) end = query.size();
        const std::string_view pair = query.substr(start, end - start);
        // Empty pairs, as in "a=1&&b=2", are skipped. A name without "=" gets an empty value, and
        // only the first "=" splits, so "a=b=c" has the value "b=c".
        if (!pair.empty()) {
            const std::size_t eq = pair.find('=');
            if (eq == std::string_view::npos) {
                fields.emplace_back(formDecode(pair), std::string());
            } else {
                fields.emplace_back(formDecode(pair.substr(0, eq)),
                                    formDecode(pair.substr(eq + 1)));
            }
        }
        start = end + 1;
    }
    return fields;
}

LoopbackRequest::LoopbackRequest(QTcpSocket* socket, std::string method, std::string target)
    : socket_(socket), method_(std::move(method)) {
    // Without a "?" mark is npos, and substr(0, npos) takes the whole target as the path.
    const std::size_t mark = target.find('?');
    path_ = target.substr(0, mark);
    if (mark != std::string::npos)
        query_ = decodeFormQuery(std::string_view(target).substr(mark + 1));
}

std::optional<std::string> LoopbackRequest::queryValue(std::string_view name) const {
    for (const auto& [key, value] : query_) {
        if (key == name) return value;
    }
    return std::nullopt;
}

void LoopbackRequest::respond(int status, const HttpFields& headers, const std::string& body) {
    if (answered_) return;
    // Set before the socket is checked, so a request whose connection is already gone counts as
    // answered too.
    answered_ = true;
    if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState) return;
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonOf(status) + "\r\n";
    for (const auto& [name, value] : headers) {
        out += QByteArray::fromStdString(name) + ": " + QByteArray::fromStdString(value) + "\r\n";
    }
    out += "Content-Length: " + QByteArray::number(static_cast<qsizetype>(body.size())) + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += QByteArray::fromStdString(body);
    socket_->write(out);
    socket_->flush();
    // Closes once the answer has gone out.
    socket_->disconnectFromHost();
}

LoopbackServer::LoopbackServer() = default;

LoopbackServer::~LoopbackServer() {
    closeForcibly();
}

void LoopbackServer::bind() {
    server_ = std::make_unique<QTcpServer>();
    // With port 0 the system picks a free port, which port() reports afterwards. On failure the
    // error text is read before server_ is reset; from then on port() gives 0 and isListening()
    // false.
    if (!server_->listen(QHostAddress(QHostAddress::LocalHost), 0)) {
        const std::string reason = server_->errorString().toStdString();
        server_.reset();
        throw LoopbackSocketError("loopback listener unavailable: " + reason);
    }
    // The server is also the context of the connection, so the lambda that holds this goes away
    // together with server_.
    QObject::connect(server_.get(), &QTcpServer::newConnection, server_.get(),
                     [this] { accept(); });
}

std::uint16_t LoopbackServer::port() const {
    return server_ ? server_->serverPort() : 0;
}

bool LoopbackServer::isListening() const {
    return server_ && server_->isListening();
}

void LoopbackServer::listen(LoopbackRequestHandler handler) {
    handler_ = std::move(handler);
}

void LoopbackServer::cancelSubscription() {
    handler_ = nullptr;
}

void LoopbackServer::closeForcibly() {
    handler_ = nullptr;
    if (server_) {
        server_->close();
        server_.reset();
    }
    // Sockets that have deleted themselves in the meantime left a null pointer behind.
    for (const auto& socket : sockets_) {
        if (!socket) continue;
        // An answered connection is already closing with its answer on the way; every other
        // one is dropped.
        if (socket->state() == QAbstractSocket::ClosingState) continue;
        socket->abort();
        socket->deleteLater();
    }
    sockets_.clear();
}

int LoopbackServer::openConnections() const {
    int open = 0;
    for (const auto& socket : sockets_) {
        if (socket && socket->state() != QAbstractSocket::UnconnectedState) ++open;
    }
    return open;
}

void LoopbackServer::accept() {
    while (server_ && server_->hasPendingConnections()) {
        QTcpSocket* socket = server_->nextPendingConnection();
        if (!socket) break;
        // A pending socket is a child of the QTcpServer and would be destroyed with it. Without a
        // parent, an answer still on its way survives closeForcibly.
        socket->setParent(nullptr);
        sockets_.emplace_back(socket);
        // Shared by the calls of the lambda below: buffer joins a head that arrives in pieces, and
        // done makes a connection yield at most one request.
        auto buffer = std::make_shared<QByteArray>();
        auto done = std::make_shared<bool>(false);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer, done] {
            // Later bytes are read and thrown away. This branch leaves the server untouched, so an
            // answered socket may outlast it.
            if (*done) {
                socket->readAll();
                return;
            }
            *buffer += socket->readAll();
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0) {
                if (buffer->size() > kMaxHeadBytes) {
                    *done = true;
                    LoopbackRequest(socket, {}, {}).respond(431, {}, {});
                }
                return;
            }
            *done = true;
            const QByteArray firstLine = buffer->left(buffer->indexOf("\r\n"));
            const QList<QByteArray> parts = firstLine.split(' ');
            // The request line must have exactly three parts, as in "GET /done?a=1 HTTP/1.1".
            if (parts.size() != 3 || !parts[2].startsWith("HTTP/")) {
                LoopbackRequest(socket, {}, {}).respond(400, {}, {});
                return;
            }
            auto request = std::make_shared<LoopbackRequest>(socket, parts[0].toStdString(),
                                                             parts[1].toStdString());
            if (handler_) {
                handler_(std::move(request));
            } else {
                request->respond(404, {}, {});
            }
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

// Turns an exception from bind into a failed future, so the caller has one place to handle errors.
framework::Future<std::shared_ptr<LoopbackServer>> bindLoopbackServer() {
    try {
        auto server = std::make_shared<LoopbackServer>();
        server->bind();
        return framework::readyFuture(std::move(server));
    } catch (...) {
        return framework::Future<std::shared_ptr<LoopbackServer>>::failed(std::current_exception());
    }
}

}  // namespace quillmark
