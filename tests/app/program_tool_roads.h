#pragma once
// The roads the screen tests walk into the tools: each tool's first page and the panel or step a
// newcomer opens next from it, and what a page shows in Latin digits where it should not.
#include <QApplication>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPoint>
#include <QRegularExpression>
#include <QString>
#include <QTest>
#include <QWidget>
#include <vector>

#include "tests/app/program_glyphs.h"

namespace quillmark::program_test {

// Every shown text in the window that holds a Latin digit, but those the pages write in Latin
// digits on purpose: what the user typed into a field, the catalogue's group counts, the area
// calculator's row numbers, the inline calculator's example of what to type, the map converter's
// pixel counts and output DPI (as image programs write them); and names such as "A4" or "d1",
// whose digit follows a Latin letter.
inline QStringList textsWithLatinDigits() {
    static const QRegularExpression digit(QStringLiteral("(?<![A-Za-z])[0-9]"));
    static const QStringList latinOnPurpose = {
        QStringLiteral("catalogue-group-count"), QStringLiteral("input-badge-text"),
        QStringLiteral("inline-calc-hint"), QStringLiteral("scr-footer-size"),
        QStringLiteral("scr-footer-dpi")};
    QStringList found;
    for (QWidget* widget : programView()->findChildren<QWidget*>()) {
        if (!widget->isVisible() || qobject_cast<QLineEdit*>(widget)) continue;
        if (latinOnPurpose.contains(widget->objectName())) continue;
        const QString text = shownText(widget);
        if (!text.contains(digit)) continue;
        // Named by its key, or by its nearest keyed ancestor's.
        QWidget* keyed = widget;
        while (keyed && keyed->objectName().isEmpty()) keyed = keyed->parentWidget();
        found << (keyed ? keyed->objectName() : QStringLiteral("?")) + ": " + text.left(60);
    }
    return found;
}

// The next file dialog answers with a small point file of three survey points.
inline void answerTheNextFileDialogWithPoints() {
    const QString points = Program::instance().home() + "/frame-points.csv";
    QFile file(points);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "1,1000.000,2000.000,10.0,BND\n2,1000.000,2100.000,10.0,BND\n"
        "3,1100.000,2100.000,10.0,BND\n");
    file.close();
    Program::instance().callNative(
        "quillmark/windows", "fileDialogTestMode",
        EncodableValue(EncodableMap{
            {"answers", embedding::EncodableList{EncodableValue(
                            embedding::EncodableList{EncodableValue(points.toStdString())})}}}));
}

// Escape until no dialog or sheet of the program is open.
inline void closeOpenDialogs() {
    for (int i = 0; i < 4 && QApplication::activeModalWidget(); ++i) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : programView(), Qt::Key_Escape);
        pumpTurns(10);
    }
}

// Deeper pages: each tool's first page, and the panel or step a newcomer opens next from it.
struct ToolPanel {
    const char* slug;
    // Keys pressed in turn after the tool opened; "key=text" types the text into that field.
    std::vector<const char*> clicks;
    const char* shown;  // the key that shows the page is there
    // What the file dialog a press opens answers.
    void (*answer)() = answerTheNextFileDialogWithPoints;
    // What is done on the tool's first page before the presses, where a press is not enough.
    void (*prepare)() = nullptr;
    // What is done after the presses, before the page is looked for.
    void (*then)() = nullptr;
};

// Four corners of a plot clicked onto land measurement's drawing canvas.
inline void placeFourCorners() {
    QWidget* canvas = waitShown(QStringLiteral("lm-canvas"));
    ASSERT_NE(canvas, nullptr);
    const QPoint centre = canvas->rect().center();
    for (const QPoint offset :
         {QPoint(-120, -80), QPoint(120, -80), QPoint(140, 90), QPoint(-110, 100)}) {
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, centre + offset);
        pumpTurns(6);
    }
}

// Waits until the satellite map shows the imagery the local stand-in serves: tiles of one flat
// green.
inline void waitForStandInImagery() {
    QWidget* satellite = waitShown(QStringLiteral("mouza-map"), 60000);
    ASSERT_NE(satellite, nullptr);
    const QColor imagery(0x3F, 0x7D, 0x4E);
    const auto imageryShare = [&] {
        const QImage painted = satellite->grab().toImage();
        qint64 hits = 0;
        for (int y = 0; y < painted.height(); y += 4) {
            for (int x = 0; x < painted.width(); x += 4) {
                if (painted.pixelColor(x, y) == imagery) ++hits;
            }
        }
        return painted.isNull() ? 0.0 : 16.0 * hits / (double(painted.width()) * painted.height());
    };
    ASSERT_TRUE(pumpUntil([&] { return imageryShare() > 0.3; }, 30000))
        << "the imagery covers " << imageryShare() << " of the satellite map";
}

// Three control points tapped on the map picture of a new map's image step.
inline void tapThreeImagePoints() {
    QWidget* pane = waitShown(QStringLiteral("mouza-image-pane"), 60000);
    ASSERT_NE(pane, nullptr);
    pumpTurns(20);
    const QPoint c(pane->width() / 2, pane->height() / 2);
    for (const QPoint at : {c + QPoint(-60, -45), c + QPoint(60, -45), c + QPoint(-60, 45)}) {
        QTest::mouseClick(pane, Qt::LeftButton, Qt::NoModifier, at);
        pumpTurns(6);
    }
}

// Three control points tapped on a new map's picture, then on from its image step to the
// satellite map, which shows without the picture.
inline void markThreeImagePoints() {
    ASSERT_NO_FATAL_FAILURE(tapThreeImagePoints());
    QWidget* next = waitShown(QStringLiteral("image-step-next"));
    ASSERT_NE(next, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return next->isEnabled(); }));
    click(next);
    pumpTurns(20);
    ASSERT_NO_FATAL_FAILURE(waitForStandInImagery());
}

// A new map given three points on its image step and kept as a draft named `name` on the way
// out, then opened again from the landing page's drafts: with its points placed it opens on the
// georeferencing screen's tabs, the picture on the first.
inline void reopenAMapWithThreePoints(const QString& name) {
    ASSERT_NO_FATAL_FAILURE(tapThreeImagePoints());
    click(waitShown(QStringLiteral("image-step-cancel")));
    click(waitShown(QStringLiteral("georef-leave-save-draft")));
    ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("georef-project-name-field"), name));
    click(waitShown(QStringLiteral("georef-project-name-ok")));
    QWidget* draft = waitShown(QStringLiteral("saved-project-") + name, 60000);
    ASSERT_NE(draft, nullptr) << shownKeys();
    click(draft);
    ASSERT_NE(waitShown(QStringLiteral("mouza-workspace-tab-0"), 60000), nullptr) << shownKeys();
    ASSERT_NE(waitShown(QStringLiteral("mouza-image-pane")), nullptr);
}

// The next file dialog answers with a small blank map sheet.
inline void answerTheNextFileDialogWithASheet() {
    const QString sheet = Program::instance().home() + "/frame-sheet.png";
    QImage picture(200, 150, QImage::Format_RGB32);
    picture.fill(Qt::white);
    ASSERT_TRUE(picture.save(sheet));
    Program::instance().callNative(
        "quillmark/windows", "fileDialogTestMode",
        EncodableValue(EncodableMap{
            {"answers", embedding::EncodableList{EncodableValue(
                            embedding::EncodableList{EncodableValue(sheet.toStdString())})}}}));
}

inline const std::vector<ToolPanel>& toolPanels() {
    static const std::vector<ToolPanel> panels = {
        {"measure-primer-easy", {}, "easy-start-card"},
        {"measure-primer-easy", {"tool-header-more"}, "easy-menu-prefs"},
        // Survey points placed on a blank sheet bring up the workspace with its rail.
        {"measure-primer-easy", {"easy-start-survey", "easy-survey-place"}, "easy-tool-rail"},
        {"hand-sketch-to-digital-report", {}, "hs-start-page"},
        {"hand-sketch-to-digital-report", {"hs-start-new"}, "hs-toolbar"},
        {"comparative-rescaler", {}, "resc-landing"},
        {"mouza-map-on-google-map", {}, nullptr},
        {"mouza-map", {}, nullptr},
        {"surveyor-memo", {}, nullptr},
        {"print-desk-v2", {"pd-profile-start"}, "pd-step-header"},
        {"measure-primer", {}, "measure-app-style"},
        {"measure-primer", {"measure-app-style"}, "style-sheet"},
        // The point file taken point by point brings up the survey preview and its panels.
        {"freeform-divider", {"start-card-survey", "autoplot-manual"}, "survey-summary"},
        {"freeform-divider", {"header-project", "project-survey-hub"}, "survey-hub"},
        {"map-splice", {}, "spl-start-create"},
        // A first sheet added to a new project is walked through the cleaning guide.
        {"map-splice",
         {"spl-start-create", "name-prompt-field=ফ্রেম", "name-prompt-ok", "splice-add-sheet",
          "splice-new-map-create", "sheet-scale-confirm"},
         "splice-guide-panel",
         answerTheNextFileDialogWithASheet},
    };
    return panels;
}

// Working states further down the map tools', land measurement's and the memo's main roads: a
// scan or sheet open and the panels and menus that come over it, corners drawn, a memo written,
// georeferencing's picture and satellite steps and the map archive's folders, actions and
// preview (the last two against the local stand-in of the maker's service).
// They leave work behind that the tools offer again, so they are walked in a program of their own.
inline const std::vector<ToolPanel>& deeperToolPanels() {
    static const std::vector<ToolPanel> panels = {
        // The Rescaler's base map uploaded into its card and given its scale: the map setup
        // panel over the open scan.
        {"comparative-rescaler",
         {"resc-start-create", "name-prompt-field=ফ্রেম", "name-prompt-ok", "resc-map-card-1",
          "sheet-scale-confirm"},
         "resc-map-setup-title",
         answerTheNextFileDialogWithASheet},
        // The map converter's input choice, and the converter set to scans with one chosen.
        {"pdf-to-jpg", {"scr-input-tile"}, "scr-option-sheet"},
        {"pdf-to-jpg",
         {"scr-input-tile", "scr-option-1", "scr-drop-zone"},
         "scr-file-card",
         answerTheNextFileDialogWithASheet},
        // Land measurement with four corners drawn, then its measuring step.
        {"land-measurement", {}, "lm-finish", answerTheNextFileDialogWithPoints, placeFourCorners},
        {"land-measurement",
         {"lm-finish"},
         "lm-method-block",
         answerTheNextFileDialogWithPoints,
         placeFourCorners},
        // A new memo: the memo editor.
        {"surveyor-memo", {"memo-list-new"}, "memo-editor"},
        // The sample filled in and previewed: the memo as it prints.
        {"surveyor-memo",
         {"memo-list-new", "memo-editor-sample", "memo-editor-preview"},
         "memo-preview-page"},
        // Georeferencing: a new project's choice of source, a map picked from the computer on
        // its picture pane, and after three points the satellite map to place them on (the
        // stand-in's tiles); a map of the archive to pick instead.
        {"mouza-map-on-google-map", {"georef-new-project"}, "georef-source-device"},
        {"mouza-map-on-google-map",
         {"georef-new-project", "georef-source-device"},
         "mouza-image-pane",
         answerTheNextFileDialogWithASheet},
        {"mouza-map-on-google-map",
         {"georef-new-project", "georef-source-device"},
         "mouza-placement-title",
         answerTheNextFileDialogWithASheet,
         nullptr,
         markThreeImagePoints},
        {"mouza-map-on-google-map",
         {"georef-new-project", "georef-source-cloud"},
         "archive-tile-stand-in-folder"},
        // The mouza archive: its listing, a folder's maps, a map's actions and its preview with
        // the stand-in's thumbnail.
        {"mouza-map", {}, "archive-tile-stand-in-folder"},
        {"mouza-map", {"archive-tile-stand-in-folder"}, "archive-tile-stand-in-map-1"},
        {"mouza-map", {"archive-tile-stand-in-folder", "archive-tile-menu"}, "mouza-actions-name"},
        {"mouza-map",
         {"archive-tile-stand-in-folder", "archive-tile-stand-in-map-1"},
         "map-preview-image"},
        // With a scan open, the header's menu of each sheet tool.
        {"comparative-rescaler",
         {"resc-start-create", "name-prompt-field=ফ্রেম", "name-prompt-ok", "resc-map-card-1",
          "sheet-scale-confirm", "tool-header-more"},
         "resc-menu-save",
         answerTheNextFileDialogWithASheet},
        {"map-splice",
         {"spl-start-create", "name-prompt-field=ফ্রেম", "name-prompt-ok", "splice-add-sheet",
          "splice-new-map-create", "sheet-scale-confirm", "tool-header-more"},
         "splice-menu-sheet-list",
         answerTheNextFileDialogWithASheet},
    };
    return panels;
}

// Opens the panel's tool from the catalogue and presses its way to the panel; the panel's file
// answers the file dialog a press may open.
inline void openToolPanel(const ToolPanel& panel) {
    ASSERT_NO_FATAL_FAILURE(panel.answer());
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QString::fromLatin1(panel.slug)));
    ASSERT_TRUE(pumpUntil([] { return anyTabCloseButton(); }));
    pumpTurns(30);
    if (panel.prepare) {
        ASSERT_NO_FATAL_FAILURE(panel.prepare());
    }
    for (const char* step : panel.clicks) {
        const QString key = QString::fromUtf8(step).section(u'=', 0, 0);
        QWidget* control =
            key.startsWith(QStringLiteral("start-card-")) ? freeformStartCard(key) : waitShown(key);
        ASSERT_NE(control, nullptr) << step;
        click(control);
        if (QString::fromUtf8(step).contains(u'=')) {
            // Typed as key presses that carry their text: Bengali has no key code of its own.
            for (const QChar c : QString::fromUtf8(step).section(u'=', 1)) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(
                    QApplication::focusWidget() ? QApplication::focusWidget() : control, &press);
            }
        }
        pumpTurns(20);
    }
    if (panel.then) {
        ASSERT_NO_FATAL_FAILURE(panel.then());
    }
    if (panel.shown) {
        ASSERT_NE(waitShown(QString::fromLatin1(panel.shown)), nullptr) << panel.shown;
    }
    pumpTurns(10);
}

}  // namespace quillmark::program_test
