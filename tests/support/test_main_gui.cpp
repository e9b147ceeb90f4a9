// The main of test programs whose cases draw or show widgets: one application object for the
// whole program, made before the first case. A case then finds the application it needs whatever
// ran before it, and no helper makes a lesser one (a core or GUI-only application) first.
#include <gtest/gtest.h>

#include <QApplication>
#include <QString>

#include "tests/support/crash_report.h"
#include "tests/support/temp_folder_guard.h"

namespace {

QtMessageHandler previousHandler = nullptr;

// Painting outside a paint event, on a device that cannot be painted, or with unbalanced saves
// shows only as one of Qt's warnings, and the picture is quietly wrong. A case that causes one
// fails, so such painting is found where it starts rather than in a user's log; so does a case
// that paints an icon by a name no glyph answers to.
void failOnPainterWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && (text.startsWith(QLatin1String("QPainter::")) ||
                                 text.contains(QLatin1String("Painter not active")))) {
        ADD_FAILURE() << "Qt painter warning: " << text.toStdString();
    }
    // A control that names an icon no painter knows shows a stand-in, not its icon.
    if (type == QtWarningMsg && text.startsWith(QLatin1String("Unknown frame glyph"))) {
        ADD_FAILURE() << text.toStdString();
    }
    if (previousHandler) previousHandler(type, context, text);
}

}  // namespace

int main(int argc, char** argv) {
    quillmark::test_support::TempFolderGuard temp(argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    previousHandler = qInstallMessageHandler(failOnPainterWarnings);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    quillmark::test_support::installCrashReport();
    return quillmark::test_support::runInGuardedTempFolder(temp, [] { return RUN_ALL_TESTS(); });
}
