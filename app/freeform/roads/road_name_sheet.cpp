/*
 * Lets the user rename a road and pick its fill colour, text colour and opacity in a modal sheet.
 * openRoadNameSheet checks that the item is a road and builds a RoadNameSheet, which starts from
 * the road's stored name and colours. Swatch taps and slider moves only change the sheet's own
 * fields and call refresh, which marks the matching swatches and rewrites the percentage. The
 * document is untouched until save passes those fields to saveRoadNameAndColor, which writes the
 * name to one road and the look to its whole network.
 */
#include "freeform/roads/road_name_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <variant>

#include "framework/modal_route.h"
#include "freeform/dialogs/section_card.h"
#include "freeform/dialogs/workspace_dialogs.h"
#include "freeform/panel/panel_icons.h"
#include "freeform/partition/panel_kit_names.h"
#include "freeform/partition/partition_scene.h"
#include "freeform/road_engine/road_geometry.h"
#include "freeform/roads/road_edit_sheet_panel.h"
#include "freeform/roads/road_selection.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workspace_ref.h"
#include "shell/common/bengali_text.h"

namespace quillmark::freeform {

namespace {

const QColor kSelectedBorder(0x10, 0x3D, 0x32);
const QColor kPlainBorder(0xE0, 0xE3, 0xDE);
const QColor kDarkCheck(0x0F, 0x17, 0x2A);

std::string lowerCased(std::string text) {
    // The character is taken as unsigned because std::tolower is undefined for negative values,
    // which a plain char above 127 may have.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Null for an index out of range and for an item that is not a road. The pointer leads into the
// document's own list, so use it at once and don't keep it across a change.
const RoadRecord* roadAt(const FreeformWorkspace& workspace, int itemIndex) {
    const auto& items = workspace.document().subPlots;
    if (itemIndex < 0 || itemIndex >= static_cast<int>(items.size())) return nullptr;
    return std::get_if<RoadRecord>(&items[static_cast<std::size_t>(itemIndex)]);
}

QLabel* caption(QWidget* parent, const QString& text) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(12);
    font.setBold(true);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: #4a5a70;"));
    return label;
}

// A row that wraps its swatches onto further lines when narrow.
class WrapRow : public QWidget {
  public:
    explicit WrapRow(QWidget* parent) : QWidget(parent) {}
    void add(QWidget* child) {
        child->setParent(this);
        children_.push_back(child);
    }
    bool hasHeightForWidth() const override { return true; }
    // Measures only: the same walk as the real layout, without moving the children, so the height
    // promised and the height used agree.
    int heightForWidth(int width) const override { return place(width, false); }
    // The width asks for one line of all swatches, while the height is the one needed at a width
    // of 360. Nine swatches give 378 x 76, as eight fit on a line of 360.
    QSize sizeHint() const override {
        return {static_cast<int>(children_.size()) * (kSize + kGap), place(360, false)};
    }
    QSize minimumSizeHint() const override { return {kSize, kSize}; }

  protected:
    void resizeEvent(QResizeEvent*) override { place(width(), true); }

  private:
    static constexpr int kSize = 34;
    static constexpr int kGap = 8;
    // Walks the swatches left to right and returns the height used, 0 when there are none. At a
    // width of 100 the first two stand at x 0 and 42; a third would end at 118, so it starts a new
    // line at y 42 and the height is 76.
    int place(int width, bool apply) const {
        int x = 0;
        int y = 0;
        for (QWidget* child : children_) {
            // The test for x > 0 lets a swatch at the start of a line stay there even when the row
            // is narrower than a swatch; without it every swatch would first skip a line.
            if (x > 0 && x + kSize > width) {
                x = 0;
                y += kSize + kGap;
            }
            if (apply) child->setGeometry(x, y, kSize, kSize);
            x += kSize + kGap;
        }
        return children_.empty() ? 0 : y + kSize;
    }
    std::vector<QWidget*> children_;
};

}  // namespace

std::string effectiveRoadColor(const std::string& stored, bool customized) {
    // The sheet starts from the colour the road layer paints.
    return roadFillColorText(stored, customized);
}

// The item index counts plots and roads together, while the scene and the network functions count
// roads only. In a list of plot, road, plot, road, item 3 is road 1. An item that is not a road
// changes nothing.
void saveRoadNameAndColor(FreeformWorkspace& workspace, int itemIndex, const std::string& color,
                          const std::string& nameText, const std::string& textColor,
                          double opacity) {
    const PartitionScene scene = partitionSceneOf(workspace);
    const int road = scene.roadIndexOf(itemIndex);
    if (road < 0) return;
    const std::vector<int> members = roadsOfSameNetwork(scene, road);
    // Spaces around the name are dropped, so a name of spaces alone counts as empty.
    const std::string name = QString::fromStdString(nameText).trimmed().toStdString();
    workspace.applyChange([&](ProjectDocument& document) {
        // The document's roads in order: the scene's road positions.
        std::vector<RoadRecord*> roads;
        // These pointers stay valid through the change because the list is neither grown nor
        // reordered here. The road positions found before the change index this vector, so it must
        // hold every road, in document order.
        for (PlotRecord& item : document.subPlots) {
            if (auto* record = std::get_if<RoadRecord>(&item)) roads.push_back(record);
        }
        // The name goes to the chosen road alone, and an empty one leaves the old label in place
        // rather than clearing it.
        if (!name.empty()) roads[static_cast<std::size_t>(road)]->label = name;
        // The look is shared: every road of the same network gets the same colour, text colour and
        // opacity.
        for (int member : members) {
            RoadRecord& record = *roads[static_cast<std::size_t>(member)];
            record.color = color;
            record.roadTextColor = textColor;
            record.fillOpacity = opacity;
            // The sheet passes this flag along with the stored colour to effectiveRoadColor when
            // it is next opened, so the two are written together.
            record.roadColorCustomized = true;
        }
    });
}

// ---- swatch ------------------------------------------------------------------------------------

RoadColorSwatch::RoadColorSwatch(std::string fill, std::string text, bool preset, QColor checkColor,
                                 std::function<void()> onTap, QWidget* parent)
    : QWidget(parent),
      fill_(std::move(fill)),
      text_(std::move(text)),
      preset_(preset),
      check_(checkColor),
      onTap_(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
    // The same 34 that WrapRow uses for its cells; change both together.
    setFixedSize(34, 34);
}

void RoadColorSwatch::setSelected(bool selected) {
    // Each refresh sets the state of every swatch, also at each step of the opacity slider, so
    // unchanged ones skip the repaint.
    if (selected_ == selected) return;
    selected_ = selected;
    update();
}

QColor RoadColorSwatch::borderColor() const {
    return selected_ ? kSelectedBorder : kPlainBorder;
}

void RoadColorSwatch::tap() {
    if (onTap_) onTap_();
}

// The tap counts on release and only inside the swatch, so dragging off before letting go cancels
// it.
void RoadColorSwatch::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) tap();
}

void RoadColorSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double border = borderWidth();
    // The pen is centred on the circle's edge, so the circle is drawn in by half the border plus 1
    // to keep the stroke inside the widget. A border of 2 leaves a circle 30 across.
    const QRectF circle =
        QRectF(rect()).adjusted(border / 2 + 1, border / 2 + 1, -border / 2 - 1, -border / 2 - 1);
    QColor fill(QString::fromStdString(fill_));
    // A colour text that Qt cannot read is painted white instead of as an invalid colour.
    if (!fill.isValid()) fill = Qt::white;
    painter.setBrush(fill);
    painter.setPen(QPen(borderColor(), border));
    painter.drawEllipse(circle);
    // A preset shows its text colour on its fill as a sample, so its selection is told by the
    // border alone; the other swatches also get a tick.
    if (preset_) {
        QColor ink(QString::fromStdString(text_));
        if (!ink.isValid()) ink = kDarkCheck;
        QFont font = this->font();
        font.setPixelSize(12);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(ink);
        painter.drawText(circle, Qt::AlignCenter, QStringLiteral("Aa"));
    } else if (selected_) {
        painter.setPen(QPen(check_, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF c = circle.center();
        // The tick scales with the circle: at 30 across, s is 7.5 and the line runs from 7.5 left
        // of the centre, down to 5.25 below it, and up to 4.5 above it at the right.
        const double s = circle.width() / 4;
        painter.drawPolyline(
            QPolygonF({QPointF(c.x() - s, c.y()), QPointF(c.x() - s / 3, c.y() + s * 0.7),
                       QPointF(c.x() + s, c.y() - s * 0.6)}));
    }
}

// ---- sheet -------------------------------------------------------------------------------------

RoadNameSheet::RoadNameSheet(FreeformWorkspace& workspace, int roadItemIndex, QWidget* parent)
    : QWidget(parent), workspace_(workspace), roadItemIndex_(roadItemIndex) {
    setObjectName(QStringLiteral("road-name-sheet"));
    std::string label;
    // The item may have stopped being a road by the time the sheet is built; the sheet then opens
    // with an empty name and the default colours, and saving it changes nothing.
    if (const RoadRecord* road = roadAt(workspace, roadItemIndex)) {
        inside_ = road->roadLocation && *road->roadLocation == "inside";
        label = road->label.value_or("");
        color_ =
            effectiveRoadColor(road->color.value_or(""), road->roadColorCustomized.value_or(false));
        textColor_ = road->roadTextColor.value_or(kDefaultRoadTextColor);
    } else {
        color_ = effectiveRoadColor("", false);
        textColor_ = kDefaultRoadTextColor;
    }

    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    name_ = new QLineEdit(QString::fromStdString(label), content);
    name_->setObjectName(QStringLiteral("road-name"));
    column->addWidget(name_);
    column->addWidget(buildSection(content, QStringLiteral("রঙ"), Section::colors));
    column->addWidget(buildSection(content, QStringLiteral("রোড কালার প্রিসেট"), Section::presets));
    column->addWidget(buildSection(content, QStringLiteral("Road color"), Section::fill));
    column->addWidget(buildSection(content, QStringLiteral("Text color"), Section::text));

    auto* opacityRow = new QHBoxLayout();
    opacityRow->addWidget(caption(content, QStringLiteral("Opacity")));
    slider_ = new QSlider(Qt::Horizontal, content);
    slider_->setObjectName(QStringLiteral("road-opacity"));
    slider_->setRange(0, 100);
    slider_->setSingleStep(1);
    slider_->setPageStep(1);
    // Rounded rather than cut, since a fraction such as 0.29 times 100 comes out just below 29 and
    // would show as 28.
    slider_->setValue(static_cast<int>(std::lround(opacity_ * 100)));
    opacityRow->addWidget(slider_, 1);
    opacityValue_ = new QLabel(content);
    opacityValue_->setObjectName(QStringLiteral("road-opacity-value"));
    opacityRow->addWidget(opacityValue_);
    column->addLayout(opacityRow);
    column->addStretch(1);
    // Connected after the starting value is set and the percentage label exists, because refresh
    // writes to that label.
    connect(slider_, &QSlider::valueChanged, this, [this](int value) {
        opacity_ = value / 100.0;
        refresh();
    });

    // The save button stays under the fields while they scroll.
    auto* saveButton = new FilledActionButton(
        QStringLiteral("road-name-save"), QStringLiteral("সেভ করুন"), [this] { save(); },
        panelIcon(PanelIcon::check, Qt::white), std::nullopt, 40);

    auto* card =
        new SectionCard(title(), QStringLiteral("রাস্তার নাম দিন"),
                        menuGlyphIcon(MenuGlyph::addRoad, panel_colors::kAccent), content, nullptr,
                        QMargins(16, 16, 16, 16), QStringLiteral("road-name-card"), this);
    card->setFooter(saveButton);
    // The card's close button keeps the name the sheet's own had.
    card->closeButton()->setObjectName(QStringLiteral("road-name-close"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card);
    // Has to come after the four sections and the opacity label are built; it marks the starting
    // colours and fills in the first percentage.
    refresh();
}

QString RoadNameSheet::title() const {
    return inside_ ? QStringLiteral("রাস্তার নাম ও রঙ পরিবর্তন")
                   : QStringLiteral("রাস্তার নাম পরিবর্তন");
}

std::string RoadNameSheet::nameText() const {
    return name_->text().toStdString();
}

// Filled by buildSection in the order of the palette, so a position here is a position in that
// palette.
const std::vector<RoadColorSwatch*>& RoadNameSheet::swatches(Section section) const {
    return sections_[static_cast<int>(section)];
}

QString RoadNameSheet::opacityText() const {
    return opacityValue_->text();
}

// Adds a captioned row of swatches and records them under the section for refresh to mark. It
// appends to that list, so it is meant to run once for each section.
QWidget* RoadNameSheet::buildSection(QWidget* parent, const QString& text, Section section) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(caption(box, text));
    auto* row = new WrapRow(box);
    std::vector<RoadColorSwatch*>& list = sections_[static_cast<int>(section)];
    const auto add = [&](RoadColorSwatch* swatch, const QString& key) {
        // The fill and text sections pass an empty key, and their swatches stay without an object
        // name.
        if (!key.isEmpty()) swatch->setObjectName(key);
        row->add(swatch);
        list.push_back(swatch);
    };
    switch (section) {
        case Section::colors:
            for (const char* colour : kRoadNameColors) {
                add(new RoadColorSwatch(colour, {}, false, kDarkCheck,
                                        [this, c = std::string(colour)] {
                                            color_ = c;
                                            refresh();
                                        }),
                    QStringLiteral("road-color-") + QString::fromLatin1(colour));
            }
            break;
        case Section::presets: {
            int position = 0;
            for (const auto& [fill, ink] : kRoadColorPresets) {
                // A preset sets the fill and the text colour in one tap, before the single
                // refresh, so the marks never show half of the pair.
                add(new RoadColorSwatch(fill, ink, true, kDarkCheck,
                                        [this, f = std::string(fill), t = std::string(ink)] {
                                            color_ = f;
                                            textColor_ = t;
                                            refresh();
                                        }),
                    QStringLiteral("road-preset-") + QString::number(position++));
            }
            break;
        }
        case Section::fill:
            for (const char* colour : kRoadFillColors) {
                add(new RoadColorSwatch(colour, {}, false, kDarkCheck,
                                        [this, c = std::string(colour)] {
                                            color_ = c;
                                            refresh();
                                        }),
                    {});
            }
            break;
        case Section::text:
            for (const char* colour : kRoadTextColors) {
                // The tick is white here and dark in the other plain rows.
                add(new RoadColorSwatch(colour, {}, false, Qt::white,
                                        [this, c = std::string(colour)] {
                                            textColor_ = c;
                                            refresh();
                                        }),
                    {});
            }
            break;
    }
    column->addWidget(row);
    return box;
}

void RoadNameSheet::refresh() {
    // Colours are compared as text, so letter case has to be levelled first: a stored #0F172A then
    // matches a swatch of #0f172a. Other spellings of the same colour, such as a colour name, do
    // not match.
    const std::string colour = lowerCased(color_);
    const std::string ink = lowerCased(textColor_);
    // This row and the fill row both follow the one fill colour, so a colour found in both is
    // marked in both.
    for (RoadColorSwatch* swatch : sections_[static_cast<int>(Section::colors)])
        swatch->setSelected(colour == swatch->fill());
    // A preset is marked only while both of its colours are in use; picking another text colour
    // afterwards clears it.
    for (RoadColorSwatch* swatch : sections_[static_cast<int>(Section::presets)])
        swatch->setSelected(colour == swatch->fill() && ink == swatch->text());
    for (RoadColorSwatch* swatch : sections_[static_cast<int>(Section::fill)])
        swatch->setSelected(colour == swatch->fill());
    for (RoadColorSwatch* swatch : sections_[static_cast<int>(Section::text)])
        swatch->setSelected(ink == swatch->fill());
    opacityValue_->setText(QString::fromStdString(
        bengaliIntegerText(static_cast<std::int64_t>(std::lround(opacity_ * 100))) + "%"));
}

// Writes first and closes after, as the values are read from the sheet's own fields. The road is
// looked up again from its index, not from a record kept since opening.
void RoadNameSheet::save() {
    saveRoadNameAndColor(workspace_, roadItemIndex_, color_, nameText(), textColor_, opacity_);
    framework::closeModal(this);
}

framework::Future<std::any> openRoadNameSheet(QWidget* context, FreeformWorkspace& workspace,
                                              int itemIndex) {
    context = workspaceDialogContext(context, workspace);
    // With nowhere to show the sheet, or an item that is not a road, the caller gets a finished
    // future with an empty value and needs no special case.
    if (!context || !roadAt(workspace, itemIndex)) return framework::readyFuture(std::any());
    const WorkspaceRef ref(workspace);
    return showWorkspaceDialog(
        context,
        [ref, itemIndex](QWidget* parent) -> QWidget* {
            // The builder holds a reference it can test instead of the workspace itself, and
            // returns an empty widget if the workspace is gone when it runs.
            FreeformWorkspace* live = ref.get();
            if (!live) return new QWidget(parent);
            return new RoadNameSheet(*live, itemIndex, parent);
        },
        workspace, 0.88, 520);
}

}  // namespace quillmark::freeform
