// The simple measuring workspace's start in the assembled program, with the maker's service
// played by a fake one on 127.0.0.1: work left by an earlier run offered and brought back (an
// expired folder deleted instead), the settings file's colours and the service's display
// defaults taken, and the maps Map Splice and the Rescaler hand over arriving, told and saved.
// Everything is driven with real mouse and key events; what is checked is painted or written.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

#include "tests/app/program_declared_scans.h"
#include "tests/app/program_fixture.h"
#include "tests/app/program_glyph.h"
#include "tests/app/services/client/fake_web_service.h"

namespace quillmark::program_test {
namespace {

using quillmark::testing::FakeWebService;
using quillmark::testing::ScriptedReply;

// The service's display defaults: green lines and violet dimensions.
constexpr const char* kServerLineColour = "#16a34a";
constexpr const char* kServerDimensionColour = "#7c3aed";

// The fake service, listening before the program starts so that the program's settings name it.
FakeWebService& fakeService() {
    static FakeWebService* service = [] {
        auto* s = new FakeWebService();
        s->route("GET", "/wp-json/quillmark/v1/measure-defaults",
                 ScriptedReply::json(200, std::string(R"({"measure":{"line_color":")") +
                                              kServerLineColour + R"(","dim_line_color":")" +
                                              kServerDimensionColour + R"("}})"));
        qputenv("QUILLMARK_SERVICE_HOST", QByteArray::fromStdString(s->origin()));
        return s;
    }();
    return *service;
}

const ::testing::Environment* const kProgramEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

QJsonObject readObject(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

bool writeObject(const QString& path, const QJsonObject& object) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return file.write(QJsonDocument(object).toJson(QJsonDocument::Compact)) > 0;
}

// Screens are written as pictures when QM_SHOT_DIR names a folder, to be looked at by eye.
void shoot(const QString& name) {
    const QString dir = qEnvironmentVariable("QM_SHOT_DIR");
    if (dir.isEmpty()) return;
    programView()->grab().save(dir + "/" + name + ".png");
}

// A scanned sheet: white with a dark frame and a block of `block` in the middle (magenta unless
// told).
QString writeScan(const QString& name, QColor block = QColor(255, 0, 255)) {
    QImage scan(800, 600, QImage::Format_RGB32);
    scan.fill(Qt::white);
    {
        QPainter p(&scan);
        p.fillRect(0, 0, 800, 12, Qt::black);
        p.fillRect(0, 588, 800, 12, Qt::black);
        p.fillRect(300, 200, 200, 200, block);
    }
    scan.setDotsPerMeterX(11811);  // 300 DPI
    scan.setDotsPerMeterY(11811);
    const QString path = Program::instance().home() + "/" + name;
    EXPECT_TRUE(scan.save(path, "PNG"));
    return path;
}

// How many pixels of the widget's frame are within a small distance of `colour`.
int paintedCount(QWidget* widget, QColor colour) {
    if (!widget) return 0;
    const QImage frame = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < frame.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
        for (int x = 0; x < frame.width(); ++x) {
            if (std::abs(qRed(row[x]) - colour.red()) < 40 &&
                std::abs(qGreen(row[x]) - colour.green()) < 40 &&
                std::abs(qBlue(row[x]) - colour.blue()) < 40) {
                ++count;
            }
        }
    }
    return count;
}

QString hintText() {
    auto* hint = qobject_cast<QLabel*>(findShown(QStringLiteral("easy-hint")));
    return hint ? hint->text() : QString();
}

class EasyStartProgramTest : public ProgramTest {
  public:
    void SetUp() override {
        fakeService();
        ProgramTest::SetUp();
        if (HasFatalFailure()) return;
        // The program asked the service for its display defaults when it started; a new
        // installation takes them as the user's own (the seeded state).
        ASSERT_TRUE(pumpUntil(
            [] {
                return readObject(appDataFolder() + "/measure_defaults_mine.json")
                           .value("state")
                           .toString() == QStringLiteral("seeded");
            },
            30000))
            << QJsonDocument(readObject(appDataFolder() + "/measure_defaults_mine.json"))
                   .toJson()
                   .toStdString();
    }
    void TearDown() override { closeAndSettle(); }

    // Closes every tool and waits until the workspace's files stop changing: the saves a closed
    // screen queued land before the next case arranges its files.
    void closeAndSettle() { closeEveryToolAndSettle(appDataFolder() + "/measure_easy"); }

    QString easyFolder() const { return appDataFolder() + "/measure_easy/autosave"; }
    QString settingsFile() const { return appDataFolder() + "/measure_easy/settings.json"; }
    QString recordFile() const { return easyFolder() + "/project.json"; }
    int savedMaps() const { return readObject(recordFile()).value("maps").toArray().size(); }

    void tapKey(const QString& key) {
        QWidget* w = waitShown(key);
        ASSERT_NE(w, nullptr) << key.toStdString() << " not shown; shown: " << shownKeys();
        ASSERT_NO_FATAL_FAILURE(clickOnTop(w, w->rect().center()));
    }
    void typeInto(const QString& key, const QString& text) {
        QWidget* w = waitShown(key);
        ASSERT_NE(w, nullptr) << key.toStdString() << "; shown: " << shownKeys();
        auto* field = qobject_cast<QLineEdit*>(w);
        if (!field) field = w->findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr) << key.toStdString();
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
        pumpTurns(2);
    }
    QWidget* canvas() { return findShown(QStringLiteral("easy-canvas")); }

    void openEasy() {
        ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("measure-primer-easy")));
        ASSERT_NE(waitShown(QStringLiteral("easy-screen")), nullptr) << shownKeys();
        pumpTurns(10);
    }
    // Opens the main menu and chooses the entry keyed `key`, scrolled into view first.
    void chooseMenuEntry(const QString& key) {
        ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("tool-header-more")));
        QWidget* entry = waitShown(key);
        if (!entry) entry = findKeyed(key);
        ASSERT_NE(entry, nullptr) << key.toStdString() << "; shown: " << shownKeys();
        for (QWidget* up = entry->parentWidget(); up; up = up->parentWidget()) {
            if (auto* area = qobject_cast<QScrollArea*>(up)) {
                area->ensureWidgetVisible(entry);
                break;
            }
        }
        ASSERT_NO_FATAL_FAILURE(clickOnTop(entry, entry->rect().center()));
    }
    // Opens a scan from the computer into the open workspace, keeping the offered scale.
    void loadScan(const QString& path) {
        answerFileDialog(path);
        ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-start-device")));
        ASSERT_NE(waitShown(QStringLiteral("easy-tool-rail"), 60000), nullptr) << shownKeys();
        ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-scale-save")));
        ASSERT_TRUE(waitGone(QStringLiteral("easy-scale-panel")));
        if (waitShown(QStringLiteral("easy-first-use-dismiss"), 3000)) {
            ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-first-use-dismiss")));
        }
        pumpTurns(20);
    }
    // A square plot drawn with the pen around the canvas middle and named.
    void drawPlot() {
        ASSERT_NE(canvas(), nullptr);
        const QPoint middle = canvas()->rect().center();
        ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-tool-draw")));
        for (QPoint corner :
             {QPoint(-250, -150), QPoint(-100, -150), QPoint(-100, 0), QPoint(-250, 0)}) {
            ASSERT_NO_FATAL_FAILURE(clickOnTop(canvas(), middle + corner));
        }
        ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-finish")));
        ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("easy-dag-field"), QStringLiteral("7")));
        ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-dag-save")));
        ASSERT_TRUE(waitGone(QStringLiteral("easy-dag-field"))) << shownKeys();
        if (waitShown(QStringLiteral("easy-style-close"), 3000)) {
            ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-style-close")));
            ASSERT_TRUE(waitGone(QStringLiteral("easy-style-sheet")));
        }
        ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-tool-pan")));
        pumpTurns(20);
    }
    // The middle of the plot that drawPlot drew, found by its green outline on the canvas: the
    // view may have moved since the corners were clicked, so the click positions do not say
    // where the plot is now. The tool rail and the finish button at the right are left out.
    QRect drawnPlotBox() {
        QWidget* w = canvas();
        if (!w) return {};
        const QImage seen = w->grab().toImage();
        QRect box;
        for (int y = 0; y < seen.height(); ++y) {
            for (int x = 0; x < seen.width() - 120; ++x) {
                const QColor c = seen.pixelColor(x, y);
                if (c.green() > c.red() + 60 && c.green() > c.blue() + 30)
                    box = box.united(QRect(x, y, 1, 1));
            }
        }
        return box;
    }
    QPoint insideDrawnPlot() {
        const QRect box = drawnPlotBox();
        return box.isValid() ? box.center() : canvas()->rect().center() + QPoint(-175, -75);
    }
    // Work of an earlier run: a scan opened, saved by the workspace and the tab closed.
    void leaveEarlierWork() {
        QDir(easyFolder()).removeRecursively();
        ASSERT_NO_FATAL_FAILURE(openEasy());
        ASSERT_NO_FATAL_FAILURE(loadScan(writeScan(QStringLiteral("earlier.png"))));
        ASSERT_TRUE(pumpUntil([&] { return savedMaps() == 1; }, 30000));
        closeAndSettle();
        ASSERT_FALSE(anyTabCloseButton());
    }
    // Opens a tool from the all-tools page, from the home tab when tools run already.
    void launch(const QString& slug) {
        if (anyTabCloseButton()) click(waitShown(QStringLiteral("desktop-tab-home")));
        click(waitShown(QStringLiteral("dock-tools")));
        QWidget* card = waitShown(QStringLiteral("tools-card-") + slug);
        ASSERT_NE(card, nullptr) << slug.toStdString() << "; shown: " << shownKeys();
        click(card);
    }
    // Map Splice's "পরিমাপ করুন" → "সহজ মাপ" with one sheet uploaded and scaled.
    void sendFromSplice(const QString& sheet) {
        ASSERT_NO_FATAL_FAILURE(launch(QStringLiteral("map-splice")));
        click(waitShown(QStringLiteral("spl-start-create")));
        ASSERT_NO_FATAL_FAILURE(answerNamePrompt(QStringLiteral("jora")));
        ASSERT_NO_FATAL_FAILURE(uploadSheet(QStringLiteral("splice-sheet-card-1"), sheet));
        click(waitShown(QStringLiteral("splice-rail-measure")));
        ASSERT_NE(waitShown(QStringLiteral("primer-send-dialog")), nullptr) << shownKeys();
        click(waitShown(QStringLiteral("primer-handoff-easy")));
    }
    // The Rescaler's "পরিমাপ" → "সহজ মাপ" with its base map uploaded and scaled.
    void sendFromRescaler(const QString& sheet) {
        ASSERT_NO_FATAL_FAILURE(launch(QStringLiteral("comparative-rescaler")));
        click(waitShown(QStringLiteral("resc-start-create")));
        ASSERT_NO_FATAL_FAILURE(answerNamePrompt(QStringLiteral("tulona")));
        ASSERT_NO_FATAL_FAILURE(uploadSheet(QStringLiteral("resc-map-card-1"), sheet));
        click(waitShown(QStringLiteral("resc-rail-measure")));
        ASSERT_NE(waitShown(QStringLiteral("primer-mode-dialog")), nullptr) << shownKeys();
        click(waitShown(QStringLiteral("primer-handoff-easy")));
    }
    void answerNamePrompt(const QString& name) {
        ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("name-prompt-field"), name));
        click(waitShown(QStringLiteral("name-prompt-ok")));
        ASSERT_TRUE(waitGone(QStringLiteral("name-prompt-dialog")));
    }
    void uploadSheet(const QString& card, const QString& path) {
        answerFileDialog(path);
        const QString scale = QStringLiteral("sheet-scale-dialog");
        // A first tap on the card may only select it.
        for (int i = 0; i < 3 && !findShown(scale); ++i) {
            click(waitShown(card, 5000));
            pumpUntil([&] { return findShown(scale) != nullptr; }, 5000);
        }
        ASSERT_NE(findShown(scale), nullptr) << shownKeys();
        click(waitShown(QStringLiteral("sheet-scale-confirm")));
        ASSERT_TRUE(waitGone(scale));
        pumpTurns(10);
    }
};

TEST_F(EasyStartProgramTest, EarlierWorkIsOfferedAndBroughtBackAndExpiredWorkIsDeleted) {
    ASSERT_NO_FATAL_FAILURE(leaveEarlierWork());

    // Opened again, the start card offers the earlier work; taking it brings the map back.
    ASSERT_NO_FATAL_FAILURE(openEasy());
    QWidget* offer = waitShown(QStringLiteral("easy-start-restore"));
    ASSERT_NE(offer, nullptr) << shownKeys();
    QWidget* take = offer->findChild<QWidget*>(QStringLiteral("saved-projects-restore"));
    ASSERT_NE(take, nullptr);
    ASSERT_NO_FATAL_FAILURE(clickOnTop(take, take->rect().center()));
    ASSERT_NE(waitShown(QStringLiteral("easy-tool-rail"), 60000), nullptr) << shownKeys();
    ASSERT_TRUE(pumpUntil([] { return hintText() == QStringLiteral("✓ আগের কাজ পুনরুদ্ধার হয়েছে"); }))
        << hintText().toStdString();
    // The scan's magenta block is painted on the canvas again.
    ASSERT_TRUE(pumpUntil([&] { return paintedCount(canvas(), QColor(255, 0, 255)) > 400; }))
        << paintedCount(canvas(), QColor(255, 0, 255));
    EXPECT_EQ(findShown(QStringLiteral("easy-start-restore")), nullptr);
    // Closing saves the work once more; that save lands before the record is aged.
    const double closedAt = double(QDateTime::currentMSecsSinceEpoch());
    closeAndSettle();
    ASSERT_TRUE(pumpUntil([&] {
        return readObject(recordFile()).value(QStringLiteral("savedAt")).toDouble() >= closedAt;
    }));

    // The same work past its "expiresAt" is deleted at the next start and not offered.
    QJsonObject record = readObject(recordFile());
    ASSERT_FALSE(record.isEmpty());
    record.insert(QStringLiteral("expiresAt"),
                  record.value(QStringLiteral("savedAt")).toDouble() - 864000000.0 - 1);
    ASSERT_TRUE(writeObject(recordFile(), record));
    ASSERT_NO_FATAL_FAILURE(openEasy());
    ASSERT_NE(waitShown(QStringLiteral("easy-start-device")), nullptr) << shownKeys();
    ASSERT_TRUE(pumpUntil([&] { return !QFileInfo::exists(recordFile()); }, 10000));
    pumpTurns(20);
    EXPECT_EQ(findShown(QStringLiteral("easy-start-restore")), nullptr);
    EXPECT_FALSE(QFileInfo::exists(easyFolder() + "/sources"));
}

// The pixels a Material Icons glyph named `name` paints `size` high.
QImage glyphShape(const QString& name, int size) {
    QImage shape(size, size, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    QPainter p(&shape);
    QFont font(QStringLiteral("Material Icons"));
    font.setPixelSize(size);
    font.setStyleStrategy(QFont::NoFontMerging);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, name);
    return shape;
}

// How closely what `widget` paints in the `size` square about its centre matches the glyph
// `name` (painted pixels in common over painted pixels in either, best over one-pixel shifts):
// ink is any pixel far from the colour at `background` (in the widget's frame). A see-through
// widget is read `fromWindow`, as the user sees it there (`background` may then lie outside it).
double glyphMatch(QWidget* widget, QPoint background, const QString& name, int size,
                  bool fromWindow = false) {
    QWidget* source = fromWindow ? programView() : widget;
    const QImage frame = source->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage shape = glyphShape(name, size);
    const QRgb bg = frame.pixel(widget->mapTo(source, background));
    const QPoint centre = widget->mapTo(source, widget->rect().center());
    const auto ink = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= frame.width() || y >= frame.height()) return false;
        const QRgb c = frame.pixel(x, y);
        return std::abs(qRed(c) - qRed(bg)) + std::abs(qGreen(c) - qGreen(bg)) +
                   std::abs(qBlue(c) - qBlue(bg)) >
               120;
    };
    const int left = centre.x() + 1 - (size + 1) / 2;
    const int top = centre.y() + 1 - (size + 1) / 2;
    double best = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            int both = 0;
            int either = 0;
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    const bool painted = qAlpha(shape.pixel(x, y)) > 110;
                    const bool seen = ink(left + x + dx, top + y + dy);
                    both += painted && seen;
                    either += painted || seen;
                }
            }
            if (either > 0) best = std::max(best, double(both) / either);
        }
    }
    return best;
}

// The icon box of a start-card row: its first label of `side` × `side`.
QWidget* iconBoxOf(QWidget* row, int side) {
    if (!row) return nullptr;
    for (auto* label : row->findChildren<QLabel*>()) {
        if (label->size() == QSize(side, side)) return label;
    }
    return nullptr;
}

// Every control shows its own glyph: it matches its glyph well and better than any other's.
void expectGlyphs(const std::vector<std::pair<QWidget*, QString>>& controls, QPoint background,
                  int size, bool fromWindow = false) {
    for (const auto& [widget, name] : controls) {
        ASSERT_NE(widget, nullptr) << name.toStdString();
        const double own = glyphMatch(widget, background, name, size, fromWindow);
        EXPECT_GT(own, 0.5) << name.toStdString();
        for (const auto& other : controls) {
            if (other.second == name) continue;
            EXPECT_GT(own, glyphMatch(widget, background, other.second, size, fromWindow))
                << name.toStdString() << " looks like " << other.second.toStdString();
        }
    }
}

TEST_F(EasyStartProgramTest, TheStartCardsRowsAndTheBottomColumnShowTheirIconsAndPrintOpensTheHub) {
    ASSERT_NO_FATAL_FAILURE(leaveEarlierWork());
    ASSERT_NO_FATAL_FAILURE(openEasy());
    QWidget* offer = waitShown(QStringLiteral("easy-start-restore"));
    ASSERT_NE(offer, nullptr) << shownKeys();
    pumpTurns(20);
    shoot(QStringLiteral("easy-start-card"));
    // The restore row's 38 box carries a 20 glyph; the tiles' 48 boxes a 24 one.
    QWidget* restoreIcon = iconBoxOf(offer, 38);
    ASSERT_NE(restoreIcon, nullptr);
    EXPECT_GT(glyphMatch(restoreIcon, QPoint(4, 19), QStringLiteral("restore"), 20), 0.5);
    expectGlyphs(
        {{iconBoxOf(findShown(QStringLiteral("easy-start-device")), 48), QStringLiteral("upload")},
         {iconBoxOf(findShown(QStringLiteral("easy-start-cloud")), 48),
          QStringLiteral("cloud_download")},
         {iconBoxOf(findShown(QStringLiteral("easy-start-survey")), 48),
          QStringLiteral("scatter_plot")},
         {iconBoxOf(findShown(QStringLiteral("easy-start-import")), 48),
          QStringLiteral("folder_open")}},
        QPoint(5, 24), 24);

    // With the work back, the bottom column holds Redo, Undo, Print and Edit; Edit unfolds the
    // six view buttons, each with its own glyph, the bin in red.
    QWidget* take = offer->findChild<QWidget*>(QStringLiteral("saved-projects-restore"));
    ASSERT_NE(take, nullptr);
    ASSERT_NO_FATAL_FAILURE(clickOnTop(take, take->rect().center()));
    ASSERT_NE(waitShown(QStringLiteral("easy-tool-rail"), 60000), nullptr) << shownKeys();
    for (const char* key :
         {"easy-bottom-redo", "easy-bottom-undo", "easy-bottom-print", "easy-bottom-edit"}) {
        EXPECT_NE(waitShown(QString::fromLatin1(key)), nullptr) << key << "; " << shownKeys();
    }
    EXPECT_EQ(findShown(QStringLiteral("easy-view-fit")), nullptr);
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-bottom-edit")));
    ASSERT_NE(waitShown(QStringLiteral("easy-view-fit")), nullptr) << shownKeys();
    pumpTurns(10);
    shoot(QStringLiteral("easy-bottom-column-open"));
    expectGlyphs(
        {{findShown(QStringLiteral("easy-view-turn-left")), QStringLiteral("rotate_left")},
         {findShown(QStringLiteral("easy-view-turn-right")), QStringLiteral("rotate_right")},
         {findShown(QStringLiteral("easy-view-zoom-in")), QStringLiteral("add")},
         {findShown(QStringLiteral("easy-view-zoom-out")), QStringLiteral("remove")},
         {findShown(QStringLiteral("easy-view-fit")), QStringLiteral("fit_screen")},
         {findShown(QStringLiteral("easy-view-clear")), QStringLiteral("delete")}},
        QPoint(20, 5), 16);
    EXPECT_GT(paintedCount(findShown(QStringLiteral("easy-view-clear")), QColor(0xDC, 0x26, 0x26)),
              40);
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-bottom-edit")));
    ASSERT_TRUE(waitGone(QStringLiteral("easy-view-fit")));

    // Print opens the print and export hub once something is drawn.
    ASSERT_NO_FATAL_FAILURE(drawPlot());
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-bottom-print")));
    QWidget* summary = waitShown(QStringLiteral("easy-hub-summary"));
    ASSERT_NE(summary, nullptr) << shownKeys();
    EXPECT_NE(findShown(QStringLiteral("easy-hub-desk")), nullptr);
    shoot(QStringLiteral("easy-print-hub"));
    QTest::keyClick(summary->window()->focusWidget() ? summary->window()->focusWidget() : summary,
                    Qt::Key_Escape);
    ASSERT_TRUE(waitGone(QStringLiteral("easy-hub-summary"))) << shownKeys();
}

// How many pixels within `widget`, as the user sees it in the window, lie near `colour`.
int seenCount(QWidget* widget, QColor colour) {
    const QImage frame = programView()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect area(widget->mapTo(programView(), QPoint(0, 0)), widget->size());
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb c = frame.pixel(x, y);
            count += std::abs(qRed(c) - colour.red()) < 30 &&
                     std::abs(qGreen(c) - colour.green()) < 30 &&
                     std::abs(qBlue(c) - colour.blue()) < 30;
        }
    }
    return count;
}

// The main menu's entries each show the icon font's glyph of their action, in a colour of their
// own on a tile of it; "সব মুছুন" is red. No entry shows a sign of text.
TEST_F(EasyStartProgramTest, TheMainMenusEntriesShowTheirGlyphsInTheirOwnColours) {
    ASSERT_NO_FATAL_FAILURE(openEasy());
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("tool-header-more")));
    ASSERT_NE(waitShown(QStringLiteral("easy-menu-project-import")), nullptr) << shownKeys();
    pumpTurns(10);
    shoot(QStringLiteral("easy-main-menu"));
    struct Entry {
        const char* key;
        const char* glyph;
        QColor colour;
    };
    // One group after another, in the menu's order.
    const std::vector<std::vector<Entry>> groups = {
        {{"project-import", "unarchive", QColor(0x38, 0xBD, 0xF8)},
         {"project-export", "archive", QColor(0x34, 0xD3, 0x99)},
         {"clear", "delete_sweep", QColor(0xF8, 0x71, 0x71)}},
        {{"survey-import", "satellite_alt", QColor(0xF5, 0x9E, 0x0B)},
         {"survey-tools", "scatter_plot", QColor(0xFA, 0xCC, 0x15)}},
        {{"scale", "straighten", QColor(0x60, 0xA5, 0xFA)},
         {"calibrate", "architecture", QColor(0x22, 0xD3, 0xEE)},
         {"rotate", "rotate_right", QColor(0xA7, 0x8B, 0xFA)},
         {"layers", "layers", QColor(0x81, 0x8C, 0xF8)}},
        {{"part-smart", "gesture", QColor(0xF4, 0x72, 0xB6)},
         {"part-prop", "pie_chart", QColor(0xFB, 0x92, 0x3C)},
         {"part-auto", "auto_fix_high", QColor(0x2D, 0xD4, 0xBF)},
         {"part-manual", "content_cut", QColor(0xE8, 0x79, 0xF9)}},
        {{"hub", "print", QColor(0x60, 0xA5, 0xFA)},
         {"desk", "view_quilt", QColor(0x81, 0x8C, 0xF8)},
         {"pdf", "picture_as_pdf", QColor(0xFB, 0x71, 0x85)},
         {"dxf", "design_services", QColor(0x22, 0xD3, 0xEE)},
         {"plot-dxf", "format_shapes", QColor(0x2D, 0xD4, 0xBF)},
         {"coords", "table_chart", QColor(0xA3, 0xE6, 0x35)},
         {"images", "image", QColor(0xF4, 0x72, 0xB6)}},
        {{"view", "tune", QColor(0x38, 0xBD, 0xF8)},
         {"style", "format_size", QColor(0xFA, 0xCC, 0x15)},
         {"prefs", "palette", QColor(0xF4, 0x72, 0xB6)},
         {"toolbar", "swap_vert", QColor(0xA7, 0x8B, 0xFA)}},
        {{"history", "history", QColor(0xFB, 0x92, 0x3C)},
         {"help", "menu_book", QColor(0x34, 0xD3, 0x99)}},
    };
    for (const auto& group : groups) {
        for (const Entry& e : group) {
            SCOPED_TRACE(e.key);
            QWidget* row = findKeyed(QStringLiteral("easy-menu-") + QString::fromLatin1(e.key));
            ASSERT_NE(row, nullptr) << shownKeys();
            for (QWidget* up = row->parentWidget(); up; up = up->parentWidget()) {
                if (auto* area = qobject_cast<QScrollArea*>(up)) {
                    area->ensureWidgetVisible(row, 0, 0);
                    break;
                }
            }
            pumpTurns(3);
            // Every row, the last one too, can be scrolled wholly into the window.
            const QRect seen(row->mapTo(programView(), QPoint(0, 0)), row->size());
            EXPECT_TRUE(programView()->rect().contains(seen))
                << seen.bottom() << " below " << programView()->height();
            auto* sign = row->findChild<QLabel*>(QStringLiteral("easy-option-sign"));
            ASSERT_NE(sign, nullptr);
            EXPECT_TRUE(sign->text().isEmpty()) << sign->text().toStdString();
            EXPECT_EQ(sign->size(), QSize(34, 34));
            // The tile's ground, between its top edge and the glyph.
            const QPoint ground(17, 2);
            const double own = glyphMatch(sign, ground, QString::fromLatin1(e.glyph), 22, true);
            EXPECT_GT(own, 0.5) << e.glyph;
            for (const Entry& other : group) {
                if (&other == &e) continue;
                EXPECT_GT(own, glyphMatch(sign, ground, QString::fromLatin1(other.glyph), 22, true))
                    << "looks like " << other.glyph;
            }
            // The glyph in the entry's colour; no other entry's colour of its group stands out.
            const int inOwn = seenCount(sign, e.colour);
            EXPECT_GT(inOwn, 25);
            for (const Entry& other : group) {
                if (other.colour == e.colour) continue;
                EXPECT_LT(seenCount(sign, other.colour), inOwn) << other.key;
            }
        }
    }
    shoot(QStringLiteral("easy-main-menu-end"));
    // The dangerous entry's title is red, the others' white.
    const auto titleOf = [](const char* key) -> QLabel* {
        QWidget* row = findKeyed(QStringLiteral("easy-menu-") + QString::fromLatin1(key));
        for (auto* label : row->findChildren<QLabel*>()) {
            if (label->objectName() != QStringLiteral("easy-option-sign")) return label;
        }
        return nullptr;
    };
    ASSERT_NE(titleOf("clear"), nullptr);
    EXPECT_EQ(titleOf("clear")->palette().color(QPalette::WindowText), QColor(0xF8, 0x71, 0x71));
    EXPECT_EQ(titleOf("project-import")->palette().color(QPalette::WindowText), QColor(Qt::white));
    QWidget* any = findKeyed(QStringLiteral("easy-menu-help"));
    QTest::keyClick(any->window()->focusWidget() ? any->window()->focusWidget() : any,
                    Qt::Key_Escape);
    ASSERT_TRUE(waitGone(QStringLiteral("easy-menu-help"))) << shownKeys();
}

// The entries the menu marks as new or guided carry the mark as a pill after their title, in the
// entry's colour on a tint of it; their subtitles stay as they are, and no other entry has one.
TEST_F(EasyStartProgramTest, TheMainMenusBadgesStandAsPillsAfterTheTitles) {
    ASSERT_NO_FATAL_FAILURE(openEasy());
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("tool-header-more")));
    ASSERT_NE(waitShown(QStringLiteral("easy-menu-project-import")), nullptr) << shownKeys();
    pumpTurns(10);
    struct Entry {
        const char* key;
        const char* title;
        const char* subtitle;
        const char* badge;  // none: no badge
        QColor colour;
    };
    const Entry entries[] = {
        {"survey-import", "টোটাল স্টেশন / RTK ফাইল", "CSV · TXT · PTS পয়েন্ট", "নতুন",
         QColor(0xF5, 0x9E, 0x0B)},
        {"hub", "প্রিন্ট ও এক্সপোর্ট", "সব অপশন এক জায়গায়", "গাইডেড", QColor(0x60, 0xA5, 0xFA)},
        {"plot-dxf", "প্লট DXF", "নির্বাচিত/সব প্লট", "নতুন", QColor(0x2D, 0xD4, 0xBF)},
        {"coords", "কো-অর্ডিনেট বিবরণ", "CSV / PDF টেবিল", "নতুন", QColor(0xA3, 0xE6, 0x35)},
        {"project-import", "ইম্পোর্ট প্রজেক্ট", "ZIP থেকে খুলুন", nullptr, {}},
        {"desk", "Print Desk-তে সাজান", "header, footer, layout", nullptr, {}},
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.key);
        const QString rowKey = QStringLiteral("easy-menu-") + QString::fromLatin1(e.key);
        QWidget* row = findKeyed(rowKey);
        ASSERT_NE(row, nullptr) << shownKeys();
        for (QWidget* up = row->parentWidget(); up; up = up->parentWidget()) {
            if (auto* area = qobject_cast<QScrollArea*>(up)) {
                area->ensureWidgetVisible(row, 0, 0);
                break;
            }
        }
        pumpTurns(3);
        QLabel* title = nullptr;
        QLabel* subtitle = nullptr;
        for (QLabel* label : row->findChildren<QLabel*>()) {
            if (label->text() == QString::fromUtf8(e.title)) title = label;
            if (label->text() == QString::fromUtf8(e.subtitle)) subtitle = label;
        }
        ASSERT_NE(title, nullptr) << "no title";
        EXPECT_NE(subtitle, nullptr) << "the subtitle is not shown as it is";
        auto* badge = row->findChild<QLabel*>(QStringLiteral("easy-option-badge-") +
                                              QString::fromLatin1(e.key));
        if (e.badge == nullptr) {
            EXPECT_EQ(badge, nullptr);
            continue;
        }
        ASSERT_NE(badge, nullptr);
        if (e.key == std::string("survey-import")) shoot(QStringLiteral("easy-main-menu-badges"));
        EXPECT_TRUE(badge->isVisible());
        EXPECT_EQ(badge->text(), QString::fromUtf8(e.badge));
        // After the title on its line.
        const QRect titleBox(title->mapTo(row, QPoint(0, 0)), title->size());
        const QRect badgeBox(badge->mapTo(row, QPoint(0, 0)), badge->size());
        EXPECT_GE(badgeBox.left(),
                  titleBox.left() + title->fontMetrics().horizontalAdvance(title->text()));
        EXPECT_LT(badgeBox.top(), titleBox.bottom());
        EXPECT_GT(badgeBox.bottom(), titleBox.top());
        // The pill paints its tint, lighter than the sheet around it, and its word in the
        // entry's colour.
        QWidget* window = row->window();
        const QImage painted = window->grab().toImage();
        const QRect pill(badge->mapTo(window, QPoint(0, 0)), badge->size());
        const QColor ground = painted.pixelColor(pill.right() + 6, pill.center().y());
        const QColor fill = painted.pixelColor(pill.left() + 3, pill.center().y());
        EXPECT_GT(fill.lightness(), ground.lightness() + 8)
            << fill.name().toStdString() << " on " << ground.name().toStdString();
        int inColour = 0;
        for (int y = pill.top(); y <= pill.bottom(); ++y) {
            for (int x = pill.left(); x <= pill.right(); ++x) {
                const QColor c = painted.pixelColor(x, y);
                inColour += std::abs(c.red() - e.colour.red()) +
                                std::abs(c.green() - e.colour.green()) +
                                std::abs(c.blue() - e.colour.blue()) <
                            60;
            }
        }
        EXPECT_GT(inColour, 10) << "the word is not in the entry's colour";
    }
    QWidget* any = findKeyed(QStringLiteral("easy-menu-help"));
    QTest::keyClick(any->window()->focusWidget() ? any->window()->focusWidget() : any,
                    Qt::Key_Escape);
    ASSERT_TRUE(waitGone(QStringLiteral("easy-menu-help"))) << shownKeys();
}

// The close and undo chips of the tool rows show the icon font's close and undo glyphs, with
// their names as tooltips, where text signs stood.
TEST_F(EasyStartProgramTest, TheToolRowsCloseAndUndoChipsShowGlyphs) {
    ASSERT_NO_FATAL_FAILURE(openEasy());
    ASSERT_NO_FATAL_FAILURE(loadScan(writeScan(QStringLiteral("chips.png"))));
    struct Chip {
        const char* key;
        const char* glyph;
        const char* tip;
    };
    struct Row {
        const char* tool;
        std::vector<Chip> chips;
        const char* choice = nullptr;  // the row's choice in the sheet the tool opens first
    };
    const char* close = "বন্ধ";
    const char* undo = "ফিরিয়ে নিন";
    const Row rows[] = {
        {"easy-tool-line", {{"easy-line-undo", "undo", undo}, {"easy-line-close", "close", close}}},
        {"easy-tool-dimension", {{"easy-dimension-close", "close", close}}, "easy-dim-normal"},
        {"easy-toolbar-calibration", {{"easy-calibrate-close", "close", close}}},
    };
    const QStringList glyphs = {QStringLiteral("undo"), QStringLiteral("close"),
                                QStringLiteral("rotate_left"), QStringLiteral("rotate_right")};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.tool);
        // The rail scrolls in a low window: its button first into view.
        if (QWidget* tool = findShown(QString::fromLatin1(r.tool))) {
            for (QWidget* up = tool->parentWidget(); up; up = up->parentWidget()) {
                if (auto* area = qobject_cast<QScrollArea*>(up)) {
                    area->ensureWidgetVisible(tool, 0, 0);
                    break;
                }
            }
            pumpTurns(3);
        }
        ASSERT_NO_FATAL_FAILURE(tapKey(QString::fromLatin1(r.tool)));
        if (r.choice) {
            ASSERT_NO_FATAL_FAILURE(tapKey(QString::fromLatin1(r.choice)));
        }
        for (const Chip& c : r.chips) {
            SCOPED_TRACE(c.key);
            QWidget* chip = waitShown(QString::fromLatin1(c.key));
            ASSERT_NE(chip, nullptr) << shownKeys();
            pumpTurns(10);
            shoot(QString::fromLatin1(c.key));
            EXPECT_EQ(chip->toolTip(), QString::fromUtf8(c.tip));
            for (auto* label : chip->findChildren<QLabel*>()) {
                EXPECT_TRUE(label->text().isEmpty()) << label->text().toStdString();
            }
            // The chip's fill at its left edge, beside the glyph.
            const QPoint fill(3, chip->height() / 2);
            const double own = glyphMatch(chip, fill, QString::fromLatin1(c.glyph), 14, true);
            EXPECT_GT(own, 0.5) << c.glyph;
            for (const QString& other : glyphs) {
                if (other == QLatin1String(c.glyph)) continue;
                EXPECT_GT(own, glyphMatch(chip, fill, other, 14, true)) << other.toStdString();
            }
        }
        // The close chip ends the tool: its row goes.
        QWidget* closeChip = findShown(QString::fromLatin1(r.chips.back().key));
        ASSERT_NO_FATAL_FAILURE(clickOnTop(closeChip, closeChip->rect().center()));
        ASSERT_TRUE(waitGone(QString::fromLatin1(r.chips.back().key))) << shownKeys();
    }
}

// The sheets the dimension, point and map tools open first show the icon font's glyph of each
// choice (arrows, a scale, sparkles, a bin; a pin with a plus, a four-way arrow; an upload arrow,
// a cloud), no text signs.
TEST_F(EasyStartProgramTest, TheDimensionAndPointChoicesShowTheirGlyphs) {
    ASSERT_NO_FATAL_FAILURE(openEasy());
    ASSERT_NO_FATAL_FAILURE(loadScan(writeScan(QStringLiteral("choices.png"))));
    struct Sheet {
        const char* tool;
        std::vector<std::pair<const char*, const char*>> rows;
    };
    const Sheet sheets[] = {
        {"easy-tool-dimension",
         {{"easy-dim-normal", "swap_horiz"},
          {"easy-dim-total", "linear_scale"},
          {"easy-dim-auto", "auto_awesome"},
          {"easy-dim-delete", "delete_outline"}}},
        {"easy-tool-point",
         {{"easy-point-move", "add_location_alt"}, {"easy-point-point-move", "open_with"}}},
        {"easy-tool-load", {{"easy-map-device", "upload"}, {"easy-map-cloud", "cloud_download"}}},
    };
    for (const Sheet& sheet : sheets) {
        SCOPED_TRACE(sheet.tool);
        ASSERT_NO_FATAL_FAILURE(tapKey(QString::fromLatin1(sheet.tool)));
        QWidget* first = waitShown(QString::fromLatin1(sheet.rows.front().first));
        ASSERT_NE(first, nullptr) << shownKeys();
        // The sheet rises over a few frames: its rows are read once it stands still.
        ASSERT_TRUE(waitRested(first));
        shoot(QString::fromLatin1(sheet.tool) + QStringLiteral("-sheet"));
        for (const auto& [key, glyph] : sheet.rows) {
            SCOPED_TRACE(key);
            QWidget* row = findShown(QString::fromLatin1(key));
            ASSERT_NE(row, nullptr);
            for (QWidget* up = row->parentWidget(); up; up = up->parentWidget()) {
                if (auto* area = qobject_cast<QScrollArea*>(up)) {
                    area->ensureWidgetVisible(row, 0, 0);
                    break;
                }
            }
            pumpTurns(3);
            auto* sign = row->findChild<QLabel*>(QStringLiteral("easy-option-sign"));
            ASSERT_NE(sign, nullptr);
            EXPECT_TRUE(sign->text().isEmpty()) << sign->text().toStdString();
            const QPoint ground(1, 1);
            const double own = glyphMatch(sign, ground, QString::fromLatin1(glyph), 24, true);
            EXPECT_GT(own, 0.5) << glyph;
            for (const auto& other : sheet.rows) {
                if (other.first == key) continue;
                EXPECT_GT(own,
                          glyphMatch(sign, ground, QString::fromLatin1(other.second), 24, true))
                    << "looks like " << other.second;
            }
        }
        QWidget* any = findShown(QString::fromLatin1(sheet.rows.front().first));
        QTest::keyClick(any->window()->focusWidget() ? any->window()->focusWidget() : any,
                        Qt::Key_Escape);
        ASSERT_TRUE(waitGone(QString::fromLatin1(sheet.rows.front().first))) << shownKeys();
        ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-tool-pan")));
    }
}

// A keyed sign and the icon font's glyph it should paint, at its size.
struct GlyphSign {
    const char* key;
    const char* glyph;
    int size;
};

// Each sign is shown with no text and paints its glyph, closer to it than to any other glyph of
// the table; `ground` is where its background colour is read.
void expectGlyphSigns(const std::vector<GlyphSign>& signs, QPoint ground) {
    for (const GlyphSign& sign : signs) {
        SCOPED_TRACE(sign.key);
        QWidget* shown = findShown(QString::fromLatin1(sign.key));
        ASSERT_NE(shown, nullptr) << shownKeys();
        if (auto* label = qobject_cast<QLabel*>(shown)) {
            EXPECT_TRUE(label->text().isEmpty()) << label->text().toStdString();
        }
        const double own =
            materialGlyphBestMatch(shown, ground, QString::fromLatin1(sign.glyph), sign.size);
        EXPECT_GT(own, 0.5) << "does not paint " << sign.glyph;
        for (const GlyphSign& other : signs) {
            if (QString::fromLatin1(other.glyph) == QString::fromLatin1(sign.glyph)) continue;
            EXPECT_GT(own, materialGlyphBestMatch(shown, ground, QString::fromLatin1(other.glyph),
                                                  sign.size))
                << sign.key << " looks like " << other.glyph;
        }
    }
}

// Scrolls `widget` into view in the scroll area it lies in, if any.
void revealInScroll(QWidget* widget) {
    for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(up)) {
            area->ensureWidgetVisible(widget, 0, 0);
            break;
        }
    }
    pumpTurns(3);
}

// The view settings panel shows the icon font's glyphs: a tune mark in its header, a close
// glyph on its close button, a glyph before each section's title, a check before the footer's
// line and an arrow on the side label block that turns down when the block is open.
TEST_F(EasyStartProgramTest, TheViewSettingsPanelShowsItsGlyphs) {
    ASSERT_NO_FATAL_FAILURE(openEasy());
    ASSERT_NO_FATAL_FAILURE(loadScan(writeScan(QStringLiteral("view-glyphs.png"))));
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-toolbar-view")));
    QWidget* panel = waitShown(QStringLiteral("easy-view-settings"));
    ASSERT_NE(panel, nullptr) << shownKeys();
    pumpTurns(20);
    shoot(QStringLiteral("easy-view-settings-glyphs"));
    QWidget* dialog = panel->window();
    const auto expectGlyph = [](QWidget* sign, const QString& name, int size,
                                const QStringList& others) {
        ASSERT_NE(sign, nullptr) << name.toStdString();
        revealInScroll(sign);
        if (auto* label = qobject_cast<QLabel*>(sign)) {
            EXPECT_TRUE(label->text().isEmpty()) << label->text().toStdString();
        }
        const double own = glyphMatch(sign, QPoint(0, 0), name, size, true);
        EXPECT_GT(own, 0.5) << name.toStdString();
        for (const QString& other : others) {
            if (other == name) continue;
            EXPECT_GT(own, glyphMatch(sign, QPoint(0, 0), other, size, true))
                << name.toStdString() << " looks like " << other.toStdString();
        }
    };
    const QStringList sections = {QStringLiteral("text_fields"), QStringLiteral("line_weight"),
                                  QStringLiteral("straighten"),  QStringLiteral("square_foot"),
                                  QStringLiteral("visibility"),  QStringLiteral("palette")};
    QList<QLabel*> icons;
    for (auto* label : dialog->findChildren<QLabel*>(QStringLiteral("easy-view-section-icon"))) {
        if (label->isVisible()) icons.push_back(label);
    }
    ASSERT_EQ(icons.size(), sections.size());
    std::sort(icons.begin(), icons.end(), [dialog](QLabel* a, QLabel* b) {
        const QPoint pa = a->mapTo(dialog, QPoint(0, 0));
        const QPoint pb = b->mapTo(dialog, QPoint(0, 0));
        return std::make_pair(pa.y(), pa.x()) < std::make_pair(pb.y(), pb.x());
    });
    for (int i = 0; i < sections.size(); ++i) {
        SCOPED_TRACE(sections[i].toStdString());
        ASSERT_NO_FATAL_FAILURE(expectGlyph(icons[i], sections[i], 16, sections));
    }
    const QStringList marks = {QStringLiteral("tune"), QStringLiteral("close"),
                               QStringLiteral("check_circle"), QStringLiteral("expand_more"),
                               QStringLiteral("chevron_right")};
    ASSERT_NO_FATAL_FAILURE(expectGlyph(
        dialog->findChild<QLabel*>(QStringLiteral("easy-view-header-icon")), marks[0], 20, marks));
    ASSERT_NO_FATAL_FAILURE(expectGlyph(
        dialog->findChild<QLabel*>(QStringLiteral("easy-view-footer-icon")), marks[2], 16, marks));
    QWidget* close = findShown(QStringLiteral("easy-view-close"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->toolTip(), QStringLiteral("বন্ধ"));
    EXPECT_GT(glyphMatch(close, QPoint(3, close->height() / 2), marks[1], 18, true), 0.5);
    // The side label block's arrow: right while closed, down once opened.
    QLabel* arrow = dialog->findChild<QLabel*>(QStringLiteral("easy-view-block-arrow"));
    ASSERT_NE(arrow, nullptr);
    const bool wasOpen = glyphMatch(arrow, QPoint(0, 0), marks[3], 18, true) >
                         glyphMatch(arrow, QPoint(0, 0), marks[4], 18, true);
    ASSERT_NO_FATAL_FAILURE(expectGlyph(arrow, wasOpen ? marks[3] : marks[4], 18, marks));
    QWidget* header = arrow->parentWidget();
    ASSERT_NO_FATAL_FAILURE(clickOnTop(header, header->rect().center()));
    pumpTurns(10);
    arrow = dialog->findChild<QLabel*>(QStringLiteral("easy-view-block-arrow"));
    ASSERT_NO_FATAL_FAILURE(expectGlyph(arrow, wasOpen ? marks[4] : marks[3], 18, marks));
    shoot(QStringLiteral("easy-view-settings-block"));
    ASSERT_NO_FATAL_FAILURE(clickOnTop(close, close->rect().center()));
    ASSERT_TRUE(waitGone(QStringLiteral("easy-view-settings")));
}

// With three sharers or more each sharer's remove button shows the icon font's close glyph on its
// red fill, named by its tooltip, and takes its sharer away.
TEST_F(EasyStartProgramTest, TheSharersRemoveButtonsShowTheCloseGlyph) {
    ASSERT_NO_FATAL_FAILURE(openEasy());
    ASSERT_NO_FATAL_FAILURE(loadScan(writeScan(QStringLiteral("sharers.png"))));
    ASSERT_NO_FATAL_FAILURE(drawPlot());
    ASSERT_NO_FATAL_FAILURE(chooseMenuEntry(QStringLiteral("easy-menu-part-auto")));
    ASSERT_TRUE(waitGone(QStringLiteral("easy-menu-part-auto")));
    // Inside the square the pen drew.
    ASSERT_NO_FATAL_FAILURE(clickOnTop(canvas(), insideDrawnPlot()));
    ASSERT_NE(waitShown(QStringLiteral("easy-sharers-sheet")), nullptr) << shownKeys();
    EXPECT_EQ(findShown(QStringLiteral("easy-sharer-remove-0")), nullptr);
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-sharers-add")));
    QWidget* remove = waitShown(QStringLiteral("easy-sharer-remove-0"));
    ASSERT_NE(remove, nullptr) << shownKeys();
    revealInScroll(remove);
    pumpTurns(10);
    shoot(QStringLiteral("easy-sharers-three"));
    EXPECT_EQ(remove->toolTip(), QStringLiteral("বাদ দিন"));
    const QPoint fill(3, remove->height() / 2);
    const double own = glyphMatch(remove, fill, QStringLiteral("close"), 18, true);
    EXPECT_GT(own, 0.5);
    EXPECT_GT(own, glyphMatch(remove, fill, QStringLiteral("delete"), 18, true));
    EXPECT_GT(paintedCount(remove, QColor(0xDC, 0x26, 0x26)), 100);
    ASSERT_NO_FATAL_FAILURE(clickOnTop(remove, remove->rect().center()));
    ASSERT_TRUE(waitGone(QStringLiteral("easy-sharer-remove-0"))) << shownKeys();
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-sharers-cancel")));
    ASSERT_TRUE(waitGone(QStringLiteral("easy-sharers-sheet")));
}

QString labelText(const QString& key) {
    auto* label = qobject_cast<QLabel*>(findShown(key));
    return label ? label->text() : QString();
}

TEST_F(EasyStartProgramTest, TheScalePanelShowsItsIconTheBadgeAndTheDpiChipsApart) {
    ASSERT_NO_FATAL_FAILURE(openEasy());
    answerFileDialog(writeScan(QStringLiteral("chips.png")));
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-start-device")));
    QWidget* panel = waitShown(QStringLiteral("easy-scale-panel"), 60000);
    ASSERT_NE(panel, nullptr) << shownKeys();
    pumpTurns(20);
    shoot(QStringLiteral("easy-scale-panel"));
    // The title's set square.
    auto* icon = panel->findChild<QWidget*>(QStringLiteral("compact-dialog-icon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->isVisible());
    EXPECT_GT(glyphMatch(icon, QPoint(0, 0), QStringLiteral("square_foot"), 18), 0.5);
    EXPECT_LT(glyphMatch(icon, QPoint(0, 0), QStringLiteral("straighten"), 18), 0.5);
    // The badge stands beside the heading, the chips beside the DPI caption, each on its own.
    const auto centreOf = [panel](const QString& key) {
        QWidget* w = findShown(key);
        return w ? w->mapTo(panel, w->rect().center()) : QPoint(-1, -1);
    };
    EXPECT_EQ(labelText(QStringLiteral("easy-scale-badge")), QStringLiteral("সর্বাধিক নিখুঁত"));
    EXPECT_EQ(labelText(QStringLiteral("easy-dpi-chip")), QStringLiteral("ছবির জন্য"));
    EXPECT_EQ(labelText(QStringLiteral("easy-dpi-source-chip")), QStringLiteral("✓ স্বয়ংক্রিয়"));
    const QPoint status = centreOf(QStringLiteral("easy-dpi-chip"));
    const QPoint source = centreOf(QStringLiteral("easy-dpi-source-chip"));
    EXPECT_LE(std::abs(status.y() - source.y()), 1);
    EXPECT_GT(source.x(), status.x());
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-scale-save")));
    ASSERT_TRUE(waitGone(QStringLiteral("easy-scale-panel")));
}

// A scan's own resolution sets the map's scale, whichever way the file declares it: a JPEG's
// JFIF header in dots per inch or per centimetre, its EXIF block, a PNG's pHYs chunk, a TIFF's
// tags. The scale panel shows it as found in the file, and the saved work measures with it (at
// 16 inches to the mile); a PDF takes its page basis.
TEST_F(EasyStartProgramTest, AScansDeclaredDpiSetsTheMapsScale) {
    QDir(easyFolder()).removeRecursively();
    ASSERT_NO_FATAL_FAILURE(openEasy());
    bool first = true;
    for (const DeclaredScan& scan : declaredScans()) {
        SCOPED_TRACE(scan.name);
        answerFileDialog(writeDeclaredScan(scan));
        if (first) {
            ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-start-device")));
        } else {
            ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-tool-load")));
            ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-map-device")));
        }
        first = false;
        ASSERT_NE(waitShown(QStringLiteral("easy-scale-panel"), 60000), nullptr) << shownKeys();
        auto* choice = qobject_cast<QComboBox*>(waitShown(QStringLiteral("easy-dpi-choice")));
        ASSERT_NE(choice, nullptr);
        const bool pdf = scan.kind == ScanKind::pdf;
        const int dpi = pdf ? 216 : static_cast<int>(std::lround(declaredDpiOf(scan)));
        EXPECT_EQ(choice->currentText().section(QLatin1Char(' '), 0, 0).toStdString(),
                  std::to_string(dpi))
            << choice->currentText().toStdString();
        if (pdf) {
            EXPECT_EQ(labelText(QStringLiteral("easy-dpi-chip")), QStringLiteral("PDF-এর জন্য বন্ধ"));
        } else {
            EXPECT_EQ(labelText(QStringLiteral("easy-dpi-source-chip")),
                      QStringLiteral("✓ স্বয়ংক্রিয়"));
            EXPECT_FALSE(choice->currentText().contains(QStringLiteral("অনুমানিত")))
                << choice->currentText().toStdString();
        }
        if (scan.kind == ScanKind::jfifInch && scan.density == 300) {
            ASSERT_TRUE(waitRested(waitShown(QStringLiteral("easy-scale-panel"))));
            pumpTurns(20);
            shoot(QStringLiteral("easy-jfif-dpi"));
        }
        ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-scale-save")));
        ASSERT_TRUE(waitGone(QStringLiteral("easy-scale-panel")));
        // The work as saved: its resolution, where it came from, and the feet a pixel stands for.
        const double feetPerPixel = 5280.0 / (16.0 * dpi);
        EXPECT_TRUE(pumpUntil([&] {
            const QJsonObject record = readObject(recordFile());
            return record.value("uploadedFileName").toString() ==
                       QString::fromLatin1(scan.name).section(QLatin1Char('.'), 0, 0) &&
                   record.value("dpi").toInt() == dpi &&
                   record.value("dpiSource").toString() ==
                       QString::fromLatin1(pdf ? "pdf" : "exif") &&
                   std::abs(record.value("feetPerPixel").toDouble() - feetPerPixel) < 1e-9;
        })) << QJsonDocument(readObject(recordFile())).toJson().left(900).toStdString();
    }
}

TEST_F(EasyStartProgramTest, ANewMapAsksBeforeClearingTheDrawingAndEveryCancelKeepsIt) {
    QDir(easyFolder()).removeRecursively();
    ASSERT_NO_FATAL_FAILURE(openEasy());
    ASSERT_NO_FATAL_FAILURE(loadScan(writeScan(QStringLiteral("first.png"))));
    ASSERT_NO_FATAL_FAILURE(drawPlot());
    const QString count = QStringLiteral("easy-stats-chip-count");
    ASSERT_EQ(labelText(count), QStringLiteral("১টি"));
    const QColor magenta(255, 0, 255), green(0, 200, 0);
    const QString second = writeScan(QStringLiteral("second.png"), green);

    // "বাতিল" at the question: no source is asked for and the plot stays.
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-tool-load")));
    ASSERT_NE(waitShown(QStringLiteral("easy-confirm")), nullptr) << shownKeys();
    EXPECT_TRUE(labelText(QStringLiteral("easy-confirm-text")).contains(QStringLiteral("মুছে যাবে")))
        << labelText(QStringLiteral("easy-confirm-text")).toStdString();
    shoot(QStringLiteral("easy-new-map-question"));
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-confirm-no")));
    ASSERT_TRUE(waitGone(QStringLiteral("easy-confirm")));
    pumpTurns(10);
    EXPECT_EQ(findShown(QStringLiteral("easy-map-device")), nullptr);
    EXPECT_EQ(labelText(count), QStringLiteral("১টি"));

    // "হ্যাঁ", a file, then "বাতিল" at the new map's scale: the first map and the plot come back,
    // painted and saved.
    const auto loadSecond = [&](const QString& scaleAnswer) {
        ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-tool-load")));
        ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-confirm-yes")));
        answerFileDialog(second);
        ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-map-device")));
        ASSERT_NE(waitShown(QStringLiteral("easy-scale-panel"), 60000), nullptr) << shownKeys();
        // Behind the panel the new map shows already.
        EXPECT_TRUE(pumpUntil([&] { return paintedCount(canvas(), green) > 400; }));
        ASSERT_NO_FATAL_FAILURE(tapKey(scaleAnswer));
        ASSERT_TRUE(waitGone(QStringLiteral("easy-scale-panel")));
        pumpTurns(20);
    };
    ASSERT_NO_FATAL_FAILURE(loadSecond(QStringLiteral("easy-scale-cancel")));
    EXPECT_EQ(labelText(count), QStringLiteral("১টি"));
    EXPECT_TRUE(pumpUntil([&] { return paintedCount(canvas(), magenta) > 400; }))
        << paintedCount(canvas(), magenta);
    EXPECT_EQ(paintedCount(canvas(), green), 0);
    EXPECT_TRUE(pumpUntil([] { return hintText().contains(QStringLiteral("আগের ম্যাপ")); }))
        << hintText().toStdString();
    shoot(QStringLiteral("easy-new-map-cancelled"));
    // What the workspace saved is the plot with its first map, so reopening brings them back.
    EXPECT_TRUE(pumpUntil([&] {
        const QJsonObject record = readObject(recordFile());
        return record.value("plots").toArray().size() == 1 && savedMaps() == 1 &&
               record.value("uploadedFileName").toString() == QStringLiteral("first");
    })) << QJsonDocument(readObject(recordFile())).toJson().left(600).toStdString();

    // Taken to the end, the new map replaces the work as the user agreed.
    ASSERT_NO_FATAL_FAILURE(loadSecond(QStringLiteral("easy-scale-save")));
    EXPECT_EQ(labelText(count), QStringLiteral("০টি"));
    EXPECT_TRUE(pumpUntil([&] { return paintedCount(canvas(), green) > 400; }));
    EXPECT_EQ(paintedCount(canvas(), magenta), 0);
}

TEST_F(EasyStartProgramTest, TheTabsCloseKeepsAnOutlineInProgressForTheNextStart) {
    QDir(easyFolder()).removeRecursively();
    ASSERT_NO_FATAL_FAILURE(openEasy());
    ASSERT_NO_FATAL_FAILURE(loadScan(writeScan(QStringLiteral("outline.png"))));
    ASSERT_NE(canvas(), nullptr);
    const QPoint middle = canvas()->rect().center();
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-tool-draw")));
    for (QPoint corner : {QPoint(-250, -150), QPoint(-100, -150), QPoint(-100, 0)}) {
        ASSERT_NO_FATAL_FAILURE(clickOnTop(canvas(), middle + corner));
    }
    pumpTurns(10);
    const QString total = QStringLiteral("easy-stats-chip-total");
    const QString drawn = labelText(total);
    ASSERT_NE(drawn, QStringLiteral("০.০০০ শতক"));

    // One press on the tab's close button closes the tool, with no question: its save keeps the
    // outline (the Back rule's first press, which drops it, is a step back, not a close).
    QWidget* close = nullptr;
    for (QWidget* w : programView()->findChildren<QWidget*>()) {
        if (w->isVisible() && w->objectName().startsWith("desktop-tab-close-")) close = w;
    }
    ASSERT_NE(close, nullptr);
    click(close);
    EXPECT_TRUE(pumpUntil([] { return !anyTabCloseButton(); }, 5000)) << shownKeys();
    EXPECT_EQ(findShown(QStringLiteral("unsaved-work-dialog")), nullptr);
    closeAndSettle();

    // The next start offers the work, and taking it brings the outline back.
    ASSERT_NO_FATAL_FAILURE(openEasy());
    QWidget* offer = waitShown(QStringLiteral("easy-start-restore"));
    ASSERT_NE(offer, nullptr) << shownKeys();
    QWidget* take = offer->findChild<QWidget*>(QStringLiteral("saved-projects-restore"));
    ASSERT_NE(take, nullptr);
    ASSERT_NO_FATAL_FAILURE(clickOnTop(take, take->rect().center()));
    EXPECT_TRUE(pumpUntil([&] { return labelText(total) == drawn; }))
        << labelText(total).toStdString() << " after, " << drawn.toStdString() << " before";
}

TEST_F(EasyStartProgramTest, TheLayersPanelDrawsItsIconsAndSwitchesAPlotsEye) {
    ASSERT_NO_FATAL_FAILURE(openEasy());
    ASSERT_NO_FATAL_FAILURE(loadScan(writeScan(QStringLiteral("layers.png"))));
    ASSERT_NO_FATAL_FAILURE(drawPlot());
    ASSERT_NO_FATAL_FAILURE(chooseMenuEntry(QStringLiteral("easy-menu-layers")));
    QWidget* dialog = waitShown(QStringLiteral("easy-layers-dialog"));
    ASSERT_NE(dialog, nullptr) << shownKeys();
    pumpTurns(20);
    shoot(QStringLiteral("easy-layers-panel"));
    // The title's layers icon.
    auto* icon = dialog->findChild<QWidget*>(QStringLiteral("compact-dialog-icon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_GT(glyphMatch(icon, QPoint(0, 0), QStringLiteral("layers"), 18), 0.5);
    // Each section's heading leads with the glyph of its kind, the one its tool shows on the rail.
    const std::vector<std::pair<QString, QString>> sections = {
        {QStringLiteral("plot"), QStringLiteral("pentagon")},
        {QStringLiteral("circle"), QStringLiteral("radio_button_unchecked")},
        {QStringLiteral("dimension"), QStringLiteral("architecture")},
        {QStringLiteral("marker"), QStringLiteral("gps_fixed")},
        {QStringLiteral("line"), QStringLiteral("straighten")},
        {QStringLiteral("text"), QStringLiteral("text_fields")}};
    for (const auto& [kind, glyph] : sections) {
        SCOPED_TRACE(kind.toStdString());
        QWidget* section = findKeyed(QStringLiteral("easy-layers-section-") + kind);
        ASSERT_NE(section, nullptr) << shownKeys();
        auto* sign = section->findChild<QLabel*>(QStringLiteral("easy-layers-section-icon"));
        ASSERT_NE(sign, nullptr);
        revealInScroll(sign);
        EXPECT_TRUE(sign->text().isEmpty()) << sign->text().toStdString();
        const double own = glyphMatch(sign, QPoint(0, 0), glyph, 15, true);
        EXPECT_GT(own, 0.5) << glyph.toStdString();
        for (const auto& other : sections) {
            if (other.second == glyph) continue;
            EXPECT_GT(own, glyphMatch(sign, QPoint(0, 0), other.second, 15, true))
                << "looks like " << other.second.toStdString();
        }
    }
    // The plot's row: an open eye, the tag of the dag number and the bin, each an icon.
    const QString row = QStringLiteral("easy-layers-plot-0");
    QWidget* eye = waitShown(row + QStringLiteral("-eye"));
    ASSERT_NE(eye, nullptr) << shownKeys();
    expectGlyphs({{eye, QStringLiteral("visibility")},
                  {findShown(row + QStringLiteral("-dag")), QStringLiteral("local_offer")},
                  {findShown(row + QStringLiteral("-delete")), QStringLiteral("delete")}},
                 QPoint(3, eye->height() / 2), 18);
    EXPECT_EQ(eye->toolTip(), QStringLiteral("লুকান"));
    // Hiding the plot crosses the eye out.
    ASSERT_NO_FATAL_FAILURE(clickOnTop(eye, eye->rect().center()));
    ASSERT_TRUE(pumpUntil([&] {
        QWidget* now = findShown(row + QStringLiteral("-eye"));
        return now && now->toolTip() == QStringLiteral("দেখান");
    })) << shownKeys();
    QWidget* crossed = findShown(row + QStringLiteral("-eye"));
    pumpTurns(10);
    EXPECT_GT(
        glyphMatch(crossed, QPoint(3, crossed->height() / 2), QStringLiteral("visibility_off"), 18),
        glyphMatch(crossed, QPoint(3, crossed->height() / 2), QStringLiteral("visibility"), 18));
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-layers-close")));
    ASSERT_TRUE(waitGone(QStringLiteral("easy-layers-dialog")));
}

TEST_F(EasyStartProgramTest, TheViewSettingsPanelOpensFromTheToolbarWithItsSections) {
    ASSERT_NO_FATAL_FAILURE(openEasy());
    ASSERT_NO_FATAL_FAILURE(loadScan(writeScan(QStringLiteral("view.png"))));
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-toolbar-view")));
    QWidget* panel = waitShown(QStringLiteral("easy-view-settings"));
    ASSERT_NE(panel, nullptr) << shownKeys();
    pumpTurns(20);
    shoot(QStringLiteral("easy-view-settings"));
    // The unit chips stand side by side in a wrapping row: the five length units of the
    // 700-wide panel take one line, the six area units at most two.
    const auto linesOf = [](const QStringList& keys) {
        std::set<int> tops;
        for (const QString& key : keys) {
            QWidget* chip = findShown(key);
            EXPECT_NE(chip, nullptr) << key.toStdString();
            if (chip) tops.insert(chip->mapToGlobal(QPoint(0, 0)).y());
        }
        return int(tops.size());
    };
    EXPECT_EQ(linesOf({"easy-unit-ft-in-sym", "easy-unit-ft", "easy-unit-link", "easy-unit-chain",
                       "easy-unit-meter"}),
              1);
    EXPECT_LE(linesOf({"easy-unit-decimal", "easy-unit-sqft", "easy-unit-katha", "easy-unit-bigha",
                       "easy-unit-acre", "easy-unit-hectare"}),
              2);
    // A chip is no wider than its label needs.
    QWidget* metre = findShown(QStringLiteral("easy-unit-meter"));
    ASSERT_NE(metre, nullptr);
    EXPECT_LT(metre->width(), panel->width() / 3);
    // Tapping a second unit selects it beside the first.
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-unit-meter")));
    ASSERT_TRUE(pumpUntil([] {
        QWidget* chip = findShown(QStringLiteral("easy-unit-meter"));
        return chip && chip->property("selected").toBool();
    }));
    ASSERT_TRUE(pumpUntil([&] {
        const QJsonArray units = readObject(settingsFile())
                                     .value(QStringLiteral("qm_mp_settings"))
                                     .toObject()
                                     .value(QStringLiteral("measurementLabelUnits"))
                                     .toArray();
        return units.size() == 2 && units.at(1).toString() == QStringLiteral("meter");
    })) << QJsonDocument(readObject(settingsFile())).toJson().toStdString();
    shoot(QStringLiteral("easy-view-settings-two-units"));
}

// The view settings' subtitle keeps to two lines, the second ending in an ellipsis when the
// dialog leaves it too little width for the whole text, which stays its tooltip.
TEST_F(EasyStartProgramTest, TheViewSettingsSubtitleIsCutAtTwoLinesWithAnEllipsis) {
    ASSERT_NO_FATAL_FAILURE(openEasy());
    ASSERT_NO_FATAL_FAILURE(loadScan(writeScan(QStringLiteral("view-subtitle.png"))));
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-toolbar-view")));
    ASSERT_NE(waitShown(QStringLiteral("easy-view-settings")), nullptr) << shownKeys();
    pumpTurns(20);
    auto* subtitle = qobject_cast<QLabel*>(findShown(QStringLiteral("easy-view-subtitle")));
    ASSERT_NE(subtitle, nullptr) << shownKeys();
    const QString whole = QStringLiteral("Canvas, label ও dimension এক জায়গা থেকে নিয়ন্ত্রণ করুন");
    EXPECT_EQ(subtitle->text(), whole) << "the dialog's width holds the whole subtitle";
    EXPECT_EQ(subtitle->toolTip(), whole);
    const int line = subtitle->fontMetrics().lineSpacing();
    subtitle->setFixedWidth(110);
    pumpTurns(4);
    EXPECT_TRUE(subtitle->text().endsWith(QStringLiteral("…"))) << subtitle->text().toStdString();
    EXPECT_LE(subtitle->heightForWidth(110), 2 * line + 2);
    EXPECT_GT(subtitle->heightForWidth(110), line + 2) << "two lines, not one";
}

TEST_F(EasyStartProgramTest, TheStyleSheetShowsItsIconsAndWholeColourNames) {
    ASSERT_NO_FATAL_FAILURE(openEasy());
    ASSERT_NO_FATAL_FAILURE(loadScan(writeScan(QStringLiteral("style.png"))));
    ASSERT_NO_FATAL_FAILURE(chooseMenuEntry(QStringLiteral("easy-menu-style")));
    ASSERT_NE(waitShown(QStringLiteral("easy-style-close")), nullptr) << shownKeys();
    pumpTurns(20);
    shoot(QStringLiteral("easy-style-sheet"));
    // The title's architecture icon and an icon on each quick switch over its label.
    QWidget* title = findShown(QStringLiteral("easy-style-icon"));
    ASSERT_NE(title, nullptr) << shownKeys();
    const QPoint beside(-3, title->height() / 2);
    EXPECT_GT(glyphMatch(title, beside, QStringLiteral("architecture"), 18, true), 0.5);
    EXPECT_LT(glyphMatch(title, beside, QStringLiteral("home"), 18, true), 0.5);
    // The header's info, reset and close buttons show the icon font's glyphs, named by tooltips.
    const std::vector<std::tuple<const char*, QString, QString>> headerButtons = {
        {"easy-style-info", QStringLiteral("info_outline"), QString()},
        {"easy-style-reset", QStringLiteral("restart_alt"), QStringLiteral("রিসেট")},
        {"easy-style-close", QStringLiteral("close"), QStringLiteral("বন্ধ")}};
    for (const auto& [key, glyph, tip] : headerButtons) {
        SCOPED_TRACE(key);
        QWidget* button = findShown(QString::fromLatin1(key));
        ASSERT_NE(button, nullptr);
        if (!tip.isEmpty()) {
            EXPECT_EQ(button->toolTip(), tip);
        }
        const double own = glyphMatch(button, QPoint(2, 2), glyph, 20, true);
        EXPECT_GT(own, 0.5) << glyph.toStdString();
        for (const auto& other : headerButtons) {
            if (std::get<1>(other) == glyph) continue;
            EXPECT_GT(own, glyphMatch(button, QPoint(2, 2), std::get<1>(other), 20, true))
                << "looks like " << std::get<1>(other).toStdString();
        }
    }
    std::vector<std::tuple<QWidget*, QWidget*, QString>> quick;
    for (const auto& [key, glyph] :
         {std::pair{"magnifier", "zoom_in"}, std::pair{"smart-labels", "auto_fix_high"},
          std::pair{"live-sides", "straighten"}, std::pair{"corner-pin", "push_pin"}}) {
        const QString tile = QStringLiteral("easy-style-") + QString::fromLatin1(key);
        QWidget* icon = findShown(tile + QStringLiteral("-icon"));
        ASSERT_NE(icon, nullptr) << key;
        EXPECT_LT(icon->mapTo(programView(), QPoint(0, 0)).y(),
                  findShown(tile)->mapTo(programView(), QPoint(0, 0)).y() + 20)
            << key;
        quick.push_back({icon, findShown(tile), QString::fromLatin1(glyph)});
    }
    // Each switch shows its own glyph, better matched than any other switch's.
    for (const auto& [icon, tile, glyph] : quick) {
        const QPoint fill = icon->mapFrom(tile, QPoint(5, tile->height() / 2));
        const double own = glyphMatch(icon, fill, glyph, 16, true);
        EXPECT_GT(own, 0.5) << glyph.toStdString();
        for (const auto& other : quick) {
            if (std::get<2>(other) == glyph) continue;
            EXPECT_GT(own, glyphMatch(icon, fill, std::get<2>(other), 16, true))
                << glyph.toStdString() << " looks like " << std::get<2>(other).toStdString();
        }
    }
    // The colour tiles' names stand whole beside their swatches.
    for (const char* key : {"line", "text", "dimension"}) {
        auto* name =
            qobject_cast<QLabel*>(findShown(QStringLiteral("easy-style-color-") +
                                            QString::fromLatin1(key) + QStringLiteral("-label")));
        ASSERT_NE(name, nullptr) << key;
        EXPECT_GE(name->width(), name->fontMetrics().horizontalAdvance(name->text())) << key;
    }
    // A swatch opens the colour picker on the stored colour, its swatch ringed; a picked swatch
    // is the new line colour.
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-style-swatch-line")));
    ASSERT_NE(waitShown(QStringLiteral("easy-colour-picker")), nullptr) << shownKeys();
    pumpTurns(20);
    shoot(QStringLiteral("easy-colour-picker"));
    EXPECT_NE(waitShown(QStringLiteral("easy-colour-preview")), nullptr);
    {
        QWidget* picker = findShown(QStringLiteral("easy-colour-picker"));
        auto* palette = picker->findChild<QWidget*>(QStringLiteral("compact-dialog-icon"));
        ASSERT_NE(palette, nullptr);
        EXPECT_GT(glyphMatch(palette, QPoint(0, 0), QStringLiteral("palette"), 18), 0.5);
    }
    EXPECT_NE(findShown(QStringLiteral("easy-colour-entry")), nullptr);
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-colour-swatch-2563eb")));
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-colour-ok")));
    ASSERT_TRUE(waitGone(QStringLiteral("easy-colour-picker")));
    ASSERT_TRUE(pumpUntil([&] {
        return readObject(settingsFile())
                   .value(QStringLiteral("qm_mp_settings"))
                   .toObject()
                   .value(QStringLiteral("lineColor"))
                   .toString() == QStringLiteral("#2563eb");
    })) << QJsonDocument(readObject(settingsFile())).toJson().toStdString();
    // "অন্য" of the dimension text outline opens the same picker.
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-style-dim-stroke-other")));
    ASSERT_NE(waitShown(QStringLiteral("easy-colour-picker")), nullptr) << shownKeys();
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-colour-cancel")));
    ASSERT_TRUE(waitGone(QStringLiteral("easy-colour-picker")));
}

TEST_F(EasyStartProgramTest, TheToolbarsProjectButtonOpensTheProjectBarInPlaceOfTheRotation) {
    ASSERT_NO_FATAL_FAILURE(openEasy());
    ASSERT_NO_FATAL_FAILURE(loadScan(writeScan(QStringLiteral("project.png"))));
    // "Project" stands third in the row, after the statistics chip.
    QWidget* project = waitShown(QStringLiteral("easy-toolbar-project"));
    ASSERT_NE(project, nullptr) << shownKeys();
    const auto xOf = [](const char* key) {
        QWidget* w = findShown(QString::fromLatin1(key));
        return w ? w->mapTo(programView(), QPoint(0, 0)).x() : -1;
    };
    EXPECT_LT(xOf("easy-stats-chip"), xOf("easy-toolbar-project"));
    EXPECT_LT(xOf("easy-toolbar-project"), xOf("easy-toolbar-view"));
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-toolbar-project")));
    ASSERT_NE(waitShown(QStringLiteral("easy-project-save")), nullptr) << shownKeys();
    EXPECT_NE(findShown(QStringLiteral("easy-project-load")), nullptr) << shownKeys();
    pumpTurns(10);
    shoot(QStringLiteral("easy-project-bar"));
    // The rotation band takes its place; "Project" again brings the bar back, and its × closes it.
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-toolbar-rotate")));
    ASSERT_TRUE(waitGone(QStringLiteral("easy-project-save"))) << shownKeys();
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-toolbar-project")));
    ASSERT_NE(waitShown(QStringLiteral("easy-project-save")), nullptr) << shownKeys();
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-project-close")));
    ASSERT_TRUE(waitGone(QStringLiteral("easy-project-save"))) << shownKeys();
}

TEST_F(EasyStartProgramTest, TheToolbarShowsIconsAndManageModeFoldsTheOthersToThem) {
    ASSERT_NO_FATAL_FAILURE(openEasy());
    ASSERT_NO_FATAL_FAILURE(loadScan(writeScan(QStringLiteral("toolbar.png"))));
    ASSERT_NE(waitShown(QStringLiteral("easy-toolbar-project")), nullptr) << shownKeys();
    pumpTurns(10);
    shoot(QStringLiteral("easy-toolbar"));
    const std::vector<std::pair<const char*, const char*>> buttons{
        {"easy-toolbar-manage", "build"},          {"easy-toolbar-project", "folder"},
        {"easy-toolbar-view", "visibility"},       {"easy-toolbar-history", "history"},
        {"easy-toolbar-partition", "call_split"},  {"easy-toolbar-scale", "straighten"},
        {"easy-toolbar-calibration", "gps_fixed"}, {"easy-toolbar-maps", "map"},
        {"easy-toolbar-rotate", "rotate_right"}};
    std::vector<std::pair<QWidget*, QString>> icons;
    for (const auto& [key, glyph] : buttons) {
        QWidget* icon = findShown(QString::fromLatin1(key) + QStringLiteral("-icon"));
        ASSERT_NE(icon, nullptr) << key;
        icons.push_back({icon, QString::fromLatin1(glyph)});
    }
    ASSERT_NO_FATAL_FAILURE(expectGlyphs(icons, QPoint(0, 0), 13, true));
    const std::map<QString, int> before = [&] {
        std::map<QString, int> widths;
        for (const auto& [key, glyph] : buttons) widths[key] = findShown(key)->width();
        return widths;
    }();
    // Manage mode: "Project", "হিস্টোরি", "বণ্টন", "Scale Set", "ম্যাপ + −" and "Rotate" show
    // their icons alone, 34 wide; "Manage", "ভিউ সেটিংস" and "Calibration" keep their labels.
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-toolbar-manage")));
    ASSERT_NE(waitShown(QStringLiteral("easy-toolbar-copy")), nullptr) << shownKeys();
    pumpTurns(10);
    shoot(QStringLiteral("easy-toolbar-manage"));
    for (const char* key :
         {"easy-toolbar-project", "easy-toolbar-history", "easy-toolbar-partition",
          "easy-toolbar-scale", "easy-toolbar-maps", "easy-toolbar-rotate"}) {
        EXPECT_EQ(findShown(QString::fromLatin1(key))->width(), 34) << key;
        EXPECT_NE(findShown(QString::fromLatin1(key) + QStringLiteral("-icon")), nullptr) << key;
    }
    for (const char* key :
         {"easy-toolbar-manage", "easy-toolbar-view", "easy-toolbar-calibration"}) {
        EXPECT_EQ(findShown(QString::fromLatin1(key))->width(), before.at(QString::fromLatin1(key)))
            << key;
    }
    // The chosen edit action's chip turns blue.
    QWidget* copy = findShown(QStringLiteral("easy-toolbar-copy"));
    const int blueBefore = paintedCount(copy, QColor(0x25, 0x63, 0xEB));
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-toolbar-copy")));
    ASSERT_TRUE(pumpUntil([&] {
        return paintedCount(findShown(QStringLiteral("easy-toolbar-copy")),
                            QColor(0x25, 0x63, 0xEB)) > blueBefore + 400;
    }));
    shoot(QStringLiteral("easy-toolbar-copy-chosen"));
    // Leaving manage mode gives the labels back.
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-toolbar-manage")));
    ASSERT_TRUE(waitGone(QStringLiteral("easy-toolbar-copy")));
    for (const auto& [key, glyph] : buttons) {
        EXPECT_EQ(findShown(QString::fromLatin1(key))->width(), before.at(QString::fromLatin1(key)))
            << key;
    }
}

// The glyph a panel button shows: its icon view (the button's own icon, painted in its text
// colour).
QWidget* iconOf(QWidget* button) {
    if (!button) return nullptr;
    for (auto* child : button->findChildren<QWidget*>()) {
        if (child->inherits("quillmark::kit::IconView") && child->isVisible()) return child;
    }
    return nullptr;
}

// The close icon's cross is two thin strokes, which a whole-glyph match reads poorly at small
// sizes: it is told by its ink on both diagonals and none straight above, below or beside the
// centre.
void expectCross(QWidget* icon, int size) {
    ASSERT_NE(icon, nullptr);
    const QImage frame = programView()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint origin = icon->mapTo(programView(), QPoint(0, 0));
    const QRgb bg = frame.pixel(origin);
    const auto ink = [&](double fx, double fy) {
        // The strongest pixel of the 2 x 2 block at that fraction of the icon square.
        int best = 0;
        for (int dy = 0; dy < 2; ++dy) {
            for (int dx = 0; dx < 2; ++dx) {
                const QRgb c =
                    frame.pixel(origin + QPoint(int(fx * size) + dx - 1, int(fy * size) + dy - 1));
                best =
                    std::max(best, std::abs(qRed(c) - qRed(bg)) + std::abs(qGreen(c) - qGreen(bg)) +
                                       std::abs(qBlue(c) - qBlue(bg)));
            }
        }
        return best > 120;
    };
    EXPECT_TRUE(ink(0.5, 0.5));
    for (const auto& [fx, fy] : std::vector<std::pair<double, double>>{
             {0.33, 0.33}, {0.67, 0.33}, {0.33, 0.67}, {0.67, 0.67}}) {
        EXPECT_TRUE(ink(fx, fy)) << fx << "," << fy;
    }
    for (const auto& [fx, fy] :
         std::vector<std::pair<double, double>>{{0.5, 0.25}, {0.5, 0.8}, {0.25, 0.5}, {0.8, 0.5}}) {
        EXPECT_FALSE(ink(fx, fy)) << fx << "," << fy;
    }
}

TEST_F(EasyStartProgramTest, TheHistoryCardRotationBandAndDivisionPanelShowTheirIcons) {
    ASSERT_NO_FATAL_FAILURE(openEasy());
    ASSERT_NO_FATAL_FAILURE(loadScan(writeScan(QStringLiteral("panels.png"))));
    ASSERT_NO_FATAL_FAILURE(drawPlot());

    // The history card: the history icon before its title, the close icon at its end.
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-toolbar-history")));
    QWidget* card = waitShown(QStringLiteral("easy-history-sheet"));
    ASSERT_NE(card, nullptr) << shownKeys();
    pumpTurns(10);
    shoot(QStringLiteral("easy-history-card"));
    QWidget* close = findShown(QStringLiteral("easy-history-close"));
    QWidget* mark = findShown(QStringLiteral("easy-history-icon"));
    expectGlyphs({{mark, QStringLiteral("history")}}, QPoint(0, 0), 16, true);
    EXPECT_LT(glyphMatch(mark, QPoint(0, 0), QStringLiteral("close"), 16, true), 0.5);
    ASSERT_NO_FATAL_FAILURE(expectCross(iconOf(close), 18));
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-history-close")));
    ASSERT_TRUE(waitGone(QStringLiteral("easy-history-sheet")));

    // The rotation band with its one map chosen: the quarter turns show the rotate icons, the
    // close button the close icon; a quarter turn to the right still turns the map.
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-toolbar-rotate")));
    ASSERT_NE(waitShown(QStringLiteral("easy-rotation-steps")), nullptr) << shownKeys();
    pumpTurns(10);
    shoot(QStringLiteral("easy-rotation-band"));
    expectGlyphs({{iconOf(findShown(QStringLiteral("easy-rotation-left-90"))),
                   QStringLiteral("rotate_left")},
                  {iconOf(findShown(QStringLiteral("easy-rotation-right-90"))),
                   QStringLiteral("rotate_right")}},
                 QPoint(0, 0), 15, true);
    ASSERT_NO_FATAL_FAILURE(
        expectCross(iconOf(findShown(QStringLiteral("easy-rotation-close"))), 15));
    EXPECT_EQ(findShown(QStringLiteral("easy-rotation-right-90"))->toolTip(),
              QStringLiteral("ডানে ৯০°"));
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-rotation-right-90")));
    EXPECT_TRUE(pumpUntil([&] {
        auto* angle = qobject_cast<QLabel*>(findShown(QStringLiteral("easy-rotation-angle")));
        return angle && angle->text() == QStringLiteral("৯০.০°");
    }));
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-rotation-close")));
    ASSERT_TRUE(waitGone(QStringLiteral("easy-rotation-steps")));

    // The proportional division: the green tuning icon in the header, the list icon on
    // "ঘর তৈরি করুন"; on the table page the back arrow on "পরিবর্তন" and the check on "ভাগ করুন".
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-toolbar-partition")));
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("choice-sheet-prop")));
    ASSERT_TRUE(waitGone(QStringLiteral("choice-sheet")));
    pumpTurns(10);
    ASSERT_NO_FATAL_FAILURE(clickOnTop(canvas(), insideDrawnPlot()));
    QWidget* panel = waitShown(QStringLiteral("easy-prop-panel"));
    ASSERT_NE(panel, nullptr) << shownKeys();
    pumpTurns(20);
    shoot(QStringLiteral("easy-prop-setup"));
    // The share-mode tiles are 44 high; the chosen one writes its label in the panel's green,
    // the others in their light grey.
    {
        const auto greenInk = [](QWidget* tile) {
            const QImage seen = tile->grab().toImage();
            int ink = 0;
            // Inside the tile's border, which is green on the chosen tile too.
            for (int y = 4; y < seen.height() - 4; ++y) {
                for (int x = 4; x < seen.width() - 4; ++x) {
                    const QColor c = seen.pixelColor(x, y);
                    // The grab of the tile alone shows its translucent tint unblended.
                    ink += c.alpha() > 200 && std::abs(c.red() - 0x10) < 24 &&
                           std::abs(c.green() - 0xB9) < 24 && std::abs(c.blue() - 0x81) < 24;
                }
            }
            return ink;
        };
        for (const char* mode : {"pct", "shatak", "equal"}) {
            QWidget* tile = findShown(QStringLiteral("easy-prop-mode-") + QLatin1String(mode));
            ASSERT_NE(tile, nullptr) << mode;
            EXPECT_EQ(tile->height(), 44) << mode;
            if (std::string(mode) == "pct") {
                EXPECT_GT(greenInk(tile), 20) << "the chosen tile's label is green";
            } else {
                EXPECT_EQ(greenInk(tile), 0) << mode << " is not chosen";
            }
        }
        ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-prop-mode-shatak")));
        pumpTurns(10);
        EXPECT_GT(greenInk(findShown(QStringLiteral("easy-prop-mode-shatak"))), 20);
        EXPECT_EQ(greenInk(findShown(QStringLiteral("easy-prop-mode-pct"))), 0);
        shoot(QStringLiteral("easy-prop-setup-shatak"));
        ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-prop-mode-pct")));
        pumpTurns(10);
    }
    // The side preview is the shared side-letter thumbnail: grey corner dots of radius 4 and
    // light grey or green letters, no white ink on its dark card.
    {
        QWidget* preview = findShown(QStringLiteral("easy-prop-preview"));
        ASSERT_NE(preview, nullptr);
        const QImage seen = preview->grab().toImage();
        int white = 0;
        int dot = 0;
        int greenSide = 0;
        // Inside the card's rounded corners, where the grab shows no ground of its own.
        for (int y = 10; y < seen.height() - 10; ++y) {
            for (int x = 10; x < seen.width() - 10; ++x) {
                const QColor c = seen.pixelColor(x, y);
                white += std::min({c.red(), c.green(), c.blue()}) > 240;
                dot += std::abs(c.red() - 0x94) < 6 && std::abs(c.green() - 0xA3) < 6 &&
                       std::abs(c.blue() - 0xB8) < 6;
                greenSide += std::abs(c.red() - 0x10) < 8 && std::abs(c.green() - 0xB9) < 8 &&
                             std::abs(c.blue() - 0x81) < 8;
            }
        }
        EXPECT_EQ(white, 0) << "the corners are grey dots, not white";
        EXPECT_GT(dot, 4 * 30) << "four corner dots of radius 4";
        EXPECT_GT(greenSide, 40) << "the chosen side is green";
    }
    QWidget* headerIcon = nullptr;
    for (auto* child : panel->findChildren<QWidget*>()) {
        if (child->inherits("quillmark::kit::IconView") && child->isVisible() &&
            child->width() == 18) {
            headerIcon = child;
            break;
        }
    }
    ASSERT_NE(headerIcon, nullptr);
    expectGlyphs({{headerIcon, QStringLiteral("tune")}}, QPoint(0, 0), 18, true);
    // Green: the icon's ink is the panel's green, not the title's white.
    const QImage header = headerIcon->grab().toImage();
    int green = 0;
    for (int y = 0; y < header.height(); ++y) {
        for (int x = 0; x < header.width(); ++x) {
            const QColor c = header.pixelColor(x, y);
            green += c.alpha() > 200 && c.green() > c.red() + 60 && c.green() > c.blue() + 30;
        }
    }
    EXPECT_GT(green, 20);
    // The actions hug their content on one row at the card's right, 8 apart.
    {
        QWidget* cancel = findShown(QStringLiteral("easy-prop-cancel"));
        QWidget* build = findShown(QStringLiteral("easy-prop-build"));
        ASSERT_TRUE(cancel && build);
        const QRect c(cancel->mapTo(panel, QPoint(0, 0)), cancel->size());
        const QRect b(build->mapTo(panel, QPoint(0, 0)), build->size());
        EXPECT_EQ(c.top(), b.top());
        EXPECT_EQ(b.left() - c.right() - 1, 8);
        QWidget* row = findShown(QStringLiteral("compact-dialog-actions"));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(build->mapTo(row, QPoint(build->width(), 0)).x(), row->width());
        EXPECT_LT(c.width() + b.width(), row->width() / 2);
    }
    // The panel's buttons are the workspace panels' buttons, 44 high.
    EXPECT_EQ(findShown(QStringLiteral("easy-prop-cancel"))->height(), 44);
    EXPECT_EQ(findShown(QStringLiteral("easy-prop-build"))->height(), 44);
    expectGlyphs({{iconOf(findShown(QStringLiteral("easy-prop-build"))), QStringLiteral("list")}},
                 QPoint(0, 0), 15, true);
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-prop-build")));
    ASSERT_NE(waitShown(QStringLiteral("easy-prop-divide")), nullptr) << shownKeys();
    pumpTurns(20);
    shoot(QStringLiteral("easy-prop-table"));
    expectGlyphs(
        {{iconOf(findShown(QStringLiteral("easy-prop-back"))), QStringLiteral("arrow_back")},
         {iconOf(findShown(QStringLiteral("easy-prop-divide"))), QStringLiteral("check")}},
        QPoint(0, 0), 15, true);
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-prop-back")));
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-prop-cancel")));
    ASSERT_TRUE(waitGone(QStringLiteral("easy-prop-panel")));
}

// The allocation bar of the proportional division: the filled part runs from green at its
// left end to blue at its own right end, whatever share of the width it takes; over-allocation
// turns it red.
TEST_F(EasyStartProgramTest, TheAllocationBarsGradientSpansItsFilledPart) {
    ASSERT_NO_FATAL_FAILURE(openEasy());
    ASSERT_NO_FATAL_FAILURE(loadScan(writeScan(QStringLiteral("allocation.png"))));
    ASSERT_NO_FATAL_FAILURE(drawPlot());
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-toolbar-partition")));
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("choice-sheet-prop")));
    ASSERT_TRUE(waitGone(QStringLiteral("choice-sheet")));
    pumpTurns(10);
    ASSERT_NO_FATAL_FAILURE(clickOnTop(canvas(), insideDrawnPlot()));
    ASSERT_NE(waitShown(QStringLiteral("easy-prop-panel")), nullptr) << shownKeys();
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-prop-build")));
    ASSERT_NE(waitShown(QStringLiteral("easy-prop-divide")), nullptr) << shownKeys();
    pumpTurns(10);
    const auto near = [](QColor seen, QColor wanted) {
        return std::abs(seen.red() - wanted.red()) <= 24 &&
               std::abs(seen.green() - wanted.green()) <= 24 &&
               std::abs(seen.blue() - wanted.blue()) <= 24;
    };
    struct Case {
        const char* first;
        const char* second;
        double filled;  // of the bar's width
        bool red;
    };
    for (const Case& c : {Case{"30", "30", 0.6, false}, Case{"20", "20", 0.4, false},
                          Case{"70", "40", 1.0, true}}) {
        ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("easy-prop-share-0"), c.first));
        ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("easy-prop-share-1"), c.second));
        pumpTurns(10);
        QWidget* bar = findShown(QStringLiteral("easy-prop-bar"));
        ASSERT_NE(bar, nullptr);
        shoot(QStringLiteral("easy-prop-bar-") + QLatin1String(c.first));
        const QImage seen = bar->grab().toImage();
        const double ratio = seen.width() / static_cast<double>(bar->width());
        const int y = seen.height() / 2;
        const int end = static_cast<int>(bar->width() * c.filled * ratio);
        const QColor left = seen.pixelColor(static_cast<int>(6 * ratio), y);
        const QColor right = seen.pixelColor(std::max(0, end - static_cast<int>(6 * ratio)), y);
        if (c.red) {
            EXPECT_TRUE(near(left, QColor(0xEF, 0x44, 0x44))) << left.name().toStdString();
            EXPECT_TRUE(near(right, QColor(0xEF, 0x44, 0x44))) << right.name().toStdString();
            continue;
        }
        EXPECT_TRUE(near(left, QColor(0x10, 0xB9, 0x81))) << c.first << " " << left.name().toStdString();
        EXPECT_TRUE(near(right, QColor(0x3B, 0x82, 0xF6))) << c.first << " " << right.name().toStdString();
        if (end + 4 * ratio < seen.width()) {
            const QColor empty = seen.pixelColor(end + static_cast<int>(4 * ratio), y);
            EXPECT_FALSE(near(empty, QColor(0x3B, 0x82, 0xF6))) << empty.name().toStdString();
        }
    }
}

// The manual division's fine control: its row leads with the icon font's switch, off until fine
// work is switched on, then on; no sign written as text stands there, and the row is shown whole
// while fine work is off.
TEST_F(EasyStartProgramTest, TheFineControlRowShowsTheSwitchGlyphOffAndOn) {
    ASSERT_NO_FATAL_FAILURE(openEasy());
    ASSERT_NO_FATAL_FAILURE(loadScan(writeScan(QStringLiteral("fine.png"))));
    ASSERT_NO_FATAL_FAILURE(drawPlot());
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-toolbar-partition")));
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("choice-sheet-manual")));
    ASSERT_TRUE(waitGone(QStringLiteral("choice-sheet")));
    pumpTurns(10);
    ASSERT_NO_FATAL_FAILURE(clickOnTop(canvas(), insideDrawnPlot()));
    ASSERT_NE(waitShown(QStringLiteral("easy-cut-fine")), nullptr) << shownKeys();
    pumpTurns(10);
    const auto seeSwitch = [](const char* glyph, const char* other) {
        auto* mark = qobject_cast<QLabel*>(waitShown(QStringLiteral("cut-fine-switch")));
        ASSERT_NE(mark, nullptr) << shownKeys();
        EXPECT_TRUE(mark->text().isEmpty()) << mark->text().toStdString();
        EXPECT_EQ(mark->property("iconName").toString(), QString::fromLatin1(glyph));
        // The toggle row's fill around the mark is the ground the ink is told from.
        QWidget* row = mark->parentWidget();
        const QPoint ground = mark->mapTo(row, QPoint(-4, mark->height() / 2));
        const QRect place(mark->mapTo(row, QPoint(0, 0)), mark->size());
        // The two switches share their outline: the one shown matches its own glyph clearly
        // better than the other.
        const double own =
            materialGlyphBestMatch(row, ground, QString::fromLatin1(glyph), 28, place);
        const double across =
            materialGlyphBestMatch(row, ground, QString::fromLatin1(other), 28, place);
        EXPECT_GT(own, 0.8) << glyph;
        EXPECT_GT(own, across + 0.1) << glyph << " is painted like " << other;
        // The row is wide enough for its title whole, fine work on or off.
        auto* title = qobject_cast<QLabel*>(findShown(QStringLiteral("cut-fine-title")));
        ASSERT_NE(title, nullptr);
        EXPECT_GE(title->width(), title->fontMetrics().horizontalAdvance(title->text()));
        EXPECT_EQ(title->visibleRegion().boundingRect(), title->rect());
    };
    shoot(QStringLiteral("easy-fine-control-off"));
    ASSERT_NO_FATAL_FAILURE(seeSwitch("toggle_off", "toggle_on"));
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("cut-fine-toggle")));
    ASSERT_NE(waitShown(QStringLiteral("cut-fine-minus")), nullptr)
        << "fine work did not start: " << shownKeys();
    pumpTurns(10);
    shoot(QStringLiteral("easy-fine-control-on"));
    ASSERT_NO_FATAL_FAILURE(seeSwitch("toggle_on", "toggle_off"));
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-split-close")));
}

// A held one-inch step key of the fine control is filled and ringed in amber #F8C83D and
// writes its label in near black #1B1E24 while it is held; let go, it takes back the pad's own
// colours.
TEST_F(EasyStartProgramTest, AHeldFineStepKeyTurnsAmberUntilLetGo) {
    ASSERT_NO_FATAL_FAILURE(openEasy());
    ASSERT_NO_FATAL_FAILURE(loadScan(writeScan(QStringLiteral("fine-held.png"))));
    ASSERT_NO_FATAL_FAILURE(drawPlot());
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-toolbar-partition")));
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("choice-sheet-manual")));
    ASSERT_TRUE(waitGone(QStringLiteral("choice-sheet")));
    pumpTurns(10);
    ASSERT_NO_FATAL_FAILURE(clickOnTop(canvas(), insideDrawnPlot()));
    ASSERT_NE(waitShown(QStringLiteral("easy-cut-fine")), nullptr) << shownKeys();
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("cut-fine-toggle")));
    QWidget* plus = waitShown(QStringLiteral("cut-fine-plus"));
    ASSERT_NE(plus, nullptr) << "fine work did not start: " << shownKeys();
    pumpTurns(10);
    // The fill beside the label, and the border at the key's left edge.
    const auto colourAt = [plus](int x) {
        const QImage seen = plus->grab().toImage();
        const double scale = double(seen.width()) / plus->width();
        return seen.pixelColor(int(x * scale), seen.height() / 2);
    };
    const auto inked = [plus](const QColor& ink) {
        const QImage seen = plus->grab().toImage();
        int count = 0;
        for (int y = 0; y < seen.height(); ++y) {
            for (int x = 0; x < seen.width(); ++x) {
                const QColor c = seen.pixelColor(x, y);
                count += std::abs(c.red() - ink.red()) + std::abs(c.green() - ink.green()) +
                             std::abs(c.blue() - ink.blue()) <=
                         12;
            }
        }
        return count;
    };
    const QColor amber(0xF8, 0xC8, 0x3D);
    const QColor nearBlack(0x1B, 0x1E, 0x24);
    const QColor idleFill = colourAt(8);
    const QColor idleBorder = colourAt(1);
    ASSERT_NE(idleFill, amber);
    QTest::mousePress(plus, Qt::LeftButton, {}, plus->rect().center());
    EXPECT_TRUE(pumpUntil([&] { return colourAt(8) == amber; }, 3000))
        << "held fill " << colourAt(8).name(QColor::HexArgb).toStdString();
    EXPECT_EQ(colourAt(1), amber) << "held border " << colourAt(1).name().toStdString();
    EXPECT_GT(inked(nearBlack), 10) << "the held label is not written in #1B1E24";
    shoot(QStringLiteral("easy-fine-step-held"));
    QTest::mouseRelease(plus, Qt::LeftButton, {}, plus->rect().center());
    EXPECT_TRUE(pumpUntil([&] { return colourAt(8) == idleFill; }, 3000));
    EXPECT_EQ(colourAt(1), idleBorder);
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-split-close")));
}

// The manual division's row leads with the icon font's scissors and ends with its close glyph,
// as the other tool rows do, where text signs stood; the close glyph ends the division.
TEST_F(EasyStartProgramTest, TheManualSplitRowShowsTheScissorsAndTheCloseGlyph) {
    ASSERT_NO_FATAL_FAILURE(openEasy());
    ASSERT_NO_FATAL_FAILURE(loadScan(writeScan(QStringLiteral("split-signs.png"))));
    ASSERT_NO_FATAL_FAILURE(drawPlot());
    shoot(QStringLiteral("easy-map-header"));
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-toolbar-partition")));
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("choice-sheet-manual")));
    ASSERT_TRUE(waitGone(QStringLiteral("choice-sheet")));
    pumpTurns(10);
    ASSERT_NO_FATAL_FAILURE(clickOnTop(canvas(), insideDrawnPlot()));
    QWidget* row = waitShown(QStringLiteral("easy-manual-split-row"));
    ASSERT_NE(row, nullptr) << shownKeys();
    ASSERT_NE(waitShown(QStringLiteral("easy-split-apply")), nullptr) << shownKeys();
    pumpTurns(10);
    shoot(QStringLiteral("easy-manual-split-row"));
    struct Sign {
        const char* key;
        const char* glyph;
        int size;
    };
    const Sign signs[] = {{"easy-split-icon", "content_cut", 15},
                          {"easy-split-close", "close", 14}};
    for (const Sign& sign : signs) {
        SCOPED_TRACE(sign.key);
        QWidget* shown = findShown(QString::fromLatin1(sign.key));
        if (shown == nullptr) {
            ADD_FAILURE() << sign.key << " is not shown: " << shownKeys();
            continue;
        }
        for (QLabel* label : shown->findChildren<QLabel*>()) {
            EXPECT_TRUE(label->text().isEmpty()) << label->text().toStdString();
        }
        if (auto* label = qobject_cast<QLabel*>(shown)) {
            EXPECT_TRUE(label->text().isEmpty()) << label->text().toStdString();
        }
        // The ink is told from the ground just inside the sign's own box, on the row.
        const QRect place(shown->mapTo(row, QPoint(0, 0)), shown->size());
        const QPoint ground = place.topLeft() + QPoint(1, place.height() / 2);
        const double own =
            materialGlyphBestMatch(row, ground, QString::fromLatin1(sign.glyph), sign.size, place);
        EXPECT_GT(own, 0.5) << "does not paint " << sign.glyph;
        for (const Sign& other : signs) {
            if (&other == &sign) continue;
            EXPECT_GT(own, materialGlyphBestMatch(row, ground, QString::fromLatin1(other.glyph),
                                                  sign.size, place))
                << "looks like " << other.glyph;
        }
    }
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-split-close")));
    EXPECT_TRUE(waitGone(QStringLiteral("easy-manual-split-row"))) << shownKeys();
}

TEST_F(EasyStartProgramTest, HoldingASidesLengthOpensTheLengthPanelWithItsIcons) {
    ASSERT_NO_FATAL_FAILURE(openEasy());
    ASSERT_NO_FATAL_FAILURE(loadScan(writeScan(QStringLiteral("length.png"))));
    ASSERT_NO_FATAL_FAILURE(drawPlot());
    // Holding the top side's length label opens the panel.
    const QRect box = drawnPlotBox();
    ASSERT_TRUE(box.isValid());
    const QPoint label(box.center().x(), box.top());
    QTest::mousePress(canvas(), Qt::LeftButton, Qt::NoModifier, label);
    QWidget* panel = waitShown(QStringLiteral("easy-length-panel"), 10000);
    QTest::mouseRelease(canvas(), Qt::LeftButton, Qt::NoModifier, label);
    ASSERT_NE(panel, nullptr) << shownKeys();
    pumpTurns(20);
    shoot(QStringLiteral("easy-length-panel"));
    // The current length in the workspace's own units, as the side's label writes it.
    auto* current = qobject_cast<QLabel*>(findShown(QStringLiteral("easy-length-current")));
    ASSERT_NE(current, nullptr);
    EXPECT_TRUE(current->text().startsWith(QStringLiteral("বর্তমান মাপ: ")))
        << current->text().toStdString();
    EXPECT_FALSE(current->text().contains(QStringLiteral(" ফুট"))) << current->text().toStdString();
    EXPECT_TRUE(current->text().contains(QChar(0x2032))) << current->text().toStdString();
    // The ruler before the title and the touch icon before the note.
    QWidget* ruler = nullptr;
    for (auto* child : panel->findChildren<QWidget*>()) {
        if (child->inherits("quillmark::kit::IconView") && child->isVisible() &&
            child->width() == 18) {
            ruler = child;
            break;
        }
    }
    expectGlyphs({{ruler, QStringLiteral("straighten")}}, QPoint(0, 0), 18, true);
    expectGlyphs(
        {{findShown(QStringLiteral("easy-length-touch-icon")), QStringLiteral("touch_app")}},
        QPoint(0, 0), 16, true);
    // The unit section is headed "একক" in the section titles' light blue, as "পরিমাপের ধরন" is
    // in the division panel.
    {
        QLabel* heading = nullptr;
        for (auto* l : panel->findChildren<QLabel*>()) {
            if (l->isVisible() && l->text() == QStringLiteral("একক")) heading = l;
        }
        ASSERT_NE(heading, nullptr);
        const QImage seen = heading->grab().toImage();
        int blue = 0;
        for (int y = 0; y < seen.height(); ++y) {
            for (int x = 0; x < seen.width(); ++x) {
                const QColor c = seen.pixelColor(x, y);
                blue += c.alpha() > 200 && std::abs(c.red() - 0x93) < 24 &&
                        std::abs(c.green() - 0xC5) < 24 && std::abs(c.blue() - 0xFD) < 24;
            }
        }
        EXPECT_GT(blue, 10) << "the unit heading is written in the section title's blue";
    }
    // The handle on the end of the side, with its tooltip.
    QWidget* end = findShown(QStringLiteral("easy-length-handle-end"));
    ASSERT_NE(end, nullptr) << shownKeys();
    EXPECT_EQ(end->toolTip(), QStringLiteral("এই প্রান্ত সরান"));
    EXPECT_EQ(findShown(QStringLiteral("easy-length-cancel"))->height(), 44);
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-length-cancel")));
    ASSERT_TRUE(waitGone(QStringLiteral("easy-length-panel")));
}

// A corner tapped with the pan tool gets the green teardrop pin below it; dragging the pin shows
// the loupe with its crosshair, red while the corner snaps to nothing.
TEST_F(EasyStartProgramTest, ATappedCornerShowsTheGreenPinAndItsDragTheLoupesCrosshair) {
    ASSERT_NO_FATAL_FAILURE(openEasy());
    ASSERT_NO_FATAL_FAILURE(loadScan(writeScan(QStringLiteral("pin.png"))));
    ASSERT_NO_FATAL_FAILURE(drawPlot());
    QWidget* view = canvas();
    ASSERT_NE(view, nullptr);
    const auto count = [](const QImage& seen, const auto& is) {
        std::vector<QPoint> found;
        for (int y = 0; y < seen.height(); ++y) {
            for (int x = 0; x < seen.width(); ++x) {
                if (is(seen.pixelColor(x, y))) found.emplace_back(x, y);
            }
        }
        return found;
    };
    const auto pinGreen = [](const QColor& c) {
        return c.green() - c.red() > 90 && c.green() - c.blue() > 50;
    };
    const auto pinBlue = [](const QColor& c) {
        return std::abs(c.red() - 0x25) < 12 && std::abs(c.green() - 0x63) < 12 &&
               std::abs(c.blue() - 0xEB) < 12;
    };
    const auto crossRed = [](const QColor& c) {
        return c.red() > 200 && c.green() < 110 && c.blue() < 110;
    };
    const QImage before = view->grab().toImage();
    const QPoint corner = view->rect().center() + QPoint(-100, 0);
    ASSERT_NO_FATAL_FAILURE(clickOnTop(view, corner));
    pumpTurns(10);
    shoot(QStringLiteral("easy-corner-pin"));
    const QImage pinned = view->grab().toImage();
    const std::vector<QPoint> green = count(pinned, pinGreen);
    ASSERT_GT(green.size(), count(before, pinGreen).size() + 600) << "no green pin";
    EXPECT_LE(count(pinned, pinBlue).size(), count(before, pinBlue).size() + 20)
        << "a blue pin is drawn";
    // The teardrop hangs from the corner: its ink lies below it, centred on it.
    QRect drop;
    for (const QPoint& p : green) {
        if (!before.rect().contains(p) || !pinGreen(before.pixelColor(p))) {
            drop |= QRect(p, QSize(1, 1));
        }
    }
    EXPECT_GE(drop.top(), corner.y() - 2);
    EXPECT_LE(std::abs(drop.center().x() - corner.x()), 3) << drop.center().x();
    EXPECT_GT(drop.height(), drop.width());

    // The pin's round grip dragged off the corner, away from every other point: the loupe
    // shows its red crosshair while the button is held.
    const QPoint grip(drop.center().x(), drop.top() + drop.height() * 7 / 10);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, grip);
    for (int step = 1; step <= 4; ++step) {
        QMouseEvent move(QEvent::MouseMove, QPointF(grip + QPoint(10 * step, 12 * step)),
                         view->mapToGlobal(QPointF(grip + QPoint(10 * step, 12 * step))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
        pumpTurns(2);
    }
    pumpTurns(6);
    shoot(QStringLiteral("easy-corner-pin-loupe"));
    const QImage held = view->grab().toImage();
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, grip + QPoint(40, 48));
    pumpTurns(6);
    const QImage released = view->grab().toImage();
    EXPECT_GT(count(held, crossRed).size(), count(released, crossRed).size() + 60)
        << "no red crosshair in the loupe";
}

// The corner pin is a widget of its own over the canvas: a 64 × 120 box times its scale with its
// tip on the tapped corner, painting the green teardrop. A press on its grip lands on the canvas
// beneath it, which drags the corner; the pin follows the corner.
TEST_F(EasyStartProgramTest, TheCornerPinIsAWidgetHungFromItsCornerThatFollowsItsDrag) {
    ASSERT_NO_FATAL_FAILURE(openEasy());
    ASSERT_NO_FATAL_FAILURE(loadScan(writeScan(QStringLiteral("pin-widget.png"))));
    ASSERT_NO_FATAL_FAILURE(drawPlot());
    QWidget* view = canvas();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(findShown(QStringLiteral("easy-corner-pin")), nullptr) << "a pin before a tap";
    const QPoint corner = view->rect().center() + QPoint(-100, 0);
    ASSERT_NO_FATAL_FAILURE(clickOnTop(view, corner));
    pumpTurns(10);
    QWidget* pin = waitShown(QStringLiteral("easy-corner-pin"));
    ASSERT_NE(pin, nullptr) << shownKeys();
    EXPECT_EQ(pin->parentWidget(), view);
    shoot(QStringLiteral("easy-corner-pin-widget"));
    const QRect box = pin->geometry();
    EXPECT_NEAR(box.width(), box.height() * 64.0 / 120.0, 1.5)
        << box.width() << "x" << box.height();
    EXPECT_LE(std::abs(box.left() + box.width() / 2.0 - corner.x()), 1.5) << box.left();
    EXPECT_LE(std::abs(box.top() - corner.y()), 1) << box.top();
    // What the widget paints is the green teardrop.
    QImage painted(pin->size(), QImage::Format_ARGB32);
    painted.fill(Qt::transparent);
    pin->render(&painted, QPoint(), QRegion(), QWidget::DrawChildren);
    int green = 0;
    for (int y = 0; y < painted.height(); ++y) {
        for (int x = 0; x < painted.width(); ++x) {
            const QColor c = painted.pixelColor(x, y);
            if (c.alpha() > 200 && c.green() - c.red() > 90 && c.green() - c.blue() > 50) ++green;
        }
    }
    EXPECT_GT(green, box.width() * box.height() / 5) << "the pin paints no teardrop";

    // The grip, at the round head: the press reaches the canvas beneath the pin.
    const QPoint grip(box.left() + box.width() / 2, box.top() + box.height() * 71 / 120);
    QWidget* window = view->window();
    QWidget* hit = window->childAt(view->mapTo(window, grip));
    ASSERT_EQ(hit, view) << (hit ? hit->objectName().toStdString() : std::string("nothing"));
    QTest::mousePress(hit, Qt::LeftButton, Qt::NoModifier, grip);
    const QPoint moved(40, 30);
    for (int step = 1; step <= 4; ++step) {
        const QPointF at = QPointF(grip) + QPointF(moved) * step / 4.0;
        QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(hit, &move);
        pumpTurns(2);
    }
    QTest::mouseRelease(hit, Qt::LeftButton, Qt::NoModifier, grip + moved);
    pumpTurns(10);
    shoot(QStringLiteral("easy-corner-pin-widget-moved"));
    ASSERT_TRUE(pin->isVisible()) << "the pin left its corner";
    EXPECT_LE(std::abs(pin->geometry().left() - (box.left() + moved.x())), 2)
        << pin->geometry().left();
    EXPECT_LE(std::abs(pin->geometry().top() - (box.top() + moved.y())), 2)
        << pin->geometry().top();
}

TEST_F(EasyStartProgramTest, TheStartPageSetsTheQualityOfMapsOpenedNext) {
    ASSERT_NO_FATAL_FAILURE(openEasy());
    ASSERT_NE(waitShown(QStringLiteral("map-quality-choice")), nullptr) << shownKeys();
    // A fresh app folder opens maps in full quality: that option is the chosen one.
    auto* full = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("map-quality-full")));
    auto* fast = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("map-quality-fast")));
    ASSERT_TRUE(full && fast);
    EXPECT_FALSE(full->isEnabled());
    ASSERT_TRUE(fast->isEnabled());
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("map-quality-fast")));
    // The choice is in force (the page shows it once it has rebuilt) and written with the
    // measuring preferences.
    EXPECT_TRUE(pumpUntil([&] {
        // Found again each time: the page may build its options anew.
        auto* nowFull =
            qobject_cast<QAbstractButton*>(findShown(QStringLiteral("map-quality-full")));
        auto* nowFast =
            qobject_cast<QAbstractButton*>(findShown(QStringLiteral("map-quality-fast")));
        return nowFull && nowFast && !nowFast->isEnabled() && nowFull->isEnabled();
    }));
    const QString file = appDataFolder() + "/tool-settings.json";
    ASSERT_TRUE(pumpUntil([&] {
        return readObject(file).value(QStringLiteral("mapQuality")).toString() ==
               QStringLiteral("fast");
    })) << readObject(file).keys().join(',').toStdString();
}

TEST_F(EasyStartProgramTest, TheStoredStrokeColourDrawsThePlotsWhenNoLineColourIsStored) {
    // Pure blue lines, as an older settings file keeps them: only in "qm_mp_prefs".
    ASSERT_TRUE(writeObject(settingsFile(),
                            QJsonObject{{"qm_mp_prefs", QJsonObject{{"strokeColor", "#0000ff"},
                                                                    {"labelColor", "#111827"}}}}));
    ASSERT_NO_FATAL_FAILURE(openEasy());
    ASSERT_NO_FATAL_FAILURE(loadScan(writeScan(QStringLiteral("blue.png"))));
    const int before = paintedCount(canvas(), QColor(0, 0, 255));
    ASSERT_NO_FATAL_FAILURE(drawPlot());
    EXPECT_GT(paintedCount(canvas(), QColor(0, 0, 255)), before + 200);
    // The service's line colour did not replace the user's own.
    EXPECT_EQ(
        readObject(settingsFile()).value("qm_mp_settings").toObject().value("lineColor").toString(),
        QStringLiteral("#0000ff"));
}

// A colour text stored without its "#" is read alike by the canvas and by the style sheet's
// swatch: the plot's lines and the line colour's swatch are both the stored blue.
TEST_F(EasyStartProgramTest, AColourWithoutItsHashShowsAlikeOnTheCanvasAndInItsSwatch) {
    ASSERT_TRUE(writeObject(settingsFile(),
                            QJsonObject{{"qm_mp_settings", QJsonObject{{"lineColor", "0000ff"}}}}));
    ASSERT_NO_FATAL_FAILURE(openEasy());
    ASSERT_NO_FATAL_FAILURE(loadScan(writeScan(QStringLiteral("hashless.png"))));
    const int before = paintedCount(canvas(), QColor(0, 0, 255));
    ASSERT_NO_FATAL_FAILURE(drawPlot());
    EXPECT_GT(paintedCount(canvas(), QColor(0, 0, 255)), before + 200) << "the lines are not blue";
    ASSERT_NO_FATAL_FAILURE(chooseMenuEntry(QStringLiteral("easy-menu-style")));
    QWidget* swatch = waitShown(QStringLiteral("easy-style-swatch-line"));
    ASSERT_NE(swatch, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(swatch));
    shoot(QStringLiteral("easy-style-hashless-swatch"));
    const QImage seen = swatch->grab().toImage();
    EXPECT_EQ(seen.pixelColor(seen.width() / 2, seen.height() / 2), QColor(0, 0, 255));
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-style-close")));
}

TEST_F(EasyStartProgramTest, TheServicesDisplayDefaultsReplaceTheFactoryValuesAndAreSaved) {
    QFile::remove(settingsFile());
    ASSERT_NO_FATAL_FAILURE(openEasy());
    // Taken once, remembered and written to the settings file.
    ASSERT_TRUE(pumpUntil([&] { return QFileInfo::exists(settingsFile()); }, 10000));
    const QJsonObject settings = readObject(settingsFile()).value("qm_mp_settings").toObject();
    EXPECT_EQ(settings.value("lineColor").toString(), QString::fromLatin1(kServerLineColour));
    EXPECT_EQ(settings.value("dimensionColor").toString(),
              QString::fromLatin1(kServerDimensionColour));
    EXPECT_FALSE(settings.value("remoteApplied").toObject().isEmpty());
    EXPECT_EQ(readObject(settingsFile()).value("qm_mp_prefs").toObject().value("strokeColor"),
              QString::fromLatin1(kServerLineColour));

    // The workspace draws with them: a plot's outline is green.
    ASSERT_NO_FATAL_FAILURE(loadScan(writeScan(QStringLiteral("green.png"))));
    ASSERT_NO_FATAL_FAILURE(drawPlot());
    EXPECT_GT(paintedCount(canvas(), QColor(kServerLineColour)), 200);
}

TEST_F(EasyStartProgramTest, MapsHandedOverByMapSpliceAndTheRescalerArriveToldAndSaved) {
    struct Sender {
        const char* what;
        void (EasyStartProgramTest::*send)(const QString&);
        const char* hint;
    };
    const Sender senders[] = {
        {"Map Splice", &EasyStartProgramTest::sendFromSplice,
         "✓ ম্যাপ স্প্লাইস থেকে ১টি ম্যাপ সঠিক স্কেলে এসেছে"},
        {"the Rescaler", &EasyStartProgramTest::sendFromRescaler,
         "✓ রিস্কেলার থেকে ১টি ম্যাপ সঠিক স্কেলে এসেছে"},
    };
    for (const Sender& sender : senders) {
        SCOPED_TRACE(sender.what);
        QDir(easyFolder()).removeRecursively();
        ASSERT_NO_FATAL_FAILURE((this->*sender.send)(writeScan(QStringLiteral("sheet.png"))));
        ASSERT_NE(waitShown(QStringLiteral("easy-screen"), 30000), nullptr) << shownKeys();
        ASSERT_TRUE(pumpUntil([&] { return hintText() == QString::fromUtf8(sender.hint); }, 60000))
            << hintText().toStdString();
        ASSERT_NE(waitShown(QStringLiteral("easy-tool-rail")), nullptr) << shownKeys();
        // The sheet is painted, and saved with its file before anything was drawn.
        EXPECT_TRUE(pumpUntil([&] { return paintedCount(canvas(), QColor(255, 0, 255)) > 100; }));
        ASSERT_TRUE(pumpUntil([&] { return savedMaps() == 1; }, 30000));
        const QJsonObject map = readObject(recordFile()).value("maps").toArray().at(0).toObject();
        EXPECT_TRUE(QFileInfo::exists(easyFolder() + "/" + map.value("file").toString()))
            << map.value("file").toString().toStdString();
        closeAndSettle();
    }
}

// The rows a tool shows above the canvas lead with the icon font's glyph of the tool (a circle
// outline for the circle, a location pin for the marker), not a text sign.
TEST_F(EasyStartProgramTest, TheToolRowsLeadWithTheirToolsGlyph) {
    ASSERT_NO_FATAL_FAILURE(openEasy());
    ASSERT_NO_FATAL_FAILURE(loadScan(writeScan(QStringLiteral("rows.png"))));
    struct Row {
        const char* tool;
        const char* row;
        const char* glyph;
        int size;
    };
    const Row rows[] = {
        {"easy-tool-circle", "easy-circle-row", "radio_button_unchecked", 15},
        {"easy-tool-marker", "easy-marker-row", "location_on", 14},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        ASSERT_NO_FATAL_FAILURE(tapKey(QString::fromLatin1(r.tool)));
        QWidget* row = waitShown(QString::fromLatin1(r.row));
        ASSERT_NE(row, nullptr) << shownKeys();
        pumpTurns(10);
        shoot(QString::fromLatin1(r.row));
        auto* icon = row->findChild<QWidget*>(QStringLiteral("mode-row-icon"));
        ASSERT_NE(icon, nullptr) << "the row has no icon";
        // No sign of text before the hint.
        for (auto* label : row->findChildren<QLabel*>()) {
            for (const QChar sign : QString::fromUtf8("◯◎⁙✎✋")) {
                EXPECT_FALSE(label->text().contains(sign)) << label->text().toStdString();
            }
        }
        const QPoint beside = icon->mapTo(row, QPoint(-3, icon->height() / 2));
        const QRect area(icon->mapTo(row, QPoint(-2, -2)), icon->size() + QSize(4, 4));
        const double own =
            materialGlyphBestMatch(row, beside, QString::fromLatin1(r.glyph), r.size, area);
        EXPECT_GT(own, 0.5) << "the row does not paint " << r.glyph;
        for (const Row& other : rows) {
            if (&other == &r) continue;
            EXPECT_GT(own, materialGlyphBestMatch(row, beside, QString::fromLatin1(other.glyph),
                                                  r.size, area))
                << r.row << " looks like " << other.glyph;
        }
        ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-tool-pan")));
        ASSERT_TRUE(waitGone(QString::fromLatin1(r.row)));
    }
}

// The drawing help shows the icon font's info mark in its header and a glyph before each
// section's title (a pen for the drawing tools, a pie for the division), no text signs.
TEST_F(EasyStartProgramTest, TheDrawingHelpShowsItsInfoMarkAndTheSectionsGlyphs) {
    ASSERT_NO_FATAL_FAILURE(openEasy());
    ASSERT_NO_FATAL_FAILURE(loadScan(writeScan(QStringLiteral("help.png"))));
    ASSERT_NO_FATAL_FAILURE(chooseMenuEntry(QStringLiteral("easy-menu-help")));
    ASSERT_NE(waitShown(QStringLiteral("easy-help-section-1")), nullptr) << shownKeys();
    pumpTurns(20);
    shoot(QStringLiteral("easy-drawing-help"));
    ASSERT_NO_FATAL_FAILURE(expectGlyphSigns({{"compact-dialog-icon", "info", 18},
                                              {"easy-help-section-icon-0", "edit", 13},
                                              {"easy-help-section-icon-1", "pie_chart", 13}},
                                             QPoint(0, 0)));
}

// The question where imported survey points go, over a map: a place pin in its header, and each
// choice's tile the icon font's glyph of its choice (layers for the current map, a new note for
// a blank sheet) with a chevron after the texts, no text signs.
TEST_F(EasyStartProgramTest, TheSurveyPlacementQuestionShowsItsPinAndTheChoicesGlyphs) {
    ASSERT_NO_FATAL_FAILURE(openEasy());
    ASSERT_NO_FATAL_FAILURE(loadScan(writeScan(QStringLiteral("placement.png"))));
    const QString points = Program::instance().home() + "/placement-points.csv";
    {
        QFile file(points);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            "1,1000.000,2000.000,10.0,BND\n2,1000.000,2100.000,10.0,BND\n"
            "3,1100.000,2100.000,10.0,BND\n4,1100.000,2000.000,10.0,BND\n");
    }
    answerFileDialog(points);
    ASSERT_NO_FATAL_FAILURE(chooseMenuEntry(QStringLiteral("easy-menu-survey-import")));
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-survey-place")));
    QWidget* current = waitShown(QStringLiteral("easy-survey-place-current"));
    ASSERT_NE(current, nullptr) << shownKeys();
    pumpTurns(20);
    shoot(QStringLiteral("easy-survey-placement"));
    ASSERT_NO_FATAL_FAILURE(
        expectGlyphSigns({{"compact-dialog-icon", "place", 18},
                          {"easy-survey-place-icon-current", "layers", 24},
                          {"easy-survey-place-icon-blank", "note_add", 24},
                          {"easy-survey-place-chevron-current", "chevron_right", 20},
                          {"easy-survey-place-chevron-blank", "chevron_right", 20}},
                         QPoint(1, 1)));
    ASSERT_NO_FATAL_FAILURE(clickOnTop(current, current->rect().center()));
    EXPECT_TRUE(waitGone(QStringLiteral("easy-survey-place-current"))) << shownKeys();
}

// A user colour preset's row in the colour preferences carries a delete button showing the icon
// font's bin, not a sign of text; the bin takes the preset away.
TEST_F(EasyStartProgramTest, AUserPresetsDeleteButtonShowsTheBinAndRemovesIt) {
    ASSERT_NO_FATAL_FAILURE(openEasy());
    ASSERT_NO_FATAL_FAILURE(loadScan(writeScan(QStringLiteral("presets.png"))));
    ASSERT_NO_FATAL_FAILURE(chooseMenuEntry(QStringLiteral("easy-menu-prefs")));
    ASSERT_NE(waitShown(QStringLiteral("easy-colour-preset-name")), nullptr) << shownKeys();
    ASSERT_NO_FATAL_FAILURE(
        typeInto(QStringLiteral("easy-colour-preset-name"), QStringLiteral("field")));
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-colour-preset-save")));
    QWidget* bin = waitShown(QStringLiteral("easy-colour-user-0-delete"));
    ASSERT_NE(bin, nullptr) << shownKeys();
    pumpTurns(20);
    shoot(QStringLiteral("easy-colour-presets"));
    // No text beside or in place of the picture.
    for (auto* child : bin->findChildren<QWidget*>()) {
        const QString text = child->property("text").toString();
        EXPECT_TRUE(text.isEmpty()) << text.toStdString();
    }
    const QPoint fill(2, bin->height() / 2);
    const double own = materialGlyphBestMatch(bin, fill, QStringLiteral("delete"), 15);
    EXPECT_GT(own, 0.5) << "the button does not paint the bin";
    for (const char* other : {"close", "save", "edit"}) {
        EXPECT_GT(own, materialGlyphBestMatch(bin, fill, QString::fromLatin1(other), 15))
            << "the bin looks like " << other;
    }
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-colour-user-0-delete")));
    EXPECT_TRUE(waitGone(QStringLiteral("easy-colour-user-0"))) << shownKeys();
}

// Turned dark from its header, the start page draws its cards dark too: the cards inside the
// page's sections take the dark card surface and icon box, not the light ones they were made with.
TEST_F(EasyStartProgramTest, TheStartPageTurnedDarkDrawsItsSectionCardsDark) {
    ASSERT_NO_FATAL_FAILURE(openEasy());
    ASSERT_NE(waitShown(QStringLiteral("easy-start-cloud")), nullptr) << shownKeys();
    pumpTurns(20);
    // The start page is built anew whenever what it offers changes: the card is looked up each
    // time it is painted.
    const auto fillOf = [] {
        QWidget* card = findShown(QStringLiteral("easy-start-cloud"));
        if (!card) return QRgb(0);
        const QImage image = card->grab().toImage();
        return image.pixelColor(image.width() / 2, image.height() - 4).rgb();
    };
    const auto iconBoxOf = [] {
        QWidget* card = findShown(QStringLiteral("easy-start-cloud"));
        if (!card) return QRgb(0);
        const QImage image =
            card->findChildren<QLabel*>(Qt::FindDirectChildrenOnly).front()->grab().toImage();
        return image.pixelColor(image.width() / 2, 3).rgb();
    };
    EXPECT_EQ(fillOf(), QColor(Qt::white).rgb());
    EXPECT_EQ(iconBoxOf(), QColor(0xE4, 0xF0, 0xEA).rgb());
    const QPointer<QWidget> before(findShown(QStringLiteral("easy-start-cloud")));
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-theme")));
    ASSERT_TRUE(pumpUntil([&] {
        QWidget* card = findShown(QStringLiteral("easy-start-cloud"));
        return card && card != before.data();
    })) << shownKeys();
    pumpTurns(30);
    shoot(QStringLiteral("easy-start-dark"));
    EXPECT_EQ(fillOf(), QColor(0x17, 0x22, 0x1D).rgb());
    EXPECT_EQ(iconBoxOf(), QColor(0x1F, 0x3B, 0x31).rgb());
}

// The tool rail's buttons, the finish button and the hide control each show the icon font's glyph
// their tools name, 18 high over the label (the hide control's smaller one beside "লুকান"), each
// told apart from the glyphs of the others: no text sign stands in for an icon.
// The header's theme and help actions are icons with their texts as tooltips, not text signs.
TEST_F(EasyStartProgramTest, TheHeaderActionsShowTheThemeAndHelpGlyphs) {
    ASSERT_NO_FATAL_FAILURE(openEasy());
    QWidget* theme = waitShown(QStringLiteral("easy-theme"));
    ASSERT_NE(theme, nullptr) << shownKeys();
    EXPECT_EQ(theme->toolTip(), QStringLiteral("লাইট/ডার্ক থিম"));
    QWidget* help = findShown(QStringLiteral("easy-header-help"));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->toolTip(), QStringLiteral("নির্দেশনা ও ব্যবহারবিধি"));
    pumpTurns(60);
    shoot(QStringLiteral("easy-header-actions"));
    ASSERT_NO_FATAL_FAILURE(expectGlyphSigns(
        {{"easy-theme-icon", "contrast", 18}, {"easy-header-help-icon", "help_outline", 18}},
        QPoint(1, 1)));
}

TEST_F(EasyStartProgramTest, TheToolRailsButtonsShowTheGlyphsOfTheirTools) {
    QDir(easyFolder()).removeRecursively();
    ASSERT_NO_FATAL_FAILURE(openEasy());
    ASSERT_NO_FATAL_FAILURE(loadScan(writeScan(QStringLiteral("rail.png"))));
    ASSERT_NE(waitShown(QStringLiteral("easy-finish")), nullptr) << shownKeys();
    pumpTurns(20);
    shoot(QStringLiteral("easy-tool-rail"));
    struct RailGlyph {
        const char* key;
        const char* glyph;
        int size;
    };
    const std::vector<RailGlyph> buttons = {
        {"easy-tool-load", "image", 18},
        {"easy-tool-draw", "edit", 18},
        {"easy-tool-point", "hub", 18},
        {"easy-tool-survey", "scatter_plot", 18},
        {"easy-tool-pan", "pan_tool", 18},
        {"easy-tool-line", "straighten", 18},
        {"easy-tool-dimension", "architecture", 18},
        {"easy-tool-marker", "gps_fixed", 18},
        {"easy-tool-circle", "radio_button_unchecked", 18},
        {"easy-tool-text", "text_fields", 18},
        {"easy-tool-select", "near_me", 18},
        {"easy-tool-hatch", "texture", 18},
        {"easy-tool-road", "add_road", 18},
        {"easy-tool-undo", "undo", 18},
        {"easy-tool-redo", "redo", 18},
        {"easy-finish", "done_all", 18},
        {"easy-tool-rail-hide", "keyboard_double_arrow_right", 16},
    };
    for (const RailGlyph& b : buttons) {
        SCOPED_TRACE(b.key);
        QWidget* button = findShown(QString::fromLatin1(b.key));
        ASSERT_NE(button, nullptr) << shownKeys();
        // Over a label the glyph keeps to the part above it; beside one (a low, wide button), to
        // its left half; alone, anywhere in the button.
        QRect glyphArea = button->rect();
        if (button->height() >= 40) {
            glyphArea.setBottom(button->height() - 21);
        } else if (button->width() > 40) {
            glyphArea.setRight(button->width() / 2);
        }
        const QPoint background(button->width() / 2, 1);
        const double own = materialGlyphBestMatch(button, background, QString::fromLatin1(b.glyph),
                                                  b.size, glyphArea);
        EXPECT_GT(own, 0.5) << "the button does not paint " << b.glyph << " (" << own << ")";
        for (const RailGlyph& other : buttons) {
            if (&other == &b) continue;
            const double theirs = materialGlyphBestMatch(
                button, background, QString::fromLatin1(other.glyph), b.size, glyphArea);
            EXPECT_GT(own, theirs) << b.key << " looks like " << other.glyph << " (" << theirs
                                   << " against its own " << own << ")";
        }
    }
}

TEST_F(EasyStartProgramTest, TwoRunningCopiesKeepTheirWorkInTheirOwnFolders) {
    const QString second = easyFolder() + "-tab2";
    QDir(easyFolder()).removeRecursively();
    QDir(second).removeRecursively();
    auto savedName = [](const QString& folder) {
        return readObject(folder + "/project.json")
            .value("maps")
            .toArray()
            .at(0)
            .toObject()
            .value("filename")
            .toString();
    };
    ASSERT_NO_FATAL_FAILURE(openEasy());
    ASSERT_NO_FATAL_FAILURE(loadScan(writeScan(QStringLiteral("first.png"))));
    ASSERT_TRUE(pumpUntil([&] { return savedName(easyFolder()) == "first.png"; }, 30000));

    // While the first copy runs, Map Splice hands a sheet to a second copy of the workspace.
    ASSERT_NO_FATAL_FAILURE(sendFromSplice(writeScan(QStringLiteral("second.png"))));
    ASSERT_TRUE(pumpUntil(
        [] { return hintText() == QStringLiteral("✓ ম্যাপ স্প্লাইস থেকে ১টি ম্যাপ সঠিক স্কেলে এসেছে"); },
        60000))
        << hintText().toStdString();
    ASSERT_TRUE(pumpUntil([&] { return !savedName(second).isEmpty(); }, 30000))
        << filesUnder(appDataFolder() + "/measure_easy").join(' ').toStdString();
    EXPECT_NE(savedName(second), QStringLiteral("first.png"));
    closeAndSettle();
    // The first copy's work is still its own.
    EXPECT_EQ(savedName(easyFolder()), QStringLiteral("first.png"));
}

// The glyphs the tests below tell apart: each widget paints its own better than any other.
const std::vector<const char*> kDialogGlyphs = {
    "add",         "check",     "close",         "delete",
    "map",         "warning",   "straighten",    "square_foot",
    "text_fields", "pie_chart", "auto_fix_high", "radio_button_unchecked"};
// The glyphs the tool rows lead with, and those a button's small sign might be taken for: thin
// glyphs drawn 15 high blur into their neighbours' shapes, so they are told apart among these.
const std::vector<const char*> kRowGlyphs = {"straighten",  "square_foot", "radio_button_unchecked",
                                             "location_on", "polyline",    "open_with",
                                             "edit"};
const std::vector<const char*> kButtonGlyphs = {"add", "check", "close", "delete"};

// Expects the shown widget keyed `key` to paint the icon font's `glyph` `size` high somewhere
// inside it (ink told from the colour at `ground`) at least `least` alike, better than any other
// of `others`. A row's icon is read off the row keyed `within`, whose gradient lies beside it.
void expectPaintsGlyph(const QString& key, const char* glyph, int size, QPoint ground,
                       const QString& within = QString(),
                       const std::vector<const char*>& others = kDialogGlyphs, double least = 0.5) {
    SCOPED_TRACE(key.toStdString());
    QWidget* shown = waitShown(key);
    ASSERT_NE(shown, nullptr) << shownKeys();
    revealInScroll(shown);
    pumpTurns(5);
    QWidget* source = within.isEmpty() ? shown : waitShown(within);
    ASSERT_NE(source, nullptr) << within.toStdString();
    std::optional<QRect> area;
    if (!within.isEmpty()) {
        area = QRect(shown->mapTo(source, QPoint(-2, -2)), shown->size() + QSize(4, 4));
    }
    const QPoint at = within.isEmpty() ? ground : shown->mapTo(source, ground);
    const auto match = [&](const char* name) {
        return materialGlyphBestMatch(source, at, QString::fromLatin1(name), size, area);
    };
    const double own = match(glyph);
    EXPECT_GT(own, least) << key.toStdString() << " does not paint " << glyph;
    for (const char* other : others) {
        if (QString::fromLatin1(other) == QString::fromLatin1(glyph)) continue;
        EXPECT_GT(own, match(other)) << key.toStdString() << " looks like " << other;
    }
}

// The map manager from the toolbar: a map in its header, the icon font's warning sign before the
// memory note (no sign of text in it), a round plus on the free slot; and the filled slot's
// "স্কেল" closes the manager and opens the scale panel for that map.
TEST_F(EasyStartProgramTest, TheMapManagerShowsItsSignsAndItsScaleButtonOpensTheScalePanel) {
    ASSERT_NO_FATAL_FAILURE(openEasy());
    ASSERT_NO_FATAL_FAILURE(loadScan(writeScan(QStringLiteral("manager.png"))));
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-toolbar-maps")));
    ASSERT_NE(waitShown(QStringLiteral("easy-map-manager")), nullptr) << shownKeys();
    pumpTurns(20);
    shoot(QStringLiteral("easy-map-manager"));
    ASSERT_NO_FATAL_FAILURE(
        expectPaintsGlyph(QStringLiteral("compact-dialog-icon"), "map", 18, QPoint(0, 0)));
    ASSERT_NO_FATAL_FAILURE(
        expectPaintsGlyph(QStringLiteral("easy-map-warning-icon"), "warning", 16, QPoint(0, 0)));
    EXPECT_FALSE(labelText(QStringLiteral("easy-map-warning-text")).contains(QChar(0x26A0)));
    EXPECT_TRUE(labelText(QStringLiteral("easy-map-warning-text"))
                    .startsWith(QStringLiteral("একাধিক বড় নকশা")));
    // The plus, white on the disc: the disc's blue beside the glyph is the ground.
    ASSERT_NO_FATAL_FAILURE(
        expectPaintsGlyph(QStringLiteral("easy-map-add-2"), "add", 28, QPoint(8, 26)));
    EXPECT_EQ(findShown(QStringLiteral("easy-map-add-1")), nullptr);
    QWidget* add = findShown(QStringLiteral("easy-map-add-2"));
    EXPECT_EQ(add->size(), QSize(52, 52));
    // Round: the corners of its square stay the card's ground.
    EXPECT_LT(paintedCount(add, QColor(0x3B, 0x82, 0xF6)), 52 * 52 * 9 / 10);
    EXPECT_GT(paintedCount(add, QColor(0x3B, 0x82, 0xF6)), 52 * 52 / 2);

    EXPECT_EQ(labelText(QStringLiteral("easy-map-scale-1")).left(7), QStringLiteral("স্কেল: "));
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-map-scale-open-1")));
    ASSERT_TRUE(waitGone(QStringLiteral("easy-map-manager"))) << shownKeys();
    ASSERT_NE(waitShown(QStringLiteral("easy-scale-panel")), nullptr) << shownKeys();
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-scale-save")));
    ASSERT_TRUE(waitGone(QStringLiteral("easy-scale-panel")));
}

// The dialogs and rows of the drawing tools lead with the icon font's glyph of their tool, not
// a letter or sign of text: the circle's radius question a circle, the text question a text
// mark with a plus on its add button, the calibration row and its distance question a ruler,
// the dimension row a square foot, the auto dimension dialog a magic wand, and the sharers
// sheet a pie with a plus on its add button and a tick on "ভাগ করুন".
TEST_F(EasyStartProgramTest, TheToolDialogsAndRowsLeadWithTheirToolsGlyph) {
    ASSERT_NO_FATAL_FAILURE(openEasy());
    ASSERT_NO_FATAL_FAILURE(loadScan(writeScan(QStringLiteral("dialogs.png"))));
    const QString icon = QStringLiteral("compact-dialog-icon");
    const QPoint middle = canvas()->rect().center();
    // The rail scrolls in a low window: a tool's button is brought into view before its tap.
    const auto tapTool = [this](const char* key) {
        QWidget* tool = waitShown(QString::fromLatin1(key));
        ASSERT_NE(tool, nullptr) << key << "; shown: " << shownKeys();
        // Clear of the "more" arrow over the rail's foot as well.
        for (QWidget* up = tool->parentWidget(); up; up = up->parentWidget()) {
            if (auto* area = qobject_cast<QScrollArea*>(up)) {
                area->ensureWidgetVisible(tool, 0, 60);
                break;
            }
        }
        pumpTurns(3);
        ASSERT_NO_FATAL_FAILURE(tapKey(QString::fromLatin1(key)));
    };

    ASSERT_NO_FATAL_FAILURE(tapTool("easy-tool-circle"));
    ASSERT_NO_FATAL_FAILURE(clickOnTop(canvas(), middle + QPoint(120, 80)));
    ASSERT_NE(waitShown(QStringLiteral("easy-circle-dialog")), nullptr) << shownKeys();
    shoot(QStringLiteral("easy-circle-dialog"));
    ASSERT_NO_FATAL_FAILURE(expectPaintsGlyph(icon, "radio_button_unchecked", 18, QPoint(0, 0)));
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-circle-cancel")));
    ASSERT_TRUE(waitGone(QStringLiteral("easy-circle-dialog")));

    ASSERT_NO_FATAL_FAILURE(tapTool("easy-tool-text"));
    ASSERT_NO_FATAL_FAILURE(clickOnTop(canvas(), middle + QPoint(120, 80)));
    ASSERT_NE(waitShown(QStringLiteral("easy-text-dialog")), nullptr) << shownKeys();
    shoot(QStringLiteral("easy-text-dialog"));
    ASSERT_NO_FATAL_FAILURE(expectPaintsGlyph(icon, "text_fields", 18, QPoint(0, 0)));
    QWidget* addText = waitShown(QStringLiteral("easy-text-add"));
    ASSERT_NE(addText, nullptr);
    ASSERT_NO_FATAL_FAILURE(expectPaintsGlyph(QStringLiteral("easy-text-add"), "add", 15,
                                              QPoint(3, addText->height() / 2), QString(),
                                              kButtonGlyphs, 0.35));
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-text-cancel")));
    ASSERT_TRUE(waitGone(QStringLiteral("easy-text-dialog")));

    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-toolbar-calibration")));
    QWidget* row = waitShown(QStringLiteral("easy-calibrate-row"));
    ASSERT_NE(row, nullptr) << shownKeys();
    ASSERT_NO_FATAL_FAILURE(expectPaintsGlyph(QStringLiteral("mode-row-icon"), "straighten", 15,
                                              QPoint(-3, 7), QStringLiteral("easy-calibrate-row"),
                                              kRowGlyphs, 0.4));
    ASSERT_NO_FATAL_FAILURE(clickOnTop(canvas(), middle + QPoint(-100, 150)));
    ASSERT_NO_FATAL_FAILURE(clickOnTop(canvas(), middle + QPoint(100, 150)));
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-calibrate-length")));
    ASSERT_NE(waitShown(QStringLiteral("easy-calibration-dialog")), nullptr) << shownKeys();
    shoot(QStringLiteral("easy-calibration-dialog"));
    ASSERT_NO_FATAL_FAILURE(expectPaintsGlyph(icon, "straighten", 18, QPoint(0, 0)));
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-calibration-cancel")));
    ASSERT_TRUE(waitGone(QStringLiteral("easy-calibration-dialog")));
    ASSERT_TRUE(waitGone(QStringLiteral("easy-calibrate-row")));

    // The rail back at its head for the pen.
    if (QWidget* draw = findShown(QStringLiteral("easy-tool-draw"))) {
        for (QWidget* up = draw->parentWidget(); up; up = up->parentWidget()) {
            if (auto* area = qobject_cast<QScrollArea*>(up)) {
                area->ensureWidgetVisible(draw, 0, 60);
                break;
            }
        }
        pumpTurns(3);
    }
    ASSERT_NO_FATAL_FAILURE(drawPlot());
    ASSERT_NO_FATAL_FAILURE(tapTool("easy-tool-dimension"));
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-dim-normal")));
    ASSERT_NE(waitShown(QStringLiteral("easy-dimension-row")), nullptr) << shownKeys();
    shoot(QStringLiteral("easy-dimension-row"));
    ASSERT_NO_FATAL_FAILURE(expectPaintsGlyph(QStringLiteral("mode-row-icon"), "square_foot", 15,
                                              QPoint(-3, 7), QStringLiteral("easy-dimension-row"),
                                              kRowGlyphs));
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-dimension-close")));
    ASSERT_TRUE(waitGone(QStringLiteral("easy-dimension-row")));

    ASSERT_NO_FATAL_FAILURE(tapTool("easy-tool-dimension"));
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-dim-auto")));
    ASSERT_NE(waitShown(QStringLiteral("easy-autodim-dialog")), nullptr) << shownKeys();
    shoot(QStringLiteral("easy-autodim-dialog"));
    ASSERT_NO_FATAL_FAILURE(expectPaintsGlyph(icon, "auto_fix_high", 18, QPoint(0, 0)));
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-autodim-cancel")));
    ASSERT_TRUE(waitGone(QStringLiteral("easy-autodim-dialog")));

    ASSERT_NO_FATAL_FAILURE(chooseMenuEntry(QStringLiteral("easy-menu-part-auto")));
    ASSERT_TRUE(waitGone(QStringLiteral("easy-menu-part-auto")));
    ASSERT_NO_FATAL_FAILURE(clickOnTop(canvas(), insideDrawnPlot()));
    ASSERT_NE(waitShown(QStringLiteral("easy-sharers-sheet")), nullptr) << shownKeys();
    pumpTurns(10);
    shoot(QStringLiteral("easy-sharers-sheet"));
    ASSERT_NO_FATAL_FAILURE(expectPaintsGlyph(icon, "pie_chart", 18, QPoint(0, 0)));
    for (const auto& [key, glyph] :
         {std::pair{"easy-sharers-add", "add"}, std::pair{"easy-sharers-divide", "check"}}) {
        QWidget* button = waitShown(QString::fromLatin1(key));
        ASSERT_NE(button, nullptr) << key;
        ASSERT_NO_FATAL_FAILURE(expectPaintsGlyph(QString::fromLatin1(key), glyph, 15,
                                                  QPoint(3, button->height() / 2), QString(),
                                                  kButtonGlyphs, 0.35));
    }
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-sharers-cancel")));
    ASSERT_TRUE(waitGone(QStringLiteral("easy-sharers-sheet")));
}

// Folding the tool rail away leaves a round blue button with the icon font's plus, where a plus
// sign of text stood on a rounded square; it brings the rail back.
TEST_F(EasyStartProgramTest, TheFoldedRailsButtonIsARoundPlus) {
    ASSERT_NO_FATAL_FAILURE(openEasy());
    ASSERT_NO_FATAL_FAILURE(loadScan(writeScan(QStringLiteral("folded.png"))));
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-tool-rail-hide")));
    QWidget* show = waitShown(QStringLiteral("easy-tool-rail-show"));
    ASSERT_NE(show, nullptr) << shownKeys();
    pumpTurns(10);
    shoot(QStringLiteral("easy-tool-rail-folded"));
    EXPECT_EQ(show->size(), QSize(52, 52));
    ASSERT_NO_FATAL_FAILURE(expectPaintsGlyph(QStringLiteral("easy-tool-rail-show"), "add", 18,
                                              QPoint(6, 26), QString(), kButtonGlyphs));
    // Round: its blue covers about π/4 of its square, not the whole of a rounded square.
    const int blue = paintedCount(show, QColor(0x25, 0x63, 0xEB));
    EXPECT_LT(blue, 52 * 52 * 85 / 100) << blue;
    EXPECT_GT(blue, 52 * 52 / 2) << blue;
    ASSERT_NO_FATAL_FAILURE(clickOnTop(show, show->rect().center()));
    ASSERT_TRUE(waitGone(QStringLiteral("easy-tool-rail-show"))) << shownKeys();
    EXPECT_NE(waitShown(QStringLiteral("easy-tool-draw")), nullptr);
}

// The hint bubble is a dark box with corners rounded 20 over the canvas, 16 from each side and
// its foot 44 above the screen's: its corner shows the canvas through, its middle is dark.
TEST_F(EasyStartProgramTest, TheHintBubbleIsADarkRoundedBoxAboveTheFoot) {
    ASSERT_NO_FATAL_FAILURE(openEasy());
    ASSERT_NO_FATAL_FAILURE(loadScan(writeScan(QStringLiteral("bubble.png"))));
    // Any hint will do: the finish button with no corners asks for three.
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-finish")));
    QWidget* hint = waitShown(QStringLiteral("easy-hint"));
    ASSERT_NE(hint, nullptr) << shownKeys();
    pumpTurns(10);
    shoot(QStringLiteral("easy-hint-bubble"));
    QWidget* screen = findShown(QStringLiteral("easy-screen"));
    ASSERT_NE(screen, nullptr);
    const QRect box(hint->mapTo(screen, QPoint(0, 0)), hint->size());
    EXPECT_EQ(box.left(), 16);
    EXPECT_EQ(screen->width() - box.right() - 1, 16);
    EXPECT_EQ(screen->height() - box.bottom() - 1, 44);
    const QImage frame = screen->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor middle = frame.pixelColor(box.left() + 30, box.center().y());
    const QColor corner = frame.pixelColor(box.left() + 1, box.top() + 1);
    EXPECT_LT(middle.lightness(), 60) << middle.name().toStdString();
    EXPECT_GT(corner.lightness(), middle.lightness() + 60)
        << corner.name().toStdString() << " at the corner against " << middle.name().toStdString();
}

}  // namespace
}  // namespace quillmark::program_test
