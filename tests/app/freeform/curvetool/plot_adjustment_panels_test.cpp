/*
 * Exercises two panels that work on the measures of one rectangle: one previews the area for a
 * typed value, the other searches for the measure that gives a wanted area. Neither is seen
 * writing to the document: the preview obtains the typed value from a callback, and the target
 * panel hands its results to two callbacks, one for its own measurement and one for the others.
 * The expected numbers follow from the average formula, the mean of sides 0 and 2 times the mean
 * of sides 1 and 3.
 */
#include "freeform/curvetool/plot_adjustment_panels.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "curvetool_fixtures.h"
#include "framework/keys.h"
#include "framework/text_field.h"

namespace quillmark::freeform {
namespace {

using framework::findByKey;
using testing::CurveHarness;
using testing::outline;
using testing::setInputs;
using testing::toastTexts;

// A 30 x 40 rectangle measured by its four sides with the average formula: 1,200 sq ft.
ProjectDocument averageRectangle() {
    ProjectDocument document = outline({{0, 0}, {30, 0}, {30, 40}, {0, 40}});
    document.measurementMethod = "average";
    document.diagonalEntryMode = "pattern";
    document.manualDiagonalConfirmed = true;
    setInputs(document, {{"side_0", 30}, {"side_1", 40}, {"side_2", 30}, {"side_3", 40}});
    return document;
}

// Showing areas in square feet lets the expected texts carry the computed numbers directly.
struct PanelHarness : CurveHarness {
    PanelHarness() : CurveHarness(averageRectangle()) {
        quillmark::testing::ensureApp();
        ws().mutableSettings().mainAreaUnits = {"sqft"};
    }
};

template <class T = QWidget>
T* find(QWidget* root, const char* key) {
    return findByKey<T>(root, QString::fromUtf8(key));
}

// An absent label yields a marker text, so a comparison fails with a readable message instead of
// using a null pointer.
std::string textOf(QWidget* root, const char* key) {
    auto* l = find<QLabel>(root, key);
    return l == nullptr ? std::string("<missing>") : l->text().toStdString();
}

TEST(MeasurementChangePreview, ShowsTheAreaWithTheTypedValueAndTheChange) {
    PanelHarness h;
    double typed = 45;
    // The callback reads typed by reference, so changing the variable between clicks acts like new
    // typing. The value is fetched on each click, and nothing is shown before the first one.
    MeasurementChangePreview preview(h.ws(), "side_0", [&] { return typed; });
    EXPECT_EQ(find(&preview, "measure-preview-value"), nullptr);
    find<QPushButton>(&preview, "measure-preview")->click();
    // ((45 + 30) / 2) * 40 = 1,500 against 1,200 now.
    EXPECT_EQ(textOf(&preview, "measure-preview-value"), "১,৫০০.০০০ বর্গফুট");
    EXPECT_EQ(textOf(&preview, "measure-preview-difference"), "বর্তমান থেকে + ৩০০.০০০ বর্গফুট");

    typed = 20;  // (50 / 2) * 40 = 1,000
    find<QPushButton>(&preview, "measure-preview")->click();
    EXPECT_EQ(textOf(&preview, "measure-preview-value"), "১,০০০.০০০ বর্গফুট");
    // The difference is measured against the stored area of 1,200 and not against the previous
    // preview: 1,000 - 1,200 = -200.
    EXPECT_EQ(textOf(&preview, "measure-preview-difference"), "বর্তমান থেকে − ২০০.০০০ বর্গফুট");

    typed = 0;  // refused; the last preview stays
    find<QPushButton>(&preview, "measure-preview")->click();
    EXPECT_EQ(toastTexts(h.ws(), ToastKind::error),
              std::vector<std::string>{"সঠিক নতুন পরিমাপ দিন।"});
    EXPECT_EQ(textOf(&preview, "measure-preview-value"), "১,০০০.০০০ বর্গফুট");
}

// The panel is built for side_0. A result for that measurement arrives in values as a number, one
// for another measurement in others as key and text. Both lists are declared before the panel and
// so outlive it, which its callbacks rely on.
struct TargetHarness : PanelHarness {
    std::vector<double> values;
    std::vector<std::pair<std::string, std::string>> others;
    std::unique_ptr<AreaTargetPanel> panel;

    TargetHarness() {
        panel = std::make_unique<AreaTargetPanel>(
            ws(), "side_0", [this](double v) { values.push_back(v); },
            [this](const std::string& k, const std::string& t) { others.emplace_back(k, t); });
    }
    QWidget* root() { return panel.get(); }
    void target(const char* text) {
        find<framework::TextField>(root(), "measure-target-value")
            ->setText(QString::fromUtf8(text));
    }
    void solve() {
        find<QPushButton>(root(), "measure-target-solve")->click();
        // Lets pending events run, so that result widgets are there before the test looks for
        // them.
        QCoreApplication::processEvents();
    }
};

TEST(AreaTargetPanel, CollapsedUntilAskedThenShowsTheCurrentArea) {
    TargetHarness h;
    EXPECT_FALSE(h.panel->expanded());
    // The field does not exist while the panel is collapsed, so a test has to expand it before
    // typing a target.
    EXPECT_EQ(find(h.root(), "measure-target-value"), nullptr);
    find<QPushButton>(h.root(), "measure-target-toggle")->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(h.panel->expanded());
    EXPECT_EQ(textOf(h.root(), "measure-target-current"), "বর্তমান ক্ষেত্রফল: ১,২০০.০০০ বর্গফুট");
    auto* units = find<QComboBox>(h.root(), "measure-target-unit");
    ASSERT_NE(units, nullptr);
    QStringList keys;
    for (int i = 0; i < units->count(); ++i) keys << units->itemData(i).toString();
    // The order matters too: it is the order of the entries in the box.
    EXPECT_EQ(keys, (QStringList{"sqft", "decimal", "acre", "katha", "bigha", "hectare"}));
    EXPECT_EQ(units->currentData().toString(), "sqft");
    EXPECT_TRUE(find(h.root(), "measure-target-mode-smart")->property("selected").toBool());
}

// A target of 1,500 can be met by one side alone in two ways: side 0 or 2 at 45, as (45 + 30) / 2
// x 40, or side 1 or 3 at 60, as (60 + 40) / 2 x 30. Three cards are offered, and the test accepts
// whichever of these the panel ranks first.
TEST(AreaTargetPanel, SmartCardsFillOrOpenTheirMeasurement) {
    TargetHarness h;
    h.panel->expand();
    h.target("১৫০০");
    h.solve();
    ASSERT_EQ(h.panel->recommendations().size(), 3u);
    auto* first = find(h.root(), "measure-target-card-0");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(find(h.root(), "measure-target-card-2"), nullptr);
    EXPECT_EQ(find(h.root(), "measure-target-card-3"), nullptr);
    ASSERT_NE(first->findChild<QLabel*>("card-tag"), nullptr);
    EXPECT_EQ(first->findChild<QLabel*>("card-tag")->text(), "স্বাভাবিক সমন্বয়");
    EXPECT_EQ(find(h.root(), "measure-target-card-1")->findChild<QLabel*>("card-tag"), nullptr);
    const MeasurementProposal& p = h.panel->recommendations()[0];
    // 45 is a change of 15 from 30, and 60 a change of 20 from 40, so the value tells which change
    // text to expect.
    const std::string value = p.value == 45 ? "৪৫'-০\"" : "৬০'-০\"";
    EXPECT_EQ(first->findChild<QLabel*>("card-value")->text().toStdString(), value);
    const std::string change = p.value == 45 ? "১৫'-০\"" : "২০'-০\"";
    EXPECT_EQ(first->findChild<QLabel*>("card-change")->text().toStdString(),
              "বর্তমান থেকে +" + change + " · ফল ১,৫০০.০০০ বর্গফুট");

    for (std::size_t i = 0; i < 3; ++i) {
        QTest::mouseClick(find(h.root(), ("measure-target-card-" + std::to_string(i)).c_str()),
                          Qt::LeftButton);
    }
    // Counts whether side_0 itself is among the three cards. Its click must land in values and the
    // remaining clicks in others, so the two lists together hold three entries.
    std::size_t own = 0;
    for (const auto& r : h.panel->recommendations()) own += r.key == "side_0" ? 1 : 0;
    EXPECT_EQ(h.values.size(), own);
    if (own == 1) {
        EXPECT_EQ(h.values[0], 45);
    }
    ASSERT_EQ(h.others.size(), 3 - own);
    for (const auto& [key, text] : h.others) {
        EXPECT_NE(key, "side_0");
        // The text handed over is the plain number in ASCII digits, unlike the feet and inches in
        // Bengali digits on the card.
        EXPECT_EQ(text, key == "side_2" ? "45" : "60");
    }
}

// In this mode the panel changes side_0 alone. The steps share one harness, so the toasts of
// earlier steps are still listed later on.
TEST(AreaTargetPanel, SelectedMeasurementProposalAndItsMessages) {
    TargetHarness h;
    h.panel->expand();
    find<QPushButton>(h.root(), "measure-target-mode-selected")->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(h.panel->smartMode());

    h.target("abc");
    h.solve();
    EXPECT_EQ(toastTexts(h.ws(), ToastKind::error),
              std::vector<std::string>{"সঠিক কাঙ্ক্ষিত ক্ষেত্রফল লিখুন।"});

    h.target("1500");
    h.solve();
    auto* suggestion = find<QPushButton>(h.root(), "measure-target-suggestion");
    ASSERT_NE(suggestion, nullptr);
    EXPECT_EQ(suggestion->text().toStdString(), "৪৫'-০\"");
    // 45 is exactly one and a half times the current 30 and still carries no warning; the limit
    // has to be exceeded.
    EXPECT_EQ(textOf(h.root(), "measure-target-suggestion-note"),
              "এই মানে আনুমানিক ১,৫০০.০০০ বর্গফুট");
    suggestion->click();
    EXPECT_EQ(h.values, std::vector<double>{45});

    // 1,900 needs side 0 at 65, more than half again: the warning is added.
    h.target("1900");
    h.solve();
    EXPECT_EQ(textOf(h.root(), "measure-target-suggestion-note"),
              "এই মানে আনুমানিক ১,৯০০.০০০ বর্গফুট · সতর্কতা: নির্বাচিত মাপে বড় পরিবর্তন প্রয়োজন");

    // Would need side 0 at 499,970, which is refused. The suggestion of the previous step must
    // vanish too, so that it cannot be clicked for a target it does not meet.
    h.target("10000000");
    h.solve();
    EXPECT_EQ(find(h.root(), "measure-target-suggestion"), nullptr);
    // The earlier error about the unreadable target is still in the list, so just the newest entry
    // is compared.
    EXPECT_EQ(toastTexts(h.ws(), ToastKind::error).back(),
              "শুধু এই পরিমাপ পরিবর্তন করে কাঙ্ক্ষিত ক্ষেত্রফল পাওয়া যাচ্ছে না। অন্য বাহু/কর্ণ/কোণ "
              "নির্বাচন করুন।");

    // The other mode's result is kept apart.
    h.panel->setSmartMode(true);
    EXPECT_TRUE(h.panel->recommendations().empty());
    EXPECT_EQ(find(h.root(), "measure-target-suggestion"), nullptr);
}

TEST(AreaTargetPanel, UnitChoiceChangesHowTheTargetIsRead) {
    TargetHarness h;
    h.panel->expand();
    h.panel->setSmartMode(false);
    auto* units = find<QComboBox>(h.root(), "measure-target-unit");
    const int katha = units->findData(QStringLiteral("katha"));
    units->setCurrentIndex(katha);
    // In Qt setCurrentIndex does not emit activated, which is reserved for a choice by the user,
    // so the test emits it to act like one.
    emit units->activated(katha);
    EXPECT_EQ(h.panel->unitKey(), "katha");
    // One katha counts as 720 square feet here, and (60 + 30) / 2 x 40 = 1,800.
    h.target("2.5");  // 1,800 sq ft: side 0 at 60
    h.solve();
    ASSERT_TRUE(h.panel->proposal().has_value());
    EXPECT_DOUBLE_EQ(h.panel->proposal()->value, 60);
    // Shown in the workspace's unit, not in the chosen one.
    EXPECT_EQ(textOf(h.root(), "measure-target-suggestion-note"),
              "এই মানে আনুমানিক ১,৮০০.০০০ বর্গফুট · সতর্কতা: নির্বাচিত মাপে বড় পরিবর্তন প্রয়োজন");
}

}  // namespace
}  // namespace quillmark::freeform
