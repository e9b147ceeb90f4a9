/*
 * Builds the two on-screen forms of the khatian report as trees of widgets: the detailed report
 * and the table of dags by owners. Three functions first turn the analysis into plain tiles, rows
 * and summary lines, and the constructors lay these out together with the lists they read straight
 * from the result. Each constructor builds its whole tree in one pass from top to bottom, so the
 * order of the code is the order on screen. Small local helpers supply the texts, boxes and chips,
 * and Qt's parent links take over the widgets once they are placed in a layout. The keys set along
 * the way name single widgets by their role and their serial number, counted from 1.
 */
#include "calculators/khatian/khatian_report_view.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "calculators/khatian/khatian_controls.h"
#include "calculators/khatian/khatian_report_text.h"
#include "framework/keys.h"
#include "shell/frame/wrap_layout.h"
#include "shell/icons/font_icon.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/tool_cards.h"

namespace quillmark::khatian {

namespace {

// The plain-text report holds the same sentence as its own literal, so a change of wording has to
// be made in both places.
const QString kNotice =
    QStringLiteral("⚠ এই রিপোর্টটি শুধুমাত্র তথ্যমূলক উদ্দেশ্যে। সরকারি ভূমি রেকর্ডের সাথে যাচাই করুন।");
const QColor kTeal(khatiancolor::teal);

// The label is created without a parent and gets one from the layout it is put into. An empty key
// leaves it unnamed, which suits fixed captions.
KitText* text(const QString& value, double size, int weight, const QColor& colour,
              const QString& key = QString()) {
    auto* label = new KitText(value);
    label->setTextFont(kitFont(nullptr, size, weight));
    label->setColour(colour);
    if (!key.isEmpty()) framework::setKey(label, key);
    return label;
}

// Hands back the same pointer with its own type, so a widget can be named in the middle of an
// addWidget call.
template <class W>
W* keyed(W* widget, const QString& key) {
    framework::setKey(widget, key);
    return widget;
}

// Land is held in shatak and converted only for display: 2 shatak gives 871.200 square feet, in
// Bengali digits.
QString sqft(double land) {
    return landText(land * kSquareFeetPerShatak) + QStringLiteral(" বর্গফুট");
}

// A section's title: its small icon, then the title in bold letters set slightly apart, both in
// the dark teal.
QWidget* sectionTitle(const char* icon, const QString& title, const QString& key) {
    auto* holder = new QWidget();
    framework::setKey(holder, key);
    // The icon's name is kept as a property because the drawn pixmap no longer tells which icon it
    // came from.
    holder->setProperty("iconName", QString::fromLatin1(icon));
    auto* line = new QHBoxLayout(holder);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    auto* glyph = new QLabel(holder);
    glyph->setPixmap(namedFontIcon(icon, kTeal, 16).pixmap(16, 16));
    line->addWidget(glyph);
    auto* label = text(title, 13, kitweight::bold, kTeal, key + QStringLiteral("-text"));
    QFont spaced = kitFont(nullptr, 13, kitweight::bold);
    // 100 is the normal spacing, so 104 sets the letters 4 % wider. The spaced font replaces the
    // one that text() has just given the label, so size and weight must be repeated here.
    spaced.setLetterSpacing(QFont::PercentageSpacing, 104);
    label->setTextFont(spaced);
    line->addWidget(label, 1);
    return holder;
}

// Wraps the child in a frame that carries the background, border and corner radius. The layout
// makes the box the child's parent, and the margins lie between the frame's edge and the child.
QWidget* styledBox(QWidget* child, const QString& css, const QMargins& margins) {
    // Selected by a property, not by name, so a control key on the box keeps its look.
    auto* box = new QFrame();
    // Set before the style sheet, because Qt does not look at a property selector again by itself
    // when the property changes later. A box nested in another box matches the outer rule as well:
    // its own sheet wins where both set the same thing, and whatever it leaves out comes from the
    // outer one.
    box->setProperty("khatianBox", true);
    box->setStyleSheet(QStringLiteral("QFrame[khatianBox=\"true\"]{") + css + QStringLiteral("}"));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(margins);
    layout->addWidget(child);
    return box;
}

// A row of a list with a hairline along its foot unless it is the last of its list.
class RuledRow : public QWidget {
  public:
    // The row does not know its place in the list, so the caller decides whether the line is
    // drawn.
    explicit RuledRow(bool ruled, QWidget* parent = nullptr) : QWidget(parent), ruled_(ruled) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        if (!ruled_) return;
        QPainter painter(this);
        // The line is the last pixel row inside the widget: in a row 30 high it lies at y 29. It
        // takes no space in the layout, so ruled and unruled rows have the same height.
        painter.fillRect(QRect(0, height() - 1, width(), 1), kitColor(kitcolor::hairline));
    }

  private:
    bool ruled_;
};

// The 1.5-pixel grey line the seal and signature stand on.
class SealRule : public QWidget {
  public:
    // The widget is 2 pixels high so that the 1.5-pixel line fits inside it.
    SealRule() { setFixedHeight(2); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // With antialiasing the second pixel row is covered by half and blended; without it the
        // line would be rounded to whole pixels.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(QRectF(0, 0, width(), 1.5), QColor(0x9C, 0xA3, 0xAF));
    }
};

// A round badge `size` across holding `label` in white on white at 22 % opacity.
QWidget* roundBadge(const QString& label, int size, const QString& key) {
    auto* badge = new QLabel(label);
    framework::setKey(badge, key);
    badge->setFixedSize(size, size);
    badge->setAlignment(Qt::AlignCenter);
    badge->setFont(kitFont(nullptr, 12, kitweight::bold));
    // The alpha of 56 out of 255 gives the 22 %. The radius is half the side, so a badge of 28
    // gets 14 and comes out as a circle.
    badge->setStyleSheet(QStringLiteral("color:white;background:rgba(255,255,255,56);"
                                        "border-radius:%1px;")
                             .arg(size / 2));
    return badge;
}

// `child` on a rounded chip of white at 18 % opacity, as wide as its content.
QWidget* whiteChip(QWidget* child, const QString& key) {
    auto* holder = new QWidget();
    auto* line = new QHBoxLayout(holder);
    line->setContentsMargins(0, 0, 0, 0);
    QWidget* chip = styledBox(child, QStringLiteral("background:rgba(255,255,255,46);"
                                                    "border-radius:10px;"),
                              QMargins(9, 3, 9, 3));
    framework::setKey(chip, key);
    line->addWidget(chip);
    // The stretch takes the spare width of the line; without it the layout would widen the chip to
    // the full row.
    line->addStretch(1);
    return holder;
}

// The alignment also keeps both widgets at their own preferred width instead of filling the
// holder, which is what moves short figures to the right edge in the land columns.
QWidget* twoLines(QWidget* top, QWidget* bottom, Qt::Alignment alignment = Qt::AlignLeft) {
    auto* holder = new QWidget();
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(top, 0, alignment);
    // The second line is optional; a null pointer leaves just the first, as for a dag without a
    // class in the share table.
    if (bottom) layout->addWidget(bottom, 0, alignment);
    return holder;
}

}  // namespace

// The order of the tiles is fixed: the detailed view pairs them by position with its accent
// colours. An empty sub-line means that the tile has none.
std::vector<ReportTile> khatianSummaryTiles(const KhatianAnalysisResult& r) {
    return {
        {QStringLiteral("বিশ্লেষণকৃত মালিক"),
         bn(static_cast<std::int64_t>(r.owners.size())) + QStringLiteral(" জন"),
         r.isPartial ? QStringLiteral("(মোট ") + bn(r.totalOwners) + QStringLiteral(" জনের মধ্যে)")
                     : QString()},
        {QStringLiteral("মোট জমি (খতিয়ান)"), landText(r.totalLand) + QStringLiteral(" শতক"),
         QString()},
        {QStringLiteral("মোট দাগ"),
         bn(static_cast<std::int64_t>(r.dags.size())) + QStringLiteral(" টি"), QString()},
        {analysedLandLabel(r), landText(r.analysedLand) + QStringLiteral(" শতক"),
         r.isPartial ? QStringLiteral("বাকি ") + bn(r.remainingOwners) + QStringLiteral(" জনের: ") +
                           landText(r.remainingLand) + QStringLiteral(" শতক")
                     : QString()},
    };
}

// The view highlights by position: the last two of these ten rows, the kind of analysis and the
// total land, are set off. A row added or moved here shifts that emphasis unless the index in the
// view follows.
std::vector<std::pair<QString, QString>> khatianLocationRows(const KhatianAnalysisResult& r) {
    const KhatianLocation& l = r.location;
    return {
        {QStringLiteral("জেলা"), qs(l.district)},
        {QStringLiteral("উপজেলা"), qs(l.upazila)},
        {QStringLiteral("মৌজা"), qs(l.mouza)},
        {QStringLiteral("জে.এল. নং"), bn(dashIfBlank(l.jl))},
        {QStringLiteral("খতিয়ানের ধরণ"), dashIfBlank(khatianTypeText(l))},
        {QStringLiteral("খতিয়ান নং"), bn(dashIfBlank(l.khatianNo))},
        {QStringLiteral("মোট মালিক (খতিয়ানে)"), khatianOwnerCountText(r)},
        {QStringLiteral("মোট দাগ"),
         bn(static_cast<std::int64_t>(r.dags.size())) + QStringLiteral(" টি")},
        {QStringLiteral("বিশ্লেষণের ধরন"), analysisKindText(r)},
        {QStringLiteral("মোট জমি (বিশ্লেষণে)"), landText(r.totalLand) + QStringLiteral(" শতক")},
    };
}

// Each item must contain ": " between its caption and its figure, because the share table splits
// the text there to set the caption in bold. The line about the remaining owners is added only for
// a partial analysis.
QStringList khatianTableSummaryItems(const KhatianAnalysisResult& r) {
    QStringList items = {
        QStringLiteral("মোট খতিয়ান জমি: ") + landText(r.totalLand) + QStringLiteral(" শতক"),
        QStringLiteral("হিসাবকৃত জমি: ") + landText(r.grandTotal) + QStringLiteral(" শতক")};
    if (r.isPartial)
        items.append(QStringLiteral("অবশিষ্ট (") + bn(r.remainingOwners) +
                     QStringLiteral(" জন মালিক): ") + landText(r.remainingLand) +
                     QStringLiteral(" শতক"));
    return items;
}

// Everything is built once, here, and the labels hold finished texts. Showing another analysis
// therefore takes a new view.
KhatianReportView::KhatianReportView(const KhatianAnalysisResult& r, QWidget* parent)
    : KitWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    const QString web = khatianWebAddress();
    const QColor white70 = withOpacity(Qt::white, 0.7);

    // Header.
    auto* headerTexts = new QWidget();
    auto* headerColumn = new QVBoxLayout(headerTexts);
    headerColumn->setContentsMargins(0, 0, 0, 0);
    headerColumn->addWidget(
        text(QStringLiteral("ভূমি রেকর্ড বিশ্লেষণ — ") + web, 11, kitweight::regular, white70));
    headerColumn->addWidget(text(QStringLiteral("খতিয়ান বিশ্লেষণ রিপোর্ট"), 19, kitweight::bold,
                                 Qt::white, QStringLiteral("report-title")));
    headerColumn->addWidget(text(QStringLiteral("প্রস্তুতকাল: ") + longReportDate(r.createdAt), 11,
                                 kitweight::regular, white70, QStringLiteral("report-date")));
    auto* headerRow = new QWidget();
    auto* headerLine = new QHBoxLayout(headerRow);
    headerLine->setContentsMargins(0, 0, 0, 0);
    // The stretch factor gives the texts all the spare width and so pushes the round badge to the
    // right edge.
    headerLine->addWidget(headerTexts, 1);
    auto* badge = new QLabel(QStringLiteral("কুইলমার্ক"));
    badge->setFixedSize(50, 50);
    badge->setAlignment(Qt::AlignCenter);
    badge->setFont(kitFont(this, 8));
    // A radius of 25 is half of the fixed size of 50, which turns the square label into a circle.
    badge->setStyleSheet(
        QStringLiteral("color:white;border:1.5px solid white;border-radius:25px;"));
    headerLine->addWidget(badge);
    // Gradient coordinates run from 0 to 1 across the box, so this one goes from the top left
    // corner to the bottom right at whatever size the box has.
    column->addWidget(styledBox(
        headerRow,
        QStringLiteral("border-radius:16px;background:qlineargradient(x1:0,y1:0,x2:1,y2:1,"
                       "stop:0 #0F4C5C, stop:1 #1D4ED8);"),
        QMargins(16, 14, 16, 14)));

    // Location table.
    column->addWidget(sectionTitle("map", QStringLiteral("খতিয়ানের মূল তথ্য"),
                                   QStringLiteral("report-section-location")));
    auto* table = new QWidget();
    auto* tableColumn = new QVBoxLayout(table);
    tableColumn->setContentsMargins(0, 0, 0, 0);
    tableColumn->setSpacing(0);
    const auto rows = khatianLocationRows(r);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // All rows but the last get the line: with ten rows, index 9 gives 10 < 10, which is
        // false.
        auto* row = new RuledRow(i + 1 < rows.size());
        // A plain widget does not fill its background by itself, and the row's own painting draws
        // only the hairline. Without this flag the striping colours set in the palette would not
        // show.
        row->setAutoFillBackground(true);
        QPalette palette = row->palette();
        palette.setColor(QPalette::Window,
                         i % 2 == 1 ? QColor(0xF5, 0xF8, 0xFF) : QColor(Qt::white));
        row->setPalette(palette);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(12, 8, 12, 8);
        auto* label = text(rows[i].first, 12.5, kitweight::regular, kitColor(kitcolor::slate));
        // Every row has a layout of its own, so the fixed caption width is what makes the values
        // line up as a column.
        label->setFixedWidth(118);
        line->addWidget(label);
        // Indexes 8 and 9 are the last two rows of khatianLocationRows, the kind of analysis and
        // the total land.
        const bool highlighted = i >= 8;
        line->addWidget(
            text(rows[i].second, 13, highlighted ? kitweight::semibold : kitweight::regular,
                 highlighted ? QColor(khatiancolor::blue) : kitColor(kitcolor::ink),
                 QStringLiteral("report-location-") + QString::number(i + 1)),
            1);
        tableColumn->addWidget(row);
    }
    // The card has no margins of its own here, so that the striped rows reach its edges.
    column->addWidget(new ToolCard(table, QMargins(0, 0, 0, 0)));

    // Summary tiles, two per row.
    column->addWidget(sectionTitle("bar_chart", QStringLiteral("সামগ্রিক সারাংশ"),
                                   QStringLiteral("report-section-summary")));
    auto* tiles = new QWidget();
    auto* grid = new QGridLayout(tiles);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(8);
    // The colours are picked by the tile's index, so there must be at least as many as
    // khatianSummaryTiles returns; both hold four.
    const QColor accents[] = {QColor(khatiancolor::blue), QColor(khatiancolor::green),
                              QColor(khatiancolor::amber), QColor(khatiancolor::orange)};
    const auto tileData = khatianSummaryTiles(r);
    for (std::size_t i = 0; i < tileData.size(); ++i) {
        const QString key = QStringLiteral("report-tile-") + QString::number(i + 1);
        auto* value = text(tileData[i].value, 17, kitweight::bold, accents[i],
                           key + QStringLiteral("-value"));
        // The land figures can be long and the tile is only half the width of the report, so the
        // value may be set smaller to stay on its line.
        value->setShrinkToFit(true);
        auto* body = new QWidget();
        auto* tileColumn = new QVBoxLayout(body);
        tileColumn->setContentsMargins(0, 0, 0, 0);
        tileColumn->addWidget(text(tileData[i].label, 12, kitweight::semibold,
                                   kitColor(kitcolor::slate), key + QStringLiteral("-label")));
        tileColumn->addWidget(value);
        if (!tileData[i].subLine.isEmpty())
            tileColumn->addWidget(text(tileData[i].subLine, 11, kitweight::regular,
                                       kitColor(kitcolor::grey), key + QStringLiteral("-sub")));
        // The HexArgb form keeps the alpha byte in the colour's name; the plain form would drop it
        // and paint the tile in the full accent colour. The fill is at 6 % and the outline at 18 %
        // of the same accent.
        auto* tile =
            styledBox(body,
                      QStringLiteral("border-radius:12px;background:%1;border:1px solid %2;")
                          .arg(withOpacity(accents[i], 0.06).name(QColor::HexArgb),
                               withOpacity(accents[i], 0.18).name(QColor::HexArgb)),
                      QMargins(12, 10, 12, 10));
        // The index is split into row and column: the third tile, index 2, goes to row 1, column
        // 0.
        grid->addWidget(tile, static_cast<int>(i / 2), static_cast<int>(i % 2));
    }
    column->addWidget(tiles);

    // Dag list.
    column->addWidget(sectionTitle("grid_view", QStringLiteral("দাগভিত্তিক জমির তালিকা"),
                                   QStringLiteral("report-section-dags")));
    auto* dagList = new QWidget();
    auto* dagColumn = new QVBoxLayout(dagList);
    dagColumn->setContentsMargins(12, 6, 12, 6);
    int serial = 0;
    for (const KhatianDag& dag : r.dags) {
        // Raised before use, so the number on screen and the number in the keys both start at 1
        // and agree.
        ++serial;
        const QString key = QStringLiteral("report-dag-") + QString::number(serial);
        // The last dag is ruled as well, since the bar with the total follows it.
        auto* row = new RuledRow(true);
        framework::setKey(row, key);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 6, 0, 6);
        auto* number = text(bn(serial), 11, kitweight::regular, kitColor(kitcolor::grey));
        // The fixed width lets the dag titles start at the same place whether the serial number
        // has one digit or two.
        number->setFixedWidth(22);
        line->addWidget(number);
        line->addWidget(
            twoLines(
                text(QStringLiteral("দাগ ") + bn(qs(dag.dagNo)), 13.5, kitweight::semibold,
                     kitColor(kitcolor::ink), key + QStringLiteral("-title")),
                text(dashIfBlank(dag.seni) + QStringLiteral("  ·  দাগের মোট: ") + dagTotalText(dag),
                     11.5, kitweight::regular, kitColor(kitcolor::grey),
                     key + QStringLiteral("-sub"))),
            1);
        // The typed amount is parsed once and used for both units; a text that does not read
        // counts as 0 here.
        const double amount = readDecimalOrZero(dag.amount);
        line->addWidget(
            twoLines(text(landText(amount) + QStringLiteral(" শতক"), 13.5, kitweight::semibold,
                          kitColor(kitcolor::ink), key + QStringLiteral("-land")),
                     text(sqft(amount), 11.5, kitweight::regular, kitColor(kitcolor::grey)),
                     Qt::AlignRight));
        dagColumn->addWidget(row);
    }
    auto* totalBar = new QWidget();
    auto* totalLine = new QHBoxLayout(totalBar);
    totalLine->setContentsMargins(10, 8, 10, 8);
    totalLine->addWidget(
        text(QStringLiteral("মোট খতিয়ান জমি:"), 13, kitweight::semibold, kitColor(kitcolor::ink)));
    // The total is the one from the analysis and is not added up from the rows, so it does not
    // pick up the rounding of the displayed figures.
    totalLine->addWidget(
        text(landText(r.totalLand) + QStringLiteral(" শতক · ") + sqft(r.totalLand), 13,
             kitweight::semibold, QColor(khatiancolor::green), QStringLiteral("report-dag-total")),
        1, Qt::AlignRight);
    // The box gets zero margins because the bar's own layout already keeps its text away from the
    // edge.
    dagColumn->addWidget(
        styledBox(totalBar, QStringLiteral("background:#ECFDF5;border-radius:10px;"), QMargins()));
    column->addWidget(new ToolCard(dagList, QMargins(0, 0, 0, 0)));

    // Owner cards.
    column->addWidget(sectionTitle("people", QStringLiteral("মালিকভিত্তিক বিশ্লেষণ"),
                                   QStringLiteral("report-section-owners")));
    // The counter goes back to 0 after the dag list, so the owners' badges and keys start at 1
    // again.
    serial = 0;
    for (const KhatianOwnerResult& owner : r.ownerResults) {
        ++serial;
        const QString key = QStringLiteral("report-owner-") + QString::number(serial);
        auto* head = new QWidget();
        auto* headColumn = new QVBoxLayout(head);
        headColumn->setContentsMargins(0, 0, 0, 0);
        auto* nameLine = new QHBoxLayout();
        nameLine->setSpacing(8);
        nameLine->addWidget(roundBadge(bn(serial), 28, key + QStringLiteral("-badge")));
        nameLine->addWidget(text(qs(owner.owner.name), 14.5, kitweight::semibold, Qt::white,
                                 key + QStringLiteral("-name")),
                            1);
        // The name line has no widget of its own when it is filled; adding it to this column is
        // what gives the badge and the name their parent.
        headColumn->addLayout(nameLine);
        headColumn->addWidget(
            text(relationShortLabel(owner.owner.fatherType) + QStringLiteral(": ") +
                     dashIfBlank(owner.owner.father) + QStringLiteral("  |  সাং: ") +
                     dashIfBlank(owner.owner.address),
                 11.5, kitweight::regular, white70, key + QStringLiteral("-guardian")));
        // The share is shown twice, as the owner wrote it and as the fraction used by the analysis
        // times 100: a share of 0.25 gives "২৫.০০০%".
        headColumn->addWidget(whiteChip(
            text(QStringLiteral("অংশ: ") + ownerShareText(owner.owner) + QStringLiteral(" (") +
                     landText(owner.share * 100.0) + QStringLiteral("%)"),
                 11.5, kitweight::semibold, Qt::white, key + QStringLiteral("-share")),
            key + QStringLiteral("-share-chip")));
        auto* body = new QWidget();
        auto* bodyColumn = new QVBoxLayout(body);
        bodyColumn->setContentsMargins(12, 6, 12, 8);
        int dagIndex = 0;
        for (const KhatianOwnerDagLand& land : owner.dagLands) {
            // Counts within one owner and starts again for the next. Together with the owner's key
            // it names each row, for example "report-owner-2-row-3".
            ++dagIndex;
            auto* row = new RuledRow(true);
            framework::setKey(row, key + QStringLiteral("-row-") + QString::number(dagIndex));
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 5, 0, 5);
            line->addWidget(twoLines(text(QStringLiteral("দাগ ") + bn(qs(land.dag.dagNo)) +
                                              QStringLiteral("  ·  ") + dashIfBlank(land.dag.seni),
                                          13, kitweight::regular, kitColor(kitcolor::ink)),
                                     text(QStringLiteral("দাগের মোট: ") + dagTotalText(land.dag) +
                                              QStringLiteral("  ·  খতিয়ানে: ") +
                                              landText(readDecimalOrZero(land.dag.amount)) +
                                              QStringLiteral(" শতক"),
                                          11, kitweight::regular, kitColor(kitcolor::grey))),
                            1);
            line->addWidget(
                twoLines(text(landText(land.land) + QStringLiteral(" শতক"), 13.5,
                              kitweight::semibold, kitColor(kitcolor::ink),
                              key + QStringLiteral("-dag-") + QString::number(dagIndex)),
                         text(sqft(land.land), 11, kitweight::regular, kitColor(kitcolor::grey)),
                         Qt::AlignRight));
            bodyColumn->addWidget(row);
        }
        auto* total = new QWidget();
        auto* totalRow = new QHBoxLayout(total);
        totalRow->setContentsMargins(10, 8, 10, 8);
        // The number of dags comes from the whole khatian and not from the rows listed above, the
        // same as in the plain-text report.
        totalRow->addWidget(text(QStringLiteral("মোট জমি (") +
                                     bn(static_cast<std::int64_t>(r.dags.size())) +
                                     QStringLiteral(" দাগে):"),
                                 13, kitweight::semibold, kitColor(kitcolor::ink)));
        totalRow->addWidget(
            text(landText(owner.total) + QStringLiteral(" শতক · ") + sqft(owner.total), 13,
                 kitweight::semibold, QColor(khatiancolor::green), key + QStringLiteral("-total")),
            1, Qt::AlignRight);
        bodyColumn->addWidget(
            styledBox(total, QStringLiteral("background:#ECFDF5;border-radius:10px;"), QMargins()));
        auto* card = new QWidget();
        auto* cardColumn = new QVBoxLayout(card);
        cardColumn->setContentsMargins(0, 0, 0, 0);
        // No spacing between header and body, so that the coloured band sits directly on the rows
        // below it.
        cardColumn->setSpacing(0);
        // Only the upper corners are rounded, because the lower edge of the band meets the body of
        // the card.
        cardColumn->addWidget(styledBox(
            head,
            QStringLiteral("border-top-left-radius:14px;border-top-right-radius:14px;"
                           "background:qlineargradient(x1:0,y1:0,x2:1,y2:0,stop:0 #1D4ED8,"
                           "stop:1 #4F46E5);"),
            QMargins(14, 10, 14, 10)));
        cardColumn->addWidget(body);
        column->addWidget(keyed(new ToolCard(card, QMargins(0, 0, 0, 0)), key));
        // Raised once for each card built, so after the constructor it equals the number of owner
        // results.
        ++ownerCards_;
    }

    // Footer.
    auto* footer = new QWidget();
    auto* footerColumn = new QVBoxLayout(footer);
    footerColumn->setContentsMargins(0, 0, 0, 0);
    auto* footerLine = new QHBoxLayout();
    footerLine->addWidget(text(web, 12.5, kitweight::semibold, QColor(khatiancolor::blue)));
    footerLine->addWidget(text(QStringLiteral("প্রস্তুতকাল: ") + longReportDate(r.createdAt), 11,
                               kitweight::regular, kitColor(kitcolor::grey)),
                          1, Qt::AlignRight);
    footerColumn->addLayout(footerLine);
    auto* notice = text(kNotice, 11.5, kitweight::regular, kitColor(kitcolor::grey),
                        QStringLiteral("report-notice"));
    notice->setLineHeight(1.5);
    footerColumn->addWidget(notice);
    column->addWidget(new ToolCard(footer, QMargins(14, 12, 14, 12)));

    // The reporter's box with room for a seal and signature.
    if (!isReporterBlank(r.reporter)) {
        auto* lines = new QWidget();
        auto* linesColumn = new QVBoxLayout(lines);
        linesColumn->setContentsMargins(0, 0, 0, 0);
        // The trimmed texts serve both for the test and for display, so stray blanks do not shift
        // a line. Each of the three lines appears only when it has content; the check above has
        // made sure that at least one does.
        const QString name = qs(r.reporter.name).trimmed();
        const QString title = qs(r.reporter.title).trimmed();
        const QString mobile = qs(r.reporter.mobile).trimmed();
        if (!name.isEmpty())
            linesColumn->addWidget(
                text(name, 14, kitweight::semibold, kTeal, QStringLiteral("report-reporter-name")));
        if (!title.isEmpty())
            linesColumn->addWidget(text(title, 12.5, kitweight::regular, kitColor(kitcolor::slate),
                                        QStringLiteral("report-reporter-title")));
        if (!mobile.isEmpty())
            linesColumn->addWidget(text(bn(mobile), 12.5, kitweight::regular,
                                        kitColor(kitcolor::slate),
                                        QStringLiteral("report-reporter-mobile")));
        auto* seal = new QWidget();
        seal->setFixedWidth(96);
        auto* sealColumn = new QVBoxLayout(seal);
        // The 36 pixels above the rule are the empty space in which the seal and the signature go.
        sealColumn->setContentsMargins(0, 36, 0, 0);
        auto* rule = new SealRule();
        framework::setKey(rule, QStringLiteral("report-seal-rule"));
        sealColumn->addWidget(rule);
        auto* sealText = text(QStringLiteral("সীল ও স্বাক্ষর"), 10.5, kitweight::semibold,
                              kitColor(kitcolor::slate));
        sealText->setTextAlignment(Qt::AlignHCenter);
        sealColumn->addWidget(sealText);
        auto* bodyRow = new QWidget();
        auto* bodyLine = new QHBoxLayout(bodyRow);
        bodyLine->setContentsMargins(14, 10, 14, 12);
        // The reporter's lines start at the top while the seal column stands at the bottom, so the
        // rule stays low in the box however many lines there are on the left.
        bodyLine->addWidget(lines, 1, Qt::AlignTop);
        bodyLine->addWidget(seal, 0, Qt::AlignBottom);
        auto* boxContent = new QWidget();
        auto* boxColumn = new QVBoxLayout(boxContent);
        boxColumn->setContentsMargins(0, 0, 0, 0);
        // Strip and body touch; a gap would show the white of the box between them.
        boxColumn->setSpacing(0);
        auto* strip = new QWidget();
        strip->setProperty("iconName", QStringLiteral("badge"));
        framework::setKey(strip, QStringLiteral("report-reporter-strip"));
        auto* stripLine = new QHBoxLayout(strip);
        stripLine->setContentsMargins(0, 0, 0, 0);
        stripLine->setSpacing(6);
        auto* stripIcon = new QLabel(strip);
        stripIcon->setPixmap(namedFontIcon("badge", Qt::white, 16).pixmap(16, 16));
        stripLine->addWidget(stripIcon);
        stripLine->addWidget(
            text(QStringLiteral("রিপোর্টকারীর তথ্য"), 13, kitweight::semibold, Qt::white), 1);
        // The strip's radius of 12 at its upper corners is the same as that of the surrounding
        // box, so the coloured band follows the outline.
        boxColumn->addWidget(styledBox(
            strip,
            QStringLiteral("border-top-left-radius:12px;border-top-right-radius:12px;"
                           "background:qlineargradient(x1:0,y1:0,x2:1,y2:0,stop:0 #1D4ED8,"
                           "stop:1 #4F46E5);"),
            QMargins(14, 8, 14, 8)));
        boxColumn->addWidget(bodyRow);
        // The pointer is assigned only on this path, when there is a reporter to show; it points
        // to the finished box, which the column then owns.
        reporterBox_ = styledBox(
            boxContent,
            QStringLiteral("border:1px solid #BFDBFE;border-radius:12px;background:white;"),
            QMargins());
        framework::setKey(reporterBox_, QStringLiteral("report-reporter"));
        column->addWidget(reporterBox_);
    }
}

// Builds the title, the location line, the grid, the summary and the notice from top to bottom.
// The grid is measured only after its last cell has been added, because its height depends on the
// texts in it.
KhatianShareTable::KhatianShareTable(const KhatianAnalysisResult& r, QWidget* parent)
    : KitWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    const QString web = khatianWebAddress();
    auto* title = text(QStringLiteral("খতিয়ান বিশ্লেষণ রিপোর্ট — ছক (ফরমেট ২)"), 18, kitweight::bold,
                       kTeal, QStringLiteral("table-title"));
    title->setTextAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    auto* sub = text(web + QStringLiteral("  •  প্রস্তুতকাল: ") + shortReportDate(r.createdAt), 11.5,
                     kitweight::regular, kitColor(kitcolor::grey), QStringLiteral("table-date"));
    sub->setTextAlignment(Qt::AlignHCenter);
    column->addWidget(sub);

    const KhatianLocation& l = r.location;
    // The location texts are typed by the user and go into rich text, so they are escaped first; a
    // "<" or "&" in a name would otherwise be read as markup.
    const auto bold = [](const QString& value) {
        return QStringLiteral("<b>") + value.toHtmlEscaped() + QStringLiteral("</b>");
    };
    auto* location = new QLabel(
        // The blanks on either side of each bar are kept as typed, not run together.
        QStringLiteral("<p style=\"line-height:160%; white-space:pre-wrap\">") +
        QStringLiteral("জেলা: ") + bold(qs(l.district)) + QStringLiteral("  |  উপজেলা: ") +
        bold(qs(l.upazila)) + QStringLiteral("  |  মৌজা: ") + bold(qs(l.mouza)) +
        QStringLiteral("  |  জে.এল. নং: ") + bold(bn(dashIfBlank(l.jl))) +
        QStringLiteral("  |  খতিয়ানের ধরণ: ") + bold(dashIfBlank(khatianTypeText(l))) +
        QStringLiteral("  |  খতিয়ান নং: ") + bold(bn(dashIfBlank(l.khatianNo))) +
        QStringLiteral("</p>"));
    // The location is one running text, so it must wrap; otherwise a long mouza name would force
    // the whole report wider.
    location->setWordWrap(true);
    location->setAlignment(Qt::AlignHCenter);
    location->setFont(kitFont(this, 12.5));
    framework::setKey(location, QStringLiteral("table-location"));
    column->addWidget(styledBox(
        location, QStringLiteral("background:#EFF6FF;border-radius:10px;border:1px solid #DBEAFE;"),
        QMargins(12, 10, 12, 10)));

    // The table: a dag column, one column per owner, the total column.
    const int owners = static_cast<int>(r.owners.size());
    // With three owners the width is 86 + 336 + 96 = 518. The same three widths are set as column
    // minimums below and must change together with this sum.
    tableWidth_ = 86 + 112 * owners + 96;
    table_ = new QWidget();
    framework::setKey(table_, QStringLiteral("table-grid"));
    table_->setFixedWidth(tableWidth_);
    auto* grid = new QGridLayout(table_);
    grid->setContentsMargins(0, 0, 0, 0);
    // The cells draw their own borders, so there is no spacing that would leave gaps between them.
    grid->setSpacing(0);
    grid->setColumnMinimumWidth(0, 86);
    for (int i = 0; i < owners; ++i) grid->setColumnMinimumWidth(i + 1, 112);
    grid->setColumnMinimumWidth(owners + 1, 96);
    // Places one boxed cell in the grid. The key goes on the box; an empty key is passed where the
    // texts inside carry their own.
    const auto cell = [grid](int row, int col, QWidget* content, const QString& background,
                             const QString& key) {
        auto* box = styledBox(content,
                              QStringLiteral("background:") + background +
                                  QStringLiteral(";border:0.6px solid #BFDBFE;"),
                              QMargins(6, 7, 6, 7));
        // A row is as high as its tallest cell; the others stand their content in the middle.
        box->layout()->setAlignment(content, Qt::AlignVCenter);
        if (!key.isEmpty()) framework::setKey(box, key);
        grid->addWidget(box, row, col);
    };
    const auto centred = [](KitText* label) {
        label->setTextAlignment(Qt::AlignHCenter);
        return label;
    };
    cell(0, 0, centred(text(QStringLiteral("দাগ নং"), 12.5, kitweight::semibold, Qt::white)),
         QStringLiteral("#0F4C5C"), QStringLiteral("table-head-dag"));
    // Owner i stands in column i + 1, because column 0 holds the dag; the body rows and the sums
    // use the same shift.
    for (int i = 0; i < owners; ++i) {
        const KhatianOwner& owner = r.owners[static_cast<std::size_t>(i)];
        auto* name = centred(text(qs(owner.name), 12.5, kitweight::semibold, Qt::white,
                                  QStringLiteral("table-head-owner-") + QString::number(i + 1)));
        // The column width is fixed, so a long name grows downwards, by one extra line at most.
        // The guardian and the share are held to a single line, which limits the height of the
        // header.
        name->setMaxLines(2);
        auto* guardian = centred(text(
            relationShortLabel(owner.fatherType) + QStringLiteral(": ") + dashIfBlank(owner.father),
            10, kitweight::regular, withOpacity(Qt::white, 0.7)));
        guardian->setMaxLines(1);
        auto* share =
            centred(text(QStringLiteral("অংশ: ") + ownerShareText(owner), 10, kitweight::semibold,
                         Qt::white, QStringLiteral("table-head-share-") + QString::number(i + 1)));
        share->setMaxLines(1);
        // The share on a rounded chip, centred under the names.
        auto* chipLine = new QWidget();
        auto* chipRow = new QHBoxLayout(chipLine);
        chipRow->setContentsMargins(0, 0, 0, 0);
        // Equal stretches on both sides keep the chip as narrow as its text and in the middle of
        // the column.
        chipRow->addStretch(1);
        QWidget* chip = styledBox(share, QStringLiteral("background:rgba(255,255,255,46);"
                                                        "border-radius:8px;"),
                                  QMargins(6, 1, 6, 1));
        framework::setKey(chip, QStringLiteral("table-head-share-chip-") + QString::number(i + 1));
        chipRow->addWidget(chip, 0);
        chipRow->addStretch(1);
        auto* holder = new QWidget();
        auto* holderColumn = new QVBoxLayout(holder);
        holderColumn->setContentsMargins(0, 0, 0, 0);
        holderColumn->setSpacing(2);
        holderColumn->addWidget(name);
        holderColumn->addWidget(guardian);
        holderColumn->addWidget(chipLine);
        cell(0, i + 1, holder, QStringLiteral("#1D4ED8"), QString());
    }
    cell(0, owners + 1,
         centred(text(QStringLiteral("মোট\n(হিসাবকৃত)"), 12, kitweight::semibold, Qt::white)),
         QStringLiteral("#0F4C5C"), QStringLiteral("table-head-total"));
    // Starts at 1 because row 0 is the header. After the loop it is the index of the totals row:
    // with four dags that is row 5.
    int rowIndex = 1;
    for (const KhatianDagResult& row : r.dagResults) {
        const QString key = QStringLiteral("table-row-") + QString::number(rowIndex);
        const QString seni = qs(row.dag.seni).trimmed();
        cell(rowIndex, 0,
             twoLines(centred(text(bn(qs(row.dag.dagNo)), 13, kitweight::semibold, kTeal,
                                   key + QStringLiteral("-dag"))),
                      seni.isEmpty()
                          ? nullptr
                          : centred(text(seni, 10, kitweight::regular, kitColor(kitcolor::grey),
                                         key + QStringLiteral("-class"))),
                      Qt::AlignHCenter),
             QStringLiteral("#EFF6FF"), QString());
        // The figures are fetched by the owner's position, so ownerLands must have an entry for
        // every owner, in the order of r.owners.
        for (int i = 0; i < owners; ++i)
            cell(rowIndex, i + 1,
                 centred(text(landText(row.ownerLands[static_cast<std::size_t>(i)]), 13,
                              kitweight::semibold, kitColor(kitcolor::ink),
                              key + QStringLiteral("-owner-") + QString::number(i + 1))),
                 QStringLiteral("white"), QString());
        // The lower line shows the row's percent as the analysis gives it; it is already on a
        // scale of 100 and is not multiplied again.
        cell(rowIndex, owners + 1,
             twoLines(centred(text(landText(row.total), 13, kitweight::semibold,
                                   QColor(khatiancolor::green), key + QStringLiteral("-total"))),
                      centred(text(
                          QStringLiteral("দাগের ") + landText(row.percent) + QStringLiteral("%"),
                          10, kitweight::regular, kitColor(kitcolor::grey),
                          key + QStringLiteral("-percent"))),
                      Qt::AlignHCenter),
             QStringLiteral("#ECFDF5"), QString());
        ++rowIndex;
    }
    cell(rowIndex, 0, centred(text(QStringLiteral("সর্বমোট"), 13, kitweight::bold, Qt::white)),
         QStringLiteral("#0F4C5C"), QString());
    // As in the rows above, the owner's position is the index, so ownerTotals must match r.owners
    // in length and order. The sums come ready from the analysis and are not added up from the
    // displayed figures.
    for (int i = 0; i < owners; ++i)
        cell(rowIndex, i + 1,
             centred(text(landText(r.ownerTotals[static_cast<std::size_t>(i)]), 13,
                          kitweight::semibold, QColor(khatiancolor::amber),
                          QStringLiteral("table-sum-owner-") + QString::number(i + 1))),
             QStringLiteral("#FFFBEB"), QString());
    cell(rowIndex, owners + 1,
         centred(text(landText(r.grandTotal), 13, kitweight::bold, QColor(khatiancolor::amber),
                      QStringLiteral("table-sum-total"))),
         QStringLiteral("#FFFBEB"), QString());

    auto* scroller = new QScrollArea();
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidget(table_);
    // The scroll area must not resize the table, since its fixed width is what the sideways
    // scrolling relies on. The vertical bar can stay off because the area is made as high as the
    // whole table.
    scroller->setWidgetResizable(false);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // As high as its rows at its fixed width: an owner's name may take two lines.
    const int tableHeight = grid->hasHeightForWidth() ? grid->totalHeightForWidth(tableWidth_)
                                                      : table_->sizeHint().height();
    // The larger of the two heights is taken, so that wrapped names are not cut when the plain
    // size hint comes out lower than the height worked out for this width.
    table_->setFixedHeight(std::max(tableHeight, table_->sizeHint().height()));
    // The extra 16 pixels leave room for the horizontal scroll bar, which would otherwise cover
    // part of the totals row.
    scroller->setMinimumHeight(table_->height() + 16);
    // The table scrolls sideways inside the page; its width must not widen the page.
    scroller->setMinimumWidth(0);
    // With the Ignored policy the layout disregards the area's preferred width; the fixed policy
    // in the other direction keeps the height from stretching.
    scroller->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    framework::setKey(scroller, QStringLiteral("table-scroller"));
    column->addWidget(scroller);

    auto* summary = new QWidget();
    // The items flow onto further lines when the page is narrow, with 16 and 4 pixels as the gaps
    // between them.
    auto* summaryLine = new kit::WrapLayout(summary, 16, 4, Qt::AlignHCenter);
    summaryLine->setContentsMargins(0, 0, 0, 0);
    int itemIndex = 0;
    for (const QString& item : khatianTableSummaryItems(r)) {
        // Splits at the first ": ". Adding 2 keeps the colon and its blank in the bold part, so in
        // "হিসাবকৃত জমি: ৫.০০০ শতক" the bold part ends just before the figure. Both halves are
        // escaped, because the label shows them as rich text.
        const int colon = item.indexOf(QStringLiteral(": "));
        auto* label = new QLabel(QStringLiteral("<b>") + item.left(colon + 2).toHtmlEscaped() +
                                 QStringLiteral("</b>") + item.mid(colon + 2).toHtmlEscaped());
        label->setFont(kitFont(this, 12.5));
        // The label's own text contains the markup, so the unmarked line is kept beside it as a
        // property.
        label->setProperty("plainText", item);
        framework::setKey(label, QStringLiteral("table-summary-") + QString::number(++itemIndex));
        summaryLine->addWidget(label);
    }
    column->addWidget(styledBox(
        summary, QStringLiteral("background:#F5F8FF;border-radius:10px;border:1px solid #DBEAFE;"),
        QMargins(12, 10, 12, 10)));
    // The same notice as in the detailed report, with the web address added to its end, since this
    // layout has no separate footer line for it.
    auto* notice = text(kNotice + QStringLiteral("  —  ") + web, 11, kitweight::regular,
                        kitColor(kitcolor::grey), QStringLiteral("table-notice"));
    notice->setTextAlignment(Qt::AlignHCenter);
    notice->setLineHeight(1.5);
    column->addWidget(notice);
}

}  // namespace quillmark::khatian
