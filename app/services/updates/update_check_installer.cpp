#include "services/updates/update_check_installer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <cerrno>

namespace quillmark {

WindowsUpdateException::WindowsUpdateException(std::string code, std::string detail)
    : std::runtime_error(detail.empty() ? "WindowsUpdateException(" + code + ")"
                                        : "WindowsUpdateException(" + code + ": " + detail + ")"),
      code_(std::move(code)),
      detail_(std::move(detail)) {}

std::string updateFolder() {
    // The folder the native updater accepts installers from. It must belong to this user and be
    // closed to others, so no other account can swap the installer between check and launch.
    const QString path = QDir::cleanPath(QDir::tempPath()) + QStringLiteral("/Quillmark-update");
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        throw std::runtime_error("cannot create the update folder");
    const QFileInfo info(path);
    if (!info.isDir() || info.isSymLink() || info.ownerId() != ::getuid() ||
        (info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                               QFile::ReadOther | QFile::WriteOther | QFile::ExeOther))) {
        throw std::runtime_error("the update folder is not private");
    }
    return path.toStdString();
}

void deleteFilesIn(const std::string& folder) {
    const QDir dir(QString::fromStdString(folder));
    if (!dir.exists()) throw std::runtime_error("cannot list " + folder);
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        QFile::remove(entry.absoluteFilePath());
    }
}

namespace {

class DownloadJob : public std::enable_shared_from_this<DownloadJob> {
  public:
    framework::Promise<std::string> promise;
    WindowsUpdateEntry entry;
    std::shared_ptr<InstallCancelToken> token;
    std::function<void(std::int64_t, std::int64_t)> progress;
    InstallerDownload options;
    QString installerPath;
    QString partPath;

    void start() {
        auto self = shared_from_this();
        if (token && token->cancelled()) return fail("cancelled", "");
        manager_ = std::make_unique<QNetworkAccessManager>();
        QNetworkRequest request(QUrl(QString::fromStdString(entry.url)));
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::ManualRedirectPolicy);
        reply_ = manager_->get(request);
        headTimer_.setSingleShot(true);
        QObject::connect(&headTimer_, &QTimer::timeout,
                         [self] { self->fail("network", "timeout"); });
        headTimer_.start(options.headLimit);
        idleTimer_.setSingleShot(true);
        QObject::connect(&idleTimer_, &QTimer::timeout,
                         [self] { self->fail("network", "stalled"); });
        QObject::connect(reply_, &QNetworkReply::metaDataChanged, [self] { self->head(); });
        QObject::connect(reply_, &QNetworkReply::readyRead, [self] { self->chunk(); });
        QObject::connect(reply_, &QNetworkReply::finished, [self] { self->ended(); });
        if (token) {
            std::weak_ptr<DownloadJob> weak = self;
            listener_ = token->addListener([weak] {
                if (auto job = weak.lock()) job->fail("cancelled", "");
            });
        }
    }

  private:
    void head() {
        if (headSeen_ || done_) return;
        headSeen_ = true;
        headTimer_.stop();
        const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status != 200) return fail("network", "HTTP " + std::to_string(status));
        const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() != entry.size) {
            return fail("size", "server sends " + std::to_string(length.toLongLong()) +
                                    " bytes, manifest says " + std::to_string(entry.size));
        }
        part_.setFileName(partPath);
        if (!part_.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return fail("network", part_.errorString().toStdString());
        idleTimer_.start(options.idleLimit);
    }

    void chunk() {
        head();
        if (done_) return;
        const QByteArray bytes = reply_->readAll();
        if (bytes.isEmpty()) return;
        received_ += bytes.size();
        if (received_ > entry.size) return fail("size", "longer than the manifest size");
        hash_.addData(bytes);
        if (part_.write(bytes) != bytes.size())
            return fail("network", part_.errorString().toStdString());
        idleTimer_.start(options.idleLimit);
        if (progress) progress(received_, entry.size);
    }

    void ended() {
        if (done_) return;
        chunk();
        if (done_) return;
        if (reply_->error() != QNetworkReply::NoError)
            return fail("network", reply_->errorString().toStdString());
        part_.flush();
        part_.close();
        if (received_ != entry.size) {
            return fail("size", "got " + std::to_string(received_) + " of " +
                                    std::to_string(entry.size) + " bytes");
        }
        const std::string digest = hash_.result().toHex().toStdString();
        if (digest != entry.sha256) return fail("hash", digest);
        QFile::remove(installerPath);
        if (!QFile::rename(partPath, installerPath)) return fail("network", "cannot rename");
        finish();
        promise.complete(installerPath.toStdString());
    }

    void fail(const std::string& code, const std::string& detail) {
        if (done_) return;
        finish();
        if (part_.isOpen()) part_.close();
        QFile::remove(partPath);
        promise.completeError(std::make_exception_ptr(WindowsUpdateException(code, detail)));
    }

    // Stops the timers and the transfer and lets go of the token; the job ends with this turn.
    void finish() {
        done_ = true;
        headTimer_.stop();
        idleTimer_.stop();
        // Their handlers hold the job; once ended nothing may hold it any more.
        QObject::disconnect(&headTimer_, nullptr, nullptr, nullptr);
        QObject::disconnect(&idleTimer_, nullptr, nullptr, nullptr);
        if (token && listener_ >= 0) token->removeListener(listener_);
        listener_ = -1;
        if (reply_) {
            QObject::disconnect(reply_, nullptr, nullptr, nullptr);
            reply_->abort();
            reply_->deleteLater();
            reply_ = nullptr;
        }
        if (manager_) manager_.release()->deleteLater();
    }

    std::unique_ptr<QNetworkAccessManager> manager_;
    QNetworkReply* reply_ = nullptr;
    QTimer headTimer_;
    QTimer idleTimer_;
    QFile part_;
    QCryptographicHash hash_{QCryptographicHash::Sha256};
    std::int64_t received_ = 0;
    int listener_ = -1;
    bool headSeen_ = false;
    bool done_ = false;
};

}  // namespace

framework::Future<std::string> downloadInstaller(
    const WindowsUpdateEntry& entry, std::shared_ptr<InstallCancelToken> token,
    std::function<void(std::int64_t, std::int64_t)> progress, InstallerDownload options) {
    auto job = std::make_shared<DownloadJob>();
    try {
        const std::string folder = options.folder.empty() ? updateFolder() : options.folder;
        QDir().mkpath(QString::fromStdString(folder));
        deleteFilesIn(folder);
        const QString base = QString::fromStdString(folder) + QStringLiteral("/Quillmark-Setup-") +
                             QString::number(entry.versionCode) + QStringLiteral(".exe");
        job->installerPath = base;
        job->partPath = base + QStringLiteral(".part");
    } catch (...) {
        return framework::Future<std::string>::failed(std::current_exception());
    }
    job->entry = entry;
    job->token = std::move(token);
    job->progress = std::move(progress);
    job->options = options;
    framework::Future<std::string> result = job->promise.future();
    job->start();
    // The job keeps itself alive through its connections until it ends.
    return result.whenComplete([job] {});
}

}  // namespace quillmark
