#pragma once
// Two secondary views of the memo editor: the preview screen, which shows the memo's A4 page in
// the one-copy layout with save and print at hand, and the work-preset chooser, the sheet from
// which a ready-made work line (name and fee) is added to the memo.

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "export/drawing/drawing_recording.h"
#include "framework/screen.h"
#include "memo/memo_records.h"
#include "memo/memo_store.h"

namespace quillmark {

class ToolPage;

// The page of a recording at its own width-to-height ratio on white with a soft shadow, scaled
// by the zoom (1 to 4; Ctrl and the wheel zoom). Zoomed in, the view grows to the zoomed width
// of the scrolled area it lies in, so that every side of the page can be scrolled to.
class MemoPageView : public QWidget {
    Q_OBJECT
  public:
    explicit MemoPageView(DrawingRecording page, QWidget* parent = nullptr);
    const DrawingRecording& recording() const { return page_; }
    double zoom() const { return zoom_; }
    void setZoom(double zoom);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The width the view has at zoom 1: the scrolled area's view less the margins around the
    // page, or 0 outside a scrolled area.
    int unzoomedWidth() const;

  private:
    DrawingRecording page_;
    double zoom_ = 1;
};

// The preview of a memo (a copy) with its header profile, or the default profile when it has
// none. The save button runs `onSave` (the editor's save of its current form).
class MemoPreviewState : public framework::ScreenState {
  public:
    MemoPreviewState(SurveyorMemo memo, std::function<void()> onSave, MemoStore* store);
    const SurveyorMemo& memo() const { return memo_; }
    const SurveyorProfile& profile() const { return profile_; }
    MemoPageView* pageView() const { return view_; }
    ToolPage* page() const { return page_; }
    void save();
    // Opens the output chooser with one copy per page preselected.
    void print();

  protected:
    void initState() override;
    void dispose() override;

  private:
    SurveyorMemo memo_;
    SurveyorProfile profile_;
    std::function<void()> onSave_;
    ToolPage* page_ = nullptr;
    MemoPageView* view_ = nullptr;
};

class MemoPreviewPage : public framework::Screen {
    Q_OBJECT
  public:
    MemoPreviewPage(SurveyorMemo memo, std::function<void()> onSave, MemoStore* store = nullptr,
                    QWidget* parent = nullptr);
    MemoPreviewState* preview() const { return stateAs<MemoPreviewState>(); }
};

// The answer of the chooser's "Preset পরিচালনা" button: manage the presets, add nothing.
struct WorkPresetChooserManage {};

// The chooser's content for a memo sheet: one card per preset, in order; a card closes the sheet
// with its MemoFeePreset, the manage button with WorkPresetChooserManage.
QWidget* buildWorkPresetChooser(const std::vector<MemoFeePreset>& presets, QWidget* parent);

}  // namespace quillmark
