/*
 * Runs the converter screen in an offscreen window and lets tests act on it as a user would.
 * open() builds the window, the theme and media hosts, the message host and the navigator, then
 * pushes the screen as a page; state(), find() and the typing helpers work only after it. The
 * environment handed to the screen reads the fixture's clock and share switch on each call, so a
 * test can change them while the screen is open. Files the screen should find must be written
 * before open(), and later saves are waited for with fileSettles().
 */
#pragma once
// The converter screen offscreen: a window with a theme, a message host and a navigator, the
// screen pushed as a page, its files in a temporary folder, sharing and the clock replaced.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <nlohmann/json.hpp>

#include "calculators/converter/land_unit_converter_screen.h"
#include "framework/keys.h"
#include "framework/media_settings.h"
#include "framework/message_host.h"
#include "framework/navigator.h"
#include "framework/text_field.h"
#include "framework/theme.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/number_inputs.h"
#include "shell/panels/tool_cards.h"
#include "shell/prefs/app_measure_preferences.h"
#include "tests/app/storage/files/settle_file_writes.h"
#include "tests/toolkit/framework/test_support.h"
#include "tests/toolkit/framework/typing.h"

namespace quillmark::testing {

using Json = nlohmann::ordered_json;

// One instance serves one test, so the folder, clock, share log and widgets start afresh each
// time.
class ConverterFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // The application has to exist before open() makes the first widget.
        ensureApp();
        ASSERT_TRUE(dir.isValid());
        folder = dir.path().toStdString();
    }
    void TearDown() override {
        // The window goes first, so its widgets are destroyed while the theme and media hosts
        // still exist. The host, navigator and screen pointers are dead from here on.
        window.reset();
        theme.reset();
        media.reset();
        pumpTurns();
        // The history and presets saves land before the folder goes, or they would make it again.
        quillmark::testing::settleQueuedFileWrites();
    }

    LandUnitConverterEnvironment environment() {
        LandUnitConverterEnvironment env;
        env.dataFolder = fixedFolder(folder);
        // The lambdas capture the fixture rather than its values, so a clock moved or a failure
        // switched on after open() takes effect at the next call.
        env.nowMicros = [this] { return clockMicros; };
        env.shareBytes = [this](std::vector<std::uint8_t> bytes, std::string name, std::string mime,
                                std::string title) -> framework::Future<std::optional<bool>> {
            // The request is logged before the failure switch is looked at, so a failed share
            // leaves an entry here as well.
            shared.push_back({std::string(bytes.begin(), bytes.end()), name, mime, title});
            if (shareFails)
                return framework::Future<std::optional<bool>>::failed(
                    std::make_exception_ptr(std::runtime_error("no share")));
            return framework::readyFuture(std::optional<bool>(true));
        };
        return env;
    }

    // Opens the converter and waits until its files have been read.
    void open(std::optional<LandUnitConverterEnvironment> env = std::nullopt,
              bool waitLoaded = true) {
        // A failed fatal assertion in here leaves only this function, not the test that called it.
        window = std::make_unique<QWidget>();
        window->resize(520, 900);
        theme = std::make_unique<framework::ThemeHost>(
            window.get(), framework::ThemeData::fromPalette(framework::Brightness::light));
        media = std::make_unique<framework::MediaSettingsHost>(
            window.get(), framework::MediaSettings{QSizeF(520, 900), 1.0, false});
        host = new framework::MessageHost(window.get());
        host->setGeometry(0, 0, 520, 900);
        navigator = new framework::Navigator();
        host->setContent(navigator);
        window->show();
        // The page builder takes its own copy of the environment, so it does not depend on this
        // local still being there when it runs.
        LandUnitConverterEnvironment chosen = env ? *env : environment();
        // Stays null until the navigator runs the page builder, which is why turns are pumped
        // before the pointer is checked.
        screen = nullptr;
        navigator->push(std::make_shared<framework::PageRoute>([this, chosen](QWidget* parent) {
            screen = new LandUnitConverterScreen(chosen, parent);
            return screen;
        }));
        pumpTurns(8);
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(screen->isMounted());
        // Pass false when the test itself holds back the data folder; the wait could not succeed
        // then.
        if (waitLoaded) {
            ASSERT_TRUE(pumpUntil([&] { return state().loaded(); }));
        }
        pumpTurns();
    }

    LandUnitConverterState& state() { return *screen->converter(); }

    // A missing widget is recorded as a failure and null is returned, so the test goes on; a
    // caller that dereferences the result relies on the key being there. Without a root the whole
    // window is searched.
    template <class W = QWidget>
    W* find(const QString& key, QObject* root = nullptr) {
        W* found = framework::findByKey<W>(root ? root : static_cast<QObject*>(window.get()), key);
        EXPECT_NE(found, nullptr) << key.toStdString();
        return found;
    }
    // Answers false both for a widget that does not exist and for one that is hidden. Being
    // scrolled out of view does not count as hidden.
    bool shown(const QString& key) {
        QWidget* w = framework::findByKey<QWidget>(window.get(), key);
        return w && w->isVisibleTo(window.get());
    }

    void tap(QWidget* widget) {
        ASSERT_NE(widget, nullptr);
        // The click lands in the centre, so tapping a row of three equal segments picks the middle
        // one.
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
        pumpTurns();
    }
    void tap(const QString& key) { tap(find(key)); }

    // Replaces the text of an input by typing.
    void type(const QString& key, const QString& text) {
        auto* input = find<NumberInputField>(key);
        ASSERT_NE(input, nullptr);
        framework::TextField* field = input->field();
        field->setFocus();
        // With everything selected, the first character typed replaces the old text. Empty text
        // has no such character, so Backspace removes the selection.
        field->selectAll();
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            typeChars(field, text);
        pumpTurns();
    }
    // Types each character as a key press carrying it (Bengali letters included).
    static void typeChars(QWidget* field, const QString& text) { typeCharacters(field, text); }
    void submit(const QString& key) {
        QTest::keyClick(find<NumberInputField>(key)->field(), Qt::Key_Return);
        pumpTurns();
    }

    // The amount shown for a unit.
    QString shownValue(LucUnit unit) {
        auto* text =
            find<KitText>(QString::fromStdString("converter-result-value-" + landUnitKey(unit)));
        return text ? text->text() : QString();
    }

    // Empty when no message is showing, which lets tests assert that nothing was reported.
    QString toastText() {
        QWidget* bar = host->currentBar();
        auto* label = bar ? framework::findByKey<QLabel>(bar, "message-text") : nullptr;
        return label ? label->text() : QString();
    }
    // Whether the toast showing is drawn on the error red.
    bool toastIsError() {
        QColor colour;
        // The bar fades in; its colour is read once it is drawn.
        pumpUntil(
            [&] {
                // The bar is fetched anew on each attempt, since it may not exist yet or may have
                // been replaced. The pixel sampled is near the top edge, in the middle, and counts
                // once it is fully opaque.
                QWidget* bar = host->currentBar();
                if (!bar) return false;
                QImage image = bar->grab().toImage();
                colour = image.pixelColor(image.width() / 2, 2);
                return colour.alpha() == 255;
            },
            2000);
        return colour.rgb() == QColor(0xDC2626).rgb();
    }

    // A file that does not exist gives nullopt; content that is not JSON makes parse throw.
    std::optional<Json> file(const char* kind) {
        QFile f(dir.path() + "/land-unit-" + kind + ".json");
        if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
        QByteArray bytes = f.readAll();
        return Json::parse(bytes.begin(), bytes.end());
    }
    // Waits until the file holds what `check` looks for.
    bool fileSettles(const char* kind, std::function<bool(const Json&)> check) {
        // Saves are queued, so a missing file means "not yet" and the wait goes on.
        return pumpUntil([&] {
            auto j = file(kind);
            return j && check(*j);
        });
    }
    // The screen reads its files on opening, so call this before open().
    void writeFile(const char* kind, const std::string& text) {
        QFile f(dir.path() + "/land-unit-" + kind + ".json");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.data(), static_cast<qint64>(text.size()));
    }

    struct Shared {
        std::string text, name, mime, title;
    };

    QTemporaryDir dir;
    std::string folder;
    // Stands still unless a test moves it. History ids come from it in milliseconds, here
    // 1741961107123.
    std::int64_t clockMicros = 1741961107123000;  // 2025-03-14, in the afternoon (UTC)
    std::vector<Shared> shared;
    bool shareFails = false;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<framework::ThemeHost> theme;
    std::unique_ptr<framework::MediaSettingsHost> media;
    // These three are set by open() and not owned here; they go with the window.
    framework::MessageHost* host = nullptr;
    framework::Navigator* navigator = nullptr;
    LandUnitConverterScreen* screen = nullptr;
};

}  // namespace quillmark::testing
