/*
 * Splits one plot into several new plots with straight parallel cuts. The sheet's fields live in a
 * shared model. The run button turns them into shares, has the outline cut, flattens the resulting
 * parts into one list of polygons with a list of names in the same order, and replaces the plot by
 * these pieces. The two lists are matched by index, so both must walk the parts in the same way.
 * Refusals travel as DivisionError and are raised before the first change, so the document stays
 * as it was and the sheet stays open.
 */
#include "primer_measure/partition/plot_partition.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "framework/modal_route.h"
#include "primer_measure/document/measure_history.h"
#include "primer_measure/document/measure_label_units.h"
#include "primer_measure/document/measure_settings.h"
#include "primer_measure/partition/editor_sheets.h"
#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"
#include "shell/icons/font_icon.h"

namespace quillmark::primer {
namespace {

constexpr std::array<const char*, 18> kPartitionPalette{
    "#d32f2f", "#c2185b", "#7b1fa2", "#512da8", "#303f9f", "#1976d2",
    "#0288d1", "#0097a7", "#00796b", "#388e3c", "#689f38", "#afb42b",
    "#fbc02d", "#ffa000", "#f57c00", "#e64a19", "#5d4037", "#455a64"};

// The key goes into the combo box's item data and from there into the model's directionKey. It has
// to match what partitionDirection compares: a key without a branch there cuts diagonally.
struct DirectionChoice {
    const char* key;
    const char* label;
};
constexpr std::array<DirectionChoice, 3> kDirections{
    {{"vertical", "বাম থেকে ডানে"}, {"horizontal", "উপর থেকে নিচে"}, {"diagonal", "তির্যক ৪৫°"}}};

// Numbers count from 1, so callers add one to their index.
std::string partName(std::size_t number) {
    return "অংশ " + formatBengaliDigits(number);
}

// Settings that cannot be normalised fall back to the defaults, so the sheet's heading can still
// be formatted.
nlohmann::ordered_json settingsOf(const MeasureEditorState& state) {
    try {
        return normalizeDrawingSettings(state.editor().document.drawingStyle);
    } catch (const std::exception&) {
        return drawingSettingsDefaults();
    }
}

// A plot of 871.2 square feet gives 2.
double plotShatak(const MeasureEditorState& state, std::size_t index) {
    const MeasureDocument& document = state.editor().document;
    return areaSqft(document.items.at(index), document.feetPerPixel) / kSquareFeetPerShatak;
}

}  // namespace

// The vector is the normal of the cuts, not their course: {1, 0} orders the parts by x, so the cut
// lines themselves run vertically. The diagonal uses 1/√2 for both components, which keeps its
// length at about 1 like the other two.
MeasurePoint partitionDirection(const std::string& key) {
    if (key == "vertical") return {1, 0};
    if (key == "horizontal") return {0, 1};
    return {0.707106781, 0.707106781};
}

// Piece 17 takes the last colour and piece 18 starts again at the first.
std::string partitionColour(std::size_t piece) {
    return kPartitionPalette[piece % kPartitionPalette.size()];
}

// Selected lines and other kinds are passed over, so one plot selected together with a line is
// still accepted. Indexes beyond the item list are skipped as well.
std::optional<std::size_t> partitionTargetPlot(MeasureEditorState& state) {
    const auto& items = state.editor().document.items;
    std::vector<std::size_t> plots;
    for (std::size_t index : state.itemSelection()) {
        if (index < items.size() && items[index].kind == "plot") plots.push_back(index);
    }
    if (plots.size() == 1) return plots.front();
    state.toast(QString::fromUtf8(kPartitionPickMessage), true);
    selectTool(state, MeasureEditorTool::select);
    return std::nullopt;
}

PartitionSheetModel initialPartitionModel(const MeasureEditorState& state, std::size_t plotIndex,
                                          bool fixedArea) {
    PartitionSheetModel model;
    model.fixedArea = fixedArea;
    model.plotIndex = plotIndex;
    if (fixedArea) {
        // Half the plot is proposed, with four decimals: a plot of 5 gives "2.5000".
        model.firstField = toStringAsFixed(plotShatak(state, plotIndex) / 2, 4);
    } else {
        model.firstField = "1, 1";
    }
    // Two names suit both modes, since each opens with fields that describe two parts.
    model.namesField = "অংশ ১, অংশ ২";
    return model;
}

std::vector<double> partitionShares(const MeasureEditorState& state,
                                    const PartitionSheetModel& model) {
    if (model.fixedArea) {
        const auto first = parseBengaliDecimal(model.firstField);
        const double whole = plotShatak(state, model.plotIndex);
        // The comparisons are negated so that NaN is refused too. The first part must lie strictly
        // between 0 and the whole; a plot whose area comes out as 0, as without a scale, therefore
        // never passes.
        if (!first || !(*first > 0) || !(*first < whole)) throw DivisionError(kFixedAreaMessage);
        // With a whole of 5 and a first part of 2 the shares are 2 and 3, so the cumulative share
        // at the single cut is 2/5 of the outline.
        return {*first, whole - *first};
    }
    // A run of commas, semicolons and white space counts as one separator, so "1, 2,,1" gives
    // three shares and not four.
    static const QRegularExpression separators(QStringLiteral("[,،;\\s]+"));
    std::vector<double> shares;
    for (const QString& piece :
         QString::fromStdString(model.firstField).split(separators, Qt::SkipEmptyParts)) {
        // A piece that is not a number becomes a 0 in its place instead of being dropped, so the
        // later shares do not move up to another sharer. Only the count is checked in this
        // function.
        shares.push_back(parseBengaliDecimal(piece.toStdString()).value_or(0));
    }
    if (shares.size() < 2 || shares.size() > 20) throw DivisionError(kShareCountMessage);
    return shares;
}

// A part in one piece keeps its plain name, while a part that a concave outline breaks up gets
// numbered names. Parts of one and two pieces with "A, B" give "A" and then "B" with the Bengali
// numbers one and two. A part without polygons yields no name, just as it adds no polygon in
// runPartition.
std::vector<std::string> partitionPieceNames(const std::vector<std::vector<MeasurePolygon>>& parts,
                                             const std::string& namesField) {
    std::vector<std::string> given;
    // Empty entries are kept here, unlike in the shares, because position decides which part a
    // name belongs to: ",B" leaves the first part its default name and gives B to the second.
    for (const QString& piece : QString::fromStdString(namesField).split(QLatin1Char(','))) {
        given.push_back(piece.trimmed().toStdString());
    }
    std::vector<std::string> names;
    for (std::size_t j = 0; j < parts.size(); ++j) {
        const std::string base = j < given.size() && !given[j].empty() ? given[j] : partName(j + 1);
        if (parts[j].size() == 1) {
            names.push_back(base);
            continue;
        }
        for (std::size_t k = 0; k < parts[j].size(); ++k) {
            names.push_back(base + " · " + formatBengaliDigits(k + 1));
        }
    }
    return names;
}

// All refusals come before the undo step, and everything after it is one change to the user.
void applyPlotPartition(MeasureEditorState& state, std::size_t plotIndex,
                        const std::vector<MeasurePolygon>& polygons,
                        const std::vector<std::string>& names) {
    MeasureDocument& document = state.editor().document;
    if (plotIndex >= document.items.size()) throw DivisionError(kPartitionPickMessage);
    const MeasureItem& source = document.items[plotIndex];
    // This area includes curved sides, while runPartition cuts only the corner outline. A plot
    // whose curves change its area by more than the tolerance is therefore refused below.
    const double whole = areaSqft(source, document.feetPerPixel);
    double sum = 0;
    for (const auto& polygon : polygons) sum += polygonAreaScaled(polygon, document.feetPerPixel);
    // Up to 100,000 square feet the tolerance is 0.01; at 1,000,000 it is 0.1. The negated
    // comparison also refuses a NaN sum.
    if (polygons.empty() || !(std::abs(whole - sum) <= std::max(0.01, whole * 1e-7))) {
        throw DivisionError(kAreaMismatchMessage);
    }
    if (!(document.feetPerPixel > 0)) {
        // Without a scale every area in square feet is 0 and the check above cannot fail: the
        // pieces must then still cover the plot's corner outline, in square map pixels.
        const double corners = polygonAreaScaled(source.points, 1);
        double pieces = 0;
        for (const auto& polygon : polygons) pieces += polygonAreaScaled(polygon, 1);
        if (!(std::abs(corners - pieces) <= std::max(0.01, corners * 1e-7))) {
            throw DivisionError(kAreaMismatchMessage);
        }
    }
    // A missing or null number becomes an empty string, so each piece has the field.
    const auto dag = source.data.find("dagNo");
    const nlohmann::ordered_json dagNo =
        dag != source.data.end() && !dag->is_null() ? *dag : nlohmann::ordered_json("");
    // The name is copied before the loop appends to the same list that source refers into.
    const std::string sourceName = itemDisplayName(source);

    // The step must be taken before the source is hidden, so that one undo brings it back and
    // removes the pieces.
    pushMeasureUndo(state, kPartitionUndoLabel);
    // Hiding the source and appending the pieces at the end leaves the indexes of the existing
    // items unchanged.
    document.items[plotIndex].data["visible"] = false;
    state.itemSelection().clear();
    for (std::size_t j = 0; j < polygons.size(); ++j) {
        // The fallback also covers a name list shorter than the list of polygons.
        const std::string name = j < names.size() && !names[j].empty() ? names[j] : partName(j + 1);
        nlohmann::ordered_json data = nlohmann::ordered_json::object();
        data["name"] = name;
        data["dagNo"] = dagNo;
        data["color"] = partitionColour(j);
        data["partitionSource"] = sourceName;
        document.items.push_back(makeMeasureItem("plot", polygons[j], data));
        // The new item is the last one at this moment: with 7 items before, two pieces are
        // selected as 7 and 8.
        state.itemSelection().push_back(document.items.size() - 1);
    }
    // The pieces are the user's next target: select without the switch's checks.
    state.tool = MeasureEditorTool::select;
    state.setStatusHint(QString::fromUtf8(kPartitionDoneHint));
    state.update();
    state.scheduleAutosave();
}

void runPartition(MeasureEditorState& state, const PartitionSheetModel& model) {
    const auto shares = partitionShares(state, model);
    const auto& items = state.editor().document.items;
    if (model.plotIndex >= items.size()) throw DivisionError(kPartitionPickMessage);
    const auto parts = dividePlotByShares(items[model.plotIndex].points, shares,
                                          partitionDirection(model.directionKey));
    std::vector<MeasurePolygon> polygons;
    // Flattened part by part and piece by piece, the order in which partitionPieceNames lists its
    // names.
    for (const auto& part : parts) polygons.insert(polygons.end(), part.begin(), part.end());
    applyPlotPartition(state, model.plotIndex, polygons,
                       partitionPieceNames(parts, model.namesField));
}

// The model is shared because the builder and the widgets' handlers use it after this function has
// returned. They hold the editor state by plain pointer, so the state must outlive the sheet.
framework::Future<void> openPartitionDialog(MeasureEditorState& state, bool fixedArea) {
    const auto plot = partitionTargetPlot(state);
    if (!plot) return framework::readyFuture();
    auto model =
        std::make_shared<PartitionSheetModel>(initialPartitionModel(state, *plot, fixedArea));
    MeasureEditorState* editorState = &state;
    const QString title = QString::fromUtf8(fixedArea ? "নির্দিষ্ট শতকে ভাগ" : "শরিকের অনুপাতে ভাগ");
    const MeasureDocument& document = state.editor().document;
    const MeasureItem& item = document.items[*plot];
    // The heading is formatted once, before the sheet opens, and captured as text, so a redraw
    // does not read the document again.
    const std::string heading =
        itemDisplayName(item) + " · " +
        formatAreaLabel(settingsOf(state), areaSqft(item, document.feetPerPixel));

    // Each run builds the widgets from the model, so choices and typed text carry over a redraw.
    auto builder = [model, editorState, heading](QWidget* context,
                                                 const std::function<void()>& redraw) {
        std::vector<QWidget*> elements;
        auto* headingLabel = new QLabel(QString::fromStdString(heading), context);
        headingLabel->setObjectName(QStringLiteral("measure-partition-heading"));
        QFont bold = headingLabel->font();
        bold.setBold(true);
        headingLabel->setFont(bold);
        elements.push_back(headingLabel);

        elements.push_back(new QLabel(QStringLiteral("ভাগের দিক"), context));
        auto* direction = new QComboBox(context);
        direction->setObjectName(QStringLiteral("measure-partition-direction"));
        for (const auto& choice : kDirections) {
            direction->addItem(QString::fromUtf8(choice.label), QString::fromUtf8(choice.key));
            if (model->directionKey == choice.key)
                direction->setCurrentIndex(direction->count() - 1);
        }
        // The signal activated comes only from a choice by the user, so setting the current index
        // above does not trigger a redraw.
        QObject::connect(
            direction, &QComboBox::activated, direction, [model, direction, redraw](int index) {
                model->directionKey = direction->itemData(index).toString().toStdString();
                redraw();
            });
        elements.push_back(direction);

        elements.push_back(new QLabel(
            QString::fromUtf8(model->fixedArea ? "প্রথম অংশের শতক" : "শরিকের অনুপাত (যেমন ১, ২, ১)"),
            context));
        auto* first = new QLineEdit(QString::fromStdString(model->firstField), context);
        first->setObjectName(QStringLiteral("measure-partition-first"));
        // Typing updates the model without a redraw, which leaves the field being edited in place.
        QObject::connect(first, &QLineEdit::textChanged, first,
                         [model](const QString& text) { model->firstField = text.toStdString(); });
        elements.push_back(first);

        elements.push_back(new QLabel(QStringLiteral("অংশের নাম (কমা দিয়ে লিখুন)"), context));
        auto* names = new QLineEdit(QString::fromStdString(model->namesField), context);
        names->setObjectName(QStringLiteral("measure-partition-names"));
        QObject::connect(names, &QLineEdit::textChanged, names,
                         [model](const QString& text) { model->namesField = text.toStdString(); });
        elements.push_back(names);

        auto* run = new QPushButton(QStringLiteral("ভাগ করুন"), context);
        run->setObjectName(QStringLiteral("measure-partition-run"));
        run->setIcon(namedFontIcon("pie_chart", QColor(0x4F, 0x46, 0xE5), 20));
        run->setIconSize(QSize(20, 20));
        // The fields are read from the model at the click. After a refusal the early return keeps
        // the sheet open for correction; it closes only when the pieces are in the drawing.
        QObject::connect(run, &QPushButton::clicked, run, [model, editorState, run] {
            try {
                runPartition(*editorState, *model);
            } catch (const DivisionError& error) {
                editorState->toast(QString::fromUtf8(error.what()), true);
                return;
            }
            framework::closeModal(run);
        });
        elements.push_back(run);
        return elements;
    };
    return showToolSheet(state, title, std::move(builder)).then([](const std::any&) {});
}

}  // namespace quillmark::primer
