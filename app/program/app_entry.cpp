#include "program/app_entry.h"

#include <QApplication>
#include <QFont>
#include <QLayout>
#include <QPointer>
#include <QVBoxLayout>
#include <cstdio>

#include "embedding/engine.h"
#include "framework/clear_fill_guard.h"
#include "framework/message_host.h"
#include "program/root_app.h"
#include "shell/app_host.h"
#include "shell/app_keys.h"

namespace quillmark {

namespace {
QPointer<RootApp>& root() {
    static QPointer<RootApp> instance;
    return instance;
}
}  // namespace

int startApp(const embedding::AppStartInfo* info) {
    if (!info) {
        std::fprintf(stderr, "Quillmark: no start information\n");
        return 1;
    }
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "Quillmark: the application library needs a widget application\n");
        return 2;
    }
    if (root()) return 3;

    // Bengali text named in the program's own family is drawn with the free Bengali family.
    QFont::insertSubstitution(QStringLiteral("SolaimanLipi"), QStringLiteral("Noto Sans Bengali"));
    // No panel or sheet may leave a hole through to the page under it.
    framework::installClearFillGuard();

    AppHost& host = appHost();
    host.messenger = info->messenger;
    host.arguments = info->arguments;
    host.assetsPath = info->assetsPath;

    auto* app = new RootApp(info->view);
    if (QWidget* view = info->view) {
        QLayout* layout = view->layout();
        if (!layout) {
            layout = new QVBoxLayout(view);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(0);
        }
        layout->addWidget(app);
    }
    root() = app;
    app->mount();
    return 0;
}

void stopApp() {
    if (RootApp* app = root()) {
        app->unmount();
        delete app;
    }
    root().clear();
    appHost() = AppHost();
}

RootApp* runningRootApp() {
    return root();
}

void reportUncaughtError(const char* what) {
    (void)what;  // the runner logged it; the user gets plain words, not the technical text
    if (framework::MessageHost* host = appMessengerKey().currentWidget()) {
        host->showToast(QString::fromUtf8(kUncaughtErrorText), true);
    }
}

}  // namespace quillmark
