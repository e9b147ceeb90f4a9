/*
 * Downloads an installer, verifies it against its manifest entry and hands it to the native
 * updater. A download clears the target folder, streams into a part file while hashing, renames
 * the file once size and digest match, and then asks for the signature. Timers, network signals
 * and the cancel token all drive one job object, whose done_ flag lets a single outcome settle the
 * promise. Launching is a separate call that takes the resulting path, passes the entry's values
 * along and turns native error codes into update exceptions.
 */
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

#include "shell/settings/folder_files.h"
#include "storage/core/storage_errors.h"
#include "storage/files/native_method.h"

namespace quillmark {

// The reference is writable, and offers and launches both read it when called, so a change counts
// from the next call on.
bool& inAppInstallBuildSwitch() {
    static bool enabled = false;
    return enabled;
}

bool inAppInstallEnabled(const std::optional<WindowsUpdateEntry>& windowsEntry) {
    return windowsEntry.has_value() && inAppInstallBuildSwitch();
}

// The environment is read once, at the first call, and an empty variable counts as unset. Later
// changes go through the returned reference.
std::string& installerPublisherSetting() {
    static std::string* publisher = [] {
        const QByteArray set = qgetenv("QUILLMARK_INSTALLER_PUBLISHER");
        return new std::string(set.isEmpty() ? "Quillmark" : set.toStdString());
    }();
    return *publisher;
}

std::string updateFolder() {
    // The folder the native updater accepts installers from. It must belong to this user and be
    // closed to others, so no other account can swap the installer between check and launch.
    const QString path = QDir::cleanPath(QDir::tempPath()) + QStringLiteral("/Quillmark-update");
    const QByteArray native = QFile::encodeName(path);
    // An existing folder is accepted here because earlier runs leave one behind; the checks below
    // decide whether it may be used.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        throw std::runtime_error("cannot create the update folder");
    const QFileInfo info(path);
    // isDir follows links, so a link to a directory has to be refused separately. Mode 0700
    // passes, while 0750 fails on its group read and execute bits.
    if (!info.isDir() || info.isSymLink() || info.ownerId() != ::getuid() ||
        (info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                               QFile::ReadOther | QFile::WriteOther | QFile::ExeOther))) {
        throw std::runtime_error("the update folder is not private");
    }
    return path.toStdString();
}

namespace {

// Must be owned by a shared_ptr, since start takes shared_from_this. The timer and reply handlers
// capture that pointer and keep the job alive until finish disconnects them.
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
        // Nothing has been created yet at this point; finish copes with the missing reply and
        // manager.
        if (token && token->cancelled()) return fail("cancelled", "");
        manager_ = std::make_unique<QNetworkAccessManager>();
        QNetworkRequest request(QUrl(QString::fromStdString(entry.url)));
        // Redirects are not followed: a 302 reaches head as its own status and fails the job with
        // "HTTP 302".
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
            // The job holds the token and the token holds this listener, so a strong pointer here
            // would close an ownership cycle.
            std::weak_ptr<DownloadJob> weak = self;
            listener_ = token->addListener([weak] {
                if (auto job = weak.lock()) job->fail("cancelled", "");
            });
        }
    }

  private:
    void head() {
        if (headSeen_ || done_) return;
        // Both metaDataChanged and chunk lead here. Running the rest twice would truncate a part
        // file that already holds data.
        headSeen_ = true;
        headTimer_.stop();
        const QVariant code = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // No status at all: the connection failed before any answer, which the transport's own
        // words describe better than a status that never came.
        if (!code.isValid()) return fail("network", reply_->errorString().toStdString());
        const int status = code.toInt();
        if (status != 200) return fail("network", "HTTP " + std::to_string(status));
        const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
        // A wrong announced length ends the job before the part file is opened, for example 900
        // against a manifest size of 1000. An absent length is let through, because the received
        // bytes are counted anyway.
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
        // Makes sure the status was judged and the part file opened before any byte is written,
        // whichever signal came first.
        head();
        if (done_) return;
        const QByteArray bytes = reply_->readAll();
        if (bytes.isEmpty()) return;
        received_ += bytes.size();
        // Checked before hashing and writing, so the part file never grows past the manifest size.
        // With size 1000 and 990 bytes received, a chunk of 20 makes 1010 and is dropped whole.
        if (received_ > entry.size) return fail("size", "longer than the manifest size");
        hash_.addData(bytes);
        if (part_.write(bytes) != bytes.size())
            return fail("network", part_.errorString().toStdString());
        // Restarted after each chunk, so the limit bounds the gap between chunks and not the whole
        // download.
        idleTimer_.start(options.idleLimit);
        if (progress) progress(received_, entry.size);
    }

    void ended() {
        if (done_) return;
        // Takes in bytes still waiting in the reply and, if no head was seen, judges it now.
        // Either can fail the job, hence the second test of done_.
        chunk();
        if (done_) return;
        if (reply_->error() != QNetworkReply::NoError)
            return fail("network", reply_->errorString().toStdString());
        part_.flush();
        part_.close();
        // chunk catches a body that is too long; this catches one that ended early.
        if (received_ != entry.size) {
            return fail("size", "got " + std::to_string(received_) + " of " +
                                    std::to_string(entry.size) + " bytes");
        }
        const std::string digest = hash_.result().toHex().toStdString();
        // The comparison is exact and toHex writes lowercase, so the entry's digest must be
        // lowercase hex too. On a mismatch the computed digest becomes the error detail.
        if (digest != entry.sha256) return fail("hash", digest);
        // QFile::rename does not overwrite, so an old installer has to go first. The final name is
        // given only after the size and hash checks have passed.
        QFile::remove(installerPath);
        if (!QFile::rename(partPath, installerPath)) return fail("network", "cannot rename");
        fetchSignature();
    }

    // The detached signature beside the installer; without one the native updater refuses the
    // installer as untrusted, which tells the user more than a download error would.
    void fetchSignature() {
        auto self = shared_from_this();
        // The old handlers must be off before reply_ points to the signature request, or a late
        // signal would run chunk or ended on the wrong reply. Deletion is deferred because this
        // runs inside that reply's own finished signal.
        QObject::disconnect(reply_, nullptr, nullptr, nullptr);
        reply_->deleteLater();
        QNetworkRequest request(
            QUrl(QString::fromStdString(entry.url + kInstallerSignatureSuffix)));
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::ManualRedirectPolicy);
        reply_ = manager_->get(request);
        headTimer_.start(options.headLimit);
        QObject::connect(reply_, &QNetworkReply::readyRead, [self] {
            // Counts waiting bytes before taking them in: 1,000,000 kept plus 50,000 waiting
            // exceeds 1,048,576, so the signature is given up without growing the buffer.
            if (self->reply_->bytesAvailable() + self->signature_.size() >
                kMaxInstallerSignatureBytes) {
                self->signatureDone(false);
                return;
            }
            self->signature_ += self->reply_->readAll();
        });
        QObject::connect(reply_, &QNetworkReply::finished, [self] {
            const int status =
                self->reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            // An error page may already have been collected in signature_; a status such as 404
            // makes the whole buffer be discarded.
            const bool ok = self->reply_->error() == QNetworkReply::NoError && status == 200;
            if (ok) self->signature_ += self->reply_->readAll();
            // The size is tested again because the read just above may have added the last bytes.
            self->signatureDone(ok && self->signature_.size() <= kMaxInstallerSignatureBytes);
        });
    }

    // Completes the promise with the installer path whether or not a signature was kept; the
    // installer itself has already passed its checks.
    void signatureDone(bool keep) {
        if (done_) return;
        if (keep && !signature_.isEmpty()) {
            QFile file(installerPath + QString::fromLatin1(kInstallerSignatureSuffix));
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                file.write(signature_);
                file.close();
            }
        }
        finish();
        promise.complete(installerPath.toStdString());
    }

    // The first failure wins and later ones return at once. The part file is closed before
    // removal; after the rename there is none left to remove.
    void fail(const std::string& code, const std::string& detail) {
        if (done_) return;
        finish();
        if (part_.isOpen()) part_.close();
        QFile::remove(partPath);
        promise.completeError(std::make_exception_ptr(WindowsUpdateException(code, detail)));
    }

    // Stops the timers and the transfer and lets go of the token; the job ends with this turn.
    void finish() {
        // Set before anything is torn down, so a late timeout, cancel or network event finds the
        // job ended and cannot settle the promise again.
        done_ = true;
        headTimer_.stop();
        idleTimer_.stop();
        // Their handlers hold the job; once ended nothing may hold it any more.
        QObject::disconnect(&headTimer_, nullptr, nullptr, nullptr);
        QObject::disconnect(&idleTimer_, nullptr, nullptr, nullptr);
        if (token && listener_ >= 0) token->removeListener(listener_);
        listener_ = -1;
        if (reply_) {
            // abort emits finished, so the handlers are disconnected first to keep it from
            // re-entering the job.
            QObject::disconnect(reply_, nullptr, nullptr, nullptr);
            reply_->abort();
            reply_->deleteLater();
            reply_ = nullptr;
        }
        // Deferred deletion, since finish can run inside a signal of a reply that this manager
        // owns.
        if (manager_) manager_.release()->deleteLater();
    }

    std::unique_ptr<QNetworkAccessManager> manager_;
    QNetworkReply* reply_ = nullptr;
    QTimer headTimer_;
    QTimer idleTimer_;
    QFile part_;
    QCryptographicHash hash_{QCryptographicHash::Sha256};
    QByteArray signature_;
    std::int64_t received_ = 0;
    // Stays -1 while no listener is registered, which finish tests before removing one.
    int listener_ = -1;
    bool headSeen_ = false;
    bool done_ = false;
};

}  // namespace

framework::Future<std::string> downloadInstaller(
    const WindowsUpdateEntry& entry, std::shared_ptr<InstallCancelToken> token,
    std::function<void(std::int64_t, std::int64_t)> progress, InstallerDownload options) {
    auto job = std::make_shared<DownloadJob>();
    std::string folder;
    try {
        // updateFolder throws when the folder is unusable; the catch below turns that into a
        // failed future, so callers have one error path.
        folder = options.folder.empty() ? updateFolder() : options.folder;
        QDir().mkpath(QString::fromStdString(folder));
        // Version code 42 gives Quillmark-Setup-42.exe, and Quillmark-Setup-42.exe.part while
        // downloading.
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
    // Earlier installers, partial downloads and logs go before the download starts.
    return deleteFilesInFolder(std::move(folder))
        .then([job]() -> framework::Future<std::string> {
            // Taken before start, which can already settle the job, as with a token cancelled
            // during the cleanup.
            framework::Future<std::string> result = job->promise.future();
            job->start();
            return result;
        })
        // The job keeps itself alive through its connections until it ends.
        .whenComplete([job] {});
}

framework::Future<InstallerLaunchAnswer> launchInstaller(const std::string& installerPath,
                                                         const WindowsUpdateEntry& entry,
                                                         NativeMethodInvoker invoke) {
    using embedding::EncodableList;
    using embedding::EncodableMap;
    using embedding::EncodableValue;
    if (!inAppInstallBuildSwitch()) {
        return framework::Future<InstallerLaunchAnswer>::failed(
            std::make_exception_ptr(WindowsUpdateException("unsupported")));
    }
    if (!invoke) {
        invoke = [](const std::string& channel, const std::string& method,
                    const EncodableValue& arguments) {
            return storage::invokeNativeMethod(channel, method, arguments);
        };
    }
    // The log goes beside the installer, wherever that is: version code 42 gives install-42.log in
    // the same folder. The next download into that folder clears it.
    const QString folder = QFileInfo(QString::fromStdString(installerPath)).absolutePath();
    const QString log = folder + QStringLiteral("/install-") + QString::number(entry.versionCode) +
                        QStringLiteral(".log");
    // Digest and size come from the manifest entry and are not recomputed from the file, so the
    // native side is given the expected values.
    const EncodableMap arguments{
        {EncodableValue("path"), EncodableValue(installerPath)},
        {EncodableValue("sha256"), EncodableValue(entry.sha256)},
        {EncodableValue("size"), EncodableValue(static_cast<std::int64_t>(entry.size))},
        {EncodableValue("publisher"), EncodableValue(installerPublisherSetting())},
        {EncodableValue("arguments"),
         EncodableValue(EncodableList{
             EncodableValue("/VERYSILENT"), EncodableValue("/SUPPRESSMSGBOXES"),
             EncodableValue("/NORESTART"), EncodableValue("/CLOSEAPPLICATIONS"),
             EncodableValue("/LOG=\"" + log.toStdString() + "\"")})},
    };
    framework::Future<EncodableValue> answer;
    // A throw from the invoker itself becomes a failed future and so passes through the same error
    // mapping as an asynchronous failure.
    try {
        answer = invoke("quillmark/updater", "installUpdate", EncodableValue(arguments));
    } catch (...) {
        answer = framework::Future<EncodableValue>::failed(std::current_exception());
    }
    return answer
        .then([](const EncodableValue& value) {
            // An answer that is not a map yields an empty one; the launch still counts as
            // successful.
            const auto* map = value.getIf<EncodableMap>();
            return map ? *map : InstallerLaunchAnswer();
        })
        .catchError([](std::exception_ptr error) -> InstallerLaunchAnswer {
            try {
                std::rethrow_exception(error);
            } catch (const storage::NativeCallError& e) {
                const std::string& code = e.code();
                // The detail falls back to the error code when the native side sent no message, so
                // it is not left blank.
                const std::string detail = std::string(e.what()).empty() ? code : e.what();
                if (code == "hash-mismatch") throw WindowsUpdateException("hash", detail);
                if (code == "untrusted") throw WindowsUpdateException("untrusted", detail);
                if (code == "wrong-publisher") throw WindowsUpdateException("publisher", detail);
                throw WindowsUpdateException("launch", detail);
            } catch (const storage::MissingNativeMethodError&) {
                throw WindowsUpdateException("unsupported");
            }
        });
}

}  // namespace quillmark
