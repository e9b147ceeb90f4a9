/*
 * Turns erasing strokes drawn in world coordinates into masks stored in a sheet's own image
 * coordinates, and asks the user how and where to erase. The geometry functions all start from the
 * sheet's placement and its inverse, and report failure by their result when the placement can't
 * be inverted. The dialog keeps its state in one small model shared by the chips, which write the
 * choice of map, and the two method tiles, which read it and close the dialog with an answer.
 */
#include "tools/sheet_common/sheet_erasing.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <any>
#include <cmath>
#include <memory>

#include "framework/keys.h"
#include "framework/modal_route.h"
#include "shell/frame/wrap_layout.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/dialog_frame.h"
#include "shell/kits/kit_style.h"
#include "tools/sheet_common/sheet_qt_text.h"

namespace quillmark::sheets {

// Placement maps image to world, so its inverse leads back. None means the placement has no
// inverse; a point outside the image still gets coordinates, which may be negative or beyond the
// image size.
std::optional<SheetPoint> worldToSheetImage(const SheetLayer& sheet, SheetPoint world) {
    const std::optional<RescAffine> inverse = sheet.placement().inverse();
    if (!inverse) return std::nullopt;
    return inverse->apply(world);
}

// The test runs in image coordinates, so it holds for a rotated or skewed sheet too. The edges
// count as inside: on an 800 wide image x = 800 is on the sheet, 800.5 is not. Masks are not
// looked at, so an erased spot still counts.
bool worldPointOnSheet(const SheetLayer& sheet, SheetPoint world) {
    const std::optional<SheetPoint> p = worldToSheetImage(sheet, world);
    return p && p->x >= 0 && p->y >= 0 && p->x <= sheet.imageWidth() && p->y <= sheet.imageHeight();
}

// Only the points are converted; `radius` is stored as given and must already be in image units,
// as eraserImageRadius returns it. Since the points are kept in image coordinates, a later move or
// turn of the sheet carries the mask along.
bool appendWorldMask(SheetLayer& sheet, const std::string& kind,
                     const std::vector<SheetPoint>& worldPoints, double radius) {
    // Checked before anything is built, so on false the sheet's masks are unchanged.
    const std::optional<RescAffine> inverse = sheet.placement().inverse();
    if (!inverse) return false;
    SheetMask mask;
    mask.kind = kind;
    mask.radius = radius;
    mask.points.reserve(worldPoints.size());
    for (const SheetPoint& p : worldPoints) mask.points.push_back(inverse->apply(p));
    sheet.masks.push_back(std::move(mask));
    return true;
}

// Dividing by the zoom gives a world length, dividing by the root of the determinant an image
// length. At zoom 2 on a sheet scaled by 0.5 the determinant is 0.25 and its root 0.5, so the
// radius is kEraserScreenRadius / 2 / 0.5, the constant itself. With unequal scales the root is
// their geometric mean.
std::optional<double> eraserImageRadius(const SheetLayer& sheet, double zoom) {
    const RescAffine placement = sheet.placement();
    // Written as a negated comparison so that a NaN zoom is refused along with zero and negative
    // ones.
    if (!placement.inverse() || !(zoom > 0)) return std::nullopt;
    // A mirrored placement has a negative determinant; without the abs its root would be NaN.
    return kEraserScreenRadius / zoom / std::sqrt(std::abs(placement.determinant()));
}

namespace {

// `joinedChosen` overrides `target`, which keeps the last map while the joined chip is chosen.
struct EraseDialogModel {
    std::optional<std::int64_t> target;
    bool joinedChosen = false;
};

}  // namespace

framework::Future<std::optional<EraseMethod>> showEraseMethodDialog(
    QWidget* context, std::vector<EraseMapChoice> maps, std::optional<std::int64_t> initial,
    bool joined, SheetToolKind tool) {
    auto model = std::make_shared<EraseDialogModel>();
    model->target = initial;
    auto builder = [model, maps = std::move(maps), joined, tool](QWidget*) -> QWidget* {
        auto* holder = new QWidget();
        framework::setKey(holder, QStringLiteral("erase-method-dialog"));
        auto* outer = new QVBoxLayout(holder);
        outer->setContentsMargins(0, 0, 0, 0);
        auto* body = new QWidget();
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);

        const char* note =
            joined ? "Joint অবস্থায় আলাদা ম্যাপ অথবা একত্রিত দৃশ্য—কোনটি ইরেজ করবেন নির্বাচন করুন।"
            : tool == SheetToolKind::mapSplice
                ? "Joint-এর আগে যে ম্যাপে কাজ করবেন সেটি নির্বাচন করুন।"
                : "Joint-এর আগে সাবেক অথবা হাল মৌজা নকশা নির্বাচন করুন।";
        auto* noteLabel = new QLabel(u(note));
        noteLabel->setWordWrap(true);
        framework::setKey(noteLabel, QStringLiteral("erase-method-note"));
        column->addWidget(noteLabel);

        // The chips wrap onto more lines when there are many maps.
        auto* chipBox = new QWidget();
        auto* chips = new kit::WrapLayout(chipBox, 8, 6, Qt::AlignLeft);
        std::vector<QPushButton*> mapChips;
        QPushButton* joinedChip = nullptr;
        // A chip paints its own outline and fill, so that the chosen one stands out from the
        // dialog's flat text buttons.
        const QString chipStyle = QStringLiteral(
            "QPushButton { background: white; color: #334155; border: 1px solid #C7CBD1; "
            "border-radius: 14px; padding: 4px 12px; min-height: 20px; }"
            "QPushButton:checked { background: #E0E7FF; color: #3730A3; "
            "border: 1px solid #4F46E5; font-weight: 600; }");
        // Allocated empty because the click handlers need it before the list of chips is complete;
        // it is filled once all the chips exist.
        auto refresh = std::make_shared<std::function<void()>>();
        for (const EraseMapChoice& map : maps) {
            auto* chip = new QPushButton(QString::fromStdString(map.name));
            chip->setCheckable(true);
            chip->setStyleSheet(chipStyle);
            framework::setKey(chip, QStringLiteral("erase-method-map-%1").arg(map.id));
            const std::int64_t id = map.id;
            QObject::connect(chip, &QPushButton::clicked, chip, [model, id, refresh](bool) {
                model->target = id;
                model->joinedChosen = false;
                (*refresh)();
            });
            chips->addWidget(chip);
            mapChips.push_back(chip);
        }
        if (joined) {
            joinedChip = new QPushButton(u("Joint অবস্থায় একসাথে"));
            joinedChip->setCheckable(true);
            joinedChip->setStyleSheet(chipStyle);
            framework::setKey(joinedChip, QStringLiteral("erase-method-joined"));
            QObject::connect(joinedChip, &QPushButton::clicked, joinedChip, [model, refresh](bool) {
                model->joinedChosen = true;
                (*refresh)();
            });
            chips->addWidget(joinedChip);
        }
        column->addWidget(chipBox);
        *refresh = [model, mapChips, joinedChip, ids = maps] {
            for (std::size_t i = 0; i < mapChips.size(); ++i) {
                // A click toggles a checkable button by itself, so clicking the chosen chip again
                // would uncheck it; setting every chip from the model puts that right. setChecked
                // doesn't emit clicked, so the handlers aren't run again.
                mapChips[i]->setChecked(!model->joinedChosen && model->target == ids[i].id);
            }
            if (joinedChip) joinedChip->setChecked(model->joinedChosen);
        };
        (*refresh)();

        auto answerWith = [model, holder](bool hand) {
            EraseMethod method;
            method.hand = hand;
            // The joined view is answered as no target, even if the model still remembers a map.
            method.target = model->joinedChosen ? std::nullopt : model->target;
            framework::closeModal(holder, std::any(method));
        };
        auto* hand = dialogButton(u("হাত দিয়ে ইরেজ"), DialogButtonKind::outlined,
                                  [answerWith] { answerWith(true); });
        framework::setKey(hand, QStringLiteral("erase-method-hand"));
        auto* pen = dialogButton(u("সিলেক্ট করে ইরেজ"), DialogButtonKind::outlined,
                                 [answerWith] { answerWith(false); });
        framework::setKey(pen, QStringLiteral("erase-method-pen"));
        // Two equal tiles, each tinted with its own colour at 8 % opacity.
        const auto tile = [](QPushButton* button, const char* colour, const char* tint,
                             const char* icon) {
            button->setIcon(namedFontIcon(icon, QColor(QString::fromLatin1(colour)), 22));
            button->setIconSize(QSize(22, 22));
            button->setProperty("iconName", QString::fromLatin1(icon));
            button->setMinimumHeight(76);
            button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; "
                                                 "font-size: 13px; font-weight: bold; "
                                                 "border: none; border-radius: 12px; "
                                                 "min-height: 76px; max-height: 76px; "
                                                 "padding: 0 8px; }")
                                      .arg(QString::fromLatin1(tint), QString::fromLatin1(colour)));
        };
        // Each tint is its colour in decimal (C2 41 0C is 194, 65, 12) with alpha 20 of 255, so
        // the two arguments must be changed together.
        tile(hand, "#C2410C", "rgba(194, 65, 12, 20)", "touch_app");
        tile(pen, "#6D28D9", "rgba(109, 40, 217, 20)", "draw");
        column->addWidget(new SpacedRow({hand, pen}));

        // An empty any carries no EraseMethod, which sets cancelling apart from both tiles'
        // answers.
        auto* cancel = dialogAnswerButton(u("বাতিল"), std::any());
        framework::setKey(cancel, QStringLiteral("erase-method-cancel"));
        outer->addWidget(new DialogFrame({u("ইরেজ পদ্ধতি"),
                                          {},
                                          namedFontIcon("auto_fix_high", kit::kIndigo, 18),
                                          {body},
                                          {cancel},
                                          360}));
        return holder;
    };
    return showLightThemedDialogFor<EraseMethod>(context, builder);
}

}  // namespace quillmark::sheets
