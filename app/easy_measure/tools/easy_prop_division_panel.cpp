/*
 * Splits a polygon plot among sharers by cuts parallel to a chosen side and puts the pieces in its
 * place. The dialog has two pages held in one card: the setup page picks the side, the kind of
 * share and the number of sharers, and `buildTable` turns these into rows for the second page,
 * whose edits feed `divide`. Most changes rebuild the whole card from the member fields, so
 * whatever has to survive must live there and not in a widget. Text being typed is only stored,
 * which keeps the field alive.
 */
#include "easy_measure/tools/easy_prop_division_panel.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "framework/keys.h"
#include "framework/modal_route.h"
#include "measuring/preview_painters.h"
#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/compact_dialog.h"
#include "shell/kits/compact_dialog_button.h"
#include "shell/kits/compact_dialog_opener.h"
#include "shell/kits/compact_text_field.h"
#include "shell/kits/kit_style.h"

namespace quillmark::easy {

namespace {

const QColor kGreen{0x10, 0xB9, 0x81};

// The percent mode is also the fallback after the switch, so a value outside the three cases is
// treated as percent.
geometry::ShareMode engineMode(LmPropMetric mode) {
    switch (mode) {
        case LmPropMetric::shatak:
            return geometry::ShareMode::shatak;
        case LmPropMetric::equal:
            return geometry::ShareMode::equal;
        case LmPropMetric::pct:
            break;
    }
    return geometry::ShareMode::pct;
}

QString shareFieldText(double share) {
    // An infinite or undefined share would otherwise appear as text that the field cannot read
    // back as a number.
    if (!std::isfinite(share)) return QStringLiteral("0");
    return QString::fromStdString(jsNumberText(share));
}

// The plot on its dark card, drawn by the shared side-letter thumbnail: the chosen side green
// and 3 wide, the others grey, the corner dots and each side's letters pushed out from the middle.
class SideChoicePreview : public QWidget {
  public:
    // Takes its own copy of the points, so the picture does not depend on the plot staying in the
    // model while it is shown.
    SideChoicePreview(std::vector<EasyPoint> points, int side, QWidget* parent = nullptr)
        : QWidget(parent), points_(std::move(points)), side_(side) {
        setFixedHeight(200);
        framework::setKey(this, QStringLiteral("easy-prop-preview"));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1E, 0x29, 0x3B));
        p.drawRoundedRect(QRectF(rect()), 10, 10);
        std::vector<QPointF> outline;
        outline.reserve(points_.size());
        for (const EasyPoint& pt : points_) outline.emplace_back(pt.x, pt.y);
        measuring::SideLetterThumbnailPainter(std::move(outline), side_).paint(p, QSizeF(size()));
    }

  private:
    std::vector<EasyPoint> points_;
    int side_;
};

// The allocation bar: red when over-allocated, else a green-to-blue gradient across its filled
// part.
class AllocationBar : public QWidget {
  public:
    explicit AllocationBar(QWidget* parent = nullptr) : QWidget(parent) {
        setFixedHeight(8);
        framework::setKey(this, QStringLiteral("easy-prop-bar"));
    }
    // Expects a percentage already held to 0 to 100, since painting uses it unchecked.
    void set(double percent, bool over) {
        percent_ = percent;
        over_ = over;
        update();
    }
    double percent() const { return percent_; }
    bool over() const { return over_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 20));
        p.drawRoundedRect(QRectF(rect()), 4, 4);
        // At 25 percent a bar 200 wide is filled to 50. When nothing is allocated the gradient
        // still spans one pixel, so its start and end differ.
        const QRectF filled(0, 0, width() * percent_ / 100.0, height());
        if (over_) {
            p.setBrush(QColor(0xEF, 0x44, 0x44));
        } else {
            // The gradient belongs to the filled part: it reaches blue where the allocation
            // ends, not at the bar's far end.
            QLinearGradient g(0, 0, std::max(filled.width(), 1.0), 0);
            g.setColorAt(0, kGreen);
            g.setColorAt(1, QColor(0x3B, 0x82, 0xF6));
            p.setBrush(g);
        }
        p.drawRoundedRect(filled, 4, 4);
    }

  private:
    double percent_ = 0;
    bool over_ = false;
};

// A choice tile of the share mode, 44 high: tinted green with a shadow and green bold text when
// chosen.
QWidget* modeTile(const QString& label, bool chosen, const QString& key,
                  std::function<void()> onTap) {
    // The chosen state is fixed when the tile is built. A tap changes it by way of `setShareMode`,
    // which builds new tiles.
    CompactDialogButtonOptions o;
    o.label = label;
    o.onTap = std::move(onTap);
    o.variant = CompactButtonVariant::secondary;
    if (chosen) {
        o.fill = QColor(0x10, 0xB9, 0x81, 46);
        o.border = kGreen;
        o.text = kGreen;
        o.bold = true;
    }
    o.expand = true;
    o.minimumSize = QSize(44, 44);
    o.key = key;
    auto* tile = new CompactDialogButton(std::move(o));
    tile->setFixedHeight(44);
    if (chosen) {
        tile->setProperty("chosen", true);
        // Owned by the tile, so it goes away with it at the next rebuild.
        auto* shadow = new QGraphicsDropShadowEffect(tile);
        shadow->setColor(QColor(0x10, 0xB9, 0x81, 90));
        shadow->setBlurRadius(12);
        shadow->setOffset(0, 2);
        tile->setGraphicsEffect(shadow);
    }
    return tile;
}

}  // namespace

QString divisionVertexName(int j) {
    // Letters run out after Z: 0 gives A, 25 gives Z, and 26 gives "27".
    if (j >= 0 && j < 26) return QString(QChar(u'A' + j));
    return QString::number(j + 1);
}

QString divisionSideName(int i, int count) {
    // Guards the remainder below against division by zero. The remainder closes the outline: with
    // four corners, side 3 is D-A.
    if (count <= 0) return QString();
    return divisionVertexName(i) + u'-' + divisionVertexName((i + 1) % count);
}

ProportionalDivisionDialog::ProportionalDivisionDialog(std::shared_ptr<EasyWorkspaceModel> model,
                                                       int plotIndex, DoneCallback onDone,
                                                       QWidget* parent)
    : QWidget(parent), model_(std::move(model)), plotIndex_(plotIndex), onDone_(std::move(onDone)) {
    framework::setKey(this, QStringLiteral("easy-prop-panel"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

// Looks the plot up afresh on each call instead of keeping a pointer, which a change to the plot
// list could leave dangling. Null for a missing model, an index outside the list, or a circle,
// which has no sides to cut along.
const EasyPlot* ProportionalDivisionDialog::plot() const {
    if (!model_) return nullptr;
    const auto& plots = model_->drawing().plots;
    if (plotIndex_ < 0 || plotIndex_ >= static_cast<int>(plots.size())) return nullptr;
    const EasyPlot& p = plots[static_cast<std::size_t>(plotIndex_)];
    return p.isCircle() ? nullptr : &p;
}

double ProportionalDivisionDialog::plotShatak() const {
    // Zero without a plot, which `allocationPercent` has to allow for before dividing.
    const EasyPlot* p = plot();
    return p ? polygonAreaSqft(p->points, model_->drawing().feetPerPixel) / kSquareFeetPerShatak
             : 0.0;
}

double ProportionalDivisionDialog::shareTotal() const {
    // In shatak mode the shares must add up to the plot's own area. Both percent and equal mode
    // count towards 100.
    return mode_ == LmPropMetric::shatak ? plotShatak() : 100.0;
}

double ProportionalDivisionDialog::allocatedSum() const {
    double sum = 0;
    for (const auto& row : rows_) sum += row.share;
    return sum;
}

double ProportionalDivisionDialog::allocationPercent() const {
    // A total of zero would divide by zero. The clamp keeps the bar inside its frame: 120 of 100
    // fills it, and the excess shows only through `overAllocated`.
    const double total = shareTotal();
    if (total == 0) return 0;
    return std::clamp(allocatedSum() / total * 100.0, 0.0, 100.0);
}

bool ProportionalDivisionDialog::overAllocated() const {
    // Leaves a tolerance of 0.1 percent for rounded entries: three shares of 33.34 add up to
    // 100.02 and still pass, while 100.2 counts as over.
    return allocatedSum() > shareTotal() * 1.001;
}

QString ProportionalDivisionDialog::badgeText() const {
    const bool shatak = mode_ == LmPropMetric::shatak;
    // Areas get three decimals and percentages two, so a full percent table reads "100.00 / 100.00
    // %".
    const int digits = shatak ? 3 : 2;
    return QString::fromStdString(toStringAsFixed(allocatedSum(), digits) + " / " +
                                  toStringAsFixed(shareTotal(), digits)) +
           u' ' + (shatak ? QStringLiteral("শতক") : QStringLiteral("%"));
}

void ProportionalDivisionDialog::setSide(int side) {
    side_ = side;
    // Both the preview and the dropdown show the side, so the card is built again.
    rebuild();
}

void ProportionalDivisionDialog::setShareMode(LmPropMetric mode) {
    // Rows from an earlier table are not converted to the new unit. They are replaced when
    // `buildTable` runs, which is the way from the setup page to the table.
    mode_ = mode;
    rebuild();
}

void ProportionalDivisionDialog::setCountText(const QString& text) {
    // Stored as typed and without a rebuild, because that would replace the field under the user's
    // cursor. The text is only read as a number in `buildTable`.
    countText_ = text;
}

// Settles the count, fills the rows with default shares and switches pages. Names, colours and
// shares from an earlier table are overwritten.
void ProportionalDivisionDialog::buildTable() {
    const auto parsed = parseBengaliDecimal(countText_.toStdString());
    int count = 2;
    if (parsed && std::isfinite(*parsed)) {
        // Limited before the cast, since converting a double too large for an int is undefined.
        // The fraction is cut off, so "7.9" gives 7.
        count = static_cast<int>(std::clamp(std::trunc(*parsed), -1e6, 1e6));
    }
    // Text that cannot be read gives 2 sharers, as does 1; 50 gives 20.
    count = std::clamp(count, 2, 20);
    rows_ = geometry::buildDefaultCoSharers(count, engineMode(mode_), plotShatak());
    tableShown_ = true;
    rebuild();
}

void ProportionalDivisionDialog::backToSetup() {
    tableShown_ = false;
    rebuild();
}

void ProportionalDivisionDialog::setRowName(int row, const QString& name) {
    // Field handlers carry the row index from when the page was built, so it is checked against
    // the present rows.
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    rows_[static_cast<std::size_t>(row)].name = name.toStdString();
}

void ProportionalDivisionDialog::setRowShare(int row, const QString& text) {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    const auto parsed = parseBengaliDecimal(text.toStdString());
    // An empty or unreadable field counts as 0 while the user types.
    rows_[static_cast<std::size_t>(row)].share = parsed && std::isfinite(*parsed) ? *parsed : 0.0;
    // Only the badge and the bar follow the typing; the field keeps its focus.
    refreshAllocation();
}

void ProportionalDivisionDialog::setRowColour(int row, const QString& text) {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    // Forces full opacity, whatever the text said about alpha.
    rows_[static_cast<std::size_t>(row)].colour = colorOrRed(text).rgb() | 0xFF000000u;
    // Unlike a name or share, a colour is not typed in a row field, so the rebuild interrupts no
    // typing.
    rebuild();
}

// False when there is no plot, no rows, or no usable piece; the model is then untouched and the
// dialog stays open. On success the plot is replaced, the tool set, the callback told and the
// dialog closed, in that order.
bool ProportionalDivisionDialog::divide() {
    const EasyPlot* source = plot();
    if (!source || rows_.empty()) return false;
    std::vector<geometry::PlanePoint> points;
    for (const auto& pt : source->points) points.push_back({pt.x, pt.y});
    const auto pieces =
        geometry::divideByParallelCuts(points, side_, rows_, engineMode(mode_), plotShatak());
    std::vector<EasyPlot> plots;
    for (const auto& piece : pieces) {
        // A share of nothing gives no piece; a plot without an area would only be in the way.
        if (piece.polygon.size() < 3) continue;
        EasyPlot plot;
        for (const auto& pt : piece.polygon) plot.points.push_back({pt.x, pt.y});
        // The scale is 1 because only an area of zero matters here, not its size in feet.
        if (polygonAreaSqft(plot.points, 1.0) <= 0) continue;
        plot.name = piece.name;
        plot.color = hexColorText(QColor::fromRgba(piece.colour)).toStdString();
        // Each piece keeps the dag number of the plot it was cut from, while name and colour come
        // from its sharer.
        plot.dagNo = source->dagNo;
        plots.push_back(std::move(plot));
    }
    if (plots.empty()) return false;
    // Copied first, because `source` points into the plot list that the next call changes. It must
    // not be used after that call.
    const std::string name = source->name;
    model_->replacePlotWith(plotIndex_, plots, "আনুপাতিক বন্টন: " + name);
    model_->setToolMode(toolmode::kDraw);
    // The callback runs before the modal is closed, while this dialog and its members still exist.
    if (onDone_) onDone_(plots);
    framework::closeModal(this);
    return true;
}

void ProportionalDivisionDialog::refreshAllocation() {
    // On the setup page both pointers are null, the casts give null and nothing happens, so a call
    // is fine on either page.
    if (auto* badge = qobject_cast<QLabel*>(badge_)) badge->setText(badgeText());
    // `AllocationBar` has no `Q_OBJECT` macro, so it needs `dynamic_cast` where the label can use
    // `qobject_cast`.
    if (auto* bar = dynamic_cast<AllocationBar*>(bar_))
        bar->set(allocationPercent(), overAllocated());
}

// Replaces the card with a new one made from the present state, then fills in the allocation
// display.
void ProportionalDivisionDialog::rebuild() {
    if (card_) {
        column_->removeWidget(card_);
        // Deleted later and not at once, because the rebuild is often started by a button or
        // dropdown inside this very card, whose handler is still running.
        card_->deleteLater();
    }
    // Both point into the old card. They are cleared before the page is built, and only the table
    // page sets them again.
    badge_ = nullptr;
    bar_ = nullptr;
    CompactDialogOptions o;
    o.accent = kGreen;
    o.icon = namedFontIcon("tune", kGreen, 18);
    o.title = QStringLiteral("আনুপাতিক বন্টন");
    o.padding = QMargins(18, 18, 18, 18);
    o.maxHeightFraction = 0.88;
    std::vector<QWidget*> actions;
    o.content = {tableShown_ ? buildTablePage() : buildSetupPage()};
    // One builder for the buttons of both pages, so that their size and padding stay alike.
    auto button = [](const QString& label, std::function<void()> tap, CompactButtonVariant v,
                     const QString& key, std::optional<QColor> fill = std::nullopt,
                     const char* glyph = nullptr) {
        CompactDialogButtonOptions b;
        b.label = label;
        if (glyph) b.icon = namedFontIcon(glyph, Qt::white, 15);
        b.onTap = std::move(tap);
        b.variant = v;
        b.fill = fill;
        b.key = key;
        // The workspace panels' buttons: 14 text, at least 44 square, 16 beside the content.
        b.fontSize = 14;
        b.minimumSize = QSize(44, 44);
        b.padding = QMargins(16, 0, 16, 0);
        return new CompactDialogButton(std::move(b));
    };
    if (tableShown_) {
        o.actions = {
            button(
                QStringLiteral("পরিবর্তন"), [this] { backToSetup(); },
                CompactButtonVariant::secondary, QStringLiteral("easy-prop-back"), std::nullopt,
                "arrow_back"),
            button(
                QStringLiteral("ভাগ করুন"), [this] { divide(); }, CompactButtonVariant::primary,
                QStringLiteral("easy-prop-divide"), kGreen, "check")};
    } else {
        o.actions = {
            button(
                QStringLiteral("বাতিল"), [this] { framework::closeModal(this); },
                CompactButtonVariant::secondary, QStringLiteral("easy-prop-cancel")),
            button(
                QStringLiteral("ঘর তৈরি করুন"), [this] { buildTable(); },
                CompactButtonVariant::primary, QStringLiteral("easy-prop-build"), kGreen, "list")};
    }
    card_ = new CompactDialog(std::move(o), this);
    column_->addWidget(card_);
    // The bar starts empty, so it needs its first values here. This has to follow the page
    // building, which sets `bar_`.
    refreshAllocation();
}

QWidget* ProportionalDivisionDialog::buildSetupPage() {
    auto* page = new QWidget();
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    const EasyPlot* p = plot();
    // Without a usable plot the page is still built, with an empty outline and no sides to choose
    // from.
    const std::vector<EasyPoint> points = p ? p->points : std::vector<EasyPoint>{};
    col->addWidget(new SideChoicePreview(points, side_, page));
    col->addSpacing(10);

    std::vector<std::pair<QString, QString>> sides;
    const int n = static_cast<int>(points.size());
    for (int i = 0; i < n; ++i) {
        // The entry's value is the side index as text, which the dropdown's handler turns back
        // into a number.
        sides.push_back({QString::number(i), divisionSideName(i, n) + QStringLiteral(" বাহু")});
    }
    PanelDropdownOptions dropdown;
    dropdown.current = QString::number(side_);
    dropdown.entries = sides;
    dropdown.onChange = [this](const QString& value) { setSide(value.toInt()); };
    dropdown.key = QStringLiteral("easy-prop-side");
    auto* sideTitle = new QWidget();
    auto* sideRow = new QHBoxLayout(sideTitle);
    sideRow->setContentsMargins(0, 0, 0, 0);
    sideRow->addWidget(
        kit::plainLabel(QStringLiteral("বাহু নির্বাচন করুন "), 12, 700, QColor(0x93, 0xC5, 0xFD)));
    sideRow->addWidget(kit::plainLabel(QStringLiteral("(বন্টনের রেখা এই বাহুর সমান্তরালে হবে)"), 11,
                                       400, QColor(0x94, 0xA3, 0xB8)),
                       1);
    col->addWidget(new PanelSection(sideTitle, {new PanelDropdown(std::move(dropdown))}));

    auto* tiles = new QWidget();
    auto* tileRow = new QHBoxLayout(tiles);
    tileRow->setContentsMargins(0, 0, 0, 0);
    const std::pair<LmPropMetric, const char*> modes[] = {{LmPropMetric::pct, "pct"},
                                                          {LmPropMetric::shatak, "shatak"},
                                                          {LmPropMetric::equal, "equal"}};
    // Each handler captures its own copy of the mode, since the array is local and gone by the
    // time a tile is tapped.
    for (const auto& [mode, key] : modes) {
        tileRow->addWidget(
            modeTile(QString::fromUtf8(geometry::shareModeLabel(engineMode(mode))), mode == mode_,
                     QStringLiteral("easy-prop-mode-") + QString::fromUtf8(key),
                     [this, m = mode] { setShareMode(m); }),
            1);
    }
    col->addWidget(new PanelSection(QStringLiteral("পরিমাপের ধরন"), {tiles}));

    CompactTextFieldOptions count;
    // Taken from the stored text, so the count survives the rebuild after a change of side or
    // mode.
    count.initialText = countText_;
    count.numeric = true;
    count.onChange = [this](const QString& text) { setCountText(text); };
    count.fontSize = 20;
    count.key = QStringLiteral("easy-prop-count");
    col->addWidget(
        new PanelSection(QStringLiteral("শরিক সংখ্যা"), {new CompactTextField(std::move(count))}));
    return page;
}

// Builds one line per sharer, with the badge above and the bar below. Both are kept in members so
// that typing a share can update them without a rebuild.
QWidget* ProportionalDivisionDialog::buildTablePage() {
    auto* page = new QWidget();
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    auto* head = new QWidget(page);
    auto* headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(0, 0, 0, 0);
    headRow->addWidget(
        kit::plainLabel(QStringLiteral("শরিকদের বিবরণ"), 13, 700, QColor(0xF1, 0xF5, 0xF9)), 1);
    PanelBadgeOptions badge;
    badge.text = badgeText();
    badge.key = QStringLiteral("easy-prop-badge");
    badge_ = panelBadge(badge);
    headRow->addWidget(badge_, 0, Qt::AlignVCenter);
    col->addWidget(head);
    const QString unit =
        mode_ == LmPropMetric::shatak ? QStringLiteral("শতক") : QStringLiteral("%");
    // The handlers capture the index and not the row, because `buildTable` replaces the whole
    // vector.
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        const auto& r = rows_[static_cast<std::size_t>(i)];
        auto* line = new QWidget(page);
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 2, 0, 2);
        const QString colour = hexColorText(QColor::fromRgba(r.colour));
        ColorSwatchButtonOptions swatch;
        swatch.colorText = colour;
        swatch.promptTitle = QStringLiteral("রং নির্বাচন করুন");
        swatch.onChange = [this, i](const QString& text) { setRowColour(i, text); };
        swatch.key = QStringLiteral("easy-prop-colour-%1").arg(i);
        row->addWidget(new ColorSwatchButton(std::move(swatch)));
        CompactTextFieldOptions name;
        name.initialText = QString::fromStdString(r.name);
        name.onChange = [this, i](const QString& text) { setRowName(i, text); };
        name.fontSize = 13;
        name.key = QStringLiteral("easy-prop-name-%1").arg(i);
        row->addWidget(new CompactTextField(std::move(name)), 1);
        CompactTextFieldOptions share;
        share.initialText = shareFieldText(r.share);
        share.numeric = true;
        share.onChange = [this, i](const QString& text) { setRowShare(i, text); };
        share.alignment = Qt::AlignCenter;
        share.weight = 700;
        share.key = QStringLiteral("easy-prop-share-%1").arg(i);
        auto* shareField = new CompactTextField(std::move(share));
        shareField->setFixedWidth(84);
        // In equal mode the shares come from the count alone, so the field is shown but cannot be
        // edited.
        shareField->setEnabled(mode_ != LmPropMetric::equal);
        row->addWidget(shareField);
        auto* unitLabel = kit::plainLabel(unit, 12, 400, QColor(0x94, 0xA3, 0xB8));
        unitLabel->setFixedWidth(32);
        row->addWidget(unitLabel);
        col->addWidget(line);
    }
    auto* bar = new AllocationBar(page);
    bar_ = bar;
    col->addSpacing(6);
    col->addWidget(bar);
    return page;
}

framework::Future<std::any> openProportionalDivision(
    QWidget* context, std::shared_ptr<EasyWorkspaceModel> model, int plotIndex,
    ProportionalDivisionDialog::DoneCallback onDone) {
    // The factory holds a shared pointer to the model and hands it to the dialog, so the model
    // lives at least as long as the dialog does.
    return showCompactDialog(
        context,
        [model, plotIndex, onDone](QWidget*) -> QWidget* {
            return new ProportionalDivisionDialog(model, plotIndex, onDone);
        },
        kPropDivisionMaxWidth);
}

}  // namespace quillmark::easy
