#include "tools/print_desk/screen/print_desk_screen.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include "export/print_page/model/pd_files.h"
#include "export/print_page/model/pd_intake.h"
#include "framework/keys.h"
#include "shell/panels/kit_text.h"
#include "shell/prefs/app_measure_preferences.h"
#include "storage/files/storage_folders.h"
#include "tools/print_desk/output/pd_data_files.h"
#include "tools/print_desk/output/pd_output_actions.h"
#include "tools/print_desk/print_page_names.h"
#include "tools/print_desk/screen/pd_add_pictures.h"
#include "tools/print_desk/screen/pd_date_picker.h"
#include "tools/print_desk/screen/pd_editor_bars.h"
#include "tools/print_desk/screen/pd_editor_panels.h"
#include "tools/print_desk/screen/pd_element_actions.h"
#include "tools/print_desk/screen/pd_header_bar.h"
#include "tools/print_desk/screen/pd_header_step.h"
#include "tools/print_desk/screen/pd_intake_questions.h"
#include "tools/print_desk/screen/pd_layout_stage.h"
#include "tools/print_desk/screen/pd_panel_controls.h"
#include "tools/print_desk/screen/pd_presets_sheet.h"
// Page setup and the surveyor's profile setup.
#include "tools/print_desk/screen/pd_page_setup.h"
#include "tools/print_desk/screen/pd_profile_setup.h"
// The picture quick bar and the two-point layer alignment.
#include "tools/print_desk/screen/pd_picture_bar.h"
#include "tools/print_desk/screen/pd_two_point_align.h"

namespace quillmark::printdesk {

namespace {

PdStartScreenBuilder& startScreenBuilder() {
    static PdStartScreenBuilder builder;
    return builder;
}

// The canvas area: the stage fills it, the picture quick bar floats across its top.
class PdCanvasArea : public QWidget {
  public:
    explicit PdCanvasArea(QWidget* parent) : QWidget(parent) {
        framework::setKey(this, QStringLiteral("pd-canvas-area"));
    }
    void setStage(QWidget* stage) {
        stage_ = stage;
        place();
    }
    void setBar(QWidget* bar) {
        bar_ = bar;
        place();
    }
    // The selected picture's bar has a band of its own above the page view, kept whether a
    // picture is selected or not: the bar never lies over the page (its header and the pad's
    // name line at the top), and selecting a picture does not move the page under the pointer.
    static constexpr int kBarBand = 60;
    void place() {
        if (stage_) stage_->setGeometry(rect().adjusted(0, kBarBand, 0, 0));
        if (bar_) {
            const int h = std::min(bar_->sizeHint().height(), kBarBand - 12);
            const int w = std::min(width() - 16, bar_->sizeHint().width());
            bar_->setGeometry((width() - w) / 2, (kBarBand - h) / 2, std::max(0, w), h);
            bar_->raise();
        }
    }

  protected:
    void resizeEvent(QResizeEvent*) override { place(); }

  private:
    QWidget* stage_ = nullptr;
    QWidget* bar_ = nullptr;
};

void clearSlot(QLayout* slot) {
    while (QLayoutItem* item = slot->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

bool sliderHeld(QWidget* root) {
    if (!root) return false;
    for (const QSlider* slider : root->findChildren<QSlider*>()) {
        if (slider->isSliderDown()) return true;
    }
    return false;
}

}  // namespace

void setPrintDeskStartScreenBuilder(PdStartScreenBuilder builder) {
    startScreenBuilder() = std::move(builder);
}

PrintDeskScreenState::PrintDeskScreenState(std::optional<PdJson> handoff,
                                           PrintDeskScreenOptions options)
    : handoff_(std::move(handoff)), options_(std::move(options)) {
    // The controller is made here when the folder is known, else as soon as it is.
    if (options_.folder) makeController(*options_.folder);
}

PrintDeskScreenState::~PrintDeskScreenState() = default;

void PrintDeskScreenState::makeController(const std::string& folder) {
    PdControllerSetup setup;
    setup.folder = folder;
    setup.scheduler = options_.scheduler;
    if (options_.confirm) {
        setup.confirm = options_.confirm;
    } else {
        setup.confirm = [this](const std::string& message) { return confirm(message); };
    }
    // Settles the surveyor's active profile; true when the profile setup should be offered.
    if (printDeskProfileSetupInstalled()) setup.openSteps.ensureActiveProfile = needsProfileSetup;
    controller_ = std::make_unique<PdController>(std::move(setup));
}

bool PrintDeskScreenState::isWide() const {
    return screen() && screen()->width() >= kPdWideFrom;
}

void PrintDeskScreenState::initState() {
    // Leaving writes a pending save first, and asks when the page cannot be written.
    unsavedGuard_ = new UnsavedWorkGuard(
        screen(), {[this] { return controller_ && controller_->holdsUnsavedWork(); },
                   [this] {
                       if (controller_) controller_->saveStateNow();
                       return framework::readyFuture();
                   },
                   {}});
    if (controller_) {
        startPrintDeskScreen();
        return;
    }
    (void)storage::appDataFolder()
        .then(guarded([this](const std::string& appData) {
            std::string folder;
            try {
                folder = printDeskFolder(appData);
            } catch (...) {
                // Without a folder the page still opens; it is only not remembered.
            }
            makeController(folder);
            startPrintDeskScreen();
        }))
        .catchError(guarded([this](std::exception_ptr) {
            makeController(std::string());
            startPrintDeskScreen();
        }));
}

void PrintDeskScreenState::startPrintDeskScreen() {
    if (options_.outputs) outputs_ = std::make_unique<PdOutputActions>(*controller_, imageCache_);
    startScreenShown_ = !handoff_ && static_cast<bool>(startScreenBuilder());
    makeLayout();
    controllerListener_ = controller_->listen([this] { markNeedsRebuild(); });
    statusListener_ = controller_->statusText.listen([this] { placeOverlays(); });
    // The app-wide text scale applies to every text of the screen.
    preferencesListener_ = appMeasurePreferences().addListener([this] { markNeedsRebuild(); });
    // Presets, the last work, the template choice, then the hand-off.
    const PdOpenResult opened = controller_->open(handoff_);
    // Every drawing that arrives is kept in the pad library at once.
    if (handoff_ && !controller_->folder().empty()) (void)savePadAndState(*controller_);
    markNeedsRebuild();
    // The profile setup and the questions about the arrival come over the screen once it is
    // shown.
    QTimer::singleShot(0, screen(), guarded([this, opened] { afterOpen(opened); }));
}

void PrintDeskScreenState::afterOpen(const PdOpenResult& opened) {
    if (!controller_ || controller_->isDisposed()) return;
    if (!opened.showProfileSetup) {
        askAboutArrival(opened);
        return;
    }
    // The questions wait until the profile setup has closed.
    (void)openProfileSetup(screen(), *controller_)
        .then(guarded([this, opened] { askAboutArrival(opened); }))
        .catchError(guarded([this, opened](std::exception_ptr) { askAboutArrival(opened); }));
}

void PrintDeskScreenState::askAboutArrival(const PdOpenResult& opened) {
    if (!controller_ || controller_->isDisposed()) return;
    // At most one question while opening: the guided steps after a sheet picture, else the
    // dimension choice a moment after the page is shown.
    if (opened.sourceLabel && !opened.sourceLabel->empty()) {
        (void)showStepGuideDialog(screen(), *controller_,
                                  QString::fromStdString(*opened.sourceLabel));
        return;
    }
    if (opened.askDimensionSource) {
        dimensionDelay_ = controller_->scheduler().after(
            std::chrono::milliseconds(120), guarded([this] {
                if (controller_ && !controller_->isDisposed()) {
                    (void)showDimensionSourceDialog(screen(), *controller_);
                }
            }));
    }
}

void PrintDeskScreenState::makeLayout() {
    QWidget* host = screen();
    auto* outer = new QVBoxLayout(host);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    root_ = new QWidget(host);
    outer->addWidget(root_);
    auto* rootColumn = new QVBoxLayout(root_);
    rootColumn->setContentsMargins(0, 0, 0, 0);
    rootColumn->setSpacing(0);

    // Header bar: above the start screen and the editor alike.
    PdHeaderBarOptions headerOptions;
    headerOptions.compact = startScreenShown_;
    rootColumn->addWidget(new PdHeaderBar(*controller_, std::move(headerOptions), root_));

    startHolder_ = new QWidget(root_);
    framework::setKey(startHolder_, QStringLiteral("pd-start-screen"));
    auto* startColumn = new QVBoxLayout(startHolder_);
    startColumn->setContentsMargins(0, 0, 0, 0);
    rootColumn->addWidget(startHolder_);

    editor_ = new QWidget(root_);
    framework::setKey(editor_, QStringLiteral("pd-editor"));
    rootColumn->addWidget(editor_);
    auto* column = new QVBoxLayout(editor_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    toolbarSlot_ = new QVBoxLayout();
    toolbarSlot_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(toolbarSlot_);

    auto* middle = new QWidget(editor_);
    auto* row = new QHBoxLayout(middle);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* area = new PdCanvasArea(middle);
    canvasArea_ = area;
    stage_ = new PdLayoutStage(*controller_, area);
    stage_->setImageCache(&imageCache_);
    stageKey_.attach(stage_);
    // Taps, long presses and delete requests on elements.
    bindElementActions(*this, *stage_);
    area->setStage(stage_);
    row->addWidget(area, 1);

    sidePanel_ = new QFrame(middle);
    sidePanel_->setObjectName(QStringLiteral("pd-side-panel"));
    framework::setKey(sidePanel_, QStringLiteral("pd-side-panel"));
    sidePanel_->setFixedWidth(kPdSidePanelWidth);
    sidePanel_->setStyleSheet(
        QStringLiteral("QFrame#pd-side-panel{background:#F8FAF9; border-left:1px solid #E2E8F0;}"));
    auto* sideColumn = new QVBoxLayout(sidePanel_);
    sideColumn->setContentsMargins(0, 0, 0, 0);
    sideColumn->setSpacing(0);
    chipsSlot_ = new QVBoxLayout();
    chipsSlot_->setContentsMargins(0, 0, 0, 0);
    sideColumn->addLayout(chipsSlot_);
    sideScroll_ = new QScrollArea(sidePanel_);
    sideScroll_->setWidgetResizable(true);
    sideScroll_->setFrameShape(QFrame::NoFrame);
    sideScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sideColumn->addWidget(sideScroll_, 1);
    row->addWidget(sidePanel_);
    column->addWidget(middle, 1);

    column->addWidget(new PdSettingsBar(guarded([this] { toggleSettingsPanel(); }),
                                        guarded([this] { openPageSetupForScreen(*this); }),
                                        editor_));

    narrowPanel_ = new PdNarrowSettingsPanel(guarded([this] { setBottomPanelOpen(false); }), host);
    narrowPanel_->hide();
    toast_ = new PdStatusToast(*controller_, host);
}

QWidget* PrintDeskScreenState::buildStepPanel() {
    return new PdStepPanel(*controller_, screenActions());
}

void PrintDeskScreenState::build() {
    if (!controller_ || !root_) return;
    const bool wide = isWide();
    // Header bar: compact over the start screen, full over the editor.
    if (auto* header = dynamic_cast<PdHeaderBar*>(
            framework::findByKey<QWidget>(root_, QStringLiteral("pd-header-bar")))) {
        header->setCompact(startScreenShown_);
    }
    if (startScreenShown_) {
        editor_->hide();
        startHolder_->show();
        if (startHolder_->layout()->count() == 0) {
            QWidget* panel = startScreenBuilder()(
                *controller_, guarded([this] { leaveStartScreen(); }), startHolder_);
            if (panel) startHolder_->layout()->addWidget(panel);
        }
        narrowPanel_->hide();
        placeOverlays();
        return;
    }
    if (startHolder_->isVisible() || startHolder_->layout()->count() > 0) {
        clearSlot(startHolder_->layout());
        startHolder_->hide();
    }

    // The bars above the stage are made anew at every build. A widget added to a shown layout
    // is only shown on a later turn of the event loop, and until then the column is laid out
    // without it: the stage would stand taller by the bar's height for a moment, and the first
    // fit of the page (which a later change of height alone does not redo) could be taken at
    // that height and leave the page's foot under the stage's bottom. Shown at once, the bars
    // are in the very layout pass that gives the stage its size.
    clearSlot(toolbarSlot_);
    const auto addBar = [this](QWidget* bar) {
        toolbarSlot_->addWidget(bar);
        bar->show();
    };
    addBar(new PdToolbar(*controller_, toolbarActions(), editor_));
    // While a two-point alignment runs, its banner stands under the toolbar.
    if (controller_->layerAlignment) addBar(new PdAlignmentBanner(*controller_, editor_));
    // Showing the editor lays it out at once, so it is shown with its bars in place.
    editor_->show();

    // A panel whose slider is held keeps its controls until the slider is let go.
    const bool held = sliderHeld(sideScroll_) || sliderHeld(narrowPanel_);
    if (held) {
        startTimer(std::chrono::milliseconds(120), [this] { markNeedsRebuild(); });
    }

    const bool side = wide && sidePanelOpen_;
    sidePanel_->setVisible(side);
    if (side) {
        clearSlot(chipsSlot_);
        chipsSlot_->addWidget(new PdStepChips(*controller_, sidePanel_));
        if (!held) {
            const int kept = sideScroll_->verticalScrollBar()->value();
            // The panel is built anew after every commit: typing goes on in the same field.
            const PdPanelFocus focus = capturePanelFocus(sideScroll_);
            delete sideScroll_->takeWidget();
            sideScroll_->setWidget(buildStepPanel());
            sideScroll_->verticalScrollBar()->setValue(kept);
            restorePanelFocus(sideScroll_, focus);
        }
    } else if (sideScroll_->widget()) {
        delete sideScroll_->takeWidget();
        clearSlot(chipsSlot_);
    }

    const bool narrow = !wide && bottomPanelOpen_;
    if (narrow) {
        if (!held) {
            const PdPanelFocus focus = capturePanelFocus(narrowPanel_);
            narrowPanel_->setContent(new PdStepChips(*controller_), buildStepPanel());
            restorePanelFocus(narrowPanel_, focus);
        }
        narrowPanel_->show();
    } else {
        narrowPanel_->hide();
        narrowPanel_->setContent(nullptr, nullptr);
    }

    PdElement* target = handleTarget(*controller_);
    auto* area = static_cast<PdCanvasArea*>(canvasArea_);
    if (target) {
        const std::string id = target->id();
        if (!rotationBar_ || rotationBarFor_ != id) {
            delete rotationBar_;
            rotationBar_ = new PdQuickBar(*stage_, *controller_, id, canvasArea_);
            rotationBarFor_ = id;
        }
        rotationBar_->show();
        area->setBar(rotationBar_);
    } else if (rotationBar_) {
        area->setBar(nullptr);
        delete rotationBar_;
        rotationBar_ = nullptr;
        rotationBarFor_.reset();
    }
    placeOverlays();
}

void PrintDeskScreenState::placeOverlays() {
    QWidget* host = screen();
    if (!host || !narrowPanel_) return;
    narrowPanel_->setGeometry(host->rect());
    if (narrowPanel_->isVisible()) narrowPanel_->raise();
    if (toast_) {
        // The pill is placed as the status text is now, whichever listener hears of it first.
        if (const auto& text = controller_->statusText.value())
            toast_->setText(QString::fromStdString(*text));
        // As wide as its text on one line, within 12 of either edge; only a longer text wraps. A
        // word-wrapped label's own size hint is a guess that can be a single word wide.
        const QMargins padding = toast_->contentsMargins() + QMargins(16, 8, 16, 8);
        const int natural = toast_->fontMetrics().horizontalAdvance(toast_->text()) +
                            padding.left() + padding.right() + 2;
        const int w = std::min(natural, std::max(0, host->width() - 24));
        toast_->setFixedWidth(w);
        const int h = std::max(toast_->heightForWidth(w),
                               toast_->fontMetrics().height() + padding.top() + padding.bottom());
        toast_->setGeometry((host->width() - w) / 2, host->height() - 76 - h, w, h);
        toast_->raise();
    }
}

void PrintDeskScreenState::dispose() {
    delete unsavedGuard_.data();
    controllerListener_.reset();
    statusListener_.reset();
    if (preferencesListener_) appMeasurePreferences().removeListener(preferencesListener_);
    preferencesListener_ = 0;
    // The widgets that hold the controller go first; then the controller saves what is pending,
    // and the decoded pictures are released.
    stageKey_.detach(stage_);
    delete toast_;
    delete narrowPanel_;
    delete root_;
    toast_ = nullptr;
    narrowPanel_ = nullptr;
    root_ = nullptr;
    stage_ = nullptr;
    rotationBar_ = nullptr;
    outputs_.reset();
    if (dimensionDelay_) dimensionDelay_->cancel();
    dimensionDelay_.reset();
    if (controller_) controller_->dispose();
    imageCache_.dispose();
}

// ---- actions --------------------------------------------------------------------------------

void PrintDeskScreenState::setBottomPanelOpen(bool open) {
    setState([this, open] { bottomPanelOpen_ = open; });
}

void PrintDeskScreenState::toggleSettingsPanel() {
    if (!controller_) return;
    if (PdElement* element = selectedElement(*controller_)) {
        controller_->setStep(stepForZone(*element));
    }
    setState([this] {
        if (isWide()) {
            sidePanelOpen_ = !sidePanelOpen_;
        } else {
            bottomPanelOpen_ = true;
        }
    });
}

void PrintDeskScreenState::openElementSettings(const std::string& elementId) {
    if (!controller_) return;
    const PdElement* element = controller_->document.elementById(elementId);
    if (!element) return;
    controller_->setStep(stepForZone(*element));
    setState([this] {
        if (isWide()) {
            sidePanelOpen_ = true;
        } else {
            bottomPanelOpen_ = true;
        }
    });
}

void PrintDeskScreenState::addText() {
    if (!controller_) return;
    addBodyText(*controller_);
    // On a narrow window the new text must not stay under the settings sheet.
    if (!isWide()) setState([this] { bottomPanelOpen_ = false; });
}

void PrintDeskScreenState::reloadHandoff() {
    if (!controller_) return;
    if (!controller_->keptHandoff) {
        controller_->flashStatus(std::string(kNoNewPlotMessage));
        return;
    }
    const PdJson copy = jsonRoundTripCopy(*controller_->keptHandoff);
    const PdOpenResult again = controller_->importHandoff(copy);
    // Taken in again, the drawing asks its questions again: the dimensions first, then the
    // guided steps.
    auto guide = guarded([this, again] {
        if (!controller_ || controller_->isDisposed()) return;
        if (again.sourceLabel && !again.sourceLabel->empty()) {
            (void)showStepGuideDialog(screen(), *controller_,
                                      QString::fromStdString(*again.sourceLabel));
        }
    });
    if (again.askDimensionSource) {
        (void)showDimensionSourceDialog(screen(), *controller_).then(guide);
    } else {
        guide();
    }
}

void PrintDeskScreenState::savePadNow() {
    if (controller_) (void)printdesk::savePadNow(*controller_);
}

void PrintDeskScreenState::printPage() {
    if (outputs_) (void)outputs_->printPage();
}

void PrintDeskScreenState::exportPdf(bool share) {
    if (outputs_) (void)outputs_->exportPdf(share);
}

void PrintDeskScreenState::exportJpg(bool share) {
    if (outputs_) (void)outputs_->exportJpg(share);
}

void PrintDeskScreenState::exportPlotSvg() {
    if (outputs_) (void)outputs_->exportPlotSvg();
}

void PrintDeskScreenState::shareAs(const std::string& format) {
    if (outputs_) (void)outputs_->shareAs(format);
}

void PrintDeskScreenState::showExportMenu() {
    if (!outputs_ || !screen()) return;
    PdExportMenuActions menu;
    menu.printPage = guarded([this] { printPage(); });
    menu.savePdf = guarded([this] { exportPdf(false); });
    menu.saveJpg = guarded([this] { exportJpg(false); });
    menu.sharePdf = guarded([this] { exportPdf(true); });
    menu.shareJpg = guarded([this] { exportJpg(true); });
    menu.plotSvg = guarded([this] { exportPlotSvg(); });
    (void)showPdExportMenu(screen(), std::move(menu));
}

void PrintDeskScreenState::leaveStartScreen() {
    if (!startScreenShown_) return;
    setState([this] { startScreenShown_ = false; });
}

bool PrintDeskScreenState::confirm(const std::string& message) {
    return askPrintDeskConfirm(screen(), message);
}

PdScreenActions PrintDeskScreenState::screenActions() {
    PdScreenActions actions;
    actions.reloadHandoff = guarded([this] { reloadHandoff(); });
    actions.alignLayers = guarded([this] { openAlignmentDialog(root_, *controller_); });
    actions.openProfileSetup = guarded([this] {
        if (controller_) (void)openProfileSetup(screen(), *controller_);
    });
    // Header step: the preset sheet of a kind and the calendar of the header date.
    actions.managePresets = guarded(
        [this](const std::string& kind) { (void)openPresetSheet(root_, *controller_, kind); });
    actions.pickHeaderDate = guarded([this] { (void)pickHeaderDate(*controller_, root_); });
    actions.addPictures =
        guarded([this](const std::string& kind) { (void)addImagesFromDevice(*this, kind); });
    if (outputs_) {
        actions.printPage = guarded([this] { printPage(); });
        actions.savePagePdf = guarded([this](bool share) { exportPdf(share); });
        actions.savePageJpeg = guarded([this](bool share) { exportJpg(share); });
        actions.exportPlotSvg = guarded([this] { exportPlotSvg(); });
        actions.shareAs = guarded([this](const std::string& format) { shareAs(format); });
    }
    return actions;
}

PdToolbarActions PrintDeskScreenState::toolbarActions() {
    PdToolbarActions actions;
    // The view controls reach the stage through its key: nothing happens while it is not shown.
    const auto onShownStage = [this](void (*action)(PdLayoutStage&)) {
        return guarded([this, action] {
            if (auto* stage = stageKey_.currentWidget(); stage && stage->isVisible()) {
                action(*stage);
            }
        });
    };
    actions.zoomOut = onShownStage([](PdLayoutStage& stage) { stage.zoomOut(); });
    actions.zoomIn = onShownStage([](PdLayoutStage& stage) { stage.zoomIn(); });
    actions.fitPage = onShownStage([](PdLayoutStage& stage) { stage.fitPage(); });
    actions.zoomReset = onShownStage([](PdLayoutStage& stage) { stage.zoomAbout(1.0); });
    actions.addText = guarded([this] { addText(); });
    actions.addPictures = guarded([this] { (void)addImagesFromDevice(*this, "Device"); });
    if (!controller_->folder().empty()) actions.savePad = guarded([this] { savePadNow(); });
    if (outputs_) actions.showExportMenu = guarded([this] { showExportMenu(); });
    return actions;
}

// ---- the screen -----------------------------------------------------------------------------

PrintDeskScreen::PrintDeskScreen(std::optional<PdJson> handoff, QWidget* parent,
                                 PrintDeskScreenOptions options)
    : framework::Screen(
          std::make_unique<PrintDeskScreenState>(std::move(handoff), std::move(options)), parent) {
    framework::setKey(this, QStringLiteral("print-desk-screen"));
}

void PrintDeskScreen::resizeEvent(QResizeEvent* event) {
    framework::Screen::resizeEvent(event);
    if (auto* state = printDeskState(); state && state->mounted()) state->markNeedsRebuild();
}

}  // namespace quillmark::printdesk
