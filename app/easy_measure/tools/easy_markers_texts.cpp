/*
 * Adds markers, texts, circles and pasted copies to the drawing held by the easy workspace model.
 * Each adding function builds its items, appends them to model.drawing() and then commits once, so
 * one call leaves one recorded step. The two dialogs only gather typed values: they close the
 * modal with a typed answer, and the continuation hands it to addText or createCircle. A circle
 * also needs model.circleInProgress, which must hold the centre before the radius dialog can
 * create anything and is cleared by success or cancel.
 */
#include "easy_measure/tools/easy_markers_texts.h"

#include <QColor>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>

#include "easy_measure/tools/easy_reshape.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "shell/common/bengali_qstring.h"
#include "shell/common/bengali_text.h"
#include "shell/common/grouped_number_text.h"
#include "shell/common/number_text.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/compact_dialog.h"
#include "shell/kits/compact_dialog_button.h"
#include "shell/kits/compact_dialog_opener.h"
#include "shell/kits/compact_text_field.h"
#include "shell/kits/kit_style.h"

namespace quillmark::easy {

// The id joins the clock and a random part: prefix "dim-", time 1700000000000 and random 35 give
// "dim-1700000000000-z". A bound of 0 skips the generator and gives "0". Nothing here compares the
// id with those already in use; the milliseconds and the random part keep ids apart.
std::string newItemId(const std::string& prefix, std::uint32_t bound) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const quint32 random = bound > 0 ? QRandomGenerator::global()->bounded(bound) : 0;
    return prefix + std::to_string(now) + "-" + QString::number(random, 36).toStdString();
}

std::string newMarkerId() {
    return newItemId("marker-", 1u << 20);
}

// pasteAt may ask for several dimension ids within one millisecond, and then only the random part,
// up to five base-36 digits, tells them apart.
std::string newDimensionId() {
    return newItemId("dim-", 1u << 24);
}

QString formatNumberPlain(double value) {
    // A field never shows "NaN" or "Infinity": such a value reads as nothing typed.
    if (!std::isfinite(value)) return QStringLiteral("0");
    // JavaScript's number text turns to exponent form from 1e21, so such values are written here
    // with all their digits: 1e21 gives a 1 and twenty-one zeros. fabs brings large negative
    // values here too.
    if (value == std::floor(value) && std::fabs(value) >= 1e21) {
        return QString::number(value, 'f', 0);
    }
    // Whole values come out without a point; others with the fewest digits that read back to
    // the same double, so a typed 0.1 shows as 0.1 and nothing typed is cut.
    return QString::fromStdString(jsNumberText(value));
}

// An unreadable field counts as 0, so 5 feet with unreadable inches is 5 feet. Negative numbers
// pass through; the circle dialog and createCircle judge the sum of both parts.
double typedLength(const QString& text) {
    const auto value = parseBengaliDecimal(text.toStdString());
    if (!value || !std::isfinite(*value)) return 0;
    return *value;
}

void addMarker(EasyWorkspaceModel& model, EasyPoint position) {
    EasyMarker marker;
    marker.id = newMarkerId();
    marker.x = position.x;
    marker.y = position.y;
    marker.color = "#f59e0b";
    marker.visible = true;
    model.drawing().markers.push_back(std::move(marker));
    model.commit("Marker যোগ");
}

void addText(EasyWorkspaceModel& model, EasyPoint position, const std::string& text, double size) {
    EasyText t;
    t.x = position.x;
    t.y = position.y;
    t.text = text;
    // The finite test comes first because std::clamp hands a NaN back unchanged. An infinite size
    // therefore becomes 20, not 200, while 3 becomes 8.
    t.fontSize =
        std::clamp(std::isfinite(size) ? size : kTextSizeDefault, kTextSizeMin, kTextSizeMax);
    t.color = model.settings().textColor;
    t.visible = true;
    model.drawing().textObjects.push_back(std::move(t));
    model.commit("টেক্সট যোগ");
}

double textDialogSize(const QString& text) {
    const auto value = parseBengaliDecimal(text.toStdString());
    double size = kTextSizeDefault;
    if (value && std::isfinite(*value)) {
        // The fraction is cut before the test for 0, so 12.9 gives 12 and 0.5 gives the default
        // 20. A negative whole such as -3 is kept here and raised to 8 by the clamp.
        const double whole = std::trunc(*value);
        if (whole != 0) size = whole;
    }
    return std::clamp(size, kTextSizeMin, kTextSizeMax);
}

// The checks run before any change, so each refusal leaves the drawing and the pending centre as
// they were; only a missing scale shows a hint. The result is the new plot's index in d.plots.
std::optional<int> createCircle(EasyWorkspaceModel& model, double feet, double inches) {
    if (!model.circleInProgress) return std::nullopt;
    const double radiusFeet = feet + inches / 12;
    if (!std::isfinite(radiusFeet) || radiusFeet <= 0) return std::nullopt;
    EasyDrawing& d = model.drawing();
    const double scale = d.feetPerPixel;
    if (!std::isfinite(scale) || scale <= 0) {
        model.showHint(QStringLiteral("আগে ম্যাপের স্কেল ঠিক করুন"));
        return std::nullopt;
    }
    const EasyPoint centre = *model.circleInProgress;
    // feetPerPixel turns feet into map pixels: 5 feet 6 inches are 5.5 feet, and at 0.25 feet per
    // pixel the radius is 22 pixels.
    const double radiusPx = radiusFeet / scale;
    const auto circles = std::count_if(d.plots.begin(), d.plots.end(),
                                       [](const EasyPlot& p) { return p.isCircle(); });
    EasyPlot plot;
    plot.name = (QStringLiteral("বৃত্ত ") +
                 formatBengaliDigits(QString::number(static_cast<long long>(circles) + 1)))
                    .toStdString();
    // A circle is stored twice, as centre with radius and as a polygon, both in map pixels. Code
    // that moves one must move the other, as pasteAt does.
    plot.circleData = CircleData{centre.x, centre.y, radiusPx};
    plot.points = circlePolygon(centre.x, centre.y, radiusPx);
    d.plots.push_back(std::move(plot));
    const int index = static_cast<int>(d.plots.size()) - 1;
    model.circleInProgress.reset();
    // Recorded, so that an undo of a later step cannot silently take the circle with it.
    model.commit("বৃত্ত যোগ");
    model.setToolMode(toolmode::kPan);
    model.showHint(QStringLiteral("✓ বৃত্ত তৈরি হয়েছে! r = ") +
                   formatBengaliDigits(formatNumberPlain(feet)) + QStringLiteral("' ") +
                   formatBengaliDigits(formatNumberPlain(inches)) + QStringLiteral("\""));
    return index;
}

// Works in two passes. The first reads the clipboard into typed lists and sums the points; the
// second moves and appends the items. The drawing stays untouched until the first pass has found
// at least one point, without which there is no mean to move from.
bool pasteAt(EasyWorkspaceModel& model, EasyPoint target) {
    if (model.clipboard.empty()) return false;
    std::vector<EasyPlot> plots;
    std::vector<EasyLine> lines;
    std::vector<EasyText> texts;
    std::vector<EasyDimension> dims;
    // Clipboard order across the kinds, kept for appending.
    std::vector<std::pair<char, std::size_t>> order;
    double sumX = 0;
    double sumY = 0;
    std::size_t count = 0;
    // Points are weighed singly, not per item: a four-corner plot and one text give five points,
    // of which the plot supplies four.
    auto gather = [&](const EasyPoint& p) {
        sumX += p.x;
        sumY += p.y;
        ++count;
    };
    for (const auto& [kind, data] : model.clipboard) {
        try {
            if (kind == "plot") {
                // fromJson runs before anything is stored: when it throws, neither the list nor
                // order has gained an entry, so the indexes in order stay valid.
                plots.push_back(EasyPlot::fromJson(data));
                for (const auto& p : plots.back().points) gather(p);
                order.emplace_back('p', plots.size() - 1);
            } else if (kind == "line") {
                lines.push_back(EasyLine::fromJson(data));
                for (const auto& p : lines.back().points) gather(p);
                order.emplace_back('l', lines.size() - 1);
            } else if (kind == "text") {
                texts.push_back(EasyText::fromJson(data));
                gather({texts.back().x, texts.back().y});
                order.emplace_back('t', texts.size() - 1);
            } else if (kind == "dimension") {
                dims.push_back(EasyDimension::fromJson(data));
                for (const auto& p : dims.back().points) gather(p);
                order.emplace_back('d', dims.size() - 1);
            }
        } catch (const std::exception&) {
            // An entry that no longer reads is left out.
        }
    }
    if (count == 0) return false;
    // Target minus mean: corners (0,0), (10,0), (10,10), (0,10) have the mean (5,5), so a paste at
    // (105,55) moves everything by (100,50).
    const double dx = target.x - sumX / static_cast<double>(count);
    const double dy = target.y - sumY / static_cast<double>(count);
    auto shift = [dx, dy](EasyPoint& p) {
        p.x += dx;
        p.y += dy;
    };
    EasyDrawing& d = model.drawing();
    for (const auto& [kind, i] : order) {
        if (kind == 'p') {
            EasyPlot plot = std::move(plots[i]);
            for (auto& p : plot.points) shift(p);
            // circleData lies beside the polygon points and must take the same shift, or the
            // stored centre would stay at the source; the radius does not change.
            if (plot.circleData) {
                plot.circleData->cx += dx;
                plot.circleData->cy += dy;
            }
            plot.name = (plot.name.empty() ? std::string("প্লট") : plot.name) + " কপি";
            d.plots.push_back(std::move(plot));
        } else if (kind == 'l') {
            EasyLine line = std::move(lines[i]);
            for (auto& p : line.points) shift(p);
            d.savedLines.push_back(std::move(line));
        } else if (kind == 't') {
            EasyText text = std::move(texts[i]);
            text.x += dx;
            text.y += dy;
            d.textObjects.push_back(std::move(text));
        } else {
            EasyDimension dim = std::move(dims[i]);
            for (auto& p : dim.points) shift(p);
            // A copied plot gets a new place in d.plots, so the old plot and vertex indexes would
            // not refer to it; the pasted dimension stands free.
            dim.plotIdx.reset();
            dim.vertexIndexes.reset();
            dim.id = newDimensionId();
            d.dimensions.push_back(std::move(dim));
        }
    }
    model.commit("Paste");
    return true;
}

// ---- dialogs ----

namespace {

const QColor kTextAccent{0x60, 0xA5, 0xFA};

// Travels through the modal's std::any. A cancel closes without a TextAnswer, which the
// continuation tells apart by type.
struct TextAnswer {
    std::string text;
    double size = kTextSizeDefault;
};

// Feet and inches stay apart, not summed, so that createCircle can show them as typed.
struct CircleAnswer {
    double feet = 0;
    double inches = 0;
};

}  // namespace

framework::Future<void> showAddTextDialog(QWidget* context,
                                          const std::shared_ptr<EasyWorkspaceModel>& model,
                                          EasyPoint position) {
    if (!model) return framework::readyFuture();
    // Only a weak reference goes into the callbacks, so they do not keep the model alive while the
    // dialog is open; each use must lock it and check.
    std::weak_ptr<EasyWorkspaceModel> weak = model;
    auto builder = [weak](QWidget*) -> QWidget* {
        // The submit callback is made before the fields exist, so the callbacks share this holder,
        // filled in later. QPointer turns null once a field is deleted, which they test.
        struct Fields {
            QPointer<CompactTextField> text;
            QPointer<CompactTextField> size;
        };
        auto fields = std::make_shared<Fields>();
        auto submit = [fields, weak] {
            if (!fields->text || !fields->size) return;
            const QString text = fields->text->text().trimmed();
            if (text.isEmpty()) {
                if (auto m = weak.lock()) m->showHint(QStringLiteral("কিছু লিখুন!"));
                return;
            }
            framework::closeModal(
                fields->text, TextAnswer{text.toStdString(), textDialogSize(fields->size->text())});
        };
        CompactTextFieldOptions textOptions;
        textOptions.hint = QStringLiteral("লেখা লিখুন...");
        textOptions.autofocus = true;
        textOptions.key = QStringLiteral("easy-text-field");
        textOptions.onSubmit = [submit](const QString&) { submit(); };
        fields->text = new CompactTextField(std::move(textOptions));

        auto* sizeRow = new QWidget();
        auto* row = new QHBoxLayout(sizeRow);
        row->setContentsMargins(0, 10, 0, 0);
        row->addWidget(
            kit::plainLabel(QStringLiteral("আকার (px)"), 13, 600, QColor(0xCB, 0xD5, 0xE1)));
        row->addStretch(1);
        CompactTextFieldOptions sizeOptions;
        sizeOptions.initialText = QStringLiteral("20");
        sizeOptions.numeric = true;
        sizeOptions.alignment = Qt::AlignCenter;
        sizeOptions.key = QStringLiteral("easy-text-size");
        fields->size = new CompactTextField(std::move(sizeOptions));
        fields->size->setFixedWidth(90);
        row->addWidget(fields->size);

        CompactDialogButtonOptions cancel;
        cancel.label = QStringLiteral("বাতিল");
        cancel.key = QStringLiteral("easy-text-cancel");
        cancel.onTap = [fields] {
            if (fields->text) framework::closeModal(fields->text);
        };
        CompactDialogButtonOptions add;
        add.label = QStringLiteral("যোগ করুন");
        add.key = QStringLiteral("easy-text-add");
        add.variant = CompactButtonVariant::primary;
        add.icon = namedFontIcon("add", Qt::white, 18);
        add.onTap = submit;
        CompactDialogOptions dialog;
        dialog.icon = namedFontIcon("text_fields", kTextAccent, 18);
        dialog.title = QStringLiteral("টেক্সট যোগ করুন");
        dialog.content = {fields->text, sizeRow};
        dialog.actions = {new CompactDialogButton(std::move(cancel)),
                          new CompactDialogButton(std::move(add))};
        auto* body = new CompactDialog(std::move(dialog));
        framework::setKey(body, QStringLiteral("easy-text-dialog"));
        return body;
    };
    return showCompactDialog(context, builder, kCompactDialogMaxWidth)
        .then([weak, position](const std::any& answer) {
            const auto target = weak.lock();
            if (!target || target->disposed()) return;
            // The pointer form of any_cast gives null for an empty or other answer instead of
            // throwing, so a cancel adds nothing.
            if (const auto* a = std::any_cast<TextAnswer>(&answer)) {
                addText(*target, position, a->text, a->size);
            }
        });
}

framework::Future<void> showCircleDialog(QWidget* context,
                                         const std::shared_ptr<EasyWorkspaceModel>& model) {
    if (!model) return framework::readyFuture();
    std::weak_ptr<EasyWorkspaceModel> weak = model;
    auto builder = [weak](QWidget*) -> QWidget* {
        auto* intro = kit::plainLabel(QStringLiteral("ব্যাসার্ধ লিখুন, বৃত্ত তৈরি হবে।"), 13, 400,
                                      QColor(0x94, 0xA3, 0xB8));
        intro->setWordWrap(true);
        auto holder = std::make_shared<RadiusFields>(radiusRow(QString(), QString(), true));
        CompactDialogButtonOptions cancel;
        cancel.label = QStringLiteral("বাতিল");
        cancel.key = QStringLiteral("easy-circle-cancel");
        cancel.onTap = [holder] {
            if (holder->feet) framework::closeModal(holder->feet);
        };
        CompactDialogButtonOptions create;
        create.label = QStringLiteral("বৃত্ত তৈরি করুন");
        create.key = QStringLiteral("easy-circle-create");
        create.variant = CompactButtonVariant::primary;
        create.onTap = [holder, weak] {
            const auto m = weak.lock();
            if (!m || !m->circleInProgress || !holder->feet || !holder->inches) return;
            CircleAnswer a{typedLength(holder->feet->text()), typedLength(holder->inches->text())};
            // The sum decides: -1 feet and 6 inches is no radius, although one part is positive.
            const double radius = a.feet + a.inches / 12;
            // One part may be negative if the sum is positive: -1 feet and 18 inches make 0.5 feet
            // and are accepted, while 2 feet and -30 inches make -0.5 and bring the hint.
            if ((a.feet > 0 || a.inches > 0) && radius > 0) {
                framework::closeModal(holder->feet, a);
            } else {
                m->showHint(QStringLiteral("সঠিক ব্যাসার্ধ দিন!"));
            }
        };
        CompactDialogOptions dialog;
        dialog.icon = namedFontIcon("radio_button_unchecked", kTextAccent, 18);
        dialog.title = QStringLiteral("বৃত্তের ব্যাসার্ধ নির্ধারণ");
        dialog.content = {intro, holder->row};
        dialog.actions = {new CompactDialogButton(std::move(cancel)),
                          new CompactDialogButton(std::move(create))};
        auto* body = new CompactDialog(std::move(dialog));
        framework::setKey(body, QStringLiteral("easy-circle-dialog"));
        return body;
    };
    return showCompactDialog(context, builder, kCompactDialogMaxWidth)
        .then([weak](const std::any& answer) {
            const auto target = weak.lock();
            if (!target || target->disposed()) return;
            if (const auto* a = std::any_cast<CircleAnswer>(&answer)) {
                // createCircle drops the centre itself on success; when it refuses for want of a
                // scale, the centre stays pending.
                createCircle(*target, a->feet, a->inches);
                return;
            }
            // Cancelled or dismissed: the pending centre goes.
            target->circleInProgress.reset();
            // Dropping the centre does not alter the drawing, so listeners are told but no step is
            // recorded.
            target->notifyListeners();
        });
}

}  // namespace quillmark::easy
