/*
 * Builds the layers panel, with a section for each kind of drawn object, and makes the model
 * changes behind its row buttons. The widgets are a snapshot: rebuild replaces the whole body and
 * section reads the model afresh, so a button first changes the model through
 * toggleLayerVisibility or deleteLayerItem and then has the panel rebuilt. Rows name objects by
 * their index in the model's lists, which is why old rows must not outlive a removal.
 * showLayersDialog puts the panel into a modal dialog and supplies its close and naming actions.
 */
#include "easy_measure/tools/easy_layers_panel.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>
#include <cmath>

#include "easy_measure/canvas/easy_canvas_view.h"
#include "easy_measure/canvas/easy_dimension_layout.h"
#include "easy_measure/canvas/easy_drawing_layers.h"
#include "easy_measure/model/easy_workspace_model.h"
#include "easy_measure/tools/easy_canvas_drags.h"
#include "easy_measure/tools/easy_markers_texts.h"
#include "easy_measure/tools/easy_panel_kit.h"
#include "easy_measure/tools/easy_plot_toggles.h"
#include "easy_measure/tools/easy_reshape.h"
#include "easy_measure/tools/easy_selection_bar.h"
#include "easy_measure/workspace/easy_finish_plot.h"
#include "easy_measure/workspace/easy_map_manager.h"
#include "easy_measure/workspace/easy_measure_screen.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "shell/common/bengali_qstring.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/compact_dialog.h"
#include "shell/kits/compact_dialog_button.h"
#include "shell/kits/compact_dialog_opener.h"
#include "shell/kits/kit_style.h"

namespace quillmark::easy {

namespace {

// kRed marks plots, circles and saved lines alike; kGrey is for the counts and the notes of empty
// sections.
const QColor kRed(0xDC, 0x26, 0x26);
const QColor kGrey(0x64, 0x74, 0x8B);
const QColor kRowText(0xE2, 0xE8, 0xF0);

template <class List>
bool inList(const List& list, int index) {
    // The size is cast to int to keep the comparison signed. Both -1 and the size itself are
    // refused, so an empty list accepts no index.
    return index >= 0 && index < static_cast<int>(list.size());
}

// Adds up the straight pieces between neighbouring points, in the points' own unit: (0,0), (3,4),
// (3,10) gives 5 + 6 = 11. Starting at 1 makes an empty list or a single point come out as 0.
double pathLength(const std::vector<EasyPoint>& points) {
    double total = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        total += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
    }
    return total;
}

const char* sectionKey(LayerKind kind) {
    // There is no default case, so a compiler that checks enum switches can report a kind added
    // later. The words returned become part of the widget keys built in section, so changing one
    // changes those keys.
    switch (kind) {
        case LayerKind::plot:
            return "plot";
        case LayerKind::dimension:
            return "dimension";
        case LayerKind::marker:
            return "marker";
        case LayerKind::line:
            return "line";
        case LayerKind::circle:
            return "circle";
        case LayerKind::text:
            return "text";
    }
    return "";
}

// The colour mark of a row: a dot or a small square.
class ColourMark : public QWidget {
  public:
    ColourMark(QColor colour, bool square) : colour_(colour), square_(square) {
        setFixedSize(12, 12);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(colour_);
        if (square_) {
            // Both shapes are centred in the 12 by 12 widget: the square leaves 2 free on each
            // side, the dot 1.
            p.drawRect(QRectF(2, 2, 8, 8));
        } else {
            p.drawEllipse(QRectF(1, 1, 10, 10));
        }
    }

  private:
    QColor colour_;
    bool square_;
};

// A square row button showing the icon-font glyph `glyph` 18 high, tinted as the button's text.
CompactDialogButton* rowButton(const char* glyph, const QString& key, const QString& tooltip,
                               std::function<void()> tap,
                               CompactButtonVariant variant = CompactButtonVariant::secondary) {
    CompactDialogButtonOptions o;
    o.icon = namedFontIcon(glyph, Qt::white, 18);
    o.key = key;
    o.variant = variant;
    o.onTap = std::move(tap);
    o.minimumSize = QSize(36, 36);
    o.padding = QMargins(6, 0, 6, 0);
    o.fontSize = 16;  // the icon is drawn two pixels taller than the text size
    // The button is made without a parent; the layout it is added to gives it one, so each caller
    // has to place the result in a layout.
    auto* b = new CompactDialogButton(std::move(o));
    b->setToolTip(tooltip);
    return b;
}

}  // namespace

// The area comes in square feet and is divided into shatak, then fixed at three decimals before
// the digits are turned into Bengali ones. An index outside the list reads as zero, in the same
// format, and not as an error.
QString layerAreaText(const EasyWorkspaceModel& model, int plotIndex) {
    const auto& plots = model.drawing().plots;
    if (!inList(plots, plotIndex)) return formatBengaliDigits(QStringLiteral("0.000"));
    const double shatak =
        easycanvas::polygonAreaSqftOf(model.drawing(), plots[static_cast<std::size_t>(plotIndex)]) /
        kSquareFeetPerShatak;
    return formatBengaliDigits(QString::number(shatak, 'f', 3));
}

QString layerFeetInchesText(double feet) {
    // A negative length is its size with a minus in front; one that rounds to nothing has none.
    const FeetInches split = splitFeetInches(std::abs(feet));
    // The sign is decided from the split and not from feet alone: -5.5 splits into 5 and 6 and
    // gets its minus, while a tiny negative length whose feet and inches both come out as 0 is
    // shown without one.
    const bool negative = feet < 0 && (split.feet > 0 || split.inches > 0);
    return QStringLiteral(" (") + (negative ? QStringLiteral("-") : QString()) +
           bengaliNumber(split.feet) + QStringLiteral("' ") + bengaliNumber(split.inches) +
           QStringLiteral("\")");
}

// The points are in drawing pixels, and feetPerPixel turns their path length into feet: 200 pixels
// at 0.5 make 100 feet. An index that is not in the list gives 0.
double layerLineLengthFt(const EasyWorkspaceModel& model, int lineIndex) {
    const auto& lines = model.drawing().savedLines;
    if (!inList(lines, lineIndex)) return 0;
    return pathLength(lines[static_cast<std::size_t>(lineIndex)].points) *
           model.drawing().feetPerPixel;
}

double layerDimensionLengthFt(const EasyWorkspaceModel& model, int dimensionIndex) {
    const auto& dims = model.drawing().dimensions;
    if (!inList(dims, dimensionIndex)) return 0;
    const EasyDimension& dim = dims[static_cast<std::size_t>(dimensionIndex)];
    const std::vector<EasyPoint> ends = dimensionEnds(model, dim);
    // Fewer than two points leave nothing to measure, and front and back below need at least one
    // point to exist.
    if (ends.size() < 2) return 0;
    // A "total" dimension is measured along all its points, any other kind straight from the first
    // to the last. For (0,0), (30,0), (30,40) that is 70 against 50 pixels.
    const double px = dim.kind == "total" ? pathLength(ends)
                                          : std::hypot(ends.back().x - ends.front().x,
                                                       ends.back().y - ends.front().y);
    return px * model.drawing().feetPerPixel;
}

// Counts graphemes, not code units, so that a Bengali letter and its vowel sign count as one and
// the cut cannot fall between them. A text of 18 graphemes is returned whole; one of 19 keeps its
// first 18 and gains the ellipsis. An empty text has no further boundary and comes back as it is.
QString layerTextTitle(const std::string& text) {
    const QString whole = QString::fromStdString(text);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, whole);
    int count = 0;
    int cut = -1;
    while (finder.toNextBoundary() != -1) {
        ++count;
        // The position is noted at the 18th boundary, but counting goes on, since only a further
        // grapheme shows that the text has to be cut.
        if (count == 18) cut = finder.position();
    }
    if (count <= 18 || cut < 0) return whole;
    return whole.left(cut) + QStringLiteral("…");
}

QString layerFontSizeText(double size) {
    // Shown like every other number of the panel, in Bengali digits.
    QString number = QStringLiteral("0");
    // An infinite or NaN size keeps the "0" set above.
    if (std::isfinite(size)) number = formatNumberPlain(size);
    return QStringLiteral(" (") + formatBengaliDigits(number) + QStringLiteral("px)");
}

// Finds the visible flag of the item in the list that belongs to its kind, then flips it in one
// place for all kinds. The pointer leads into a vector element, so nothing may add to or remove
// from the list between finding the flag and using it.
void toggleLayerVisibility(EasyWorkspaceModel& model, LayerKind kind, int index) {
    EasyDrawing& d = model.drawing();
    bool* flag = nullptr;
    switch (kind) {
        case LayerKind::plot:
        // Circles are kept in the plots list, so both kinds share one range of indexes.
        case LayerKind::circle:
            if (inList(d.plots, index)) flag = &d.plots[static_cast<std::size_t>(index)].visible;
            break;
        case LayerKind::dimension:
            if (inList(d.dimensions, index)) {
                flag = &d.dimensions[static_cast<std::size_t>(index)].visible;
            }
            break;
        case LayerKind::marker:
            if (inList(d.markers, index))
                flag = &d.markers[static_cast<std::size_t>(index)].visible;
            break;
        case LayerKind::line:
            if (inList(d.savedLines, index)) {
                flag = &d.savedLines[static_cast<std::size_t>(index)].visible;
            }
            break;
        case LayerKind::text:
            if (inList(d.textObjects, index)) {
                flag = &d.textObjects[static_cast<std::size_t>(index)].visible;
            }
            break;
    }
    // An index that no longer exists changes nothing and wakes no listeners.
    if (!flag) return;
    *flag = !*flag;
    // The change is announced to the listeners but not committed here, unlike a removal in
    // deleteLayerItem.
    model.notifyListeners();
}

// Removes one item and commits the change under a label that names it. Plots and circles take
// their own way out through deletePlotAt; the other kinds erase from their list and share the
// steps at the end. An index out of range returns before anything is changed or committed.
void deleteLayerItem(EasyWorkspaceModel& model, LayerKind kind, int index) {
    EasyDrawing& d = model.drawing();
    std::string label;
    switch (kind) {
        case LayerKind::plot:
        case LayerKind::circle: {
            if (!inList(d.plots, index)) return;
            // name refers into the plots list, so the label must be put together before
            // deletePlotAt removes the entry. A plot without a name is called by the general word
            // for a plot.
            const std::string& name = d.plots[static_cast<std::size_t>(index)].name;
            label = "মুছুন: " + (name.empty() ? std::string("প্লট") : name);
            // The plot sheet's removal: the tied dimensions follow, and the selection keeps the
            // other objects with the later plots' keys moved down.
            deletePlotAt(model, index);
            model.commit(label);
            // Returning here skips the clearing of the selection below, which would undo what
            // deletePlotAt has kept.
            return;
        }
        case LayerKind::text:
            if (!inList(d.textObjects, index)) return;
            d.textObjects.erase(d.textObjects.begin() + index);
            label = "টেক্সট মুছুন";
            break;
        case LayerKind::line:
            if (!inList(d.savedLines, index)) return;
            d.savedLines.erase(d.savedLines.begin() + index);
            label = "লাইন মুছে ফেলা";
            break;
        case LayerKind::marker:
            if (!inList(d.markers, index)) return;
            d.markers.erase(d.markers.begin() + index);
            label = "Marker মুছুন";
            break;
        case LayerKind::dimension:
            if (!inList(d.dimensions, index)) return;
            d.dimensions.erase(d.dimensions.begin() + index);
            // moveIndex points into the dimensions list and has to follow the removal. If it is 3,
            // deleting item 3 resets it to -1, deleting item 1 makes it 2, and deleting item 5
            // leaves it alone.
            if (model.moveIndex == index) {
                model.moveIndex = -1;
            } else if (model.moveIndex > index) {
                model.moveIndex -= 1;
            }
            label = "Dimension মুছুন";
            break;
    }
    // Selection keys name items by index: after a removal they could name the wrong item.
    model.selection.clear();
    // The commit comes last, when the list, moveIndex and the selection agree with one another
    // again.
    model.commit(label);
}

// ---- the panel ----

EasyLayersPanel::EasyLayersPanel(std::shared_ptr<EasyWorkspaceModel> model,
                                 LayersPanelOptions options, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), options_(std::move(options)) {
    framework::setKey(this, QStringLiteral("easy-layers"));
    // column_ has to exist before rebuild runs, as rebuild adds the new body to it.
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

void EasyLayersPanel::rebuild() {
    if (body_) {
        // The buttons call rebuild from their own tap handlers, and they live inside the old body.
        // Deleting it at once would destroy the button whose handler is still running, so it is
        // hidden now, to keep old and new rows from showing together, and deleted once control is
        // back in the event loop.
        body_->hide();
        body_->setObjectName(QString());
        body_->deleteLater();
    }
    body_ = new QWidget(this);
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // The order of this list is the order on screen. A new kind needs an entry here as well as its
    // cases in the switches.
    for (LayerKind kind : {LayerKind::plot, LayerKind::dimension, LayerKind::marker,
                           LayerKind::line, LayerKind::circle, LayerKind::text}) {
        column->addWidget(section(kind));
    }
    column_->addWidget(body_);
}

// Works in two halves: the switch turns the items of one kind into plain Row values together with
// the section's icon, title and empty note, and the code after it draws any such set of rows in
// the same way. What differs between kinds therefore belongs in the switch, apart from the naming
// button, the delete question and the total.
QWidget* EasyLayersPanel::section(LayerKind kind) {
    const EasyDrawing& d = model_->drawing();
    const QString key = QString::fromUtf8(sectionKey(kind));
    // One line of the section, ready to draw. The rows are filled by position in braces, so a new
    // field belongs at the end; placed earlier it would shift the values given below.
    struct Row {
        // The item's index in the model's list, not the row's place in the section; the two differ
        // as soon as plots and circles are mixed.
        int index;
        QString title;
        QString detail;
        QString dag;  // plots: " দাগ:" + number, in yellow
        QColor mark;
        bool square = false;
        bool hasMark = true;
        bool visible = true;
    };
    std::vector<Row> rows;
    QString icon;
    QString title;
    QString empty;
    switch (kind) {
        case LayerKind::plot:
        case LayerKind::circle: {
            const bool circles = kind == LayerKind::circle;
            icon = circles ? QStringLiteral("radio_button_unchecked") : QStringLiteral("pentagon");
            title = circles ? QStringLiteral("বৃত্ত") : QStringLiteral("প্লট");
            empty = circles ? QStringLiteral("কোনো বৃত্ত নেই") : QStringLiteral("কোনো প্লট নেই");
            for (int i = 0; i < static_cast<int>(d.plots.size()); ++i) {
                const EasyPlot& plot = d.plots[static_cast<std::size_t>(i)];
                // Both shapes come from the same list and each section skips the other's. For
                // plot, circle, plot the plot section gets rows with the indexes 0 and 2 and the
                // circle section one row with index 1; i must stay the list index, since the
                // buttons act on it.
                if (plot.isCircle() != circles) continue;
                Row r{i, QString::fromStdString(plot.name), {}, {}, kRed};
                r.visible = plot.visible;
                if (circles) {
                    // circleData is read only on this branch, where isCircle() has answered true.
                    // The radius is kept in pixels: 20 at 0.5 feet per pixel is shown as 10 feet 0
                    // inches.
                    const FeetInches split =
                        splitFeetInches(plot.circleData->radiusPx * d.feetPerPixel);
                    r.detail = QStringLiteral(" (r=") + bengaliNumber(split.feet) +
                               QStringLiteral("' ") + bengaliNumber(split.inches) +
                               QStringLiteral("\")");
                } else {
                    if (!plot.dagNo.empty()) {
                        r.dag = QStringLiteral(" দাগ:") + QString::fromStdString(plot.dagNo);
                    }
                    r.detail =
                        QStringLiteral(" (") + layerAreaText(*model_, i) + QStringLiteral(" শতক)");
                }
                rows.push_back(r);
            }
            break;
        }
        case LayerKind::dimension: {
            icon = QStringLiteral("architecture");
            title = QStringLiteral("Dimension");
            empty = QStringLiteral("কোনো Dimension নেই");
            // The colour the canvas draws the dimensions in, its blue when the setting is no colour.
            const QColor colour = easycanvas::dimensionColorValue(model_->settings());
            for (int i = 0; i < static_cast<int>(d.dimensions.size()); ++i) {
                const EasyDimension& dim = d.dimensions[static_cast<std::size_t>(i)];
                // A kind that is none of the three named ones falls through to the plain
                // "Dimension".
                const QString name = dim.kind == "total"           ? QStringLiteral("Total")
                                     : dim.kind == "auto-diagonal" ? QStringLiteral("Auto কর্ণ")
                                     : dim.kind == "auto-side" ? QStringLiteral("Auto বাহু")
                                                               : QStringLiteral("Dimension");
                // The length is written by the label settings, so it follows the chosen units,
                // whereas the saved lines below are given in feet and inches whatever the settings
                // say.
                Row r{i,
                      name,
                      QStringLiteral(" ") +
                          (dim.kind == "total" ? QStringLiteral("মোট ") : QString()) +
                          QString::fromStdString(easycanvas::formatLengthLabel(
                              model_->settings(), layerDimensionLengthFt(*model_, i))),
                      {},
                      colour};
                r.visible = dim.visible;
                rows.push_back(r);
            }
            break;
        }
        case LayerKind::marker:
            icon = QStringLiteral("gps_fixed");
            title = QStringLiteral("Marker");
            empty = QStringLiteral("কোনো Marker নেই");
            for (int i = 0; i < static_cast<int>(d.markers.size()); ++i) {
                const EasyMarker& m = d.markers[static_cast<std::size_t>(i)];
                // A colour text that cannot be parsed gives no value, and the row then falls back
                // to a fixed colour.
                const auto colour = parseColorText(QString::fromStdString(m.color));
                // The number is the place in the list plus one and is not stored with the marker:
                // once Marker 1 is deleted, the former Marker 2 is listed as Marker 1.
                Row r{i,
                      QStringLiteral("Marker ") + bengaliNumber(i + 1),
                      {},
                      {},
                      colour.value_or(QColor(0xF5, 0x9E, 0x0B))};
                r.visible = m.visible;
                rows.push_back(r);
            }
            break;
        case LayerKind::line:
            icon = QStringLiteral("straighten");
            title = QStringLiteral("লাইন");
            empty = QStringLiteral("কোনো সংরক্ষিত লাইন নেই");
            for (int i = 0; i < static_cast<int>(d.savedLines.size()); ++i) {
                // The last value sets square, which tells a line's mark from the dots of plots and
                // circles, as all three are red.
                Row r{i,
                      QStringLiteral("লাইন ") + bengaliNumber(i + 1),
                      layerFeetInchesText(layerLineLengthFt(*model_, i)),
                      {},
                      kRed,
                      true};
                r.visible = d.savedLines[static_cast<std::size_t>(i)].visible;
                rows.push_back(r);
            }
            break;
        case LayerKind::text:
            icon = QStringLiteral("text_fields");
            title = QStringLiteral("টেক্সট");
            empty = QStringLiteral("কোনো টেক্সট নেই");
            for (int i = 0; i < static_cast<int>(d.textObjects.size()); ++i) {
                const EasyText& t = d.textObjects[static_cast<std::size_t>(i)];
                Row r{i, layerTextTitle(t.text), layerFontSizeText(t.fontSize), {}, {}};
                // Text rows are given an empty colour, which is never painted because the mark is
                // left out.
                r.hasMark = false;
                r.visible = t.visible;
                rows.push_back(r);
            }
            break;
    }

    // The box has no parent until rebuild adds it to the body's layout.
    auto* box = new QWidget();
    framework::setKey(box, QStringLiteral("easy-layers-section-") + key);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(2);
    auto* header = new QHBoxLayout();
    QLabel* sign = kit::plainLabel(QString(), 13, 700, QColor(0x93, 0xC5, 0xFD), box);
    sign->setObjectName(QStringLiteral("easy-layers-section-icon"));
    showSign(sign, icon, 15, QColor(0x93, 0xC5, 0xFD));
    header->addWidget(sign);
    auto* heading = kit::plainLabel(title, 13, 700, QColor(0xF1, 0xF5, 0xF9), box);
    heading->setWordWrap(false);
    header->addWidget(heading);
    auto* count =
        kit::plainLabel(bengaliNumber(static_cast<int>(rows.size())), 12, 700, kGrey, box);
    framework::setKey(count, QStringLiteral("easy-layers-count-") + key);
    header->addWidget(count);
    header->addStretch(1);
    column->addLayout(header);
    if (rows.empty()) {
        auto* none = kit::plainLabel(empty, 12, 400, kGrey, box);
        none->setAlignment(Qt::AlignCenter);
        framework::setKey(none, QStringLiteral("easy-layers-empty-") + key);
        column->addWidget(none);
    }
    // The handlers hold this guarded pointer and not a bare this; it turns null when the panel is
    // destroyed, and each handler tests it first.
    QPointer<EasyLayersPanel> self(this);
    for (const Row& r : rows) {
        // The plot at index 2 gets the key "easy-layers-plot-2", and its parts add an ending such
        // as "-eye" or "-delete". After a removal the later items take over lower keys.
        const QString rowKey = QStringLiteral("easy-layers-%1-%2").arg(key).arg(r.index);
        auto* row = new QWidget(box);
        framework::setKey(row, rowKey);
        // The name must not be "visible": QWidget has a property of that name, and setting it to
        // false would hide the whole row, along with the button that brings the item back.
        row->setProperty("shown", r.visible);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        // The handlers need a copy, as r is gone when they run.
        const int index = r.index;
        auto* eye = rowButton(
            r.visible ? "visibility" : "visibility_off", rowKey + QStringLiteral("-eye"),
            r.visible ? QStringLiteral("লুকান") : QStringLiteral("দেখান"), [self, kind, index] {
                if (!self) return;
                toggleLayerVisibility(*self->model_, kind, index);
                self->rebuild();
            });
        layout->addWidget(eye);
        if (r.hasMark) {
            auto* mark = new ColourMark(r.mark, r.square);
            framework::setKey(mark, rowKey + QStringLiteral("-mark"));
            layout->addWidget(mark);
        }
        // Plain text, except for the dag number, which stands out in yellow.
        QString text = r.title + r.detail;
        if (!r.dag.isEmpty()) {
            // All three pieces are escaped because the label reads this text as markup; a
            // less-than sign in a plot's name would otherwise swallow part of the row.
            text = r.title.toHtmlEscaped() + QStringLiteral("<span style=\"color:#FACC15\">") +
                   r.dag.toHtmlEscaped() + QStringLiteral("</span>") + r.detail.toHtmlEscaped();
        }
        auto* label = kit::plainLabel(text, 12, 400, kRowText, row);
        // The format is set outright, since a QLabel left to choose for itself may take a title
        // that looks like markup for rich text.
        label->setTextFormat(r.dag.isEmpty() ? Qt::PlainText : Qt::RichText);
        framework::setKey(label, rowKey + QStringLiteral("-text"));
        layout->addWidget(label, 1);
        if (kind == LayerKind::plot) {
            layout->addWidget(rowButton("local_offer", rowKey + QStringLiteral("-dag"),
                                        QStringLiteral("দাগ নং"), [self, index] {
                                            if (!self) return;
                                            // The callback is copied out before onClose runs,
                                            // because closing can take the panel and its options_
                                            // with it. Naming starts only after the close has been
                                            // asked for.
                                            auto name = self->options_.namePlot;
                                            if (self->options_.onClose) self->options_.onClose();
                                            if (name) name(index);
                                        }));
        }
        layout->addWidget(rowButton(
            "delete", rowKey + QStringLiteral("-delete"), QString(),
            [self, kind, index] {
                if (!self) return;
                // Plots and circles are removed only after a question; the other kinds go at once.
                // The rebuild for them happens in confirmDeletePlot, when the answer is there.
                if (kind == LayerKind::plot || kind == LayerKind::circle) {
                    // A failed question is dropped here, so a tap that goes wrong ends with
                    // nothing deleted.
                    self->confirmDeletePlot(index).catchError([](std::exception_ptr) {});
                    return;
                }
                deleteLayerItem(*self->model_, kind, index);
                self->rebuild();
            },
            CompactButtonVariant::danger));
        // The effect only fades the row; its buttons go on working, so a hidden item can be shown
        // again or deleted.
        if (!r.visible) {
            auto* dim = new QGraphicsOpacityEffect(row);
            dim->setOpacity(0.4);
            row->setGraphicsEffect(dim);
        }
        column->addWidget(row);
    }
    if (kind == LayerKind::plot && !rows.empty()) {
        // Adds the unrounded areas and rounds once at the end, so the total can differ from the
        // sum of the figures shown: three plots of 0.0004 each read 0.000, but together 0.001.
        // Hidden plots are counted, circles are not.
        double total = 0;
        for (const Row& r : rows) {
            total += easycanvas::polygonAreaSqftOf(d, d.plots[static_cast<std::size_t>(r.index)]) /
                     kSquareFeetPerShatak;
        }
        auto* sum = kit::plainLabel(QStringLiteral("মোট: ") +
                                        formatBengaliDigits(QString::number(total, 'f', 3)) +
                                        QStringLiteral(" শতক"),
                                    12, 700, QColor(0xFD, 0xE6, 0x8A), box);
        framework::setKey(sum, QStringLiteral("easy-layers-total"));
        column->addWidget(sum, 0, Qt::AlignRight);
    }
    return box;
}

// Asks before removing a plot or circle and returns a future that is done when the answer has been
// dealt with. An index that is already gone finishes at once, without a question.
framework::Future<void> EasyLayersPanel::confirmDeletePlot(int index) {
    const auto& plots = model_->drawing().plots;
    if (!inList(plots, index)) return framework::readyFuture();
    const std::string& name = plots[static_cast<std::size_t>(index)].name;
    const QString question = QStringLiteral("\"") +
                             (name.empty() ? QStringLiteral("প্লট") : QString::fromStdString(name)) +
                             QStringLiteral("\" মুছে দেবেন?");
    // A confirm option, when given, takes the place of the standard yes-or-no question.
    auto ask = options_.confirm ? options_.confirm(question) : confirmYesNo(this, question);
    QPointer<EasyLayersPanel> self(this);
    // The waiting answer must not keep the model alive, so it holds a weak pointer. If only the
    // panel has gone by then, a yes still deletes the item and just the rebuild is left out.
    std::weak_ptr<EasyWorkspaceModel> weak = model_;
    return ask.then([self, weak, index](bool yes) {
        auto model = weak.lock();
        if (!yes || !model) return;
        // The index may have gone meanwhile; deleteLayerItem checks it again.
        deleteLayerItem(*model, LayerKind::plot, index);
        if (self) self->rebuild();
    });
}

framework::Future<void> showLayersDialog(EasyWorkspace& workspace) {
    std::shared_ptr<EasyWorkspaceModel> model = workspace.sharedModel();
    QPointer<QWidget> screen = workspace.screen();
    // The naming step runs after the dialog has been told to close, so it is built on the
    // workspace and not on the panel. The screen is asked for when the step runs, not when the
    // dialog opens.
    auto nameAfter = workspace.guarded([&workspace, model](int index) {
        namePlot(workspace.screen(), model, index).catchError([](std::exception_ptr) {});
    });
    // The dialog's result is thrown away at the end; callers learn only that it has finished.
    return showCompactDialog(workspace.screen(),
                             [model, nameAfter](QWidget*) -> QWidget* {
                                 // The panel and the button need the close action before the
                                 // dialog they belong to exists. The shared holder bridges this:
                                 // it starts out empty, is filled once the dialog is built, and
                                 // turns null again when the dialog is destroyed, so a close
                                 // before or after that does nothing.
                                 auto holder = std::make_shared<QPointer<QWidget>>();
                                 auto close = [holder] {
                                     if (*holder) framework::closeModal(*holder);
                                 };
                                 LayersPanelOptions lo;
                                 lo.onClose = close;
                                 lo.namePlot = nameAfter;
                                 auto* panel = new EasyLayersPanel(model, std::move(lo));
                                 CompactDialogOptions o;
                                 o.title = QStringLiteral("লেয়ারগুলো");
                                 o.icon = namedFontIcon("layers", o.accent, 24);
                                 o.content = {panel};
                                 CompactDialogButtonOptions b;
                                 b.label = QStringLiteral("বন্ধ করুন");
                                 b.key = QStringLiteral("easy-layers-close");
                                 b.onTap = close;
                                 o.actions = {new CompactDialogButton(std::move(b))};
                                 auto* dialog = new CompactDialog(std::move(o));
                                 framework::setKey(dialog, QStringLiteral("easy-layers-dialog"));
                                 *holder = dialog;
                                 return dialog;
                             })
        .then([](const std::any&) {});
}

}  // namespace quillmark::easy
