#pragma once
// The dialog that shows a fit's result: points used, RMSE in base-map pixels (and feet), the
// grade, every point's error, the nominal-scale and distortion notes, and the choice of another
// fit mode. It answers the mode to fit again with, or none ("ঠিক আছে", a tap outside).

#include <QPushButton>
#include <QWidget>
#include <functional>
#include <optional>

#include "framework/future.h"
#include "tools/sheet_common/fit_result_texts.h"

class QLabel;
class QVBoxLayout;

namespace quillmark {
class NoteBox;
}

namespace quillmark::sheets {

struct FitResultDialogInput {
    FitReport report;
    // Canvas units per base-map pixel (the figures are divided by it); none shows them as they
    // are.
    std::optional<double> pixelScale;
    std::optional<double> feetPerUnit;
    const FitDialogWording* wording = &rescalerFitWording();
    QString subtitle;  // Map Splice: the sheet's name and " জয়েন্ট হয়েছে"
};

// The dialog's body. Its only state of its own is the selected mode, which starts as the
// report's.
class FitResultDialog : public QWidget {
  public:
    using Answer = std::function<void(std::optional<RescAlignMode>)>;
    // `nextLabel` (Map Splice): a button to the next sheet to join, offered while the selected
    // mode is the report's; none when empty.
    FitResultDialog(FitResultDialogInput input, Answer answer, QWidget* parent = nullptr,
                    const QString& nextLabel = QString());

    void setAnswer(Answer answer) { answer_ = std::move(answer); }
    void setOnNext(std::function<void()> onNext) { onNext_ = std::move(onNext); }
    RescAlignMode selectedMode() const { return selected_; }
    // Choosing a segment only changes the selected mode and redraws.
    void selectMode(RescAlignMode mode);
    const FitResultContent& content() const { return content_; }

  private:
    void refresh();

    FitResultDialogInput input_;
    Answer answer_;
    std::function<void()> onNext_;
    QPushButton* next_ = nullptr;
    RescAlignMode selected_;
    FitResultContent content_;
    NoteBox* nominalNote_ = nullptr;
    QLabel* explanation_ = nullptr;
    QPushButton* refit_ = nullptr;
    QPushButton* modeButtons_[3] = {nullptr, nullptr, nullptr};
};

// Opens the dialog (dismissible by a tap outside) and answers the chosen mode or none.
framework::Future<std::optional<RescAlignMode>> showFitResultDialog(QWidget* context,
                                                                    FitResultDialogInput input);

}  // namespace quillmark::sheets
