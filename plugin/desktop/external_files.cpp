#include "plugin/desktop/external_files.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QUrl>
#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "embedding/method_channel.h"
#include "embedding/plugin_registrar.h"
#include "platform/single_instance.h"
#include "plugin/core/channel_arguments.h"
#include "plugin/core/channel_registry.h"
#include "plugin/files/chosen_file_list.h"
#include "plugin/files/file_paths.h"

namespace quillmark {

using embedding::EncodableList;
using embedding::EncodableMap;
using embedding::EncodableValue;

struct ExternalFilesState::Window {
    QPointer<QWidget> widget;
    QMetaObject::Connection destroyedConnection;
    std::unique_ptr<platform::ForwardedFilesServer> server;
};

namespace {

// Only regular files (or links to them) are taken: folders, devices, pipes and sockets are not
// documents, and reading a pipe or device could block or never end.
bool isRegularFile(const std::u16string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::path(wideToUtf8(path)), error);
}

bool hasLocalFiles(const QMimeData* mime) {
    if (mime == nullptr || !mime->hasUrls()) return false;
    const QList<QUrl> urls = mime->urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) {
        return url.isLocalFile() && !url.toLocalFile().isEmpty();
    });
}

std::string ownInstanceName() {
    const QString executable = QCoreApplication::applicationFilePath();
    return platform::instanceName(platform::instanceHash(executable.toStdU16String()));
}

std::vector<std::u16string> processCommandLineFilePaths() {
    if (QCoreApplication::instance() == nullptr) return {};
    std::vector<std::u16string> arguments;
    for (const QString& argument : QCoreApplication::arguments()) {
        arguments.push_back(argument.toStdU16String());
    }
    return filePathsFromArguments(arguments);
}

}  // namespace

std::vector<std::u16string> filePathsFromArguments(const std::vector<std::u16string>& arguments) {
    std::vector<std::u16string> paths;
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::u16string& argument = arguments[i];
        if (argument.empty() || argument.starts_with(u"--")) continue;
        paths.push_back(fullPath(argument));
    }
    return paths;
}

std::vector<std::u16string> commandLineFilePaths(const std::u16string& commandLine) {
    std::vector<std::u16string> arguments;
    for (const QString& token : QProcess::splitCommand(QString::fromStdU16String(commandLine))) {
        arguments.push_back(token.toStdU16String());
    }
    return filePathsFromArguments(arguments);
}

ExternalFilesState::ExternalFilesState(embedding::PluginRegistrar& registrar)
    : registrar_(registrar),
      window_(std::make_unique<Window>()),
      channel_(std::make_unique<embedding::MethodChannel>(registrar.messenger(),
                                                          kExternalFilesChannel)) {
    delegateId_ = registrar_.registerWindowDelegate([this](QObject* watched, QEvent* event) {
        return handleExternalFilesEvent(watched, event);
    });
    // The "available" sent here may come before the application library listens; it drains the
    // queue once by itself when it starts listening.
    acceptExternalFiles(processCommandLineFilePaths(), "commandLine");
}

ExternalFilesState::~ExternalFilesState() {
    registrar_.unregisterWindowDelegate(delegateId_);
    if (QWidget* window = mainWindow()) window->setProperty(kExternalFilesProperty, QVariant());
    detach();
    lastNotice_ = EncodableValue();
    channel_.reset();
    pending_.clear();
}

QWidget* ExternalFilesState::mainWindow() const {
    return window_->widget.data();
}

bool ExternalFilesState::forwardedFilesListening() const {
    return window_->server && window_->server->listening();
}

void ExternalFilesState::attach(QWidget* window) {
    // Set first: the calls below send events of their own, which come back through the delegate.
    window_->widget = window;
    window_->destroyedConnection =
        QObject::connect(window, &QObject::destroyed, [this] { detach(); });
    window->setAcceptDrops(true);
    window->setProperty(kExternalFilesProperty, 1);
    window_->server = std::make_unique<platform::ForwardedFilesServer>(
        ownInstanceName(),
        [this](const std::vector<uint8_t>& block) { return handleForwardedBlock(block); });
}

void ExternalFilesState::detach() {
    QObject::disconnect(window_->destroyedConnection);
    window_->server.reset();
    window_->widget = nullptr;
}

int ExternalFilesState::acceptExternalFiles(const std::vector<std::u16string>& paths,
                                            const std::string& source) {
    if (paths.empty()) return 0;
    EncodableList accepted;
    int64_t skipped = 0;
    for (const std::u16string& path : paths) {
        if (accepted.size() >= kMaxAcceptedPerBatch || pending_.size() >= kMaxPending) {
            ++skipped;
            continue;
        }
        const std::u16string full = fullPath(path);
        if (full.empty() || !isRegularFile(full)) {
            ++skipped;
            continue;
        }
        std::string uri = pathToFileUri(full);
        // Given twice, or already waiting: queued once, counted neither way.
        if (std::find(pending_.begin(), pending_.end(), uri) != pending_.end()) continue;
        rememberChosenFile(full);
        accepted.emplace_back(uri);
        pending_.push_back(std::move(uri));
    }
    const int count = static_cast<int>(accepted.size());
    lastNotice_ = buildResultMap({{"source", EncodableValue(source)},
                                  {"accepted", EncodableValue(std::move(accepted))},
                                  {"skipped", EncodableValue(skipped)}});
    if (count > 0) channel_->invokeMethod("available", EncodableValue());
    return count;
}

std::optional<std::string> ExternalFilesState::takePending() {
    if (pending_.empty()) return std::nullopt;
    std::string uri = std::move(pending_.front());
    pending_.pop_front();
    return uri;
}

std::optional<bool> ExternalFilesState::handleExternalFilesEvent(QObject* watched, QEvent* event) {
    // The native window going away; a widget being deleted sends it after `destroyed`, so it must
    // not attach again.
    if (event->type() == QEvent::Destroy) {
        if (attached() && watched == mainWindow()) {
            mainWindow()->setProperty(kExternalFilesProperty, QVariant());
            detach();
        }
        return std::nullopt;
    }
    if (!attached()) {
        QWidget* window = qobject_cast<QWidget*>(watched);
        if (window == nullptr) window = registrar_.window();
        if (window == nullptr) return std::nullopt;
        attach(window);
    }
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (!hasLocalFiles(drag->mimeData())) return std::nullopt;
            drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            std::vector<std::u16string> names;
            if (const QMimeData* mime = drop->mimeData(); mime != nullptr && mime->hasUrls()) {
                for (const QUrl& url : mime->urls()) {
                    if (names.size() >= kMaxDropNames) break;
                    if (!url.isLocalFile()) continue;
                    const QString name = url.toLocalFile();
                    if (!name.isEmpty()) names.push_back(name.toStdU16String());
                }
            }
            drop->acceptProposedAction();
            if (acceptExternalFiles(names, "drop") > 0) bringAttachedWindowForward();
            return true;
        }
        default:
            return std::nullopt;
    }
}

int ExternalFilesState::handleForwardedBlock(const std::vector<uint8_t>& block) {
    std::vector<std::u16string> paths = platform::splitForwardedBlock(block);
    acceptExternalFiles(paths, "forwarded");
    // A second start always brings the running window forward, with or without files.
    bringAttachedWindowForward();
    return 1;
}

bool ExternalFilesState::bringAttachedWindowForward() {
    QWidget* window = mainWindow();
    if (window == nullptr) return false;
    if (window->isMinimized()) {
        // Back to the state before minimising (a maximised window stays maximised).
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->show();
    }
    window->raise();
    window->activateWindow();
    if (window->isActiveWindow()) return true;
    QApplication::alert(window, 0);
    return false;
}

void registerTakePending(ExternalFilesState& state, ChannelRegistry& registry) {
    registry.bindValueHandler(
        kExternalFilesChannel, "takePending", [&state](const EncodableValue&) {
            std::optional<std::string> uri = state.takePending();
            return Outcome::success(uri ? EncodableValue(std::move(*uri)) : EncodableValue());
        });
}

std::vector<MethodSpec> externalFilesTestSpecs() {
    std::vector<MethodSpec> specs;
    for (const char* name :
         {"externalFilesTestDrop", "externalFilesCommandLine", "externalFilesState"}) {
        specs.push_back(methodSpec(name, kExecutorInline, kNativeFileError, kBadArgsCode));
    }
    return specs;
}

void registerExternalFilesTestHooks(ExternalFilesState& state, ChannelRegistry& registry,
                                    const std::string& channel) {
    registry.bindValueHandler(
        channel, "externalFilesTestDrop", [&state](const EncodableValue& arguments) {
            const EncodableList* paths = listArgument(asArgumentMap(arguments), "paths");
            if (paths == nullptr) return Outcome::badArgs("paths is required");
            QWidget* window = state.mainWindow();
            if (window == nullptr) return Outcome::failure("no top-level window");
            QList<QUrl> urls;
            for (const EncodableValue& item : *paths) {
                if (const std::string* path = item.getIf<std::string>()) {
                    urls.push_back(QUrl::fromLocalFile(QString::fromStdString(*path)));
                }
            }
            QMimeData mime;
            mime.setUrls(urls);
            // Sent, not posted, so the drop runs to its end through the window delegate. Qt hands
            // a drop only to the widget that accepted the drag's entry, so the drag enters first.
            const QPoint centre = window->rect().center();
            QDragEnterEvent enter(centre, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(window, &enter);
            if (enter.isAccepted()) {
                QDropEvent drop(centre, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(window, &drop);
            }
            return Outcome::success();
        });
    registry.bindValueHandler(
        channel, "externalFilesCommandLine", [&state](const EncodableValue& arguments) {
            const EncodableMap* map = asArgumentMap(arguments);
            std::optional<std::string> commandLine = optionalStringArgument(map, "commandLine");
            if (!commandLine) return Outcome::badArgs("commandLine is required");
            std::vector<std::u16string> paths = commandLineFilePaths(utf8ToWide(*commandLine));
            if (optionalBoolArgument(map, "accept").value_or(false)) {
                state.acceptExternalFiles(paths, "commandLine");
            }
            std::vector<std::string> texts;
            for (const std::u16string& path : paths) texts.push_back(wideToUtf8(path));
            return Outcome::success(stringListValue(texts));
        });
    registry.bindValueHandler(channel, "externalFilesState", [&state](const EncodableValue&) {
        QWidget* window = state.mainWindow();
        const bool attached = window != nullptr;
        return Outcome::success(buildResultMap({
            {"attached", EncodableValue(attached)},
            {"prop",
             EncodableValue(attached && window->property(kExternalFilesProperty).isValid())},
            {"acceptFiles", EncodableValue(attached && window->acceptDrops())},
            {"pending", EncodableValue(static_cast<int64_t>(state.pendingCount()))},
            {"processId", EncodableValue(static_cast<int64_t>(QCoreApplication::applicationPid()))},
            {"last", state.lastNotice()},
        }));
    });
}

}  // namespace quillmark
