/*
 * Turns two points marked on the map and a real distance typed in feet into the drawing's scale.
 * The points gather in the model's calibrationPoints, which addCalibrationPoint caps at two, and
 * the calibrate row offers its length button once both are placed. That button runs
 * openCalibrationLength, then showCalibrationLengthDialog, whose confirm action goes through
 * applyCalibrationLength to applyCalibration, where the scale is written. The points stay in the
 * shared model while the dialog is open, so their number and distance are tested again on
 * confirming.
 */
#include "easy_measure/tools/easy_calibration.h"

#include <QColor>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QVBoxLayout>
#include <cmath>

#include "easy_measure/tools/easy_mode_bar.h"
#include "easy_measure/workspace/easy_map_loading.h"
#include "easy_measure/workspace/easy_measure_screen.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "shell/common/bengali_text.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/compact_dialog.h"
#include "shell/kits/compact_dialog_button.h"
#include "shell/kits/compact_dialog_opener.h"
#include "shell/kits/compact_text_field.h"
#include "shell/kits/kit_style.h"

namespace quillmark::easy {

namespace {

// Shown before the length dialog opens; kTooShortConfirm is the counterpart for points found too
// close once a length was entered.
const QString kTooShortAsk = QStringLiteral("লাইন খুব ছোট! দুই প্রান্ত আরও দূরে বসান।");
const QString kTooShortConfirm = QStringLiteral("লাইন খুব ছোট! আবার চেষ্টা করুন।");
const QString kNeedTwo = QStringLiteral("আগে দুইটি পয়েন্ট বসান।");
// Ties the field made in showCalibrationLengthDialog to the lookup in applyCalibrationLength; with
// differing keys the entry would be read as empty text.
const QString kFeetFieldKey = QStringLiteral("easy-calibration-feet");

// Opens a small modal over `context` whose one button closes it. The trailing `then` drops the
// dialog's result, leaving a future without a value.
framework::Future<void> showInvalidDistance(QWidget* context) {
    return showCompactDialog(context,
                             [](QWidget*) -> QWidget* {
                                 CompactDialogOptions o;
                                 auto* line = kit::plainLabel(QStringLiteral("সঠিক দূরত্ব দিন!"), 14,
                                                              700, Qt::white);
                                 o.content = {line};
                                 // Made before the button, whose tap handler captures it as the
                                 // widget of the modal to close.
                                 auto* holder = new QWidget();
                                 CompactDialogButtonOptions ok;
                                 ok.label = QStringLiteral("ঠিক আছে");
                                 ok.variant = CompactButtonVariant::primary;
                                 ok.key = QStringLiteral("easy-invalid-distance-ok");
                                 ok.onTap = [holder] { framework::closeModal(holder); };
                                 o.actions = {new CompactDialogButton(std::move(ok))};
                                 framework::setKey(holder, QStringLiteral("easy-invalid-distance"));
                                 auto* column = new QVBoxLayout(holder);
                                 column->setContentsMargins(0, 0, 0, 0);
                                 column->addWidget(new CompactDialog(std::move(o), holder));
                                 return holder;
                             })
        .then([](const std::any&) {});
}

}  // namespace

bool addCalibrationPoint(EasyWorkspaceModel& model, EasyPoint point) {
    if (model.calibrationPoints.size() >= 2) return false;
    model.calibrationPoints.push_back(point);
    model.notifyListeners();
    return true;
}

std::optional<double> calibrationDistance(const EasyWorkspaceModel& model) {
    if (model.calibrationPoints.size() != 2) return std::nullopt;
    const EasyPoint& a = model.calibrationPoints[0];
    const EasyPoint& b = model.calibrationPoints[1];
    // Straight-line distance: points at (0, 0) and (300, 400) are 500 pixels apart.
    return std::hypot(b.x - a.x, b.y - a.y);
}

bool applyCalibration(EasyWorkspaceModel& model, double feet) {
    const auto distance = calibrationDistance(model);
    // NaN and infinity are refused along with zero and negative lengths, and the least distance
    // keeps the divisor below away from zero. Exactly 5 pixels still passes.
    if (!distance || !std::isfinite(feet) || feet <= 0 || *distance < kMinCalibrationPixels) {
        return false;
    }
    // 660 feet over 500 pixels gives 1.32 feet per pixel.
    const double fpp = feet / *distance;
    model.drawing().feetPerPixel = fpp;
    if (!model.maps.empty()) {
        model.maps[0].fpp = fpp;
        // Map 2 keeps its own scale; its drawn size follows the new drawing scale so that a foot
        // still measures the same on both maps.
        if (model.maps.size() >= 2) {
            auto& second = model.maps[1];
            // Drawing pixels per source pixel of map 2. At 2.64 feet per source pixel and a new
            // scale of 1.32 the ratio is 2, so an image 1000 wide is drawn 2000 wide. With no
            // scale of its own (fpp not above 0), map 2 is drawn at its source size.
            const double ratio = second.fpp > 0 ? second.fpp / fpp : 1.0;
            if (second.source) {
                second.drawWidth = second.source->sourceWidth() * ratio;
                second.drawHeight = second.source->sourceHeight() * ratio;
            }
            // Puts map 2 back to the right of map 1 with its top at 0, also when it has no source
            // and kept its old size.
            second.x = model.maps[0].drawWidth + kSecondMapGap;
            second.y = 0;
        }
    }
    // Has to come before the points are cleared, as it copies both of them.
    model.drawing().calibrationReference =
        CalibrationReference{model.calibrationPoints[0], model.calibrationPoints[1], feet};
    model.calibrationPoints.clear();
    model.setToolMode(toolmode::kDraw);
    model.showHint(QStringLiteral("✓ ক্যালিব্রেশন সম্পন্ন!"));
    return true;
}

framework::Future<void> openCalibrationLength(EasyWorkspace& workspace) {
    const auto distance = calibrationDistance(workspace.model());
    // Without exactly two points there is no distance; the call then goes on to
    // showCalibrationLengthDialog, which gives the hint for missing points.
    if (distance && *distance < kMinCalibrationPixels) {
        workspace.showHint(kTooShortAsk);
        return framework::readyFuture();
    }
    // Runs on completion whether the scale was set, the dialog was cancelled or
    // showCalibrationLengthDialog returned early with a hint.
    auto schedule = workspace.guarded([ws = &workspace] { ws->scheduleAutosave(); });
    return showCalibrationLengthDialog(workspace).whenComplete(
        [schedule]() mutable { schedule(); });
}

// Makes all of applyCalibration's tests before closing the dialog, so that a refused entry can be
// corrected in place.
void applyCalibrationLength(EasyWorkspace& workspace, QWidget* dialog) {
    EasyWorkspaceModel& model = workspace.model();
    if (model.calibrationPoints.size() < 2) {
        workspace.showHint(kNeedTwo);
        return;
    }
    // A null dialog or a missing field counts as an empty entry instead of being dereferenced.
    auto* field = dialog ? framework::findByKey<QLineEdit>(dialog, kFeetFieldKey) : nullptr;
    const auto feet =
        parseBengaliDecimal(field ? field->text().toStdString() : std::string());
    if (!feet || !std::isfinite(*feet) || *feet <= 0) {
        // Over the length dialog, which stays open for a new entry.
        showInvalidDistance(dialog);
        return;
    }
    const auto d = calibrationDistance(model);
    if (!d || *d < kMinCalibrationPixels) {
        workspace.showHint(kTooShortConfirm);
        return;
    }
    // Entry and distance have passed the same tests that applyCalibration makes, so the dialog can
    // close first and the returned bool need not be looked at.
    if (dialog) framework::closeModal(dialog);
    applyCalibration(model, *feet);
}

framework::Future<void> showCalibrationLengthDialog(EasyWorkspace& workspace) {
    const auto distance = calibrationDistance(workspace.model());
    if (!distance) {
        workspace.showHint(kNeedTwo);
        return framework::readyFuture();
    }
    if (*distance < kMinCalibrationPixels) {
        workspace.showHint(kTooShortAsk);
        return framework::readyFuture();
    }
    EasyWorkspace* ws = &workspace;
    // The dialog's handlers hold a raw workspace pointer, so they ask this probe before using it.
    auto alive = mountedProbe(workspace);
    return showCompactDialog(
               workspace.screen(),
               [ws, alive](QWidget*) -> QWidget* {
                   auto* holder = new QWidget();
                   CompactTextFieldOptions entry;
                   entry.initialText = QStringLiteral("660");
                   entry.numeric = true;
                   entry.autofocus = true;
                   entry.key = kFeetFieldKey;
                   auto* field = new CompactTextField(std::move(entry));
                   // Selects the suggested 660, so that the first typed digit replaces it.
                   field->selectAll();
                   // The confirm action: the button and the field's submit key.
                   auto confirm = [ws, alive, holder] {
                       if (alive()) applyCalibrationLength(*ws, holder);
                   };
                   // With `holder` as context object, Qt drops the connection when that widget is
                   // destroyed, so this signal cannot run confirm with a dangling `holder`.
                   QObject::connect(field, &QLineEdit::returnPressed, holder, confirm);
                   CompactDialogOptions o;
                   o.title = QStringLiteral("বাস্তব দূরত্ব");
                   o.icon = namedFontIcon("straighten", QColor(0x60, 0xA5, 0xFA), 18);
                   o.content = {
                       kit::plainLabel(QStringLiteral("আঁকা লাইনটি বাস্তবে কত ফিট? নিচে লিখুন।"), 13,
                                       400, QColor(0xCB, 0xD5, 0xE1)),
                       field};
                   CompactDialogButtonOptions cancel;
                   cancel.label = QStringLiteral("বাতিল");
                   cancel.key = QStringLiteral("easy-calibration-cancel");
                   cancel.onTap = [ws, alive, holder] {
                       // Closing needs just the widget, so it comes before the probe; the model is
                       // touched only if the workspace is still there. Cancelling discards both
                       // points and leaves the scale as it was.
                       framework::closeModal(holder);
                       if (!alive()) return;
                       ws->model().calibrationPoints.clear();
                       ws->model().setToolMode(toolmode::kDraw);
                   };
                   CompactDialogButtonOptions apply;
                   apply.label = QStringLiteral("স্কেল সেট করুন");
                   apply.variant = CompactButtonVariant::primary;
                   apply.key = QStringLiteral("easy-calibration-apply");
                   apply.onTap = confirm;
                   o.actions = {new CompactDialogButton(std::move(cancel)),
                                new CompactDialogButton(std::move(apply))};
                   framework::setKey(holder, QStringLiteral("easy-calibration-dialog"));
                   auto* column = new QVBoxLayout(holder);
                   column->setContentsMargins(0, 0, 0, 0);
                   column->addWidget(new CompactDialog(std::move(o), holder));
                   return holder;
               })
        .then([](const std::any&) {});
}

// Hint, action and faintness are fixed from the number of points at build time, so the row must be
// built anew when a point is added or removed.
QWidget* buildCalibrateRow(EasyWorkspace& workspace) {
    EasyWorkspace* ws = &workspace;
    const std::size_t points = workspace.model().calibrationPoints.size();
    const QString hint = points == 0 ? QStringLiteral("প্রথম পয়েন্ট বসান")
                         : points == 1 ? QStringLiteral("দ্বিতীয় পয়েন্ট বসান")
                                       : QStringLiteral("দুই প্রান্তের + ধরে নিখুঁতভাবে ঠিক করুন");
    auto* text = kit::plainLabel(hint, 12, 700, Qt::white);
    text->setWordWrap(true);
    framework::setKey(text, QStringLiteral("easy-calibrate-hint"));
    // With fewer than two points the length button is drawn faint and does nothing.
    QWidget* length =
        modeChip(QStringLiteral("এই লাইনের দৈর্ঘ্য লিখুন"),
                 points == 2 ? std::function<void()>([ws] { openCalibrationLength(*ws); })
                             : std::function<void()>([] {}));
    // The chip's key goes on its tappable box, inside the spacing box the kit wraps it in.
    const auto tappable = modeChipTapTarget;
    framework::setKey(tappable(length), QStringLiteral("easy-calibrate-length"));
    // Records on the widget whether the button acts, which its empty callback does not show.
    length->setProperty("enabledAction", points == 2);
    if (points != 2) {
        auto* faint = new QGraphicsOpacityEffect(length);
        faint->setOpacity(0.42);
        length->setGraphicsEffect(faint);
    }
    // Leaves calibration without writing a scale: the points are dropped before the draw tool is
    // selected.
    QWidget* close = modeGlyphChip("close", kModeChipCloseTip, [ws] {
        ws->model().calibrationPoints.clear();
        ws->selectTool(toolmode::kDraw);
    });
    framework::setKey(tappable(close), QStringLiteral("easy-calibrate-close"));
    const QLinearGradient fill = modeBarFill(QColor(0x4F, 0x46, 0xE5), QColor(0x7C, 0x3A, 0xED));
    QWidget* bar = modeBar(fill, namedFontIcon("straighten", Qt::white, 15), {text, length, close});
    framework::setKey(bar, QStringLiteral("easy-calibrate-row"));
    return bar;
}

}  // namespace quillmark::easy
