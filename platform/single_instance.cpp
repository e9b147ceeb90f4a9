#include "platform/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace quillmark::platform {

namespace {

constexpr size_t kHeaderBytes = 8;
// A client that stops sending in the middle of a block is answered 0 and dropped after this.
constexpr int kIncompleteMessageTimeoutMs = 10000;
// A further instance whose name is taken checks this often whether it can take it over.
constexpr int kTakeOverIntervalMs = 1000;

uint32_t readLe32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void writeLe32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

void writeBe32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// A folder that only this user can enter: ours, a real directory (not a link), no access for
// group or others.
bool isPrivateFolder(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

uid_t peerUid(int fd, bool* ok) {
    struct ucred cred {};
    socklen_t len = sizeof(cred);
    *ok = ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && len == sizeof(cred);
    return cred.uid;
}

// Connects a non-blocking local socket to `path`; -1 when nobody of this user listens there.
int connectToPath(const std::string& path, int timeoutMs) {
    sockaddr_un addr{};
    if (path.empty() || path.size() >= sizeof(addr.sun_path)) return -1;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        // A full backlog (EAGAIN) does not complete later on a local socket: not found now.
        if (errno != EINPROGRESS) {
            ::close(fd);
            return -1;
        }
        pollfd p{fd, POLLOUT, 0};
        int err = 0;
        socklen_t len = sizeof(err);
        if (::poll(&p, 1, timeoutMs) != 1 ||
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) {
            ::close(fd);
            return -1;
        }
    }
    // Never hand our paths to a server of another user that took the name.
    bool ok = false;
    uid_t uid = peerUid(fd, &ok);
    if (!ok || uid != ::geteuid()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int remainingMs(const QElapsedTimer& clock, int timeoutMs) {
    qint64 left = timeoutMs - clock.elapsed();
    return left > 0 ? int(left) : 0;
}

bool sendAll(int fd, const uint8_t* data, size_t size, const QElapsedTimer& clock, int timeoutMs) {
    while (size > 0) {
        ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n > 0) {
            data += n;
            size -= size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd, POLLOUT, 0};
            int ms = remainingMs(clock, timeoutMs);
            if (ms == 0 || ::poll(&p, 1, ms) != 1) return false;
            // A server that refuses early (size check) may close while we still write.
            if (p.revents & (POLLERR | POLLHUP)) return false;
            continue;
        }
        return false;
    }
    return true;
}

// Reads the 4-byte answer; false when the peer closes first or time runs out.
bool readAnswer(int fd, uint8_t out[4], const QElapsedTimer& clock, int timeoutMs) {
    size_t got = 0;
    while (got < 4) {
        ssize_t n = ::recv(fd, out + got, 4 - got, 0);
        if (n > 0) {
            got += size_t(n);
            continue;
        }
        if (n == 0) return false;
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
        pollfd p{fd, POLLIN, 0};
        int ms = remainingMs(clock, timeoutMs);
        if (ms == 0 || ::poll(&p, 1, ms) != 1) return false;
    }
    return true;
}

}  // namespace

uint64_t instanceHash(const std::u16string& executablePath) {
    // Upper-cased code unit by code unit with the simple mapping, so the text keeps its length:
    // "ß" stays one unit (a whole-string upper-casing would make it "SS"), and a surrogate half
    // is hashed as it is.
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (char16_t u : executablePath) {
        const char16_t upper = QChar::isSurrogate(u) ? u : char16_t(QChar::toUpper(char32_t(u)));
        hash ^= uint64_t(upper);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::string instanceName(uint64_t hash) {
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "Quillmark-%016llx",
                  static_cast<unsigned long long>(hash));
    return buffer;
}

std::string runtimeFolder() {
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    if (xdg && xdg[0] == '/' && isPrivateFolder(xdg)) return xdg;

    // No usable session folder: a private one of ours under the temporary folder. Another
    // user may have created the name first to catch our socket; such a folder is refused.
    const std::string folder = QDir::tempPath().toStdString() + "/quillmark-runtime-" +
                               std::to_string(static_cast<unsigned long>(::geteuid()));
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::string();
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return std::string();
    if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) return std::string();
    return isPrivateFolder(folder) ? folder : std::string();
}

std::string socketPath(const std::string& name) {
    const std::string folder = runtimeFolder();
    return folder.empty() ? std::string() : folder + "/" + name + ".sock";
}

std::string lockPath(const std::string& name) {
    const std::string folder = runtimeFolder();
    return folder.empty() ? std::string() : folder + "/" + name + ".lock";
}

bool acquireInstanceLock(const std::string& name) {
    const std::string path = lockPath(name);
    // Without a place for the lock the program cannot know of other instances: it starts.
    if (path.empty()) return true;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // First instance. Keep a shared hold from here on, so that a further instance started
        // beside this one can hold it too and the name stays taken while any instance lives.
        ::flock(fd, LOCK_SH);
        return true;  // the descriptor stays open for the life of the process
    }
    if (errno != EWOULDBLOCK) {
        ::close(fd);
        return true;
    }
    // Another instance lives. Join the shared hold (a further instance keeps the name taken
    // after the first one ends), unless this process goes on to exit anyway.
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0) ::close(fd);
    return false;
}

std::vector<std::u16string> splitForwardedBlock(const std::vector<uint8_t>& block) {
    std::vector<std::u16string> paths;
    std::u16string current;
    const size_t units = block.size() / 2;
    for (size_t i = 0; i < units; ++i) {
        const char16_t u = char16_t(block[2 * i] | (block[2 * i + 1] << 8));
        if (u == 0) {
            if (!current.empty()) paths.push_back(std::move(current));
            current.clear();
        } else {
            current.push_back(u);
        }
    }
    if (!current.empty()) paths.push_back(std::move(current));
    return paths;
}

std::vector<uint8_t> buildForwardedBlock(const std::vector<std::u16string>& fullPaths) {
    std::vector<uint8_t> block;
    for (const std::u16string& path : fullPaths) {
        for (char16_t u : path) {
            block.push_back(uint8_t(u & 0xff));
            block.push_back(uint8_t(u >> 8));
        }
        block.push_back(0);
        block.push_back(0);
    }
    return block;
}

int sendForwardedFiles(const std::string& name, const std::vector<uint8_t>& block, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    int fd = connectToPath(socketPath(name), timeoutMs);
    if (fd < 0) return -1;
    std::vector<uint8_t> message(kHeaderBytes + block.size());
    writeBe32(message.data(), kForwardedFilesTag);
    writeLe32(message.data() + 4, uint32_t(block.size()));
    if (!block.empty()) std::memcpy(message.data() + kHeaderBytes, block.data(), block.size());

    int answer = -1;
    // Read the answer even when sending broke off: a server that refuses a block by its size
    // answers before it closes.
    sendAll(fd, message.data(), message.size(), clock, timeoutMs);
    uint8_t reply[4];
    if (readAnswer(fd, reply, clock, timeoutMs)) answer = int32_t(readLe32(reply));
    ::close(fd);
    return answer;
}

bool instanceListening(const std::string& name) {
    int fd = connectToPath(socketPath(name), 1000);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// ---------------------------------------------------------------------------------------------

struct ForwardedFilesServer::Impl {
    struct Connection {
        QByteArray buffer;
        QTimer* timer = nullptr;
        bool answered = false;
    };

    std::string name;
    std::string path;
    BlockHandler onBlock;
    QObject context;
    QLocalServer* server = nullptr;
    QTimer* takeOver = nullptr;
    std::map<QLocalSocket*, Connection> connections;

    bool listen();
    void accept();
    void readFrom(QLocalSocket* socket);
    void answer(QLocalSocket* socket, int32_t result);
};

bool ForwardedFilesServer::Impl::listen() {
    if (path.empty()) return false;
    // A live instance answers on the name: leave it alone (listening with access options
    // would silently replace its socket file). A file nobody answers on is what a crashed
    // instance left behind: remove it.
    if (instanceListening(name)) return false;
    QLocalServer::removeServer(QString::fromStdString(path));
    server->setSocketOptions(QLocalServer::UserAccessOption);
    return server->listen(QString::fromStdString(path));
}

void ForwardedFilesServer::Impl::accept() {
    while (QLocalSocket* socket = server->nextPendingConnection()) {
        bool ok = false;
        uid_t uid = peerUid(int(socket->socketDescriptor()), &ok);
        if (!ok || uid != ::geteuid()) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        Connection& connection = connections[socket];
        connection.timer = new QTimer(socket);
        connection.timer->setSingleShot(true);
        QObject::connect(connection.timer, &QTimer::timeout, &context, [this, socket] {
            // A block announced but never completed: refused.
            answer(socket, 0);
        });
        connection.timer->start(kIncompleteMessageTimeoutMs);
        QObject::connect(socket, &QLocalSocket::readyRead, &context,
                         [this, socket] { readFrom(socket); });
        QObject::connect(socket, &QLocalSocket::disconnected, &context, [this, socket] {
            connections.erase(socket);
            socket->deleteLater();
        });
        if (socket->bytesAvailable() > 0) readFrom(socket);
    }
}

void ForwardedFilesServer::Impl::readFrom(QLocalSocket* socket) {
    auto it = connections.find(socket);
    if (it == connections.end() || it->second.answered) {
        socket->readAll();
        return;
    }
    Connection& connection = it->second;
    if (connection.buffer.size() < qsizetype(kHeaderBytes)) {
        connection.buffer.append(socket->read(qint64(kHeaderBytes) - connection.buffer.size()));
        if (connection.buffer.size() < qsizetype(kHeaderBytes)) return;
        const auto* head = reinterpret_cast<const uint8_t*>(connection.buffer.constData());
        const uint32_t tag = (uint32_t(head[0]) << 24) | (uint32_t(head[1]) << 16) |
                             (uint32_t(head[2]) << 8) | uint32_t(head[3]);
        if (tag != kForwardedFilesTag) {
            // Not our message: closed unanswered.
            connections.erase(it);
            socket->abort();
            socket->deleteLater();
            return;
        }
        const uint32_t size = readLe32(head + 4);
        if (size % 2 != 0 || size > kForwardedFilesMaxBytes) {
            answer(socket, 0);
            return;
        }
        connection.buffer.reserve(qsizetype(kHeaderBytes + size));
    }
    const auto* head = reinterpret_cast<const uint8_t*>(connection.buffer.constData());
    const qsizetype total = qsizetype(kHeaderBytes + readLe32(head + 4));
    if (connection.buffer.size() < total) {
        connection.buffer.append(socket->read(total - connection.buffer.size()));
    }
    if (connection.buffer.size() < total) return;

    const auto* data = reinterpret_cast<const uint8_t*>(connection.buffer.constData());
    std::vector<uint8_t> block(data + kHeaderBytes, data + total);
    // The handler may run a nested event loop or destroy this server; keep the socket safe.
    QPointer<QLocalSocket> guard(socket);
    connection.answered = true;
    const int result = onBlock ? onBlock(block) : 0;
    if (guard) answer(socket, int32_t(result));
}

void ForwardedFilesServer::Impl::answer(QLocalSocket* socket, int32_t result) {
    auto it = connections.find(socket);
    if (it != connections.end()) {
        it->second.answered = true;
        if (it->second.timer) it->second.timer->stop();
    }
    uint8_t reply[4];
    writeLe32(reply, uint32_t(result));
    socket->write(reinterpret_cast<const char*>(reply), 4);
    socket->flush();
    socket->disconnectFromServer();
}

ForwardedFilesServer::ForwardedFilesServer(std::string name, BlockHandler onBlock)
    : impl_(std::make_unique<Impl>()) {
    impl_->name = std::move(name);
    impl_->path = socketPath(impl_->name);
    impl_->onBlock = std::move(onBlock);
    impl_->server = new QLocalServer(&impl_->context);
    QObject::connect(impl_->server, &QLocalServer::newConnection, &impl_->context,
                     [impl = impl_.get()] { impl->accept(); });
    if (!impl_->listen() && !impl_->path.empty()) {
        // A further instance: another one answers on the name now. Take the name over when
        // that one ends, so later starts still find a running window.
        impl_->takeOver = new QTimer(&impl_->context);
        QObject::connect(impl_->takeOver, &QTimer::timeout, &impl_->context, [impl = impl_.get()] {
            if (impl->listen()) impl->takeOver->stop();
        });
        impl_->takeOver->start(kTakeOverIntervalMs);
    }
}

ForwardedFilesServer::~ForwardedFilesServer() {
    // Sockets are children of the server; closing it removes the socket file.
    for (auto& [socket, connection] : impl_->connections) {
        QObject::disconnect(socket, nullptr, &impl_->context, nullptr);
        socket->abort();
    }
    impl_->connections.clear();
    impl_->server->close();
}

bool ForwardedFilesServer::listening() const {
    return impl_->server->isListening();
}

}  // namespace quillmark::platform
