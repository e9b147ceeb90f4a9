#include "tools/tetrawise/screens/tw_part_editor.h"

#include <QGridLayout>
#include <cmath>
#include <memory>

#include "embedding/gcc_false_positive.h"
#include "framework/text_field.h"
#include "shell/panels/kit_glyphs.h"
#include "shell/panels/number_entry.h"
#include "shell/panels/number_inputs.h"
#include "shell/panels/tool_buttons.h"
#include "tools/tetrawise/screens/tw_division_report.h"
#include "tools/tetrawise/screens/tw_division_screen.h"
#include "tools/tetrawise/screens/tw_division_widgets.h"
#include "tools/tetrawise/screens/tw_number_field.h"
#include "tools/tetrawise/screens/tw_page_ops.h"
#include "tools/tetrawise/screens/tw_step_card.h"
#include "tools/tetrawise/solver/tw_division.h"
#include "tools/tetrawise/solver/tw_division_step.h"
#include "tools/tetrawise/solver/tw_measure.h"
#include "tools/tetrawise/solver/tw_number_text.h"

namespace quillmark::tetrawise {

using namespace divui;

namespace {

constexpr double kShatak = 435.6;

bool isLastOwner(const TwDivisionSpec& spec, int owner) {
    return owner + 1 == static_cast<int>(spec.owners.size());
}

bool validOwner(const TwDivisionSpec& spec, int owner) {
    return owner >= 0 && owner < static_cast<int>(spec.owners.size());
}

const TwResultPart* partOf(const TwSolver& solver, int owner) {
    if (!solver.divisionResult || owner < 0) return nullptr;
    return twResultPartOf(*solver.divisionResult, static_cast<std::size_t>(owner));
}

}  // namespace

std::string twPartEditorInitialShare(TwSolver& solver, int owner) {
    const TwDivisionSpec& spec = solver.ensureTwDivisionSpec();
    if (!validOwner(spec, owner)) return {};
    if (spec.shareMode == TwShareMode::equal) {
        const TwResultPart* part = partOf(solver, owner);
        return part ? formatBengaliFixed(3, part->area / kShatak) : std::string();
    }
    return formatBengaliNumber(spec.owners[static_cast<std::size_t>(owner)].share);
}

std::string twPartEditorShareLabel(const TwDivisionSpec& spec, int owner) {
    const bool amount =
        spec.shareMode == TwShareMode::percent || spec.shareMode == TwShareMode::area;
    if (isLastOwner(spec, owner) && amount) return {};
    switch (spec.shareMode) {
        case TwShareMode::equal:
            return "ক্ষেত্রফল (শতক) — বদলালে অন্যরা আনুপাতিক হারে সমন্বয় হবে";
        case TwShareMode::ratio:
            return "অংশ (যেমন ১, ২, ১/২)";
        case TwShareMode::percent:
            return "শতাংশ (%)";
        case TwShareMode::area:
            return std::string("জমি (") + twAreaUnitOf(spec.areaUnit).label + ")";
    }
    return {};
}

bool twPartEditorShowsLength(const TwDivisionSpec& spec, int owner) {
    return twShowsLengthFields(spec) && !isLastOwner(spec, owner);
}

bool resizeOwnerArea(TwSolver& solver, int owner, double x) {
    const TwDivisionSpec& spec = solver.ensureTwDivisionSpec();
    const double usable = usableDivisionArea(solver);
    if (!validOwner(spec, owner) || !(x > 0) || !(x < usable)) {
        // GCC 12 reads the message copied from its literal past the literal's end.
        QM_GCC_FALSE_POSITIVE_2("-Warray-bounds", "-Wstringop-overread")
        solver.messages.push_back(kTwNoRoomMessage);
        QM_GCC_FALSE_POSITIVE_END
        return false;
    }
    const std::size_t count = spec.owners.size();
    std::vector<double> current(count);
    double total = 0;
    for (std::size_t j = 0; j < count; ++j) {
        const TwResultPart* part = partOf(solver, static_cast<int>(j));
        current[j] = part ? part->area : usable / static_cast<double>(count);
        total += current[j];
    }
    const std::size_t i = static_cast<std::size_t>(owner);
    const double others = total - current[i];
    std::vector<double> next(count);
    for (std::size_t j = 0; j < count; ++j) {
        if (j == i)
            next[j] = x;
        else if (others > 0)
            next[j] = current[j] / others * (usable - x);
        else
            next[j] = (usable - x) / static_cast<double>(std::max<std::size_t>(count - 1, 1));
    }
    const bool kept = editTwDivisionSpecOn(solver, [&next](TwDivisionSpec& sp) {
        sp.shareMode = TwShareMode::area;
        const TwAreaUnitInfo& unit = twAreaUnitOf(sp.areaUnit);
        for (std::size_t j = 0; j < sp.owners.size() && j < next.size(); ++j) {
            sp.owners[j].share = formatBengaliFixed(unit.decimals, next[j] / unit.sqftPerUnit);
        }
    });
    // A refused division has said why; it updated nothing.
    if (!kept) return false;
    // GCC 12 reads the message copied from its literal past the literal's end.
    QM_GCC_FALSE_POSITIVE_2("-Warray-bounds", "-Wstringop-overread")
    solver.messages.push_back(kTwAreaUpdatedMessage);
    QM_GCC_FALSE_POSITIVE_END
    return true;
}

void applyTwPartEditor(TwSolver& solver, int owner, const TwPartEditorValues& values) {
    const TwDivisionSpec& before = solver.ensureTwDivisionSpec();
    if (!validOwner(before, owner)) return;
    const bool equal = before.shareMode == TwShareMode::equal;
    const std::size_t i = static_cast<std::size_t>(owner);
    const std::string name(trimTwWhiteSpace(values.name));
    editTwDivisionSpecOn(solver, [&](TwDivisionSpec& sp) {
        if (i >= sp.owners.size()) return;
        TwOwnerShare& o = sp.owners[i];
        o.name = name.empty() ? defaultOwnerName(i) : name;
        o.color = values.colour;
        if (!equal) o.share = values.share;
        if (values.lengthShown) o.length = values.length;
    });
    if (equal && values.share != values.initialShare) {
        const auto shatak = parseShareFraction(values.share);
        if (shatak && *shatak > 0) resizeOwnerArea(solver, owner, *shatak * kShatak);
    }
}

QWidget* buildTwPartEditor(TwSolver& solver, int owner,
                           std::function<void(const TwPartEditorValues&)> apply,
                           std::function<void()> close, QWidget* parent) {
    const TwDivisionSpec& spec = solver.ensureTwDivisionSpec();
    const std::size_t i =
        static_cast<std::size_t>(std::clamp<int>(owner, 0, std::max(spec.count - 1, 0)));
    const TwOwnerShare ownerShare = i < spec.owners.size() ? spec.owners[i] : TwOwnerShare{};
    auto values = std::make_shared<TwPartEditorValues>();
    values->name = ownerShare.name;
    values->colour = ownerShare.color;
    values->initialShare = twPartEditorInitialShare(solver, owner);
    values->share = values->initialShare;
    values->length = formatBengaliNumber(ownerShare.length);
    values->lengthShown = twPartEditorShowsLength(spec, owner);

    auto* body = new QWidget(parent);
    body->setObjectName(QStringLiteral("tw-part-editor"));
    body->setMaximumWidth(420);
    body->setStyleSheet(
        QStringLiteral("QWidget#tw-part-editor { background: white; border-radius: 18px; }"));
    auto* outer = new QVBoxLayout(body);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* inner = new QWidget();
    auto* col = new QVBoxLayout(inner);
    col->setContentsMargins(14, 14, 14, 14);
    col->setSpacing(8);
    outer->addWidget(new TwDialogScroll(inner));

    // Title with the colour dot, and the close button.
    auto* dot = new QLabel();
    dot->setObjectName(QStringLiteral("tw-part-dot"));
    dot->setFixedSize(18, 18);
    auto* title = text(q("ভাগ ") + q(formatBengaliNumber(owner + 1)), 17, 700, kInk,
                       QStringLiteral("tw-part-title"), false);
    auto paintColour = [dot, title, values] {
        const QColor colour = twColourFromHex(values->colour);
        dot->setStyleSheet(
            QStringLiteral("background: %1; border-radius: 9px;").arg(colour.name()));
        QPalette palette = title->palette();
        palette.setColor(QPalette::WindowText, colour);
        title->setPalette(palette);
    };
    paintColour();
    auto* closeButton =
        new ToolIconButton(glyphIcon(KitGlyph::close, kGrey), close, q("বন্ধ করুন"), kGrey);
    closeButton->setObjectName(QStringLiteral("tw-part-close"));
    auto* header = new QWidget();
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->addWidget(dot);
    headerRow->addWidget(title, 1);
    headerRow->addWidget(closeButton);
    col->addWidget(header);

    // Name.
    col->addWidget(text(q("মালিকের নাম"), 12, 700, kSlate));
    // The kit's 50-pixel text box on field colour; its text lives while the field does.
    auto nameText = std::make_shared<TextController>(q(values->name));
    auto* nameField = new TextAreaField(
        nameText.get(), q("নাম"), [values](const QString& t) { values->name = t.toStdString(); });
    nameField->setObjectName(QStringLiteral("tw-part-name-box"));
    nameField->field()->setObjectName(QStringLiteral("tw-part-name"));
    QObject::connect(nameField, &QObject::destroyed, [nameText] {});
    col->addWidget(nameField);

    // Colour swatches.
    col->addWidget(text(q("রং"), 12, 700, kSlate));
    auto* swatches = new QWidget();
    auto* swatchRow = new QHBoxLayout(swatches);
    swatchRow->setContentsMargins(0, 0, 0, 0);
    swatchRow->setSpacing(6);
    auto swatchLabels = std::make_shared<std::vector<TapLabel*>>();
    auto markSwatches = [swatchLabels, values] {
        for (std::size_t k = 0; k < swatchLabels->size(); ++k) {
            const QString colour = q(twOwnerPalette[k]);
            const bool chosen = colour.compare(q(values->colour), Qt::CaseInsensitive) == 0;
            TapLabel* swatch = (*swatchLabels)[k];
            swatch->setText(chosen ? QStringLiteral("✓") : QString());
            swatch->setProperty("chosen", chosen);
            swatch->setStyleSheet(
                QStringLiteral("background: %1; color: white; border-radius: 14px; "
                               "border: 2px solid %2;")
                    .arg(twColourFromHex(twOwnerPalette[k]).name(),
                         chosen ? QStringLiteral("#0F1B2D") : QStringLiteral("transparent")));
        }
    };
    for (std::size_t k = 0; k < twOwnerPalette.size(); ++k) {
        auto* swatch = new TapLabel(QString());
        swatch->setObjectName(QStringLiteral("tw-part-colour-%1").arg(k));
        swatch->setFixedSize(28, 28);
        swatch->setAlignment(Qt::AlignCenter);
        swatch->setOnTap([values, k, markSwatches, paintColour] {
            values->colour = twOwnerPalette[k];
            markSwatches();
            paintColour();
        });
        swatchLabels->push_back(swatch);
        swatchRow->addWidget(swatch);
    }
    swatchRow->addStretch(1);
    markSwatches();
    col->addWidget(swatches);

    // Share.
    const std::string shareLabel = twPartEditorShareLabel(spec, owner);
    if (shareLabel.empty()) {
        col->addWidget(
            text(q(kTwLastOwnerNote), 12, 600, kAmber, QStringLiteral("tw-part-last-note")));
    } else {
        col->addWidget(text(q(shareLabel), 12, 700, kSlate, QStringLiteral("tw-part-share-label")));
        TwNumberFieldOptions shareOptions;
        shareOptions.text = q(values->share);
        shareOptions.key = QStringLiteral("tw-part-share");
        shareOptions.large = true;
        shareOptions.onChanged = [values](const QString& t) { values->share = t.toStdString(); };
        auto* shareField = new TwNumberField(std::move(shareOptions));
        col->addWidget(shareField);
    }

    // Frontage.
    if (values->lengthShown) {
        col->addWidget(text(q(twSideName(twLockedSideOf(spec))) + q(" বাহু বরাবর মাপ (ফুট.ইঞ্চি)"), 12,
                            700, kSlate, QStringLiteral("tw-part-length-label")));
        TwNumberFieldOptions lengthOptions;
        lengthOptions.text = q(values->length);
        // The label above already names the feet.inch form; the box holds only its hint.
        lengthOptions.hint = q("২০.৬");
        lengthOptions.key = QStringLiteral("tw-part-length");
        lengthOptions.large = true;
        lengthOptions.onChanged = [values](const QString& t) { values->length = t.toStdString(); };
        auto* lengthField = new TwNumberField(std::move(lengthOptions));
        col->addWidget(lengthField);
    }

    // Figures of the part.
    if (const TwResultPart* part = partOf(solver, owner)) {
        const double a = part->area;
        auto* figures = new QWidget();
        auto* grid = new QGridLayout(figures);
        grid->setContentsMargins(0, 0, 0, 0);
        int r = 0;
        const auto add = [&](const char* caption, const std::string& value, const char* key) {
            grid->addWidget(text(q(caption), 12, 600, kGrey), r, 0);
            grid->addWidget(text(q(value), 12, 600, kInk, QStringLiteral("tw-part-fig-") + q(key)),
                            r, 1);
            ++r;
        };
        add("ক্ষেত্রফল",
            formatBengaliFixed(3, a / kShatak) + " শতক · " + formatBengaliFixed(3, a / 720.0) +
                " কাঠা · " + formatBengaliFixed(2, a) + " বর্গফুট",
            "area");
        add("",
            formatBengaliFixed(2, a / 4.356) + " অযুতাংশ · " + formatBengaliFixed(4, a / 43560.0) +
                " একর",
            "area2");
        add("অংশ", formatBengaliFixed(2, ownerSharePercent(*solver.divisionResult, *part)) + "%",
            "share");
        add("বাহু", twPartSidesText(*part), "sides");
        if (part->cutLength) add("কাটার লাইন", twFormatFeetInches(*part->cutLength), "cut");
        double perimeter = 0;
        for (const double side : twPartSideLengths(*part)) perimeter += side;
        add("পরিসীমা", twFormatFeetInches(perimeter), "perimeter");
        col->addWidget(box(figures, QColor(0xF8, 0xFA, 0xFC), QColor(0xE0, 0xE3, 0xDE), 11,
                           QStringLiteral("tw-part-figures"), 10));
    }

    auto* ok = new ToolPrimaryButton(q("ঠিক আছে"), QIcon(), [values, apply] {
        if (apply) apply(*values);
    });
    ok->setObjectName(QStringLiteral("tw-part-ok"));
    col->addWidget(ok);
    return body;
}

}  // namespace quillmark::tetrawise
