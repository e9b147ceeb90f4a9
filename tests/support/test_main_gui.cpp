// The main of test programs whose cases draw or show widgets: one application object for the
// whole program, made before the first case. A case then finds the application it needs whatever
// ran before it, and no helper makes a lesser one (a core or GUI-only application) first.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QString>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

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

// Resizes that set off resizes without end (a scroll area and a content whose size answers to its
// width in turns, say) end as a stack overflow far from where they began. Long before that, the
// application names the widget and its parents and stops, so the crash report shows the case.
class GuardedApplication : public QApplication {
  public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        if (event->type() != QEvent::Resize) return QApplication::notify(receiver, event);
        if (++nestedResizes_ > kMostNestedResizes) {
            std::fprintf(stderr, "\n*** resizes nested %d deep, without end, at:", nestedResizes_);
            for (QObject* at = receiver; at; at = at->parent()) {
                const QWidget* widget = qobject_cast<QWidget*>(at);
                std::fprintf(
                    stderr, "\n    %s \"%s\"%s", at->metaObject()->className(),
                    qPrintable(at->objectName()),
                    widget
                        ? qPrintable(
                              QStringLiteral(" %1 x %2").arg(widget->width()).arg(widget->height()))
                        : "");
            }
            std::fprintf(stderr, "\n");
            std::abort();
        }
        const bool handled = QApplication::notify(receiver, event);
        --nestedResizes_;
        return handled;
    }

  private:
    static constexpr int kMostNestedResizes = 400;
    int nestedResizes_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    quillmark::test_support::TempFolderGuard temp(argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    previousHandler = qInstallMessageHandler(failOnPainterWarnings);
    GuardedApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    quillmark::test_support::installCrashReport();
    return quillmark::test_support::runInGuardedTempFolder(temp, [] { return RUN_ALL_TESTS(); });
}
