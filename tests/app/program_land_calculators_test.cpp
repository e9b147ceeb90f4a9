// The land unit converter and the surveyor memo as the program opens them from the all-tools
// page: the icons their buttons carry, how their rows share the width, and the arrow that turns
// as the converter's further units open, driven with real clicks and keys.
#include <QClipboard>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/app/program_fixture.h"

namespace quillmark::program_test {
namespace {

class LandCalculatorsTest : public ProgramTest {
  protected:
    void TearDown() override {
        closeEveryTool();
        EXPECT_FALSE(anyTabCloseButton());
    }
};

// The shape (the alpha) of the icon font's glyph `name` drawn in a square of `size` pixels.
QImage fontGlyph(const QString& name, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("Material Icons"));
    font.setPixelSize(size);
    font.setStyleStrategy(QFont::NoFontMerging);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, name);
    painter.end();
    return image.convertToFormat(QImage::Format_Alpha8);
}

QImage iconAlpha(const QIcon& icon, int size) {
    return icon.pixmap(QSize(size, size), 1.0).toImage().convertToFormat(QImage::Format_Alpha8);
}

// The glyph among `glyphs` whose shape differs least from the picture `shown`.
std::string closestGlyph(const QImage& picture, std::initializer_list<const char*> glyphs) {
    const QImage shown = picture.convertToFormat(QImage::Format_Alpha8);
    std::string best;
    long bestDifference = -1;
    for (const char* glyph : glyphs) {
        const QImage shape =
            fontGlyph(QString::fromLatin1(glyph), 48)
                .scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        long difference = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                difference += std::abs(qAlpha(shown.pixel(x, y)) - qAlpha(shape.pixel(x, y)));
        if (bestDifference < 0 || difference < bestDifference) {
            bestDifference = difference;
            best = glyph;
        }
    }
    return best;
}

void expectFontIcon(const char* key, const char* glyph, int size = 24) {
    QWidget* shown = waitShown(QString::fromLatin1(key));
    ASSERT_NE(shown, nullptr) << key;
    const QIcon icon = shown->property("icon").value<QIcon>();
    ASSERT_FALSE(icon.isNull()) << key;
    EXPECT_EQ(iconAlpha(icon, size), fontGlyph(QString::fromLatin1(glyph), size))
        << key << " does not show the font's " << glyph;
}

void openBlankMemo() {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("surveyor-memo")));
    click(waitShown(QStringLiteral("memo-list-new")));
    // A draft left by an earlier case is set aside for the new memo.
    QWidget* sample = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        if (QWidget* fresh = findShown(QStringLiteral("memo-confirm-ok"))) click(fresh);
        return (sample = findShown(QStringLiteral("memo-editor-sample"))) != nullptr;
    }));
    ASSERT_NE(sample, nullptr);
    ASSERT_TRUE(waitRested(sample));
}

// The editor's buttons carry the font's save, eye, magic wand, restart, tune, playlist, add,
// download and print glyphs; the sample and reset buttons, and the sample download and print
// buttons, each share their row equally; the save badge shows a check circle while saved and a
// cloud while the changes sit in the draft, beside the text and never as a sign in it.
TEST_F(LandCalculatorsTest, TheMemoEditorsButtonsAndBadgeCarryTheirIcons) {
    ASSERT_FALSE(fontGlyph(QStringLiteral("save"), 24) ==
                 fontGlyph(QStringLiteral("visibility"), 24))
        << "the icon font is missing";
    ASSERT_NO_FATAL_FAILURE(openBlankMemo());
    shoot(QStringLiteral("memo-editor-top"));
    const struct {
        const char* key;
        const char* glyph;
    } buttons[] = {{"memo-editor-save", "save"},
                   {"memo-editor-preview", "visibility"},
                   {"memo-editor-sample", "auto_fix_high"},
                   {"memo-editor-reset", "restart_alt"},
                   {"memo-editor-presets", "tune"},
                   {"memo-editor-add-preset", "playlist_add"},
                   {"memo-editor-add-item", "add"},
                   {"memo-editor-add-payment", "add"},
                   {"memo-editor-sample-pdf", "download"},
                   {"memo-editor-print", "print"}};
    for (const auto& button : buttons)
        ASSERT_NO_FATAL_FAILURE(expectFontIcon(button.key, button.glyph));

    for (const auto& [left, right] : {std::pair{"memo-editor-sample", "memo-editor-reset"},
                                      std::pair{"memo-editor-sample-pdf", "memo-editor-print"}}) {
        QWidget* a = findKeyed(QString::fromLatin1(left));
        QWidget* b = findKeyed(QString::fromLatin1(right));
        ASSERT_TRUE(a && b);
        const int rowWidth = a->parentWidget()->contentsRect().width();
        EXPECT_LE(std::abs(a->width() - b->width()), 1) << left;
        EXPECT_GE(a->width() + b->width() + 8, rowWidth - 2) << left << " leaves its row unfilled";
        EXPECT_EQ(b->x() - (a->x() + a->width()), 8) << left;
    }

    auto badgeGlyph = [] {
        auto* icon = qobject_cast<QLabel*>(waitShown(QStringLiteral("memo-editor-badge-icon")));
        return icon && !icon->pixmap().isNull()
                   ? closestGlyph(icon->pixmap().toImage(), {"check_circle", "cloud_done"})
                   : std::string();
    };
    auto badgeText = [] {
        auto* text = qobject_cast<QLabel*>(waitShown(QStringLiteral("memo-editor-badge")));
        return text ? text->text() : QString();
    };
    EXPECT_EQ(badgeGlyph(), "check_circle");
    EXPECT_EQ(badgeText(), QString::fromUtf8("সংরক্ষিত"));
    typeInto(QStringLiteral("memo-field-name"), QStringLiteral("Karim"));
    ASSERT_TRUE(pumpUntil([&] { return badgeText() == QString::fromUtf8("Draft নিরাপদ"); }));
    EXPECT_EQ(badgeGlyph(), "cloud_done");
    shoot(QStringLiteral("memo-editor-dirty"));
}

// The chosen accent swatch carries the font's check, not a check sign; the terms editor's style
// and alignment toggles and its two "none" swatches carry the font's formatting glyphs.
TEST_F(LandCalculatorsTest, TheMemoEditorsSwatchesAndTermsToolbarCarryTheirIcons) {
    ASSERT_NO_FATAL_FAILURE(openBlankMemo());
    QPushButton* chosen = nullptr;
    for (int i = 0; i < 12 && !chosen; ++i) {
        auto* swatch =
            qobject_cast<QPushButton*>(findKeyed(QStringLiteral("memo-accent-%1").arg(i)));
        if (swatch && swatch->isChecked()) chosen = swatch;
    }
    ASSERT_NE(chosen, nullptr);
    EXPECT_TRUE(chosen->text().isEmpty()) << chosen->text().toStdString();
    EXPECT_EQ(iconAlpha(chosen->icon(), 20), fontGlyph(QStringLiteral("check"), 20));
    for (int i = 0; i < 12; ++i) {
        auto* swatch =
            qobject_cast<QPushButton*>(findKeyed(QStringLiteral("memo-accent-%1").arg(i)));
        ASSERT_NE(swatch, nullptr);
        if (swatch != chosen) {
            EXPECT_TRUE(swatch->icon().isNull()) << i;
        }
    }

    QWidget* add = findKeyed(QStringLiteral("memo-terms-add"));
    ASSERT_NE(add, nullptr);
    if (QScrollArea* area = [&]() -> QScrollArea* {
            for (QWidget* w = add; w; w = w->parentWidget())
                if (auto* a = qobject_cast<QScrollArea*>(w)) return a;
            return nullptr;
        }())
        area->ensureWidgetVisible(add, 0, 200);
    pumpTurns(10);
    click(add);
    QWidget* toolbar = waitShown(QStringLiteral("memo-terms-toolbar"));
    ASSERT_NE(toolbar, nullptr);
    const char* flags[] = {"format_bold", "format_italic", "format_underlined",
                           "format_strikethrough"};
    const char* aligns[] = {"format_align_left", "format_align_center", "format_align_right",
                            "format_align_justify"};
    for (int i = 0; i < 4; ++i) {
        for (const auto& [prefix, glyph] :
             {std::pair{QStringLiteral("memo-terms-flag-%1"), flags[i]},
              std::pair{QStringLiteral("memo-terms-align-%1"), aligns[i]}}) {
            auto* button = qobject_cast<QPushButton*>(findShown(prefix.arg(i)));
            ASSERT_NE(button, nullptr) << prefix.arg(i).toStdString();
            EXPECT_TRUE(button->text().isEmpty()) << button->text().toStdString();
            EXPECT_EQ(iconAlpha(button->icon(), 20), fontGlyph(QString::fromLatin1(glyph), 20))
                << prefix.arg(i).toStdString() << " does not show " << glyph;
        }
    }
    for (const auto& [key, glyph] : {std::pair{"memo-terms-colour-0", "format_color_text"},
                                     std::pair{"memo-terms-highlight-0", "format_color_reset"}}) {
        auto* swatch = qobject_cast<QPushButton*>(findShown(QString::fromLatin1(key)));
        ASSERT_NE(swatch, nullptr) << key;
        EXPECT_TRUE(swatch->text().isEmpty()) << key;
        EXPECT_EQ(iconAlpha(swatch->icon(), 18), fontGlyph(QString::fromLatin1(glyph), 18)) << key;
    }
    shoot(QStringLiteral("memo-terms-toolbar"));
    // The bold toggle, once pressed, keeps the toolbar under its block and shows its glyph on
    // the dark fill; so does a press on the toolbar beside its buttons.
    click(findShown(QStringLiteral("memo-terms-flag-0")));
    ASSERT_NE(findShown(QStringLiteral("memo-terms-toolbar")), nullptr)
        << "pressing bold took the toolbar away";
    QWidget* bar = findShown(QStringLiteral("memo-terms-toolbar"));
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->width() - 4, 4));
    pumpTurns(4);
    ASSERT_NE(findShown(QStringLiteral("memo-terms-toolbar")), nullptr)
        << "a press beside the buttons took the toolbar away";
    auto* bold = qobject_cast<QPushButton*>(findShown(QStringLiteral("memo-terms-flag-0")));
    ASSERT_NE(bold, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return bold->isChecked(); }));
    const QImage white = bold->icon().pixmap(QSize(20, 20), 1.0).toImage();
    int whitePixels = 0;
    for (int y = 0; y < white.height(); ++y)
        for (int x = 0; x < white.width(); ++x)
            if (qAlpha(white.pixel(x, y)) > 200 && qRed(white.pixel(x, y)) > 240) ++whitePixels;
    EXPECT_GT(whitePixels, 10);
    shoot(QStringLiteral("memo-terms-bold"));
}

// The work-status chips of the memo editor: 40 px pills 8 px apart, the chosen one filled with
// the accent and the others with the field grey; a click moves the fill to the clicked chip.
TEST_F(LandCalculatorsTest, TheMemoEditorsChipsDateBoxAndTotalsShowAtTheirSizes) {
    ASSERT_NO_FATAL_FAILURE(openBlankMemo());
    auto chip = [](int i) { return findShown(QStringLiteral("memo-status-chip-%1").arg(i)); };
    auto fillOf = [&](int i) {
        QWidget* c = chip(i);
        return c ? c->grab().toImage().pixelColor(8, c->height() / 2) : QColor();
    };
    const QColor accent(0x4F46E5);
    const QColor field(0xE9EBE8);
    auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                   std::abs(a.blue() - b.blue()) <
               12;
    };
    for (int i = 0; i < 6; ++i) {
        ASSERT_NE(chip(i), nullptr) << i;
        EXPECT_EQ(chip(i)->height(), 40) << i;
    }
    for (int i = 1; i < 6; ++i) {
        if (chip(i)->y() == chip(i - 1)->y()) {
            EXPECT_EQ(chip(i)->x() - (chip(i - 1)->x() + chip(i - 1)->width()), 8) << i;
        }
    }
    // A new memo is scheduled.
    ASSERT_TRUE(pumpUntil([&] { return near(fillOf(1), accent); }));
    EXPECT_TRUE(near(fillOf(3), field)) << fillOf(3).name().toStdString();
    click(chip(3));
    ASSERT_TRUE(pumpUntil([&] { return near(fillOf(3), accent) && near(fillOf(1), field); }))
        << fillOf(3).name().toStdString() << " " << fillOf(1).name().toStdString();
    shoot(QStringLiteral("memo-editor-status-chips"));

    // Texts stand at the sizes the rest of the program's pages use for the same figures: the
    // date box's day and the totals' amounts at 15 px, the history title at 15 px; the date box's
    // calendar icon stays grey while it shows a chosen day.
    for (const char* key : {"memo-editor-date-text", "memo-total", "memo-due"}) {
        QWidget* w = findKeyed(QString::fromLatin1(key));
        ASSERT_NE(w, nullptr) << key;
        w->ensurePolished();
        EXPECT_EQ(w->font().pixelSize(), 15) << key;
    }
    QWidget* dateText = findKeyed(QStringLiteral("memo-editor-date-text"));
    ASSERT_NE(dateText, nullptr);
    ASSERT_FALSE(dateText->property("text").toString().contains(QString::fromUtf8("তারিখ বাছুন")));
    auto* dateIcon = qobject_cast<QLabel*>(findKeyed(QStringLiteral("memo-editor-date-icon")));
    ASSERT_NE(dateIcon, nullptr);
    const QImage calendar = dateIcon->pixmap().toImage();
    QColor darkest(Qt::white);
    for (int y = 0; y < calendar.height(); ++y)
        for (int x = 0; x < calendar.width(); ++x) {
            const QColor c = calendar.pixelColor(x, y);
            if (c.alpha() > 250 && c.lightness() < darkest.lightness()) darkest = c;
        }
    EXPECT_EQ(darkest.name(), QColor(0x8B98AC).name());
}

// The editor's own accent swatches: twelve round 34 px swatches painted 8 px apart in their row,
// the chosen one (a new memo's classic accent) ringed; a click on another moves the ring to it.
TEST_F(LandCalculatorsTest, TheMemoEditorsAccentSwatchesStandEightApart) {
    ASSERT_NO_FATAL_FAILURE(openBlankMemo());
    QWidget* row = waitShown(QStringLiteral("memo-accent-swatches"));
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(waitRested(row));
    pumpTurns(10);
    // The runs of paint across the swatches' middle line, told from the row's ground beyond the
    // last swatch.
    const auto paintedRuns = [row] {
        const QImage seen = row->grab().toImage();
        const double scale = double(seen.width()) / row->width();
        const int y = int(17 * scale);
        const QColor ground = seen.pixelColor(seen.width() - 1, y);
        std::vector<std::pair<int, int>> runs;  // start and end, in the row's pixels
        int start = -1;
        for (int x = 0; x <= seen.width(); ++x) {
            const bool ink = x < seen.width() && seen.pixelColor(x, y) != ground;
            if (ink && start < 0) start = x;
            if (!ink && start >= 0) {
                runs.push_back({int(std::lround(start / scale)), int(std::lround(x / scale))});
                start = -1;
            }
        }
        return runs;
    };
    const std::vector<std::pair<int, int>> runs = paintedRuns();
    ASSERT_EQ(runs.size(), 12u) << "swatches painted across the row";
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(runs[i].second - runs[i].first, 34);
        if (i > 0) {
            EXPECT_EQ(runs[i].first - runs[i - 1].second, 8);
        }
        QWidget* swatch = findShown(QStringLiteral("memo-accent-%1").arg(i));
        ASSERT_NE(swatch, nullptr);
        EXPECT_EQ(swatch->size(), QSize(34, 34));
        // Round: the swatch's corner shows the card, not the swatch's colour.
        const QImage own = swatch->grab().toImage();
        EXPECT_NE(own.pixelColor(1, 1), own.pixelColor(own.width() / 2, 4));
    }
    const auto ringed = [](int i) {
        QWidget* swatch = findShown(QStringLiteral("memo-accent-%1").arg(i));
        const QImage own = swatch->grab().toImage();
        // The dark ring lies 2.5 px wide at the swatch's rim.
        const QColor rim = own.pixelColor(own.width() / 2, int(1.2 * own.height() / 34));
        return std::abs(rim.red() - 0x0F) + std::abs(rim.green() - 0x1B) +
                   std::abs(rim.blue() - 0x2D) <
               12;
    };
    EXPECT_TRUE(ringed(0));
    EXPECT_FALSE(ringed(5));
    click(findShown(QStringLiteral("memo-accent-5")));
    ASSERT_TRUE(pumpUntil([&] { return ringed(5) && !ringed(0); }));
    const std::vector<std::pair<int, int>> after = paintedRuns();
    ASSERT_EQ(after.size(), 12u);
    for (std::size_t i = 1; i < after.size(); ++i)
        EXPECT_EQ(after[i].first - after[i - 1].second, 8) << i;
    shootPage(QStringLiteral("memo-editor-accent-swatches"), QStringLiteral("memo-accent-swatches"));
}

// The output chooser's two share rows carry different signs: the PDF's share sign (three
// joined dots) and, for the picture, the share sheet (an arrow rising out of a tray), whose
// shaft runs down the middle of the sign.
TEST_F(LandCalculatorsTest, TheMemoOutputChoosersShareRowsCarryTheirOwnSigns) {
    ASSERT_NO_FATAL_FAILURE(openBlankMemo());
    ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("memo-field-name"), QStringLiteral("Rahim")));
    ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("memo-item-0-rate"), QStringLiteral("2000")));
    click(waitShown(QStringLiteral("memo-editor-print")));
    QWidget* pdfRow = waitShown(QStringLiteral("memo-output-share-pdf"));
    QWidget* pngRow = waitShown(QStringLiteral("memo-output-share-png"));
    ASSERT_NE(pdfRow, nullptr);
    ASSERT_NE(pngRow, nullptr);
    ASSERT_TRUE(waitRested(pngRow));
    pumpTurns(10);
    const auto signOf = [](QWidget* row) {
        auto* box = row->findChild<QLabel*>(QStringLiteral("memo-option-icon"));
        return box ? box->pixmap().toImage() : QImage();
    };
    const QImage share = signOf(pdfRow);
    const QImage sheet = signOf(pngRow);
    ASSERT_FALSE(share.isNull());
    ASSERT_FALSE(sheet.isNull());
    EXPECT_NE(share, sheet) << "both share rows show the same sign";
    // The longest run of ink down the sign's middle column, as a share of its height.
    const auto middleRun = [](const QImage& sign) {
        int best = 0, run = 0;
        for (int y = 0; y < sign.height(); ++y) {
            run = sign.pixelColor(sign.width() / 2, y).alpha() > 128 ? run + 1 : 0;
            best = std::max(best, run);
        }
        return double(best) / sign.height();
    };
    EXPECT_GT(middleRun(sheet), 0.35) << "the share sheet's arrow does not rise down the middle";
    EXPECT_LT(middleRun(share), 0.2);
    shoot(QStringLiteral("memo-output-share-signs"));
    QTest::keyClick(programView(), Qt::Key_Escape);
    ASSERT_TRUE(waitGone(QStringLiteral("memo-output-share-png")));
}

// A saved memo's card in the memo list: its "এডিট" button takes the width its print and "আরও"
// buttons leave, 8 px from each; the header picker opened from the list's badge shows its notice
// with the light bulb.
TEST_F(LandCalculatorsTest, TheMemoListsCardAndHeaderPickerStandAsLaidOut) {
    ASSERT_NO_FATAL_FAILURE(openBlankMemo());
    auto badgeIs = [](const char* text) {
        auto* badge = qobject_cast<QLabel*>(findShown(QStringLiteral("memo-editor-badge")));
        return badge && badge->text() == QString::fromUtf8(text);
    };
    click(waitShown(QStringLiteral("memo-editor-sample")));
    ASSERT_TRUE(pumpUntil([&] { return badgeIs("Draft নিরাপদ"); }));
    // The sample's scheduled day can be cleared by the icon that ends its date box.
    QWidget* clear = waitShown(QStringLiteral("memo-editor-scheduled-clear"));
    QWidget* box = findShown(QStringLiteral("memo-editor-scheduled-box"));
    ASSERT_TRUE(clear && box);
    const QRect clearBox(clear->mapTo(box, QPoint(0, 0)), clear->size());
    EXPECT_TRUE(box->rect().contains(clearBox)) << "the clear icon stands outside the date box";
    EXPECT_GE(clearBox.right(), box->width() - 12);
    shootPage(QStringLiteral("memo-editor-sample"), QStringLiteral("memo-editor-scheduled-box"));
    click(waitShown(QStringLiteral("memo-editor-save")));
    ASSERT_TRUE(pumpUntil([&] { return badgeIs("সংরক্ষিত"); })) << "the sample memo was not saved";
    closeEveryTool();
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("surveyor-memo")));
    // The list is built anew as the store's values arrive: each look finds the card afresh.
    struct Row {
        int editGap = -1, moreGap = -1, editWidth = -1, room = -1;
    };
    auto measure = [] {
        Row row;
        QWidget* edit = findShown(QStringLiteral("memo-card-0-edit"));
        QWidget* print = findShown(QStringLiteral("memo-card-0-print"));
        QWidget* more = findShown(QStringLiteral("memo-card-0-more"));
        if (!edit || !print || !more) return row;
        row.editGap = print->x() - (edit->x() + edit->width());
        row.moreGap = more->x() - (print->x() + print->width());
        row.editWidth = edit->width();
        row.room =
            edit->parentWidget()->contentsRect().width() - print->width() - more->width() - 16;
        return row;
    };
    ASSERT_TRUE(pumpUntil([&] { return measure().editWidth > 0; }));
    pumpTurns(20);
    const Row row = measure();
    EXPECT_EQ(row.editGap, 8);
    EXPECT_EQ(row.moreGap, 8);
    EXPECT_GE(row.editWidth, row.room - 2) << "the edit button leaves its row's width unused";
    auto* receipt = qobject_cast<QLabel*>(findShown(QStringLiteral("memo-card-0-icon")));
    ASSERT_NE(receipt, nullptr);
    ASSERT_FALSE(receipt->pixmap().isNull());
    EXPECT_EQ(closestGlyph(receipt->pixmap().toImage(), {"receipt_long", "description", "article"}),
              "receipt_long");
    shootPage(QStringLiteral("memo-list-card"), QStringLiteral("memo-card-0"));

    click(waitShown(QStringLiteral("memo-list-header-button")));
    QWidget* page = waitShown(QStringLiteral("memo-header-page"));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitRested(page));
    QImage bulb;
    for (QWidget* text : page->findChildren<QWidget*>(QStringLiteral("notice-text"))) {
        if (!text->isVisible()) continue;
        for (QLabel* label : text->parentWidget()->findChildren<QLabel*>())
            if (!label->pixmap().isNull()) bulb = label->pixmap().toImage();
    }
    ASSERT_FALSE(bulb.isNull());
    EXPECT_EQ(closestGlyph(bulb, {"lightbulb", "info", "error"}), "lightbulb");
    shoot(QStringLiteral("memo-header-picker"));
}

// The converter's amount field keeps the characters of an amount from a pasted text and drops
// the rest: "2 a1/2" pasted leaves the mixed fraction 2 1/2.
TEST_F(LandCalculatorsTest, TheConvertersAmountFieldDropsWhatIsNoAmountFromAPaste) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("land-unit-converter")));
    QWidget* holder = waitShown(QStringLiteral("converter-amount-field"));
    ASSERT_NE(holder, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(holder));
    auto* line = holder->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    click(line);
    line->setFocus();
    pumpTurns(2);
    QGuiApplication::clipboard()->setText(QStringLiteral("2 a1/2"));
    QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
    pumpTurns(4);
    QString shown = line->text();
    for (QChar& c : shown)
        if (c.unicode() >= 0x09E6 && c.unicode() <= 0x09EF) c = QChar('0' + (c.unicode() - 0x09E6));
    EXPECT_EQ(shown, QStringLiteral("2 1/2"));
}

// On the mixed page the keyboard's action key totals the amounts and goes on to the next field:
// from একর to বিঘা.
TEST_F(LandCalculatorsTest, TheConvertersActionKeyGoesOnToTheNextField) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("land-unit-converter")));
    QWidget* tabs = waitShown(QStringLiteral("converter-tabs"));
    ASSERT_NE(tabs, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(tabs));
    ASSERT_NO_FATAL_FAILURE(clickOnTop(tabs, QPoint(tabs->width() / 2, tabs->height() / 2)));
    QWidget* acre = waitShown(QStringLiteral("converter-mixed-acre"));
    QWidget* bigha = waitShown(QStringLiteral("converter-mixed-bigha"));
    ASSERT_NE(acre, nullptr) << shownKeys();
    ASSERT_NE(bigha, nullptr);
    auto* acreLine = acre->findChild<QLineEdit*>();
    auto* bighaLine = bigha->findChild<QLineEdit*>();
    ASSERT_NE(acreLine, nullptr);
    ASSERT_NE(bighaLine, nullptr);
    click(acreLine);
    acreLine->setFocus();
    QTest::keyClicks(acreLine, QStringLiteral("1"));
    QTest::keyClick(acreLine, Qt::Key_Return);
    pumpTurns(4);
    EXPECT_TRUE(bighaLine->hasFocus());
    EXPECT_FALSE(acreLine->hasFocus());
}

// The converter's four result tiles: a 34 × 3 bar in the unit's colour over the unit's long
// name, and the copy icon tinted in that colour (not grey), on a white card.
TEST_F(LandCalculatorsTest, TheConvertersResultTilesCarryTheirUnitsBarAndCopyIcon) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("land-unit-converter")));
    struct Case {
        const char* key;
        QRgb colour;
    };
    for (const Case& c : {Case{"shotok", qRgb(0x0D, 0x94, 0x88)}, Case{"katha", qRgb(0x02, 0x84, 0xC7)},
                          Case{"bigha", qRgb(0x7C, 0x3A, 0xED)}, Case{"acre", qRgb(0xEA, 0x58, 0x0C)}}) {
        SCOPED_TRACE(c.key);
        QWidget* tile = waitShown(QStringLiteral("converter-result-") + QString::fromLatin1(c.key));
        ASSERT_NE(tile, nullptr) << shownKeys();
        ASSERT_TRUE(waitRested(tile));
        pumpTurns(4);
        const QImage painted = tile->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The bar: the pixels of exactly the unit's colour in the upper third.
        QRect bar;
        for (int y = 0; y < painted.height() / 3; ++y)
            for (int x = 0; x < painted.width(); ++x)
                if (painted.pixel(x, y) == c.colour) bar |= QRect(x, y, 1, 1);
        // 34 wide: its rounded ends are smoothed, the 32 pixels between them are the colour.
        EXPECT_GE(bar.width(), 32);
        EXPECT_LE(bar.width(), 34);
        EXPECT_EQ(bar.height(), 3);
        // The copy icon, right of the value's start: its ink is the unit's hue, lightened.
        QWidget* value =
            findKeyed(QStringLiteral("converter-result-value-") + QString::fromLatin1(c.key));
        ASSERT_NE(value, nullptr);
        const int top = value->mapTo(tile, QPoint(0, 0)).y();
        int tinted = 0, grey = 0;
        for (int y = top; y < top + value->height() && y < painted.height(); ++y)
            for (int x = painted.width() - 40; x < painted.width() - 8; ++x) {
                const QColor p = painted.pixelColor(x, y);
                if (p.lightness() > 235) continue;
                const int spread = std::max({p.red(), p.green(), p.blue()}) -
                                   std::min({p.red(), p.green(), p.blue()});
                (spread > 40 ? tinted : grey) += 1;
            }
        EXPECT_GT(tinted, 10);
        EXPECT_LT(grey, tinted);
    }
    shoot(QStringLiteral("converter-tiles"));
}

// The converter's "আরও এককে ফলাফল" row: its arrow points down, turns half a turn as the four
// further rows open and back as they close.
TEST_F(LandCalculatorsTest, TheConvertersFurtherUnitsArrowTurns) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("land-unit-converter")));
    QWidget* more = waitShown(QStringLiteral("converter-more-results"));
    ASSERT_NE(more, nullptr);
    ASSERT_TRUE(waitRested(more));
    auto arrow = [] { return findShown(QStringLiteral("converter-more-arrow")); };
    ASSERT_NE(arrow(), nullptr);
    EXPECT_FALSE(arrow()->property("open").toBool());
    EXPECT_EQ(arrow()->property("turn").toDouble(), 0.0);
    EXPECT_EQ(findShown(QStringLiteral("converter-further-results")), nullptr);
    const QImage down = arrow()->grab().toImage();

    click(more);
    ASSERT_NE(waitShown(QStringLiteral("converter-further-results")), nullptr);
    ASSERT_NE(arrow(), nullptr);
    EXPECT_TRUE(arrow()->property("open").toBool());
    ASSERT_TRUE(pumpUntil([&] { return arrow() && arrow()->property("turn").toDouble() == 0.5; }));
    pumpTurns(4);
    // Turned half a turn, the arrow is its folded picture upside down.
    const QImage up = arrow()->grab().toImage();
    // Turned half a turn, the arrow is its folded picture upside down (within a pixel's
    // smoothing), and plainly not the folded picture itself.
    const auto difference = [](const QImage& a, const QImage& b) {
        const QImage x = a.convertToFormat(QImage::Format_ARGB32);
        const QImage y = b.convertToFormat(QImage::Format_ARGB32);
        long sum = 0;
        for (int r = 0; r < x.height(); ++r)
            for (int c = 0; c < x.width(); ++c)
                sum += std::abs(qGray(x.pixel(c, r)) - qGray(y.pixel(c, r)));
        return sum;
    };
    const long toFlipped = difference(up, down.mirrored(true, true));
    const long toFolded = difference(up, down);
    EXPECT_GT(toFolded, 0);
    EXPECT_LT(toFlipped * 4, toFolded) << toFlipped << " " << toFolded;
    shootPage(QStringLiteral("converter-further-open"), QStringLiteral("converter-more-results"));

    click(more);
    ASSERT_TRUE(waitGone(QStringLiteral("converter-further-results")));
    ASSERT_TRUE(pumpUntil([&] {
        return arrow() && !arrow()->property("open").toBool() &&
               arrow()->property("turn").toDouble() == 0.0;
    }));
}

// The formula reference's list of tools: every tool's icon in blue on a pale blue circle,
// whatever colour the tool carries in the catalogue; the page's own tile says "এই পাতা".
TEST_F(LandCalculatorsTest, TheFormulaPagesToolTilesCarryBlueBadges) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("land-formula")));
    QWidget* own = waitShown(QStringLiteral("formula-tool-land-formula"));
    ASSERT_NE(own, nullptr) << shownKeys();
    const QColor blue(0x25, 0x63, 0xEB);
    int tiles = 0;
    for (QWidget* tile : programView()->findChildren<QWidget*>()) {
        if (!tile->objectName().startsWith(QLatin1String("formula-tool-"))) continue;
        SCOPED_TRACE(tile->objectName().toStdString());
        ++tiles;
        const QImage shown = tile->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const qreal ratio = shown.devicePixelRatio();
        // The badge: a 40-pixel circle 12 in from the tile's left, centred in its height.
        const QPoint centre(12 + 20, tile->height() / 2);
        int glyph = 0;
        int other = 0;
        for (int dy = -9; dy <= 9; ++dy) {
            for (int dx = -9; dx <= 9; ++dx) {
                const QColor c = shown.pixelColor((centre + QPoint(dx, dy)) * ratio);
                const int away = std::abs(c.red() - blue.red()) +
                                 std::abs(c.green() - blue.green()) +
                                 std::abs(c.blue() - blue.blue());
                if (away < 60) {
                    ++glyph;
                } else if (c.saturation() > 60 && std::abs(c.hue() - blue.hue()) > 20) {
                    ++other;  // ink of another hue
                }
            }
        }
        EXPECT_GT(glyph, 10);
        EXPECT_EQ(other, 0);
        // The ring of the circle, clear of the glyph, is pale blue.
        const QColor ring = shown.pixelColor((centre + QPoint(0, -17)) * ratio);
        EXPECT_GT(ring.blue(), ring.red()) << ring.name().toStdString();
        EXPECT_GT(ring.lightness(), 200) << ring.name().toStdString();
    }
    EXPECT_GT(tiles, 3);
    shootPage(QStringLiteral("formula-tools"), QStringLiteral("formula-tool-land-formula"));
}

// The area calculator's help figure, painted four times over so that its sizes can be read in
// pixels, with the figure's own square unit m (a hundredth of the square's side).
struct FigureCase {
    const char* name;
    const char* shape;
    const char* key;
    QPointF sideEnd;  // where the red side ends, in hundredths of the figure's square
};

class AreaHelpFigureTest : public LandCalculatorsTest,
                           public ::testing::WithParamInterface<FigureCase> {};

constexpr int kFigureZoom = 4;
const QColor kFigureBox(0xE9, 0xED, 0xE9);

bool isFigureRed(const QColor& c) {
    return c.red() > 200 && c.green() < 110 && c.blue() < 110;
}
bool isFigureInk(const QColor& c) {
    return !isFigureRed(c) && c.red() < 215;
}

// The figure of the help sheet of `key` of `shape`, once the red side has grown to its end.
QImage grownHelpFigure(const char* shape, const char* key, QPointF sideEnd, QRectF* square) {
    QImage none;
    QWidget* tile = waitShown(QStringLiteral("area-shape-") + QString::fromLatin1(shape));
    if (!tile) return none;
    click(tile);
    QWidget* row = waitShown(QStringLiteral("area-input-") + QString::fromLatin1(key));
    if (!row) return none;
    QWidget* help = row->findChild<QWidget*>(QStringLiteral("input-help"));
    if (!help) return none;
    click(help);
    QWidget* figure = waitShown(QStringLiteral("shape-figure"));
    if (!figure || !waitRested(figure)) return none;
    auto paint = [&] {
        QImage image(figure->size() * kFigureZoom, QImage::Format_RGB32);
        image.setDevicePixelRatio(kFigureZoom);
        image.fill(kFigureBox);
        figure->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    const double side = std::min(figure->width(), figure->height());
    *square = QRectF((figure->width() - side) / 2 * kFigureZoom,
                     (figure->height() - side) / 2 * kFigureZoom, side * kFigureZoom,
                     side * kFigureZoom);
    const QPoint end = (square->topLeft() + sideEnd * (square->width() / 100)).toPoint();
    // The red side grows from its start after the sheet opens; it is whole when its second dot
    // sits on the side's end.
    QImage last;
    if (!pumpUntil([&] {
            last = paint();
            return isFigureRed(last.pixelColor(end));
        })) {
        return none;
    }
    return last;
}

TEST_P(AreaHelpFigureTest, TheFigureIsLineWorkWithItsSideInRed) {
    const FigureCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("area-calculator")));
    QRectF square;
    const QImage figure = grownHelpFigure(c.shape, c.key, c.sideEnd, &square);
    ASSERT_FALSE(figure.isNull()) << shownKeys();
    const double m = square.width() / 100;
    auto at = [&](double x, double y) {
        return figure.pixelColor(QPoint(static_cast<int>(std::lround(square.left() + x * m)),
                                        static_cast<int>(std::lround(square.top() + y * m))));
    };
    const std::string shape = c.shape;
    if (shape == "quadrilateral") {
        // Nothing is filled: inside the outline is the box's own colour, as it is outside.
        EXPECT_EQ(at(35, 70), kFigureBox) << at(35, 70).name().toStdString();
        EXPECT_EQ(at(60, 60), kFigureBox) << at(60, 60).name().toStdString();
        // The diagonal guide is dashed 4 m on, 4 m off: its dashes start every 8 m.
        const QPointF from(20, 20), to(90, 80);
        const double length = QLineF(from, to).length();
        std::vector<double> starts;
        bool inked = true;
        for (double t = 0.2 * length; t < 0.8 * length; t += 0.05) {
            const QPointF p = from + (to - from) * (t / length);
            const bool now = isFigureInk(at(p.x(), p.y()));
            if (now && !inked) starts.push_back(t);
            inked = now;
        }
        ASSERT_GE(starts.size(), 4u);
        for (std::size_t i = 1; i < starts.size(); ++i) {
            EXPECT_NEAR(starts[i] - starts[i - 1], 8.0, 0.6) << "dash " << i;
        }
    } else if (shape == "circular_segment") {
        // The curved side is the quadratic curve over the chord with its control point 50 m
        // above the chord: its highest point is 25 m above the chord, at y = 40.
        double top = -1, bottom = -1;
        for (double y = 20; y < 60; y += 0.05) {
            if (!isFigureInk(at(50, y))) continue;
            if (top < 0) top = y;
            bottom = y;
        }
        ASSERT_GE(top, 0);
        EXPECT_NEAR((top + bottom) / 2, 40.0, 0.4);
        // The outline is two m wide.
        EXPECT_NEAR(bottom - top, 2.0, 0.6);
    } else {
        // The red side is 4 m wide, with dots of radius 3 m at both ends.
        double top = -1, bottom = -1;
        for (double y = 65; y < 85; y += 0.05) {
            if (!isFigureRed(at(50, y))) continue;
            if (top < 0) top = y;
            bottom = y;
        }
        ASSERT_GE(top, 0);
        EXPECT_NEAR(bottom - top, 4.0, 0.5);
        double left = -1;
        for (double x = 0; x < 10; x += 0.05) {
            if (isFigureRed(at(x, 75))) {
                left = x;
                break;
            }
        }
        ASSERT_GE(left, 0);
        EXPECT_NEAR(left, 10 - 3.0, 0.3);
    }
    shoot(QStringLiteral("area-help-") + QString::fromLatin1(c.name));
}

INSTANTIATE_TEST_SUITE_P(
    AreaHelpFigures, AreaHelpFigureTest,
    ::testing::Values(FigureCase{"quadrilateral", "quadrilateral", "c", {10, 90}},
                      FigureCase{"curved", "circular_segment", "c", {85, 65}},
                      FigureCase{"rectangle", "rectangle", "l", {90, 75}}),
    [](const ::testing::TestParamInfo<FigureCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillmark::program_test
