#pragma once
// The program as the runner assembles it: the built application library loaded by the engine,
// the built plug-in and the runner's geolocation plug-in registered on the engine's native side
// (the desktop's own location service kept out, so that no case depends on where the machine
// is), a signed-in session in the plug-in's
// session store and the first-run storage question already answered, in a 1280 x 800 window
// over a temporary home folder (a test program built with QM_PROGRAM_SIGNED_OUT starts with
// nobody signed in, on the sign-in page). It starts once per test program (the library's installers
// run once per process, as in the real program) and every case drives it with real mouse and key
// events. Widgets are found by their keys; nothing of the library is called directly.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "embedding/encodable_value.h"
#include "embedding/engine.h"
#include "embedding/method_channel.h"
#include "embedding/plugin_registrar.h"
#include "runner/location/position_service.h"
#include "runner/plugins/geolocation_plugin.h"
#ifdef QM_PROGRAM_URL_LAUNCHER
#include "runner/plugins/url_launcher_plugin.h"
#endif
#ifdef QM_PROGRAM_PACKAGE_INFO
#include "runner/plugins/package_info_plugin.h"
#endif
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::program_test {

using embedding::EncodableMap;
using embedding::EncodableValue;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

// The program's window, where every page, dialog and sheet of the program is drawn.
inline QPointer<QWidget>& programViewSlot() {
    static QPointer<QWidget> view;
    return view;
}
inline QWidget* programView() {
    return programViewSlot().data();
}

// The widget keyed `key` in the program's window, visible or not.
inline QWidget* findKeyed(const QString& key) {
    QWidget* view = programView();
    return view ? view->findChild<QWidget*>(key) : nullptr;
}

// The visible widget keyed `key` in the program's window, or null.
inline QWidget* findShown(const QString& key) {
    QWidget* view = programView();
    if (!view) return nullptr;
    for (QWidget* hit : view->findChildren<QWidget*>(key)) {
        if (hit->isVisible()) return hit;
    }
    return nullptr;
}

inline QWidget* waitShown(const QString& key, int timeoutMs = 30000) {
    QWidget* found = nullptr;
    pumpUntil([&] { return (found = findShown(key)) != nullptr; }, timeoutMs);
    return found;
}

inline bool waitGone(const QString& key, int timeoutMs = 30000) {
    return pumpUntil([&] { return findShown(key) == nullptr; }, timeoutMs);
}

// Types `text` into the shown field keyed `key` as keystrokes, after a click into it (a labelled
// input row: into its text box), replacing what it held.
inline void typeInto(const QString& key, const QString& text) {
    QWidget* field = waitShown(key);
    ASSERT_NE(field, nullptr) << key.toStdString();
    if (!qobject_cast<QLineEdit*>(field)) {
        if (auto* inner = field->findChild<QLineEdit*>()) field = inner;
    }
    QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, field->rect().center());
    if (auto* line = qobject_cast<QLineEdit*>(field)) line->selectAll();
    QTest::keyClicks(field, text);
    pumpTurns(2);
}

// Waits until no navigator at or above the widget moves a page or dialog in or out: what a case
// measures or paints next is the widget at rest, however slowly the frames come.
// Whether no navigator at or above the widget is moving a page or dialog in or out just now.
inline bool isRested(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w->property("transitioning").toBool()) return false;
    }
    return true;
}

inline bool waitRested(QWidget* widget, int timeoutMs = 30000) {
    QPointer<QWidget> watched(widget);
    return pumpUntil([&] { return watched && isRested(watched); }, timeoutMs);
}

// Writes the program's window as a picture when QM_SHOT_DIR names a folder, to be looked at by
// eye; a dialog that fades in is given its frames first.
inline void shoot(const QString& name) {
    const QString dir = qEnvironmentVariable("QM_SHOT_DIR");
    if (dir.isEmpty()) return;
    pumpTurns(60);
    programView()->grab().save(dir + "/" + name + ".png");
}

// Writes the whole scrolling page that holds the widget keyed `key` (all of it, also what lies
// outside the view) as a picture when QM_SHOT_DIR names a folder; the window without one.
inline void shootPage(const QString& name, const QString& key) {
    const QString dir = qEnvironmentVariable("QM_SHOT_DIR");
    if (dir.isEmpty()) return;
    pumpTurns(60);
    for (QWidget* w = findKeyed(key); w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(w); area && area->widget()) {
            area->widget()->grab().save(dir + "/" + name + ".png");
            return;
        }
    }
    programView()->grab().save(dir + "/" + name + ".png");
}

// A left click in the middle of the widget.
inline void click(QWidget* widget) {
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
    pumpTurns(2);
}

// Tetrawise's first two steps: the four sides typed in feet, then the diagonal, on to the area
// step.
inline void typeTetrawisePlot(const char* north, const char* south, const char* east,
                              const char* west, const char* diagonal) {
    ASSERT_NE(waitShown(QStringLiteral("tw-sides-card")), nullptr);
    for (const auto& [side, length] : {std::pair{"N", north}, std::pair{"S", south},
                                       std::pair{"E", east}, std::pair{"W", west}}) {
        ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("tw-input-") + QString::fromLatin1(side),
                                         QString::fromLatin1(length)));
    }
    click(waitShown(QStringLiteral("tw-next-method")));
    ASSERT_NO_FATAL_FAILURE(
        typeInto(QStringLiteral("tw-input-diag"), QString::fromLatin1(diagonal)));
    click(waitShown(QStringLiteral("tw-next-area")));
}

// How light the brightest pixels are where the widget stands in the window (as it is shown, its
// card beneath), 0 to 255: its text's colour where the text is light.
inline int brightestLightness(QWidget* widget) {
    QWidget* view = programView();
    const QImage drawn =
        view->grab(QRect(widget->mapTo(view, QPoint(0, 0)), widget->size())).toImage();
    int best = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x)
            best = std::max(best, drawn.pixelColor(x, y).lightness());
    }
    return best;
}

// Chooses the colours by the profile page's appearance chip `key` ("appearance-dark",
// "appearance-system", ...), scrolled into view and clicked.
inline void chooseAppearance(const QString& key) {
    click(waitShown(QStringLiteral("dock-profile")));
    QWidget* chip = waitShown(key);
    ASSERT_NE(chip, nullptr) << key.toStdString();
    for (QWidget* w = chip; w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(w)) {
            area->ensureWidgetVisible(chip);
            break;
        }
    }
    pumpTurns(4);
    click(chip);
    pumpTurns(10);
}

// A card of the Freeform divider's start page once its opening has read the last project back.
// A plot an earlier case left in the divider comes back (its autosave keeps the work); the
// header's reset clears it to the start page. Null when neither shows.
inline QWidget* freeformStartCard(const QString& key) {
    QWidget* card = nullptr;
    pumpUntil([&] {
        card = findShown(key);
        return card != nullptr || findShown(QStringLiteral("header-reset")) != nullptr;
    });
    if (card != nullptr) return card;
    QWidget* reset = findShown(QStringLiteral("header-reset"));
    if (reset == nullptr) return nullptr;
    QTest::mouseClick(reset, Qt::LeftButton, Qt::NoModifier, reset->rect().center());
    QWidget* confirm = waitShown(QStringLiteral("reset-confirm"));
    if (confirm == nullptr) return nullptr;
    QTest::mouseClick(confirm, Qt::LeftButton, Qt::NoModifier, confirm->rect().center());
    return waitShown(key);
}

// The first-start question about notices as the program showed it, before the start answered
// it: its two buttons as drawn.
struct FirstNoticeQuestion {
    QImage deny;
    QImage allow;
};
inline FirstNoticeQuestion& firstNoticeQuestion() {
    static FirstNoticeQuestion question;
    return question;
}

class Program {
  public:
    static Program& instance() {
        static Program* program = new Program();
        return *program;
    }

    bool started() const { return started_; }
    const std::string& error() const { return error_; }
    QWidget* view() const { return view_.get(); }
    QString home() const { return home_.path(); }

    // Calls a native method the way the application library does, on the engine's app side.
    std::optional<EncodableValue> callNative(const std::string& channel, const std::string& method,
                                             EncodableValue arguments = EncodableValue()) {
        embedding::MethodChannel call(engine_->appMessenger(), channel);
        auto answer = std::make_shared<std::optional<EncodableValue>>();
        auto done = std::make_shared<bool>(false);
        call.invokeMethod(method, arguments,
                          std::make_unique<embedding::MethodResultFunctions>(
                              [answer, done](const EncodableValue& value) {
                                  *answer = value;
                                  *done = true;
                              },
                              [done](const std::string&, const std::string&,
                                     const EncodableValue*) { *done = true; },
                              [done] { *done = true; }));
        pumpUntil([done] { return *done; }, 10000);
        return *answer;
    }

    void stop() {
        if (!engine_) return;
        engine_->shutdown();
        pumpTurns();
        view_.reset();
        engine_.reset();
        // A save the program started as it closed (a tool's autosave) may still be writing into
        // the home folder while it is taken away, and leave a folder behind: taken away again
        // until nothing is left.
        pumpUntil([this] { return home_.remove() && !QDir(home_.path()).exists(); }, 10000);
    }

  private:
    Program() {
        quillmark::testing::ensureApp();
        if (!home_.isValid()) {
            error_ = "no temporary home folder";
            return;
        }
        const QByteArray home = home_.path().toUtf8();
        qputenv("HOME", home);
        qputenv("XDG_DATA_HOME", home + "/.local/share");
        qputenv("XDG_CONFIG_HOME", home + "/.config");
        qputenv("XDG_CACHE_HOME", home + "/.cache");
        // No desktop keyring: the session key stays in a private file under the home folder.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        QDir(home_.path()).mkpath(QStringLiteral("Downloads"));
        // The plug-in's own temporary folders go with the home folder too.
        QDir(home_.path()).mkpath(QStringLiteral("tmp"));
        qputenv("TMPDIR", home + "/tmp");
        // Animations at their full length whatever the machine's load: in automatic mode the
        // program shortens them when frames come slowly, and the tests judge their lengths.
        QDir(home_.path()).mkpath(QStringLiteral(".local/share/Quillmark/app"));
        {
            // Closed here: the program reads it while this constructor still runs.
            QFile motion(home_.path() +
                         QStringLiteral("/.local/share/Quillmark/app/motion-preference.txt"));
            if (motion.open(QIODevice::WriteOnly)) motion.write("full");
        }

        const std::string bin =
            qEnvironmentVariable("QM_BIN_DIR", QStringLiteral(".")).toStdString();
        engine_ =
            std::make_unique<embedding::Engine>(embedding::EngineProject::forFolder(bin + "/data"));
        view_ = std::make_unique<QWidget>();
        view_->resize(1280, 800);
        programViewSlot() = view_.get();
        engine_->setWindow(view_.get());

        plugin_ =
            ::dlopen((bin + "/libquillmark_windows_plugin.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!plugin_) {
            error_ = ::dlerror();
            return;
        }
        using Register = void (*)(QuillmarkDesktopPluginRegistrarRef);
        auto registerPlugin = reinterpret_cast<Register>(
            ::dlsym(plugin_, "QuillmarkWindowsPluginCApiRegisterWithRegistrar"));
        if (!registerPlugin) {
            error_ = "the plug-in has no registration function";
            return;
        }
        registerPlugin(engine_->getRegistrarForPlugin("QuillmarkWindowsPluginCApi"));
        qputenv(runner::PositionService::kNoSystemServiceVariable, "1");
        runner::GeolocationPlugin::registerWithRegistrar(
            *embedding::PluginRegistrarManager::instance().getRegistrar(
                engine_->getRegistrarForPlugin(runner::GeolocationPlugin::kRegistrationName)));
#ifdef QM_PROGRAM_PACKAGE_INFO
        // The runner's package information: the installed name, version and build number.
        runner::PackageInfoPlugin::registerWithRegistrar(
            *embedding::PluginRegistrarManager::instance().getRegistrar(
                engine_->getRegistrarForPlugin(runner::PackageInfoPlugin::kRegistrationName)));
#endif
#ifdef QM_PROGRAM_URL_LAUNCHER
        // The runner's link opener, which only records the links it is asked to open.
        qputenv(runner::UrlLauncherPlugin::kDryRunVariable, "1");
        runner::UrlLauncherPlugin::registerWithRegistrar(
            *embedding::PluginRegistrarManager::instance().getRegistrar(
                engine_->getRegistrarForPlugin(runner::UrlLauncherPlugin::kRegistrationName)));
#endif

        // The file manager is never started by a test: its requests are only recorded.
        callNative("quillmark/windows", "explorerTestMode",
                   EncodableValue(EncodableMap{{"dryRun", true}}));
        callNative("quillmark/native_files", "markStorageSetupShown");
#ifndef QM_PROGRAM_SIGNED_OUT
        const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
        callNative("quillmark/auth_store", "save",
                   EncodableValue(EncodableMap{
                       {"authHeader", std::string("Bearer program-test")},
                       {"displayName", std::string("রহিম")},
                       {"email", std::string("rahim@example.com")},
                       {"avatarUrl", std::string()},
#ifdef QM_PROGRAM_REFRESH_TOKEN
                       // A session that can be renewed, for the tests of the service traffic.
                       {"refreshToken", std::string(QM_PROGRAM_REFRESH_TOKEN)},
#else
                       {"refreshToken", std::string()},
#endif
                       {"expiresAtMillis", static_cast<std::int64_t>(now + 86400000)},
                   }));

#endif
        if (!engine_->run(view_.get(), &error_)) return;
        view_->show();
#ifdef QM_PROGRAM_SIGNED_OUT
        // Nobody is signed in: the program starts on its sign-in page.
        started_ =
            pumpUntil([] { return findShown(QStringLiteral("auth-submit")) != nullptr; }, 60000);
        if (!started_) error_ = "the sign-in page never showed";
#else
        started_ = pumpUntil(
            [] {
                QWidget* shell = findShown(QStringLiteral("main-navigation-shell"));
                return shell != nullptr;
            },
            60000);
        if (!started_) {
            error_ = "the home shell never showed";
            return;
        }
        // Once the start-up veil has gone, the window is the active one, as a user's is. The
        // first start then asks once whether to show notices, on the home page once its notices
        // are read; a loaded machine may take many seconds for that. It is answered here, as a
        // user would: left to the cases, it would come up whenever the window first became
        // active, over whatever page a case had reached, and take its clicks or the close meant
        // for the tool.
        started_ = waitGone(QStringLiteral("splash-tagline"), 60000);
        if (!started_) {
            error_ = "the start-up veil never went";
            return;
        }
        QWidget* window = view_->window();
        window->activateWindow();
        started_ = QTest::qWaitForWindowActive(window, 60000);
        if (!started_) {
            error_ = "the program's window never became active";
            return;
        }
        QWidget* deny = nullptr;
        started_ = pumpUntil(
            [&] { return (deny = findShown(QStringLiteral("page-notice-deny"))) != nullptr; },
            60000);
        if (!started_) {
            error_ = "the question about notices never came";
            return;
        }
        // Kept for the cases that look at the question.
        waitRested(deny);
        pumpTurns(4);
        firstNoticeQuestion().deny = deny->grab().toImage();
        if (QWidget* allow = findShown(QStringLiteral("page-notice-allow")))
            firstNoticeQuestion().allow = allow->grab().toImage();
        QTest::mouseClick(deny, Qt::LeftButton, Qt::NoModifier, deny->rect().center());
        // Once the answer is kept (the bell marks popups as declined), the question is not asked
        // again.
        started_ = pumpUntil(
            [] { return findShown(QStringLiteral("notice-permission-red-marker")) != nullptr; },
            60000);
        if (!started_) {
            error_ = "the answer to the question about notices was not kept";
            return;
        }
        // The answered question closes (its dialog may take a moment to fade), and does not
        // come again.
        started_ = waitGone(QStringLiteral("page-notice-deny"), 30000);
        if (!started_) {
            error_ = "the question about notices stayed once answered";
            return;
        }
        pumpTurns(8);
        started_ = findShown(QStringLiteral("page-notice-deny")) == nullptr;
        if (!started_) error_ = "the question about notices came again once answered";
#endif
        pumpTurns(4);
    }

    QTemporaryDir home_;
    std::unique_ptr<embedding::Engine> engine_;
    std::unique_ptr<QWidget> view_;
    void* plugin_ = nullptr;
    bool started_ = false;
    std::string error_;
};

// Stops the program when the test program ends, before the application object goes.
class ProgramEnvironment : public ::testing::Environment {
  public:
    void TearDown() override { Program::instance().stop(); }
};

class ProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Program& program = Program::instance();
        ASSERT_TRUE(program.started()) << program.error();
        view = program.view();
    }

    QWidget* view = nullptr;
};

// The next native file dialog answers `path`.
inline void answerFileDialog(const QString& path) {
    Program::instance().callNative(
        "quillmark/windows", "fileDialogTestMode",
        EncodableValue(EncodableMap{
            {"answers", embedding::EncodableList{EncodableValue(
                            embedding::EncodableList{EncodableValue(path.toStdString())})}}}));
}

// The app data folder the program's tools keep their work in.
inline QString appDataFolder() {
    const auto files = Program::instance().callNative("quillmark/app_dir", "getFilesDir");
    return files && files->is<std::string>() ? QString::fromStdString(files->as<std::string>())
                                             : QString();
}

// Whether a running tool's tab shows.
inline bool anyTabCloseButton() {
    for (QWidget* w : programView()->findChildren<QWidget*>()) {
        if (w->isVisible() && w->objectName().startsWith("desktop-tab-close-")) return true;
    }
    return false;
}

// Closes every running tool by its tab's close button, leaving unsaved work when asked.
// Each close waits until its tab has gone (or stays, when the press only closed a panel of the
// tool), however slowly the tool tears down or asks.
inline void closeEveryTool() {
    for (int i = 0; i < 8 && anyTabCloseButton(); ++i) {
        QPointer<QWidget> button;
        for (QWidget* w : programView()->findChildren<QWidget*>()) {
            if (w->isVisible() && w->objectName().startsWith("desktop-tab-close-")) {
                button = w;
                break;
            }
        }
        if (!button) break;
        click(button);
        pumpUntil(
            [&] {
                if (QWidget* leave = findShown(QStringLiteral("unsaved-work-leave"))) click(leave);
                return !button || !button->isVisible();
            },
            5000);
    }
}

// Closes every running tool by its tab's close button, answering each question about unsaved
// work by leaving it (the measuring editor's own question by discarding), a turn of the event
// loop at a time, for as long as a minute: a tool may first write what it holds, and only then
// ask.
inline void closeEveryToolDiscardingWork() {
    QElapsedTimer clock;
    clock.start();
    while (anyTabCloseButton() && clock.elapsed() < 60000) {
        if (QWidget* discard = findShown(QStringLiteral("measure-leave-discard"))) {
            click(discard);
        } else if (QWidget* leave = findShown(QStringLiteral("unsaved-work-leave"))) {
            click(leave);
        } else {
            for (QWidget* w : programView()->findChildren<QWidget*>()) {
                if (w->isVisible() && w->objectName().startsWith("desktop-tab-close-")) {
                    click(w);
                    break;
                }
            }
        }
        pumpTurns(20);
    }
}

// Opens a tool from the all-tools page, as the rail's "টুলস" entry shows it, once the tool a
// case closed before has left its tab.
inline void openFromCatalogue(const QString& slug) {
    ASSERT_TRUE(pumpUntil([] { return !anyTabCloseButton(); }));
    click(waitShown(QStringLiteral("dock-tools")));
    QWidget* card = waitShown(QStringLiteral("tools-card-") + slug);
    ASSERT_NE(card, nullptr) << slug.toStdString();
    click(card);
}

// Every shown widget with a key, for the message of a step that found nothing.
inline std::string shownKeys() {
    std::string keys;
    for (QWidget* w : programView()->findChildren<QWidget*>()) {
        const QString name = w->objectName();
        if (!w->isVisible() || name.isEmpty() || name.startsWith(QStringLiteral("qt_"))) continue;
        keys += name.toStdString() + " ";
    }
    return keys;
}

// The files under a folder and its sub-folders, by path.
inline QStringList filesUnder(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
    return files;
}

// Closes every tool and waits until the files under `folder` stop changing: the saves a closed
// screen queued land before the next case arranges its files.
inline void closeEveryToolAndSettle(const QString& folder) {
    closeEveryTool();
    auto snapshot = [&folder] {
        QStringList state;
        for (const QString& file : filesUnder(folder)) {
            const QFileInfo info(file);
            state << file + QString::number(info.size()) +
                         QString::number(info.lastModified().toMSecsSinceEpoch());
        }
        return state;
    };
    QStringList last = snapshot();
    QElapsedTimer quiet;
    quiet.start();
    pumpUntil(
        [&] {
            const QStringList now = snapshot();
            if (now != last) {
                last = now;
                quiet.restart();
            }
            return quiet.elapsed() > 500;
        },
        10000);
}

// A file under `folder` that is not in `before` and whose name ends with `end`, or "".
inline QString newFileEndingWith(const QString& folder, const QStringList& before,
                                 const QString& end) {
    for (const QString& file : filesUnder(folder)) {
        if (!before.contains(file) && file.endsWith(end, Qt::CaseInsensitive)) return file;
    }
    return QString();
}

// Turns the wheel over the scrolled area until `target` lies whole in its view.
inline void wheelUntilShown(QScrollArea* area, QWidget* target) {
    ASSERT_NE(area, nullptr);
    ASSERT_NE(target, nullptr);
    const auto whole = [&] {
        const QRect box(target->mapTo(area->viewport(), QPoint(0, 0)), target->size());
        return area->viewport()->rect().contains(box);
    };
    for (int i = 0; i < 30 && !whole(); ++i) {
        const QPointF at(area->viewport()->width() / 2.0, area->viewport()->height() / 2.0);
        QWheelEvent wheel(at, area->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(area->viewport(), &wheel);
        pumpTurns(2);
    }
    ASSERT_TRUE(whole()) << "the wheel never brought it into view";
}

// The share of the pixels of `widget` (a text on a question's white sheet or dialog) that the
// window does not show as the widget paints them on white (more than a few shades off): 0 when
// it is painted on top of everything, near 1 when something else covers it.
inline double coveredShare(QWidget* widget) {
    if (!widget) return 1;
    QImage own(widget->size(), QImage::Format_RGB32);
    own.fill(Qt::white);
    widget->render(&own, QPoint(), QRegion(), QWidget::DrawChildren);
    const QImage window = programView()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage seen = window.copy(QRect(widget->mapTo(programView(), QPoint(0, 0)), own.size()));
    if (seen.size() != own.size()) return 1;
    qint64 differing = 0;
    for (int y = 0; y < own.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(own.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(seen.constScanLine(y));
        for (int x = 0; x < own.width(); ++x) {
            // A shade or two off (a dialog still settling its opacity) is the same picture.
            const int off =
                std::max({std::abs(qRed(p[x]) - qRed(q[x])), std::abs(qGreen(p[x]) - qGreen(q[x])),
                          std::abs(qBlue(p[x]) - qBlue(q[x]))});
            if (off > 32) ++differing;
        }
    }
    return double(differing) / (double(own.width()) * own.height());
}

// Whether `widget` comes to be painted on top of everything within a few seconds (a question
// fades and slides in first).
inline bool comesOnTop(QWidget* widget) {
    QPointer<QWidget> watched(widget);
    return pumpUntil([&] { return watched && coveredShare(watched) < 0.02; }, 5000);
}

// Mouse events go to whatever lies at their place in the window: a click waits until the widget
// is what shows there (a sheet sliding in, a list scrolling) and then lands on it. A widget that
// stays covered fails with the chain of what covers it.
inline void clickOnTop(QWidget* w, QPoint at) {
    ASSERT_NE(w, nullptr);
    QWidget* window = w->window();
    auto hitThere = [&] { return window->childAt(w->mapTo(window, at)); };
    const bool onTop = pumpUntil([&] {
        QWidget* hit = hitThere();
        return hit && (hit == w || w->isAncestorOf(hit));
    });
    if (!onTop) {
        std::string chain;
        for (QWidget* h = hitThere(); h; h = h->parentWidget()) {
            chain += h->objectName().toStdString() + "(" + h->metaObject()->className() + ") < ";
        }
        FAIL() << w->objectName().toStdString() << " is covered by " << chain;
    }
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
    pumpTurns(4);
}

}  // namespace quillmark::program_test
