#include "services/client/client_headers.h"

#include <QFile>
#include <QUuid>
#include <stdexcept>

#include "embedding/encodable_value.h"
#include "shell/seams/atomic_file.h"
#include "shell/seams/service_files.h"

namespace quillmark {

namespace {

struct NoInstallationId : std::runtime_error {
    NoInstallationId() : std::runtime_error("no installation identifier is available") {}
};

bool isIdentifierText(const std::string& text) {
    if (text.empty() || text.size() > 100) return false;
    for (char c : text) {
        const bool ok =
            (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

ClientHeaders::ClientHeaders(Collaborators collaborators) : c_(std::move(collaborators)) {}

framework::Future<HeaderMap> ClientHeaders::commonClientHeaders() {
    if (!package_) {
        package_ = c_.packageInfo ? c_.packageInfo().catchError([](std::exception_ptr) {
            return std::optional<PackageInfo>();
        })
                                  : framework::readyFuture(std::optional<PackageInfo>());
    }
    return package_->then([this](const std::optional<PackageInfo>& info) {
        if (!info) return HeaderMap();
        HeaderMap headers{{"X-Quillmark-Build", info->buildNumber},
                          {"X-Quillmark-Package", info->packageName},
                          {"X-Quillmark-Platform", "windows"}};
        latest_ = headers;
        return headers;
    });
}

framework::Future<HeaderMap> ClientHeaders::installationHeaders() {
    if (!c_.installationId) {
        return framework::Future<HeaderMap>::failed(std::make_exception_ptr(NoInstallationId()));
    }
    return c_.installationId().then([](const std::string& id) {
        if (id.empty()) throw NoInstallationId();
        return HeaderMap{{"X-Quillmark-Installation", id}};
    });
}

framework::Future<HeaderMap> ClientHeaders::installationHeadersOrEmpty() {
    return installationHeaders().catchError([](std::exception_ptr) { return HeaderMap(); });
}

framework::Future<HeaderMap> ClientHeaders::serviceHeaders() {
    return installationHeaders().then([this](const HeaderMap& installation) {
        return commonClientHeaders().then([installation](const HeaderMap& common) {
            HeaderMap headers = installation;
            for (const auto& [name, value] : common) headers[name] = value;
            return headers;
        });
    });
}

ClientHeaders::PackageInfoSource nativePackageInfo(NativeCall native) {
    return [native] {
        return native("quillmark_plugins/package_info", "getAll", embedding::EncodableValue())
            .then([](const NativeReply& answer) -> std::optional<ClientHeaders::PackageInfo> {
                const std::optional<PackageReply> package = readPackageReply(answer);
                if (!package) return std::nullopt;
                return ClientHeaders::PackageInfo{package->build, package->name};
            });
    };
}

ClientHeaders::InstallationIdSource storedInstallationId(FolderResolver appDataFolder) {
    auto known = std::make_shared<std::string>();
    return [appDataFolder, known]() -> framework::Future<std::string> {
        if (!known->empty()) return framework::readyFuture(*known);
        if (!appDataFolder) {
            return framework::Future<std::string>::failed(
                std::make_exception_ptr(NoInstallationId()));
        }
        return appDataFolder().then([known](const std::optional<std::string>& folder) {
            if (!folder) throw NoInstallationId();
            const std::string path = *folder + "/installation_id";
            if (const auto text = readWholeFile(path)) {
                std::string id = *text;
                while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) id.pop_back();
                if (isIdentifierText(id)) {
                    *known = id;
                    return id;
                }
            }
            const std::string id = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
            if (!writeFileAtomically(path, id)) throw NoInstallationId();
            QFile::setPermissions(QString::fromStdString(path),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            *known = id;
            return id;
        });
    };
}

}  // namespace quillmark
