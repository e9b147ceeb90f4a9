/*
 * Builds the widget that shows a finished fit, lets the user pick another fit mode and carries the
 * pick back to the caller. The constructor works out the texts once to decide which rows and notes
 * exist, creates them, and ends in refresh(), which works the texts out again for the selected
 * mode and updates the parts that depend on it. A click on a segment runs through selectMode() to
 * refresh(), while the OK and refit buttons call the stored answer. showFitResultDialog() puts the
 * widget in a modal and installs an answer that closes it.
 */
#include "tools/sheet_common/fit_result_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QVBoxLayout>

#include "framework/keys.h"
#include "framework/modal_route.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/dialog_frame.h"
#include "shell/kits/kit_label.h"
#include "shell/kits/kit_style.h"
#include "tools/sheet_common/sheet_qt_text.h"
#include "tools/sheet_common/sheet_texts.h"

namespace quillmark::sheets {

namespace {

const QColor kPlainRow(0xE9, 0xEB, 0xE8);
const QColor kLargestRow(0xFF, 0xF7, 0xE6);

// The icon font's check mark in a circle.
QIcon checkCircleIcon() {
    return namedFontIcon("check_circle", Qt::black, 48);
}

// One point's error: the label at the start, the value at the end, on a tinted band.
class ResidualRow : public QWidget {
  public:
    ResidualRow(const FitResidualRow& row, QWidget* parent = nullptr)
        : QWidget(parent), fill_(row.highlighted ? kLargestRow : kPlainRow) {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(10, 6, 10, 6);
        // The labels start without a parent. The layout is already installed on this row, so
        // addWidget() makes the row their parent and owner.
        auto* label = new QLabel(q(row.label));
        auto* value = new QLabel(q(row.value));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        layout->addWidget(label);
        layout->addStretch(1);
        layout->addWidget(value);
        setProperty("highlighted", row.highlighted);
    }
    QColor fill() const { return fill_; }

  protected:
    // Qt paints a parent before its children, so the band lies under the two labels.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(fill_);
        p.drawRoundedRect(QRectF(rect()), 8, 8);
    }

  private:
    QColor fill_;
};

QLabel* heading(const char* text) {
    auto* label = new QLabel(QString::fromUtf8(text));
    QFont font = label->font();
    font.setPointSizeF(12);
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    label->setStyleSheet("color: #5B6472; margin-top: 8px;");
    return label;
}

// The three arrays and modeButtons_ share one index: 0 rigid, 1 similarity, 2 affine. A new order
// must be applied to all of them and to the literal index 2 with which the constructor enables the
// affine button.
constexpr RescAlignMode kModes[3] = {RescAlignMode::rigid, RescAlignMode::similarity,
                                     RescAlignMode::affine};
constexpr const char* kModeKeys[3] = {"fit-mode-rigid", "fit-mode-similarity", "fit-mode-affine"};
constexpr const char* kModeLabels[3] = {texts::kFitModeRigid, texts::kFitModeSimilarity,
                                        texts::kFitModeAffine};

}  // namespace

// selected_ is read from the member input_, not from the moved-from parameter. That works because
// the class declares input_ before selected_ and members are initialised in declaration order.
// input_.wording must point to a wording that outlives the dialog, since refresh() reads it again.
FitResultDialog::FitResultDialog(FitResultDialogInput input, Answer answer, QWidget* parent,
                                 const QString& nextLabel)
    : QWidget(parent),
      input_(std::move(input)),
      answer_(std::move(answer)),
      selected_(input_.report.mode) {
    content_ = fitResultContent(input_.report, input_.pixelScale, input_.feetPerUnit, selected_,
                                *input_.wording);
    // Collects the widgets from top to bottom; the order of the push_back calls is the order
    // handed to the frame.
    std::vector<QWidget*> body;
    auto addRow = [&](const char* label, const std::string& value, const char* key) {
        auto* row = new ValueRow(QString::fromUtf8(label), q(value));
        framework::setKey(row, key);
        body.push_back(row);
    };
    addRow(texts::kFitPointsUsedLabel, content_.pointsUsed, "fit-result-points");
    addRow(texts::kFitRmseLabel, content_.rmse, "fit-result-rmse");
    addRow(texts::kFitGradeLabel, content_.grade, "fit-result-grade");
    if (content_.checkNote) {
        auto* note = new NoteBox(q(content_.checkNote->text), content_.checkNote->warning);
        framework::setKey(note, "fit-result-check");
        body.push_back(note);
    }
    // The rows are empty when the fit has no coordinate left over, such as a similarity on 2 pairs
    // (4 coordinates, 4 parameters), and the heading goes with them.
    if (!content_.residuals.empty()) body.push_back(heading(texts::kFitPerPointHeading));
    for (std::size_t i = 0; i < content_.residuals.size(); ++i) {
        auto* row = new ResidualRow(content_.residuals[i]);
        framework::setKey(row, "fit-result-point-" + QString::number(i + 1));
        body.push_back(row);
    }
    // This note is kept in a member because its wording changes with the selected mode. The other
    // notes depend on the report alone, so local pointers are enough.
    if (content_.nominalNote) {
        nominalNote_ = new NoteBox(q(content_.nominalNote->text), content_.nominalNote->warning);
        framework::setKey(nominalNote_, "fit-result-nominal");
        body.push_back(nominalNote_);
    }
    if (content_.distortionNote) {
        auto* note = new NoteBox(q(content_.distortionNote->text), true);
        framework::setKey(note, "fit-result-distortion");
        body.push_back(note);
    }
    body.push_back(heading(texts::kFitModeHeading));
    auto* segments = new QWidget();
    auto* segmentRow = new QHBoxLayout(segments);
    segmentRow->setContentsMargins(0, 0, 0, 0);
    segmentRow->setSpacing(0);
    for (int i = 0; i < 3; ++i) {
        auto* button = new QPushButton(QString::fromUtf8(kModeLabels[i]));
        // A click on a checkable button flips its own state before the handler runs. refresh()
        // then sets all three again, so a click on the active segment can't leave it unchecked.
        button->setCheckable(true);
        framework::setKey(button, kModeKeys[i]);
        button->setStyleSheet(
            "QPushButton { border: 1px solid #C7CBD1; padding: 6px 10px; background: white; }"
            "QPushButton:checked { background: #4F46E5; color: white; border-color: #4F46E5; }"
            "QPushButton:disabled { color: #A0A6AE; background: #F3F4F6; }");
        // A fresh copy in each turn of the loop, captured by value, ties each button to its own
        // mode.
        const RescAlignMode mode = kModes[i];
        QObject::connect(button, &QPushButton::clicked, this, [this, mode] { selectMode(mode); });
        modeButtons_[i] = button;
        segmentRow->addWidget(button, 1);
    }
    // An affine has six free parameters and needs three pairs. With fewer, the segment stays
    // visible but disabled.
    modeButtons_[2]->setEnabled(content_.affineEnabled);
    body.push_back(segments);
    explanation_ = new QLabel();
    explanation_->setWordWrap(true);
    framework::setKey(explanation_, "fit-result-mode-explanation");
    body.push_back(explanation_);

    refit_ =
        dialogButton(QString::fromUtf8(texts::kFitRefitButton), DialogButtonKind::outlined, [this] {
            // answer_ is read when the button is clicked, not when it is built, so an answer given
            // later through setAnswer() still takes effect.
            if (answer_) answer_(selected_);
        });
    framework::setKey(refit_, "fit-result-refit");
    auto* ok =
        dialogButton(QString::fromUtf8(texts::kFitOkButton), DialogButtonKind::filled, [this] {
            if (answer_) answer_(std::nullopt);
        });
    framework::setKey(ok, "fit-result-ok");
    std::vector<QWidget*> actions{refit_};
    if (!nextLabel.isEmpty()) {
        next_ = dialogButton(nextLabel, DialogButtonKind::outlined, [this] {
            // This button doesn't call answer_; what becomes of the dialog is up to the onNext_
            // callback.
            if (onNext_) onNext_();
        });
        // The forward arrow in the button's ink, before its label.
        next_->setIcon(namedFontIcon("arrow_forward", kit::kIndigo, 18));
        next_->setIconSize(QSize(18, 18));
        next_->setProperty("iconName", QStringLiteral("arrow_forward"));
        framework::setKey(next_, "fit-result-next");
        actions.push_back(next_);
    }
    actions.push_back(ok);

    auto* frame = new DialogFrame({QString::fromUtf8(texts::kFitResultTitle), input_.subtitle,
                                   checkCircleIcon(), body, actions, 400});
    framework::setKey(frame, "fit-result-dialog");
    if (frame->iconBox()) frame->iconBox()->setProperty("iconName", QStringLiteral("check_circle"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    // This must come last: refresh() uses explanation_, refit_ and the mode buttons, which are
    // null until the code above has created them.
    refresh();
}

// The disabled button can't be clicked, but the method is public, so the affine limit is checked
// here as well.
void FitResultDialog::selectMode(RescAlignMode mode) {
    if (mode == RescAlignMode::affine && !content_.affineEnabled) return;
    selected_ = mode;
    refresh();
}

// The point rows, RMSE, grade and distortion note follow from the report, which never changes
// here, so they are not rebuilt.
void FitResultDialog::refresh() {
    content_ = fitResultContent(input_.report, input_.pixelScale, input_.feetPerUnit, selected_,
                                *input_.wording);
    for (int i = 0; i < 3; ++i) modeButtons_[i]->setChecked(kModes[i] == selected_);
    if (nominalNote_ && content_.nominalNote) {
        nominalNote_->textLabel()->setText(q(content_.nominalNote->text));
    }
    explanation_->setText(q(content_.modeExplanation));
    refit_->setVisible(content_.offersRefit);
    // The next button takes turns with the refit button: picking a mode other than the report's
    // hides it, and going back to the report's mode shows it again.
    if (next_) next_->setVisible(!content_.offersRefit);
}

framework::Future<std::optional<RescAlignMode>> showFitResultDialog(QWidget* context,
                                                                    FitResultDialogInput input) {
    // The lambda holds its own copy of the input, so it doesn't depend on this function's
    // parameter still being alive when it runs. The answer is set after construction because it
    // needs the dialog's pointer.
    auto builder = [input](QWidget*) -> QWidget* {
        auto* dialog = new FitResultDialog(input, {});
        // The body closes its own dialog with the answer.
        dialog->setAnswer([dialog](std::optional<RescAlignMode> mode) {
            // An empty std::any stands for no mode. A filled one must hold exactly a
            // RescAlignMode, the type named in the call below.
            framework::closeModal(dialog, mode ? std::any(*mode) : std::any());
        });
        return dialog;
    };
    return showLightThemedDialogFor<RescAlignMode>(context, builder);
}

}  // namespace quillmark::sheets
