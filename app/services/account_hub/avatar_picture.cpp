#include "services/account_hub/avatar_picture.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QStringDecoder>
#include <QUuid>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "framework/background.h"
#include "services/client/qt_http_client.h"
#include "services/client/service_endpoints.h"
#include "shell/app_services.h"
#include "shell/common/json_limits.h"
#include "shell/common/text_forms.h"
#include "shell/images/image_decoding.h"
#include "shell/seams/store_saves.h"
#include "storage/files/file_writes.h"

namespace quillmark {

namespace {

AvatarServiceAccess withDefaults(AvatarServiceAccess access) {
    if (access.endpoint.empty()) access.endpoint = serviceEndpoint("avatar");
    if (!access.http) {
        access.http = std::make_shared<QtHttpClient>(QtHttpClient::Connection::fresh);
    }
    return access;
}

}  // namespace

bool imageHasAlpha(const QImage& image) {
    return image.hasAlphaChannel();
}

std::optional<QByteArray> prepareAvatarJpeg(const QByteArray& bytes) {
    QImage image = decodeImageBytes(bytes, ImageDecodeLimits().upright());
    if (image.isNull()) return std::nullopt;
    const int longer = std::max(image.width(), image.height());
    if (longer > kAvatarLongestSide) {
        // The shorter side in proportion, rounded to the nearest pixel.
        const auto shorter = [&](int side) {
            return std::max(1, static_cast<int>(std::lround(static_cast<double>(side) *
                                                            kAvatarLongestSide / longer)));
        };
        const QSize target = image.width() >= image.height()
                                 ? QSize(kAvatarLongestSide, shorter(image.height()))
                                 : QSize(shorter(image.width()), kAvatarLongestSide);
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (imageHasAlpha(image)) {
        QImage opaque(image.size(), QImage::Format_RGB32);
        opaque.fill(Qt::white);
        QPainter painter(&opaque);
        painter.drawImage(0, 0, image);
        painter.end();
        image = opaque;
    }
    QByteArray jpeg;
    QBuffer out(&jpeg);
    out.open(QIODevice::WriteOnly);
    QImageWriter writer(&out, "jpeg");
    writer.setQuality(kAvatarJpegQuality);
    if (!writer.write(image)) return std::nullopt;
    return jpeg;
}

framework::Future<std::optional<std::string>> pickAvatarImage(AvatarPickSources sources) {
    if (!sources.pickFile) {
        sources.pickFile = [] { return storage::pickSingleFile({"image/*"}); };
    }
    if (!sources.appDataFolder) sources.appDataFolder = appDataFolderResolver();
    FolderResolver folder = sources.appDataFolder;
    using Result = std::optional<std::string>;
    framework::Future<Result> saved = sources.pickFile().then(
        [folder](const std::optional<storage::PickedFile>& picked) -> framework::Future<Result> {
            if (!picked) return framework::readyFuture(Result());
            if (static_cast<std::int64_t>(picked->bytes.size()) > kMaxAvatarSourceBytes) {
                throw AvatarFormatError("ছবিটি খুব বড়");
            }
            QByteArray bytes(reinterpret_cast<const char*>(picked->bytes.data()),
                             static_cast<qsizetype>(picked->bytes.size()));
            return framework::runInBackground(
                       std::move(bytes), [](QByteArray& input) { return prepareAvatarJpeg(input); })
                .then([folder](const std::optional<QByteArray>& jpeg) {
                    if (!jpeg) throw AvatarFormatError("ছবিটি পড়া যায়নি");
                    const QByteArray data = *jpeg;
                    return folder().then([data](const std::optional<std::string>& path)
                                             -> framework::Future<Result> {
                        if (!path) throw std::runtime_error("no app data folder");
                        // Replaced in one step: a crash leaves the old picture or the new.
                        const std::string target = *path + "/" + kAvatarFileName;
                        return storage::writeFileAtomically(target, data.toStdString())
                            .then([target] { return Result(target); });
                    });
                });
        });
    // The picture is converted and written on a worker after the pick has answered: from the
    // pick to the written file it counts among the store saves the program's exit and a test's
    // clean-up wait for.
    saved.whenComplete([saving = processStoreSaves().begin()] {});
    return saved;
}

framework::Future<std::optional<std::string>> uploadAvatarFile(const std::string& path,
                                                               const std::string& authorization,
                                                               AvatarServiceAccess access) {
    using Result = std::optional<std::string>;
    try {
        access = withDefaults(std::move(access));
        QFile file(QString::fromStdString(path));
        if (!file.open(QIODevice::ReadOnly)) return framework::readyFuture(Result());
        const QByteArray content = file.readAll();
        if (file.error() != QFileDevice::NoError) return framework::readyFuture(Result());
        const std::string boundary =
            "----quillmark-" + QUuid::createUuid().toString(QUuid::Id128).toStdString();
        const std::string fileName = QFileInfo(file).fileName().toStdString();
        std::string body;
        body += "--" + boundary + "\r\n";
        body += "Content-Disposition: form-data; name=\"file\"; filename=\"" + fileName + "\"\r\n";
        body += "Content-Type: application/octet-stream\r\n\r\n";
        body.append(content.constData(), static_cast<std::size_t>(content.size()));
        body += "\r\n--" + boundary + "--\r\n";

        HttpRequest request;
        request.method = "POST";
        request.url = access.endpoint;
        request.headers = {{"Authorization", authorization},
                           {"Content-Type", "multipart/form-data; boundary=" + boundary}};
        request.body = std::move(body);
        // The wait for the answer's status and headers: a slow line may take longer to carry
        // the picture itself.
        request.timeout = std::chrono::seconds(30);
        request.limitHeadersOnly = true;
        return access.http->send(std::move(request))
            .then([](const HttpResponse& response) -> Result {
                if (!response.arrived() || response.status != 200) return std::nullopt;
                const QByteArray charset = QByteArray::fromStdString(
                    charsetOf(headerValue(response.headers, "Content-Type")));
                QStringDecoder decoder(charset.isEmpty() ? QByteArray("ISO-8859-1") : charset,
                                       QStringDecoder::Flag::Stateless);
                if (!decoder.isValid()) return std::nullopt;
                const QString text = decoder(QByteArrayView(
                    response.body.data(), static_cast<qsizetype>(response.body.size())));
                if (decoder.hasError()) return std::nullopt;
                const nlohmann::json json =
                    parseJsonLimited<nlohmann::json>(text.toStdString(), nullptr, false);
                if (!json.is_object()) return std::nullopt;
                const auto address = json.find("avatar_url");
                if (address == json.end() || !address->is_string()) return std::nullopt;
                return address->get<std::string>();
            })
            .catchError([](std::exception_ptr) { return Result(); });
    } catch (...) {
        return framework::readyFuture(Result());
    }
}

framework::Future<void> deleteServerAvatar(const std::string& authorization,
                                           AvatarServiceAccess access) {
    try {
        access = withDefaults(std::move(access));
        HttpRequest request;
        request.method = "DELETE";
        request.url = access.endpoint;
        request.headers = {{"Authorization", authorization}};
        request.timeout = std::chrono::seconds(15);
        return access.http->send(std::move(request))
            .then([](const HttpResponse&) {})
            .catchError([](std::exception_ptr) {});
    } catch (...) {
        return framework::readyFuture();
    }
}

}  // namespace quillmark
