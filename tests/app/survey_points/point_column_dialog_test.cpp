// The point column import dialog: what it shows for total-station and RTK files, re-reading with
// another layout or unit, hand mapping and its refusals, and the answer it gives.
#include "survey_points/point_column_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "framework/keys.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using namespace quillmark::survey;
using quillmark::framework::findByKey;
using quillmark::testing::ensureApp;
using quillmark::testing::pumpTurns;

namespace {

std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// Point, northing, easting, elevation, code in metres, without a header.
const std::string kStation =
    "1,2000.25,1000.5,10.5,BM\n2,2010.75,1010.25,11,CP\n3,2020,1005,12,\n4,2030,1000,,\n5,2040,990,"
    "9,\n";
// Point, latitude, longitude, elevation.
const std::string kDegrees = "A,23.7806,90.4193,5\nB,23.7807,90.4195,6\nC,23.7809,90.4192,7\n";

struct Dialog {
    std::unique_ptr<PointColumnImportDialog> widget;
    explicit Dialog(const std::string& text, bool withTable = true, bool withBytes = true,
                    std::optional<std::string> otherBytes = std::nullopt) {
        ensureApp();
        const auto bytes = bytesOf(otherBytes.value_or(text));
        const auto read = bytesOf(text);
        auto file = survey::readSurveyPointBytes(read);
        std::optional<ParsedPointTable> table;
        if (withTable) table = survey::parsePointTable(read);
        widget = std::make_unique<PointColumnImportDialog>(
            table, file,
            withBytes ? std::optional<std::vector<std::uint8_t>>(bytes) : std::nullopt);
        widget->show();
        pumpTurns();
    }
    template <class W = QWidget>
    W* find(const QString& key) const {
        return findByKey<W>(widget.get(), key);
    }
    bool shown(const QString& key) const { return find(key) != nullptr; }
    QStringList texts(const QString& key) const {
        QStringList out;
        if (QWidget* root = find(key)) {
            for (auto* label : root->findChildren<QLabel*>()) out << label->text();
        }
        return out;
    }
};

}  // namespace

TEST(PointColumnDialog, ATotalStationFileShowsItsReadingAndGuessedColumns) {
    Dialog d(kStation);
    ASSERT_FALSE(isRtkFile(d.widget->currentFile())) << "fixture must read as a total-station file";
    EXPECT_TRUE(d.texts("survey-detected")
                    .join("|")
                    .contains(QStringLiteral("টোটাল স্টেশন ফাইল চেনা গেছে")));
    EXPECT_EQ(d.widget->crsText(), QStringLiteral("Local / Unknown"));
    EXPECT_TRUE(d.shown("survey-unit"));
    EXPECT_TRUE(d.shown("survey-layout"));
    EXPECT_TRUE(d.shown("survey-columns"));
    // The preview shows the first four points, numbers in Bengali with three decimals.
    const QStringList preview = d.texts("survey-preview");
    EXPECT_TRUE(preview.contains(QStringLiteral("E (ইস্টিং)")));
    EXPECT_TRUE(preview.contains(QStringLiteral("১,০০০.৫০০")));
    EXPECT_TRUE(preview.contains(QStringLiteral("—")));         // point 4 has no elevation
    EXPECT_FALSE(preview.contains(QStringLiteral("৯৯০.০০০")));  // the fifth point is not shown
    // Northing first: the reader's first coordinate column is the northing.
    EXPECT_EQ(d.widget->columns().northing, 1);
    EXPECT_EQ(d.widget->columns().easting, 2);
    EXPECT_EQ(d.widget->columns().pointId, 0);
    EXPECT_EQ(d.find<QPushButton>("survey-import-confirm")->text(),
              QStringLiteral("পয়েন্ট আনুন (৫)"));

    const auto result = d.widget->confirm();
    ASSERT_TRUE(result.has_value());
    ASSERT_EQ(result->points.size(), 5u);
    EXPECT_EQ(result->points[0].easting, 1000.5);
    EXPECT_DOUBLE_EQ(result->feetPerUnit, 3.280839895013123);
    EXPECT_EQ(result->crsName, "Local / Unknown");
    EXPECT_EQ(result->summary, survey::describeParsedPointFile(d.widget->currentFile()));
}

TEST(PointColumnDialog, AnRtkFileHidesTheUnitAndColumnsAndImportsInFeet) {
    Dialog d(kDegrees);
    ASSERT_TRUE(isRtkFile(d.widget->currentFile())) << "fixture must read as an RTK file";
    EXPECT_FALSE(d.shown("survey-unit"));
    EXPECT_FALSE(d.shown("survey-columns"));
    EXPECT_EQ(d.widget->crsText(),
              QStringLiteral("WGS84 অক্ষাংশ/দ্রাঘিমাংশ → লোকাল ফুট (প্রথম পয়েন্ট ০,০)"));
    EXPECT_TRUE(d.texts("survey-preview").contains(QStringLiteral("অক্ষাংশ")));
    const auto result = d.widget->confirm();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->feetPerUnit, 1.0);
    EXPECT_EQ(result->points[0].easting, 0.0);
}

TEST(PointColumnDialog, HandMappingCountsTableRowsUntilALayoutIsChosen) {
    Dialog d(kStation);
    d.widget->chooseColumn(&PointColumnChoice::elevation, 4);
    EXPECT_TRUE(d.widget->manual());
    EXPECT_FALSE(d.shown("survey-preview"));
    // The drop-down is keyed by its label and its choice.
    EXPECT_TRUE(d.shown("Elevation / Z-4"));
    EXPECT_EQ(d.find<QComboBox>("Easting / X-2")->currentText(),
              QStringLiteral("3 · Column 3 (1000.5)"));
    EXPECT_EQ(d.find<QPushButton>("survey-import-confirm")->text(),
              QStringLiteral("পয়েন্ট আনুন (৫)"));

    // Easting and northing on one column: the dialog stays with the message.
    d.widget->chooseColumn(&PointColumnChoice::northing, 2);
    EXPECT_FALSE(d.widget->confirm().has_value());
    EXPECT_EQ(d.widget->error(),
              std::optional<std::string>("Easting ও Northing আলাদা কলাম নির্বাচন করুন"));
    EXPECT_EQ(d.find<QLabel>("survey-error")->text(),
              QStringLiteral("Easting ও Northing আলাদা কলাম নির্বাচন করুন"));
    EXPECT_EQ(d.widget->columns().elevation, 4);  // choices are kept

    // Choosing a layout returns to the reader's reading and its columns.
    d.widget->chooseLayout(SurveyLayout::pnezd);
    EXPECT_FALSE(d.widget->manual());
    EXPECT_TRUE(d.shown("survey-preview"));
    EXPECT_EQ(d.widget->columns().northing, 1);
    EXPECT_EQ(d.widget->columns().elevation, 3);
}

TEST(PointColumnDialog, AColumnDropDownIsKeyedByItsChoiceEvenWhenTheTableLacksThatColumn) {
    // A title line above the header: the reader finds its header on the second line, while the
    // table takes the title as its one-column header. The reader's columns then lie beyond the
    // table's: each drop-down shows none, and its key still names the choice it holds.
    Dialog d(
        "SurveyOfPlot\nPoint,Northing,Easting,Elevation\n1,2000.25,1000.5,10.5\n"
        "2,2010.75,1010.25,11\n3,2020,1005,12\n");
    ASSERT_TRUE(d.widget->currentFile().hasHeader) << "fixture: the reader finds the header";
    ASSERT_EQ(d.widget->columns().easting, 2) << "fixture: the reader's easting column";
    QTest::mouseClick(d.find<QPushButton>("survey-columns-toggle"), Qt::LeftButton);
    pumpTurns();
    auto* easting = d.find<QComboBox>(QStringLiteral("Easting / X-2"));
    ASSERT_NE(easting, nullptr);
    EXPECT_EQ(easting->currentText(), QStringLiteral("নির্বাচন করুন / নেই"));
    EXPECT_NE(d.find<QComboBox>(QStringLiteral("Northing / Y-1")), nullptr);
    EXPECT_NE(d.find<QComboBox>(QStringLiteral("Elevation / Z-3")), nullptr);
    EXPECT_EQ(d.find<QComboBox>(QStringLiteral("Easting / X--1")), nullptr);
}

TEST(PointColumnDialog, ReReadingSwitchesTheCrsOnlyWhenTheKindOfFileChanges) {
    Dialog d(kDegrees);
    d.widget->chooseLayout(SurveyLayout::pnezd);
    ASSERT_FALSE(isRtkFile(d.widget->currentFile()));
    EXPECT_EQ(d.widget->crsText(), QStringLiteral("Local / Unknown"));
    EXPECT_TRUE(d.shown("survey-unit"));
    // A typed name is kept across readings of the same kind.
    d.find<QLineEdit>("survey-crs")->setText(QStringLiteral("BTM"));
    d.widget->chooseUnit(SurveyUnit::foot);
    EXPECT_EQ(d.widget->unit(), SurveyUnit::foot);
    EXPECT_EQ(d.widget->crsText(), QStringLiteral("BTM"));
    const auto result = d.widget->confirm();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->feetPerUnit, 1.0);
    EXPECT_EQ(result->crsName, "BTM");
    d.widget->chooseLayout(SurveyLayout::latLon);
    EXPECT_TRUE(isRtkFile(d.widget->currentFile()));
    EXPECT_FALSE(d.shown("survey-unit"));
    EXPECT_TRUE(d.widget->crsText().startsWith(QStringLiteral("WGS84")));
}

TEST(PointColumnDialog, AReadingThatIsNotAPointFileKeepsTheCurrentOne) {
    // The caller's reading came from other bytes than the ones now read again.
    Dialog d(kStation, true, true, std::string("just a note\nwith words\n"));
    const std::size_t before = d.widget->currentFile().points.size();
    d.widget->chooseLayout(SurveyLayout::enz);
    ASSERT_TRUE(d.widget->error().has_value());
    EXPECT_EQ(*d.widget->error(),
              "এই CSV/TXT/PTS ফাইলটি টোটাল স্টেশন বা RTK ফাইল নয়।\nপয়েন্ট নং, নর্দিং (N), ইস্টিং (E) / "
              "অক্ষাংশ-দ্রাঘিমাংশ সহ ফাইল দিন।");
    EXPECT_EQ(d.widget->layout(), SurveyLayout::enz);  // the choice stays
    EXPECT_EQ(d.widget->currentFile().layout, SurveyLayout::pnezd);
    EXPECT_TRUE(d.shown("survey-error"));
    EXPECT_EQ(d.widget->currentFile().points.size(), before);
}

TEST(PointColumnDialog, WithoutBytesThereIsNoLayoutChoice) {
    Dialog d(kStation, /*withTable=*/false, /*withBytes=*/false);
    EXPECT_FALSE(d.shown("survey-layout"));
    EXPECT_FALSE(d.shown("survey-columns"));
    EXPECT_TRUE(d.shown("survey-unit"));
}

TEST(PointColumnGuess, HeadersAreFoundExactlyOrByTheirLongerPrefixes) {
    ParsedPointTable t;
    t.hasHeader = true;
    t.columns = {"Point No.", "Eastings", "E1", "Northing (m)", "Elevation (m)", "Remarks"};
    const PointColumnChoice c = guessColumnsForLayout(t, SurveyLayout::pnezd);
    EXPECT_EQ(c.easting, 1);   // "eastings" starts with "easting"
    EXPECT_EQ(c.northing, 3);  // "northing(m)" starts with "northing"
    EXPECT_EQ(c.elevation, 4);
    EXPECT_EQ(c.description, 5);
    EXPECT_EQ(c.pointId, 0);  // "pointno." starts with "pointno"
    t.columns[0] = "Pt No";   // "ptno": "pt" is too short to match as a beginning
    EXPECT_EQ(guessColumnsForLayout(t, SurveyLayout::pnezd).pointId, -1);
    EXPECT_EQ(findColumnByAliases(t, {"e"}), -1);  // "e1" is not "e"

    ParsedPointTable bare;
    bare.columns = {"", "", ""};
    bare.rows = {{"1", "2", "3"}};
    EXPECT_EQ(guessColumnsForLayout(bare, SurveyLayout::enz),
              (PointColumnChoice{-1, 0, 1, 2, -1, -1}));
    EXPECT_EQ(guessColumnsForLayout(bare, SurveyLayout::penzd),
              (PointColumnChoice{0, 1, 2, -1, -1, -1}));
    EXPECT_EQ(columnItemText(bare, 1), "2 · Column 2 (2)");
}

// The detected-file card carries a green check badge drawn as an icon beside its title, and the
// column section's toggle an arrow icon that turns as it opens; no sign is written as text.
TEST(PointColumnDialog, TheDetectedCardsBadgeAndTheColumnToggleAreIcons) {
    Dialog d(kStation);
    auto* badge = d.find<QLabel>(QStringLiteral("survey-detected-badge"));
    ASSERT_NE(badge, nullptr);
    const QImage painted = badge->pixmap().toImage();
    ASSERT_FALSE(painted.isNull());
    int green = 0;
    for (int y = 0; y < painted.height(); ++y) {
        for (int x = 0; x < painted.width(); ++x) {
            const QColor c = painted.pixelColor(x, y);
            if (c.alpha() > 200 && c.green() > c.red() + 60 && c.green() > c.blue()) ++green;
        }
    }
    EXPECT_GT(green, 40) << "the badge is not painted green";
    for (const QString& text : d.texts("survey-detected")) {
        EXPECT_FALSE(text.contains(QStringLiteral("✔"))) << text.toStdString();
    }
    auto* toggle = d.find<QPushButton>(QStringLiteral("survey-columns-toggle"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->text(), QStringLiteral("কলাম নিজে মেলান (উন্নত)"));
    ASSERT_FALSE(toggle->icon().isNull());
    const QImage closed = toggle->icon().pixmap(20, 20).toImage();
    toggle->click();
    pumpTurns();
    toggle = d.find<QPushButton>(QStringLiteral("survey-columns-toggle"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->text(), QStringLiteral("কলাম নিজে মেলান (উন্নত)"));
    ASSERT_FALSE(toggle->icon().isNull());
    EXPECT_NE(toggle->icon().pixmap(20, 20).toImage(), closed) << "the arrow does not turn";
}

// Once it has answered, the dialog keeps only what it shows while it fades out: the reading of
// the file is let go before the import builds its drawing, and a second press gives no second
// answer.
TEST(PointColumnDialog, AnsweringLetsTheReadingGoAndKeepsWhatIsShown) {
    Dialog d(kStation);
    const QStringList preview = d.texts("survey-preview");
    ASSERT_TRUE(preview.contains(QStringLiteral("১,০০০.৫০০")));
    auto* confirm = d.find<QPushButton>("survey-import-confirm");
    ASSERT_NE(confirm, nullptr);
    const QImage painted = d.widget->grab().toImage();
    QTest::mouseClick(confirm, Qt::LeftButton);
    pumpTurns();
    EXPECT_TRUE(d.widget->currentFile().points.empty());
    EXPECT_EQ(d.texts("survey-preview"), preview);
    // A choice made while it fades changes nothing it shows.
    d.widget->chooseLayout(SurveyLayout::penzd);
    pumpTurns();
    EXPECT_EQ(d.texts("survey-preview"), preview);
    EXPECT_EQ(d.widget->grab().toImage(), painted);
    EXPECT_TRUE(d.widget->currentFile().points.empty());
}

TEST(PointColumnDialog, ALongColumnNameIsCutAndKeepsTheColumnWidth) {
    const std::string name(160, 'w');
    const std::string text =
        "Point,Northing,Easting,Elevation," + name +
        "\n1,2000.25,1000.5,10.5,BM\n2,2010.75,1010.25,11,CP\n3,2020,1005,12,X\n";
    Dialog d(text);
    d.widget->resize(480, 1300);
    QTest::mouseClick(d.find<QPushButton>("survey-columns-toggle"), Qt::LeftButton);
    pumpTurns();
    auto* description = d.find<QComboBox>(QStringLiteral("Description / Code--1"));
    ASSERT_NE(description, nullptr);
    // The long name (the last column) is chosen from the keyboard: the drop-down shows it, cut,
    // within the dialog's column.
    description->setFocus();
    QTest::keyClick(description, Qt::Key_End);
    pumpTurns();
    auto* chosen = d.find<QComboBox>(QStringLiteral("Description / Code-4"));
    auto* easting = d.find<QComboBox>(QStringLiteral("Easting / X-2"));
    ASSERT_NE(chosen, nullptr);
    ASSERT_NE(easting, nullptr);
    EXPECT_EQ(chosen->currentText().toStdString(), "5 · " + name);
    EXPECT_EQ(chosen->width(), easting->width());
    EXPECT_LE(chosen->width(), 440);
    auto* scroll = d.widget->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
    // What it paints is cut with an ellipsis rather than running past its edge.
    auto* cut = dynamic_cast<ElidedComboBox*>(chosen);
    ASSERT_NE(cut, nullptr);
    const QString shown = cut->shownText();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("…"))) << shown.toStdString();
    EXPECT_TRUE(chosen->currentText().startsWith(shown.chopped(1)));
    // A short choice is shown whole.
    auto* shortOne = dynamic_cast<ElidedComboBox*>(easting);
    ASSERT_NE(shortOne, nullptr);
    EXPECT_EQ(shortOne->shownText(), easting->currentText());
}
