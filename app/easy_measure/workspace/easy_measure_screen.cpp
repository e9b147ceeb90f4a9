#include "easy_measure/workspace/easy_measure_screen.h"

#include <QColor>
#include <QFontMetrics>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>
#include <vector>

#include "easy_measure/model/easy_view_settings.h"
#include "easy_measure/tools/easy_calibration.h"
#include "easy_measure/tools/easy_canvas_widget.h"
#include "easy_measure/tools/easy_geo_controls.h"
#include "easy_measure/tools/easy_manual_split.h"
#include "easy_measure/tools/easy_map_kmz_panel.h"
#include "easy_measure/tools/easy_plot_sheet.h"
#include "easy_measure/tools/easy_rotation_panel.h"
#include "easy_measure/tools/easy_selection_bar.h"
#include "easy_measure/tools/easy_side_marks.h"
#include "easy_measure/tools/easy_start_card.h"
#include "easy_measure/tools/easy_survey_sheet.h"
#include "easy_measure/tools/easy_tool_rail.h"
#include "easy_measure/tools/easy_undo_column.h"
#include "easy_measure/tools/easy_view_settings_panel.h"
#include "easy_measure/workspace/easy_dxf_import.h"
#include "easy_measure/workspace/easy_finish_plot.h"
#include "easy_measure/workspace/easy_first_use.h"
#include "easy_measure/workspace/easy_geo_mode.h"
#include "easy_measure/workspace/easy_main_menu.h"
#include "easy_measure/workspace/easy_map_handin.h"
#include "easy_measure/workspace/easy_map_loading.h"
#include "easy_measure/workspace/easy_map_manager.h"
#include "easy_measure/workspace/easy_partition_entry.h"
#include "easy_measure/workspace/easy_selection_actions.h"
#include "easy_measure/workspace/easy_survey_boundary_step.h"
#include "easy_measure/workspace/easy_survey_points.h"
#include "easy_measure/workspace/easy_tools_help.h"
#include "framework/app_lifecycle.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "framework/navigator.h"
#include "services/client/service_client.h"
#include "shell/app_services.h"
#include "shell/common/bengali_qstring.h"
#include "shell/common/number_text.h"
#include "shell/home_panels/project_tabs.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/compact_dialog_opener.h"
#include "shell/kits/kit_style.h"
#include "shell/kits/unsaved_work_guard.h"
#include "shell/panels/progress_ring.h"
#include "shell/panels/tool_header_bar.h"
#include "shell/tabs/tool_session_manager.h"
#include "storage/map_folders/map_tool_autosave.h"
#include "storage/primer_store/easy_workspace_start.h"

namespace quillmark::easy {

namespace {

const QColor kLightBackground{0xEE, 0xF2, 0xF7};
const QColor kDarkBackground{0x0B, 0x11, 0x20};
const QString kNeedMapHint = QStringLiteral("আগে একটি মৌজা ম্যাপ লোড করুন");

// The header's look follows the workspace's own light or dark mode (40-pixel buttons with
// 12-pixel corners and 20-pixel icons in both): on the dark band the white icons and titles of
// the dark look, on the light one the standard look.
ToolHeaderBarStyle easyHeaderStyle(bool dark) {
    return dark ? ToolHeaderBarStyle::onDark() : ToolHeaderBarStyle::standard();
}

// The fixed-point text with three decimals in Bengali digits; the decimal point stays ".".
QString threeDecimals(double value) {
    return formatBengaliDigits(QString::fromStdString(toStringAsFixed(value, 3)));
}

// The white map sign on the blue-to-indigo rounded square that leads the header.
class HeaderBadge : public QWidget {
  public:
    explicit HeaderBadge(QWidget* parent = nullptr) : QWidget(parent) { setFixedSize(31, 31); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient fill(0, 0, width(), height());
        fill.setColorAt(0, QColor(0x25, 0x63, 0xEB));
        fill.setColorAt(1, QColor(0x4F, 0x46, 0xE5));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()), 8, 8);
        // A folded map: three panels.
        p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        const QPolygonF fold{{8, 10},  {13, 8},  {18, 10}, {23, 8},
                             {23, 21}, {18, 23}, {13, 21}, {8, 23}};
        p.drawPolygon(fold);
        p.drawLine(QPointF(13, 8), QPointF(13, 21));
        p.drawLine(QPointF(18, 10), QPointF(18, 23));
    }
};

// The pie sign of the statistics chip.
class PieSign : public QWidget {
  public:
    explicit PieSign(QWidget* parent = nullptr) : QWidget(parent) { setFixedSize(13, 13); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x25, 0x63, 0xEB), 1.4));
        p.setBrush(Qt::NoBrush);
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        p.drawEllipse(box);
        p.setBrush(QColor(0x25, 0x63, 0xEB));
        p.drawPie(box, 90 * 16, -90 * 16);
    }
};

// The ink of the toolbar's icons and labels on their white buttons, and on the dark ones of the
// dark theme.
const QColor kToolbarInk(0x0F, 0x17, 0x2A);
const QColor kToolbarDarkInk(0xE2, 0xE8, 0xF0);

// A toolbar button's fill and frame in the light or dark theme; an open side panel darkens it.
QColor toolbarFill(bool dark, bool open) {
    if (dark) return open ? QColor(0x33, 0x41, 0x55) : QColor(0x1E, 0x29, 0x3B);
    return open ? QColor(0xCB, 0xD5, 0xE1) : QColor(Qt::white);
}
QColor toolbarBorder(bool dark) {
    return dark ? QColor(0x33, 0x41, 0x55) : QColor(0xE2, 0xE8, 0xF0);
}

// A rounded toolbar button, 34 high; a tap runs the action.
class ToolbarChip : public QWidget {
  public:
    ToolbarChip(std::function<void()> onTap, QWidget* parent = nullptr)
        : QWidget(parent), onTap_(std::move(onTap)) {
        setFixedHeight(34);
        setCursor(Qt::PointingHandCursor);
    }
    void setColours(QColor fill, QColor border) {
        fill_ = fill;
        border_ = border;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(border_, 1));
        p.setBrush(fill_);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (onTap_ && rect().contains(event->position().toPoint())) onTap_();
    }

  private:
    std::function<void()> onTap_;
    QColor fill_ = Qt::white;
    QColor border_ = QColor(0xE2, 0xE8, 0xF0);
};

// The statistics dialog's card: three columns; a tap anywhere closes the dialog. The dialog keeps
// 16 clear of the window's edges (the compact dialog's own inset and the card's transparent
// rim), and a window too narrow for the card's one-line values shrinks the card's texts to fit
// instead of breaking them.
class StatisticsCard : public QWidget {
  public:
    StatisticsCard(const QString& current, const QString& total, const QString& count) : QWidget() {
        framework::setKey(this, QStringLiteral("easy-stats-dialog"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(kRim.left() + 16, kRim.top() + 16, kRim.right() + 16,
                                kRim.bottom() + 16);
        row->setSpacing(12);
        auto column = [&](const QString& value, const QString& caption, const char* key) {
            auto* box = new QWidget(this);
            auto* col = new QVBoxLayout(box);
            col->setContentsMargins(0, 0, 0, 0);
            col->setSpacing(kColumnSpacing);
            auto* v = text(value, kValueSize, 800, QColor(0x0F, 0x17, 0x2A), box);
            framework::setKey(v, QString::fromUtf8(key));
            auto* c = text(caption, kCaptionSize, 700, QColor(0x64, 0x74, 0x8B), box);
            col->addWidget(v);
            col->addWidget(c);
            return box;
        };
        auto divider = [&] {
            auto* line = new QWidget(this);
            line->setFixedWidth(1);
            line->setAttribute(Qt::WA_StyledBackground);
            line->setStyleSheet(QStringLiteral("background:#E2E8F0;"));
            return line;
        };
        row->addWidget(column(current, QStringLiteral("বর্তমান প্লট"), "easy-stats-current"), 1);
        row->addWidget(divider());
        row->addWidget(column(total, QStringLiteral("মোট এলাকা"), "easy-stats-total"), 1);
        row->addWidget(divider());
        row->addWidget(column(count, QStringLiteral("সম্পন্ন প্লট"), "easy-stats-count"), 1);
        // The card's width with every text on one line at its full size.
        const int spacing = row->spacing() * 4 + 2;
        int widest = 0;
        for (const Text& t : texts_) widest = std::max(widest, textWidth(t, 1.0));
        naturalWidth_ = row->contentsMargins().left() + row->contentsMargins().right() + spacing +
                        3 * widest;
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        const double scale = scaleFor(width);
        const int value = QFontMetrics(kit::kitFont(kValueSize * scale, 800)).height();
        const int caption = QFontMetrics(kit::kitFont(kCaptionSize * scale, 700)).height();
        const QMargins m = layout()->contentsMargins();
        return m.top() + m.bottom() + value + caption + kColumnSpacing;
    }
    QSize sizeHint() const override { return {naturalWidth_, heightForWidth(naturalWidth_)}; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(rect().marginsRemoved(kRim)), 16, 16);
    }
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        const double scale = scaleFor(event->size().width());
        if (std::abs(scale - shownScale_) < 1e-3) return;
        shownScale_ = scale;
        for (const Text& t : texts_) t.label->setFont(kit::kitFont(t.size * scale, t.weight));
    }
    void mouseReleaseEvent(QMouseEvent*) override { framework::closeModal(this); }

  private:
    // The compact dialog stands 10 from the window's sides and 12 from its top and bottom.
    static constexpr QMargins kRim{6, 4, 6, 4};
    static constexpr double kValueSize = 16;
    static constexpr double kCaptionSize = 11;
    static constexpr int kColumnSpacing = 4;
    struct Text {
        QLabel* label;
        double size;
        int weight;
    };

    QLabel* text(const QString& value, double size, int weight, const QColor& colour,
                 QWidget* parent) {
        auto* label = kit::plainLabel(value, size, weight, colour, parent);
        label->setWordWrap(false);
        label->setAlignment(Qt::AlignCenter);
        // The card decides the width; the texts shrink with it rather than hold it open.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        texts_.push_back({label, size, weight});
        return label;
    }
    static int textWidth(const Text& t, double scale) {
        return QFontMetrics(kit::kitFont(t.size * scale, t.weight))
                   .horizontalAdvance(t.label->text()) +
               2;
    }
    double scaleFor(int width) const {
        if (naturalWidth_ <= 0 || width >= naturalWidth_) return 1.0;
        // The rim and padding stay; only the texts shrink.
        const QMargins m = layout()->contentsMargins();
        const int fixed = m.left() + m.right() + layout()->spacing() * 4 + 2;
        const double room = std::max(1, width - fixed);
        return std::clamp(room / std::max(1, naturalWidth_ - fixed), 0.1, 1.0);
    }

    std::vector<Text> texts_;
    int naturalWidth_ = 0;
    double shownScale_ = 1.0;
};

// The hint bubble: its text on a dark box with corners rounded 20, painted here so that the
// corners show the canvas through.
class HintBubble : public QLabel {
  public:
    explicit HintBubble(QWidget* parent) : QLabel(parent) {}

  protected:
    void paintEvent(QPaintEvent* event) override {
        {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(15, 23, 42, 230));
            const double radius = std::min(20.0, height() / 2.0);
            p.drawRoundedRect(QRectF(rect()), radius, radius);
        }
        QLabel::paintEvent(event);
    }
};

}  // namespace

// ---- state ----

EasyWorkspace::EasyWorkspace(EasyMeasureOptions options)
    : options_(std::move(options)),
      model_(std::make_shared<EasyWorkspaceModel>()),
      timers_(options_.timers ? options_.timers : &uiTimers()) {}

EasyWorkspace::~EasyWorkspace() = default;

std::unique_ptr<ServiceTimer> EasyWorkspace::startTimer(std::chrono::milliseconds delay,
                                                        std::function<void()> fire, bool periodic) {
    auto run = guarded(std::move(fire));
    return periodic ? timers_->periodic(delay, std::move(run))
                    : timers_->once(delay, std::move(run));
}

void EasyWorkspace::initState() {
    EasyAutosaveTrigger::Writer writer;
    if (options_.writeAutosave) {
        writer = [write = options_.writeAutosave](workfolders::ToolWorkFolder&,
                                                  const mapfolders::EasyStoredWorkspace& record) {
            return write(record);
        };
    }
    autosave_ = std::make_unique<EasyAutosaveTrigger>(model_, std::move(writer));

    lifecycle_ = framework::AppLifecycle::instance().observe(
        guarded([this](framework::AppLifecycleState state) {
            if (autosave_) autosave_->onLifecycleChange(state);
        }));
    sessionsListener_ = toolSessionManager().listen(guarded([this] { markNeedsRebuild(); }));

    model_->onHint = guarded([this](const QString& text, int ms) { showHint(text, ms); });
    model_->onChanged = guarded([this] { scheduleAutosave(); });
    modelListener_ = model_->listen(guarded([this] { onModelChanged(); }));
    // The system Back asks the route; a half-drawn plot refuses it once.
    afterThisFrame([this] {
        if (auto* route = framework::Route::of(screen())) {
            // The guard goes with the state (dispose drops it first).
            popGuard_ = route->addPopGuard([this] { return handleBack(); });
        }
        // After the Back rule's own guard, so that a Back first drops an outline in progress.
        if (options_.googleMapMode) {
            std::weak_ptr<EasyWorkspaceModel> model = model_;
            UnsavedWork work;
            work.lostOnLeave = [model] {
                const auto m = model.lock();
                return m && !m->drawing().isEmpty();
            };
            geoGuard_ = new UnsavedWorkGuard(screen(), std::move(work));
        }
    });
    startUp();
    // Opened for the satellite map: the geo background is there from the start.
    if (options_.googleMapMode) startGeoMode(*this);
}

// What the start-up steps reach of the workspace; dropped when the workspace is disposed, which
// ends every step still under way.
class EasyWorkspace::StartHost : public primer_store::EasyWorkspaceHost {
  public:
    explicit StartHost(EasyWorkspace& workspace) : ws_(workspace) {}

    bool mounted() const override { return ws_.mounted(); }
    std::string autosaveSuffix() const override { return ws_.options_.autosaveSuffix; }
    void takeSettings(const primer_store::EasyMeasureSettings& settings) override {
        ws_.settingsFile_ = settings;
        // Without a readable settings file the workspace keeps what it has.
        if (!settings.loaded) return;
        EasyWorkspaceModel& model = *ws_.model_;
        try {
            model.settings().applyJson(settings.viewSettings);
        } catch (const std::exception&) {
            // A settings file of the wrong shape keeps the factory values.
        }
        model.project.userPresets.clear();
        for (const auto& preset : settings.userPresets) {
            if (auto read = StylePreset::fromJson(preset))
                model.project.userPresets.push_back(*read);
        }
    }
    framework::Future<bool> applyServerDefaults() override {
        auto model = ws_.model_;
        auto alive = mountedProbe(ws_);
        return ws_.options_.seededDisplayDefaults().then(
            [model, alive](const std::optional<MeasureDisplayDefaults>& defaults) {
                if (!defaults || !alive()) return false;
                return applyRemoteDisplayDefaults(*defaults, model->settings());
            });
    }
    framework::Future<void> saveSettings() override {
        return saveEasyWorkspaceSettings(*ws_.model_);
    }
    void notify() override { ws_.model_->notifyListeners(); }
    void useAutosaveFolder(workfolders::ToolWorkFolder folder) override {
        ws_.autosave_->setWorkFolder(
            std::make_shared<workfolders::ToolWorkFolder>(std::move(folder)));
    }
    void setRestoreCandidate(std::optional<primer_store::EasyAutosaveSnapshot> snapshot) override {
        if (!snapshot) {
            ws_.withdrawRestoreOffer();
            return;
        }
        ws_.setState([this, &snapshot] {
            ws_.restoreCandidate_ = std::move(snapshot);
            ws_.restoreOffered_.setValue(true);
        });
    }
    void startAutosaveTimer(std::chrono::milliseconds period) override {
        EasyWorkspace* ws = &ws_;
        ws_.periodicTimer_ = ws_.startTimer(
            period, [ws] { ws->autosave(false); }, true);
    }
    void autosaveNow(bool force) override { ws_.autosave(force); }
    framework::Future<std::optional<std::string>> runBusy(
        const QString& text,
        std::function<framework::Future<std::optional<std::string>>()> task) override {
        return ws_.runBusy<std::optional<std::string>>(std::move(task), text);
    }
    void showHint(const QString& text) override { ws_.showHint(text); }
    void fitMapToView(double topReserve) override { easy::fitMapToView(*ws_.model_, topReserve); }
    bool refuseTransfer(const nlohmann::ordered_json& transfer) override {
        return refuseMapHandIn(ws_, transfer);
    }
    void placeTransferredMaps(primer_store::TransferredMaps maps) override {
        placeHandedMaps(*ws_.model_, std::move(maps));
    }
    void afterFirstFrame(std::function<void()> step) override {
        ws_.afterThisFrame(std::move(step));
    }
    void placeSurveyPoints() override {
        const EasyMeasureArguments& handIn = ws_.options_.handIn;
        const auto* parsed = handIn.surveyImport
                                 ? std::any_cast<ParsedPointFile>(&handIn.surveyImport->parsedFile)
                                 : nullptr;
        if (!parsed) return;
        placeImportedSurveyPoints(ws_, *parsed, handIn.name.value_or(QString()).toStdString())
            .catchError([](std::exception_ptr) {});
    }
    void importDxf() override {
        const EasyMeasureArguments& handIn = ws_.options_.handIn;
        if (!handIn.dxfImport) return;
        importDxfTransfer(ws_, *handIn.dxfImport, handIn.name.value_or(QString()));
    }

  private:
    EasyWorkspace& ws_;
};

namespace {

// The service's display defaults as the app keeps them: the record is read once per run; only
// its seeded state hands the server's values on.
framework::Future<std::optional<MeasureDisplayDefaults>> appSeededDisplayDefaults() {
    MeasureDefaultsService& service = measureDefaultsService();
    return service.loadCache().then([&service]() -> std::optional<MeasureDisplayDefaults> {
        if (service.seedState() != DefaultsSeedState::seeded) return std::nullopt;
        return service.serverMeasureDefaults().value();
    });
}

}  // namespace

void EasyWorkspace::startUp() {
    if (!options_.seededDisplayDefaults) options_.seededDisplayDefaults = appSeededDisplayDefaults;
    startHost_ = std::make_shared<StartHost>(*this);
    primer_store::EasyWorkspaceArguments arguments;
    if (const auto& handed = options_.handIn.surveyImport) {
        arguments.surveyImport = std::any_cast<ParsedPointFile>(&handed->parsedFile) != nullptr;
    }
    arguments.dxfImport = options_.handIn.dxfImport.has_value();
    arguments.mapTransfer = options_.handIn.measureDocument;
    startedUp_ = primer_store::restoreEasyWorkspace(startHost_, std::move(arguments),
                                                    handInMapOpener(*this));
}

void EasyWorkspace::dispose() {
    startHost_.reset();
    boundaryScreen_.reset();
    popGuard_.reset();
    delete geoGuard_.data();
    lifecycle_.reset();
    sessionsListener_.reset();
    // The closing save is forced and queued before anything is released.
    if (autosave_) autosave_->dispose();
    hintTimer_.reset();
    autosaveTimer_.reset();
    periodicTimer_.reset();
    calibrationDelayTimer_.reset();
    calibrationHintTimer_.reset();
    // The rail's pulsing ring owns a running controller.
    if (toolSide_) toolSide_->releasePulse();
    modelListener_.reset();
    model_->onHint = nullptr;
    model_->onChanged = nullptr;
    model_->closeMapSources();
    model_->dispose();
    repaintCounter_.dispose();
    compassHeading_.dispose();
    restoreOffered_.dispose();
}

void EasyWorkspace::onModelChanged() {
    repaintCounter_.setValue(repaintCounter_.value() + 1);
    double heading = std::fmod(-model_->view.rotation * 180.0 / std::numbers::pi, 360.0);
    if (heading < 0) heading += 360.0;
    compassHeading_.setValue(heading);
    markNeedsRebuild();
}

// ---- flags ----

void EasyWorkspace::toggleTheme() {
    setState([this] { darkTheme_ = !darkTheme_; });
}

void EasyWorkspace::toggleManageMode() {
    setState([this] { manageMode_ = !manageMode_; });
}

void EasyWorkspace::setHistoryOpen(bool open) {
    setState([this, open] { historyOpen_ = open; });
}

void EasyWorkspace::setProjectPanelOpen(bool open) {
    setState([this, open] {
        projectPanelOpen_ = open;
        if (open) rotatePanelOpen_ = false;
    });
}

void EasyWorkspace::setRotatePanelOpen(bool open) {
    setState([this, open] {
        rotatePanelOpen_ = open;
        if (open) projectPanelOpen_ = false;
    });
}

// ---- tools ----

void EasyWorkspace::closeSidePanels() {
    historyOpen_ = false;
    rotatePanelOpen_ = false;
    projectPanelOpen_ = false;
}

void EasyWorkspace::setPlotPickAction(std::optional<std::string> purpose) {
    setState([this, purpose = std::move(purpose)] { plotPickAction_ = purpose; });
}

void EasyWorkspace::selectTool(const std::string& mode) {
    closeSidePanels();
    if (plotPickAction_) setState([this] { plotPickAction_.reset(); });
    model_->setToolMode(mode);
}

bool EasyWorkspace::requireMap() {
    if (!model_->maps.empty()) return true;
    showHint(kNeedMapHint);
    return false;
}

void EasyWorkspace::chooseEditAction(const std::string& key) {
    if (key == "paste" && model_->clipboard.empty()) {
        showHint(QStringLiteral("Paste করার আগে Copy করুন"));
        return;
    }
    editGuard_ = false;
    model_->setToolMode(toolmode::kSelectTool);
    model_->editAction = key;
    manageMode_ = true;
    model_->notifyListeners();
}

void EasyWorkspace::closeEditBar() {
    editGuard_ = false;
    manageMode_ = false;
    model_->editAction.reset();
    selectTool(toolmode::kPan);
}

void EasyWorkspace::startCalibration() {
    if (!requireMap()) return;
    model_->calibrationPoints.clear();
    calibrationHintShown_ = false;
    calibrationHintTimer_.reset();
    selectTool(toolmode::kCalibrate);
}

void EasyWorkspace::flashCalibrationHint() {
    if (!mounted() || model_->maps.empty()) return;
    calibrationDelayTimer_.reset();
    calibrationHintTimer_.reset();
    calibrationDelayTimer_ = startTimer(kEasyCalibrationHintDelay, [this] {
        setState([this] { calibrationHintShown_ = true; });
        calibrationHintTimer_ = startTimer(kEasyCalibrationHintShown, [this] {
            setState([this] { calibrationHintShown_ = false; });
        });
    });
}

framework::Future<void> EasyWorkspace::finishPlot() {
    // Names the plot and, after a drawing's first plot, points the user at the draw style.
    return primer_store::finishEasyPlot(easyBoundaryScreen(*this));
}

// ---- hints, busy, autosave ----

void EasyWorkspace::showHint(const QString& text, int durationMs) {
    hintTimer_.reset();
    if (!mounted()) return;
    setState([this, text] { hintText_ = text; });
    hintTimer_ = startTimer(std::chrono::milliseconds(durationMs),
                            [this] { setState([this] { hintText_.reset(); }); });
}

void EasyWorkspace::clearHint() {
    hintTimer_.reset();
    if (!mounted() || !hintText_) return;
    setState([this] { hintText_.reset(); });
}

void EasyWorkspace::setBusy(std::optional<QString> text) {
    setState([this, text = std::move(text)] { busyText_ = text; });
}

void EasyWorkspace::scheduleAutosave() {
    autosaveTimer_.reset();
    autosaveTimer_ = startTimer(kEasyAutosaveDebounce, [this] { autosave(false); });
}

void EasyWorkspace::autosave(bool force) {
    if (autosave_) autosave_->autosave(force);
}

void EasyWorkspace::forceAutosave() {
    if (autosave_) autosave_->forgetSignature();
    scheduleAutosave();
}

framework::Future<void> EasyWorkspace::pendingAutosave() const {
    return autosave_ ? autosave_->pending() : framework::readyFuture();
}

// ---- navigation ----

bool EasyWorkspace::handleBack() {
    if (model_->drawing().currentPoints.empty()) return true;
    // Closing the tab is no step back: the outline in progress is kept by the save the closing
    // screen makes, and the next start offers it again.
    if (toolCloseInProgress() || (geoGuard_ && geoGuard_->leaving())) return true;
    model_->drawing().currentPoints.clear();
    model_->notifyListeners();
    selectTool(toolmode::kPan);
    showHint(QStringLiteral("আঁকা বাতিল হয়েছে · আবার Back চাপলে বের হবেন"));
    return false;
}

void EasyWorkspace::cancelAction() {
    // The key and the canvas share one cancel, so Escape closes a selection as the selection
    // row's close does (it stays the previous selection) and drops a half-drawn outline.
    if (canvas_) canvas_->gestures().cancelCanvasAction();
}

// ---- statistics ----

QString EasyWorkspace::totalAreaText() const {
    return threeDecimals(model_->totalShatak()) + QStringLiteral(" শতক");
}

QString EasyWorkspace::currentAreaText() const {
    return threeDecimals(model_->currentPlotShatak()) + QStringLiteral(" শতক");
}

QString EasyWorkspace::plotCountText() const {
    return formatBengaliDigits(QString::number(model_->finishedPlotCount())) + QStringLiteral("টি");
}

framework::Future<std::any> EasyWorkspace::openStatistics() {
    const QString current = currentAreaText();
    const QString total = totalAreaText();
    const QString count = plotCountText();
    return showCompactDialog(
        screen(),
        [current, total, count](QWidget*) -> QWidget* {
            return new StatisticsCard(current, total, count);
        },
        420);
}

// ---- layout ----

void EasyWorkspace::layoutChanged(QSizeF size) {
    EasyViewState& view = model_->view;
    if (view.viewWidth != size.width() || view.viewHeight != size.height()) {
        const bool first = !view.hasSize();
        resizeEasyView(view, size.width(), size.height(), model_->project.geoOverlay.has_value());
        // The first layout of a workspace with a base fits the content after the frame.
        if (first && model_->hasBase()) {
            afterThisFrame([this] {
                const GeoOverlay* geo =
                    model_->project.geoOverlay ? &*model_->project.geoOverlay : nullptr;
                if (fitContentToView(model_->view, model_->drawing(), model_->maps, geo, 100)) {
                    model_->notifyListeners();
                }
            });
        }
    }
    if (startCard_) startCard_->refresh();
    placeOverlays();
}

void EasyWorkspace::createFrame() {
    QWidget* root = screen();
    // The canvas: the painter over the model, and the gesture machine fed by its pointers.
    EasyGestureHooks hooks;
    hooks.selectTool = guarded([this](const std::string& mode) { selectTool(mode); });
    hooks.plotPickMode = [this] { return plotPickAction_; };
    hooks.addCalibrationPoint = guarded([this](EasyPoint p) { addCalibrationPoint(*model_, p); });
    hooks.loadMapFromDevice =
        guarded([this] { loadMapFromDevice(*this).catchError([](std::exception_ptr) {}); });
    hooks.toolAction = guarded([this](const std::string& action, EasyPoint point, int index) {
        // The taps of the marker, text, circle, paste, dimension and road pick tools.
        if (handleToolTap(*this, action, point, index)) return;
        if (action == "manualPick") {
            placeManualCut(*model_, index);
            return;
        }
        if (action == "pickPlot") {
            pickDivisionPlot(*this, point);
            return;
        }
        // The survey point tools: a point's information sheet, a corner of a plot.
        if (action == "surveyInfo") {
            showSurveyPointInfo(*this, index).catchError([](std::exception_ptr) {});
            return;
        }
        if (action == "surveyPlotPick") {
            surveyPlotTap(*this, point).catchError([](std::exception_ptr) {});
            return;
        }
        if (action == "smartPick") {
            sendPlotToFreeform(*this, index);
            return;
        }
        if (action == "mapRename") {
            renameMapFromHeader(screen(), model_, index).catchError([](std::exception_ptr) {});
        } else if (action == "mapDelete") {
            confirmRemoveMapFromHeader(
                screen(), model_, index, guarded([this] {
                    // The last map gone: its work folder goes too.
                    afterMapRemoved(*this).catchError([](std::exception_ptr) {});
                }))
                .catchError([](std::exception_ptr) {});
        }
    });
    hooks.openLengthChange =
        guarded([this](const EasySideLabelHit& hit) { openLengthChange(screen(), model_, hit); });
    // A hold on a plot selects it (in the select tool) and opens its sheet.
    hooks.openPlotSheet = guarded([this](int plot, QPointF globalPosition) {
        openHeldPlotSheet(*this, plot, globalPosition).catchError([](std::exception_ptr) {});
    });
    // A press on the canvas folds the view tools and the project panel (an open rotation panel
    // alone stays open).
    auto viewToolsShown = [this] {
        const EasyBottomColumn* column = toolSide_ ? toolSide_->bottomColumn() : nullptr;
        return column && column->viewToolsOpen();
    };
    hooks.panelsOpen = [this, viewToolsShown] { return projectPanelOpen_ || viewToolsShown(); };
    hooks.closePanels = guarded([this] {
        afterThisFrame([this] {
            if (EasyBottomColumn* column = toolSide_ ? toolSide_->bottomColumn() : nullptr) {
                column->setViewToolsOpen(false);
            }
            setState([this] {
                projectPanelOpen_ = false;
                rotatePanelOpen_ = false;
            });
        });
    });
    canvas_ = new EasyCanvasWidget(model_, *timers_, std::move(hooks), root);
    // The satellite map under the canvas, its view controls and the project bar.
    installEasyGeoLayers(*this, root, canvas_);

    startArea_ = new QWidget(root);
    framework::setKey(startArea_, QStringLiteral("easy-start-card"));
    // The start card fills the start area; the tool side floats over the canvas.
    auto* startColumn = new QVBoxLayout(startArea_);
    startColumn->setContentsMargins(0, 0, 0, 0);
    startCard_ = buildStartCard(startArea_);
    startColumn->addWidget(startCard_);
    toolSide_ = std::make_unique<EasyToolSide>(*this, root);
    toolSide_->setFinishAction(guarded([this] { finishPlot(); }));
    // The bar of the edit actions (edit, delete, copy, move, paste) over the bottom edge.
    installSelectionBar(*this, root);
    // The manual split's row and the cut line's fine-move pad.
    installManualSplitBar(*this, root, canvas_->gestures().fineCut);

    header_ = new QWidget(root);
    framework::setKey(header_, QStringLiteral("easy-header"));
    header_->setAttribute(Qt::WA_StyledBackground);
    auto* shadow = new QGraphicsDropShadowEffect(header_);
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(15, 23, 42, 30));
    header_->setGraphicsEffect(shadow);
    headerColumn_ = new QVBoxLayout(header_);
    headerColumn_->setContentsMargins(0, 0, 0, 1);
    headerColumn_->setSpacing(0);

    ToolHeaderBarConfig bar;
    bar.title = QStringLiteral("Quillmark");
    bar.subtitle = QStringLiteral("মৌজা ম্যাপ পরিমাপ (সহজ)");
    bar.height = 52;
    bar.leading = new HeaderBadge();
    bar.backTooltip = QStringLiteral("সকল টুলসে ফিরে যান");
    bar.backAction = guarded([this] {
        if (auto* nav = framework::Navigator::maybeOf(screen())) {
            nav->maybePop();
        } else {
            handleBack();
        }
    });
    const bool geo = options_.googleMapMode;
    ScreenBuilder fresh = [geo](QWidget* context) -> QWidget* {
        EasyMeasureOptions next;
        next.googleMapMode = geo;
        return new EasyMeasureScreen(next, context);
    };
    auto* newTab = new NewProjectTabAction(fresh, darkTheme_, toolSessionManager());
    framework::setKey(newTab, QStringLiteral("easy-new-tab"));
    newTabAction_ = newTab;
    // A square header button carrying one icon, its key's icon label keyed "<key>-icon".
    const auto iconChip = [](const QString& key, const QString& tip, const QString& icon,
                             std::function<void()> onTap) {
        auto* chip = new ToolbarChip(std::move(onTap));
        framework::setKey(chip, key);
        chip->setToolTip(tip);
        chip->setFixedWidth(34);
        auto* row = new QHBoxLayout(chip);
        row->setContentsMargins(0, 0, 0, 0);
        auto* sign = new QLabel(chip);
        framework::setKey(sign, key + QStringLiteral("-icon"));
        showSign(sign, icon, 18, QColor(0x33, 0x41, 0x55));
        chip->setProperty("headerGlyph", icon);
        sign->setAlignment(Qt::AlignCenter);
        row->addWidget(sign);
        return chip;
    };
    ToolbarChip* theme = iconChip(QStringLiteral("easy-theme"), QStringLiteral("লাইট/ডার্ক থিম"),
                                  QStringLiteral("contrast"), guarded([this] { toggleTheme(); }));
    // The drawing-tools help.
    ToolbarChip* help = iconChip(
        QStringLiteral("easy-header-help"), QStringLiteral("নির্দেশনা ও ব্যবহারবিধি"),
        QStringLiteral("help_outline"),
        guarded([this] { openDrawingHelp(screen()).catchError([](std::exception_ptr) {}); }));
    // Over a satellite map only: the map and KMZ sheet.
    ToolbarChip* geoSheet =
        iconChip(QStringLiteral("easy-geo-sheet"), QStringLiteral("ম্যাপ ও KMZ"),
                 QStringLiteral("layers"), guarded([this] {
                     showGeoSheet(*this).catchError([](std::exception_ptr) { return std::any(); });
                 }));
    geoSheet->setVisible(model_->project.geoOverlay.has_value());
    geoSheetAction_ = geoSheet;
    bar.trailing = {geoSheet, newTab, theme, help};
    // The header's "মেনু" control opens the main menu.
    bar.menuAction = guarded([this] { openMainMenu(*this); });
    bar.style = easyHeaderStyle(darkTheme_);
    headerDark_ = darkTheme_;
    headerBar_ = new ToolHeaderBar(std::move(bar), header_);
    framework::setKey(headerBar_, QStringLiteral("easy-header-bar"));
    auto* barWrap = new QWidget(header_);
    auto* barRow = new QHBoxLayout(barWrap);
    barRow->setContentsMargins(6, 0, 6, 0);
    barRow->addWidget(headerBar_);
    headerColumn_->addWidget(barWrap);

    // The project tabs follow the workspace's dark mode.
    projectTabs_ = new ToolProjectTabStrip(fresh, darkTheme_, QStringLiteral("প্রজেক্ট"),
                                           toolSessionManager(), header_);
    framework::setKey(projectTabs_, QStringLiteral("easy-project-tabs"));
    headerColumn_->addWidget(projectTabs_);

    toolbar_ = new QWidget(header_);
    framework::setKey(toolbar_, QStringLiteral("easy-toolbar"));
    toolbar_->setFixedHeight(44);
    auto* scroll = new QScrollArea(toolbar_);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    // The row's last tenth fades out towards the right edge: what runs past it reads as more to
    // scroll to.
    auto* fade = new QGraphicsOpacityEffect(scroll);
    QLinearGradient fadeMask(0, 0, 1, 0);
    fadeMask.setCoordinateMode(QGradient::ObjectBoundingMode);
    fadeMask.setColorAt(0, Qt::black);
    fadeMask.setColorAt(0.9, Qt::black);
    fadeMask.setColorAt(1, Qt::transparent);
    fade->setOpacityMask(fadeMask);
    // The effect's own opacity is 0.7 unless set: only the mask may thin the row.
    fade->setOpacity(1.0);
    scroll->setGraphicsEffect(fade);
    auto* strip = new QWidget();
    toolbarRow_ = new QHBoxLayout(strip);
    toolbarRow_->setContentsMargins(8, 2, 24, 8);
    toolbarRow_->setSpacing(6);
    scroll->setWidget(strip);
    auto* toolbarColumn = new QVBoxLayout(toolbar_);
    toolbarColumn->setContentsMargins(0, 0, 0, 0);
    toolbarColumn->addWidget(scroll);
    headerColumn_->addWidget(toolbar_);

    // A toolbar button: a 13-pixel icon-font glyph and a text label. In manage mode a button
    // that does not keep its label shows its icon alone in a 34-wide box.
    auto textChip = [&](const char* key, const char* glyph, const QString& label,
                        std::function<void()> tap, bool keepsLabel = false) {
        auto* button = new ToolbarChip(guarded(std::move(tap)), strip);
        framework::setKey(button, QString::fromUtf8(key));
        button->setProperty("toolbarGlyph", QString::fromLatin1(glyph));
        button->setProperty("keepsLabel", keepsLabel);
        auto* row = new QHBoxLayout(button);
        row->setContentsMargins(10, 0, 10, 0);
        row->setSpacing(5);
        auto* icon = new QLabel(button);
        icon->setAlignment(Qt::AlignCenter);
        showSign(icon, QString::fromLatin1(glyph), 13, kToolbarInk);
        framework::setKey(icon, QString::fromUtf8(key) + QStringLiteral("-icon"));
        row->addWidget(icon);
        auto* text = kit::plainLabel(label, 10, 700, kToolbarInk, button);
        text->setWordWrap(false);
        row->addWidget(text);
        toolbarRow_->addWidget(button);
        return button;
    };
    // Manage mode shows the edit buttons at the end of the row.
    textChip(
        "easy-toolbar-manage", "build", QStringLiteral("Manage"), [this] { toggleManageMode(); },
        true);
    // The statistics chip: pie sign, total area, a thin divider, the plot count.
    auto* chip = new ToolbarChip(guarded([this] { openStatistics(); }), strip);
    framework::setKey(chip, QStringLiteral("easy-stats-chip"));
    chip->setToolTip(QStringLiteral("বর্তমান প্লট · মোট এলাকা · সম্পন্ন প্লট"));
    auto* chipRow = new QHBoxLayout(chip);
    chipRow->setContentsMargins(10, 0, 10, 0);
    chipRow->setSpacing(6);
    chipRow->addWidget(new PieSign(chip));
    auto* total = kit::plainLabel(QString(), 10, 700, QColor(0x0F, 0x17, 0x2A), chip);
    total->setWordWrap(false);
    framework::setKey(total, QStringLiteral("easy-stats-chip-total"));
    chipRow->addWidget(total);
    auto* divider = new QWidget(chip);
    divider->setFixedSize(1, 16);
    divider->setAttribute(Qt::WA_StyledBackground);
    divider->setStyleSheet(QStringLiteral("background:#CBD5E1;"));
    framework::setKey(divider, QStringLiteral("easy-stats-chip-divider"));
    chipRow->addWidget(divider);
    auto* count = kit::plainLabel(QString(), 10, 700, QColor(0x0F, 0x17, 0x2A), chip);
    count->setWordWrap(false);
    framework::setKey(count, QStringLiteral("easy-stats-chip-count"));
    chipRow->addWidget(count);
    toolbarRow_->addWidget(chip);
    // The project bar ("Save Project", "Load Project"), in place of the rotation band.
    textChip("easy-toolbar-project", "folder", QStringLiteral("Project"),
             [this] { setProjectPanelOpen(!projectPanelOpen_); });
    // The display settings and the edit history.
    textChip(
        "easy-toolbar-view", "visibility", QStringLiteral("ভিউ সেটিংস"),
        [this] { openViewSettings(*this).catchError([](std::exception_ptr) {}); }, true)
        ->setMinimumWidth(86);
    textChip("easy-toolbar-history", "history", QStringLiteral("হিস্টোরি"),
             [this] { setHistoryOpen(!historyOpen_); });
    textChip("easy-toolbar-partition", "call_split", QStringLiteral("বণ্টন"),
             [this] { openPartitionChooser(*this); });
    textChip("easy-toolbar-scale", "straighten", QStringLiteral("Scale Set"),
             [this] { openScaleSet(*this); });
    textChip(
        "easy-toolbar-calibration", "gps_fixed", QStringLiteral("Calibration"),
        [this] { startCalibration(); }, true)
        ->setMinimumWidth(99);
    textChip("easy-toolbar-maps", "map", QStringLiteral("ম্যাপ + −"),
             [this] { openMapManager(*this); });
    // The map rotation band.
    textChip("easy-toolbar-rotate", "rotate_right", QStringLiteral("Rotate"), [this] {
        if (requireMap()) setRotatePanelOpen(!rotatePanelOpen_);
    });
    // The manage actions, shown only in manage mode.
    for (const auto& [key, glyph, label, action] :
         {std::tuple{"easy-toolbar-edit", "edit", "Edit", "edit"},
          std::tuple{"easy-toolbar-delete", "delete", "Delete", "delete"},
          std::tuple{"easy-toolbar-copy", "content_copy", "Copy", "copy"},
          std::tuple{"easy-toolbar-move", "open_with", "Move", "move"},
          std::tuple{"easy-toolbar-paste", "content_paste", "Paste", "paste"}}) {
        const std::string chosen = action;
        QWidget* made = textChip(
            key, glyph, QString::fromUtf8(label), [this, chosen] { chooseEditAction(chosen); },
            true);
        made->setProperty("editAction", QString::fromLatin1(action));
        manageChips_.push_back(made);
    }
    toolbarRow_->addStretch(1);

    hint_ = new HintBubble(root);
    framework::setKey(hint_, QStringLiteral("easy-hint"));
    hint_->setAttribute(Qt::WA_TransparentForMouseEvents);
    hint_->setAlignment(Qt::AlignCenter);
    hint_->setWordWrap(true);
    hint_->setFont(kit::kitFont(12, 700));
    hint_->setStyleSheet(
        QStringLiteral("QLabel{background: transparent; color: #E2E8F0; padding: 10px 16px;}"));
    hint_->hide();
    // Once per user: the steps of a first measurement.
    firstUseHint_ = installFirstUseHint(*this, root);

    busy_ = new QWidget(root);
    framework::setKey(busy_, QStringLiteral("easy-busy"));
    busy_->setAttribute(Qt::WA_StyledBackground);
    busy_->setStyleSheet(QStringLiteral("background: rgba(2, 6, 23, 247);"));
    auto* busyColumn = new QVBoxLayout(busy_);
    auto* card = new QWidget(busy_);
    card->setFixedWidth(300);
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("background: white; border-radius: 18px;"));
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(18, 20, 18, 18);
    auto* ring = new ProgressRing(card, 37, QColor(0x25, 0x63, 0xEB), 3);
    framework::setKey(ring, QStringLiteral("easy-busy-ring"));
    cardColumn->addWidget(ring, 0, Qt::AlignHCenter);
    auto* title = kit::plainLabel(QStringLiteral("মৌজা ম্যাপ পরিমাপ (সহজ)"), 17, 900,
                                  QColor(0x0F, 0x17, 0x2A), card);
    title->setAlignment(Qt::AlignCenter);
    cardColumn->addWidget(title);
    busyLabel_ = kit::plainLabel(QString(), 11, 900, QColor(0x33, 0x41, 0x55), card);
    busyLabel_->setAlignment(Qt::AlignCenter);
    framework::setKey(busyLabel_, QStringLiteral("easy-busy-text"));
    cardColumn->addWidget(busyLabel_);
    busyColumn->addWidget(card, 0, Qt::AlignCenter);
    busy_->hide();
    // The screen may already be shown: the layers made now show with it.
    canvas_->show();
    header_->show();
}

EasyStartCard* EasyWorkspace::buildStartCard(QWidget* parent) {
    return new EasyStartCard(*this, parent);
}

void EasyWorkspace::refreshHeader() {
    const QColor background = darkTheme_ ? kDarkBackground : kLightBackground;
    screen()->setAutoFillBackground(true);
    QPalette palette = screen()->palette();
    palette.setColor(QPalette::Window, background);
    screen()->setPalette(palette);
    // The header is a column in the screen's own colour over its one-pixel line.
    header_->setStyleSheet(
        QStringLiteral("#easy-header{background:%1; border-bottom:1px solid %2;}")
            .arg(background.name(),
                 darkTheme_ ? QStringLiteral("#1F2937") : QStringLiteral("#E2E8F0")));
    if (projectTabs_) projectTabs_->setDark(darkTheme_);
    if (headerDark_ != darkTheme_) {
        headerDark_ = darkTheme_;
        static_cast<ToolHeaderBar*>(headerBar_)->setStyle(easyHeaderStyle(darkTheme_));
        if (newTabAction_) newTabAction_->setDark(darkTheme_);
    }
    const bool geo = model_->project.geoOverlay.has_value();
    if (geo != subtitleGeo_) {
        subtitleGeo_ = geo;
        static_cast<ToolHeaderBar*>(headerBar_)
            ->setSubtitle(geo ? QStringLiteral("গুগল ম্যাপে জমি পরিমাপ")
                              : QStringLiteral("মৌজা ম্যাপ পরিমাপ (সহজ)"));
    }
}

void EasyWorkspace::refreshToolbar() {
    if (auto* total =
            framework::findByKey<QLabel>(toolbar_, QStringLiteral("easy-stats-chip-total"))) {
        total->setText(totalAreaText());
    }
    if (auto* count =
            framework::findByKey<QLabel>(toolbar_, QStringLiteral("easy-stats-chip-count"))) {
        count->setText(plotCountText());
    }
}

void EasyWorkspace::placeOverlays() {
    if (!header_) return;
    const QRect area = screen()->rect();
    canvas_->setGeometry(area);
    header_->setGeometry(0, 0, area.width(), header_->sizeHint().height());
    // Below the header bar and, while the tool shows its project tabs, their strip.
    const int top = 52 + (projectTabs_ ? projectTabs_->height() : 0);
    startArea_->setGeometry(0, top, area.width(), std::max(0, area.height() - top));
    if (hint_->isVisible()) {
        const int width = std::max(0, area.width() - 32);
        const int height = hint_->heightForWidth(width) > 0 ? hint_->heightForWidth(width)
                                                            : hint_->sizeHint().height();
        hint_->setGeometry(16, area.height() - 44 - height, width, height);
        hint_->raise();
    }
    // The tools' top offset is what stands above the header bar: the project tabs while shown.
    // The first free line below the header and toolbar row is 104 below that offset.
    const int topOffset = projectTabs_ ? projectTabs_->height() : 0;
    // The first-use guide goes below the panels the user opens over the same place (the
    // project bar, rotation, history): they are placed and raised after it, so their
    // controls can be tapped while the guide is still up.
    firstUseHint_->place(area.width(), header_->height() + 12);
    if (toolSide_) toolSide_->place(area, topOffset);
    placeEasySidePanels(*this, area, topOffset + 104);
    placeSideMarkPanel(*this, area, topOffset + 104);
    placeManualSplitBar(*this, topOffset + 104);
    placeEasyGeoLayers(*this, area, topOffset + 104);
    busy_->setGeometry(area);
    if (busy_->isVisible()) busy_->raise();
    followBarsOverTheTop(area);
}

void EasyWorkspace::followBarsOverTheTop(const QRect& area) {
    // The bars over the drawing's top: the header with its toolbar, and the chosen tool's row
    // when it stands below them (the calibration row stands at the bottom).
    constexpr int kGap = 8;
    int cover = header_->isVisible() ? header_->geometry().bottom() + 1 + kGap : 0;
    if (toolSide_) {
        QWidget* row = toolSide_->modeBar();
        if (row && !row->isHidden() && row->y() < area.height() / 2)
            cover = std::max(cover, row->geometry().bottom() + 1 + kGap);
    }
    EasyViewState& view = model_->view;
    if (view.coverTop == cover) return;
    const bool fitted = view.isAtFit();
    view.coverTop = cover;
    if (!fitted) return;
    // A view the user has not moved since it was fitted keeps the drawing clear of a row that
    // comes, and whole again when the row goes.
    afterThisFrame([this] {
        EasyViewState& now = model_->view;
        if (!now.isAtFit()) return;
        const GeoOverlay* geo = model_->project.geoOverlay ? &*model_->project.geoOverlay : nullptr;
        if (fitContentToView(now, model_->drawing(), model_->maps, geo, now.fitted->top)) {
            model_->notifyListeners();
        }
    });
}

void EasyWorkspace::withdrawRestoreOffer() {
    setState([this] {
        restoreCandidate_.reset();
        restoreOffered_.setValue(false);
    });
}

void EasyWorkspace::build() {
    if (!header_) createFrame();
    const bool content = model_->hasContent();
    // Once there is work (a map, points, a plot) the first-use guide has been read or passed
    // by: it goes, so that it never lies over what the workspace asks the user to tap.
    if (firstUseHint_ && firstUseHint_->shown() && workUnderFirstUseGuide(*model_)) {
        firstUseHint_->dismiss();
    }
    startArea_->setVisible(!content);
    toolbar_->setVisible(content);
    refreshHeader();
    refreshToolbar();
    hint_->setText(hintText_.value_or(QString()));
    hint_->setVisible(hintText_.has_value());
    busyLabel_->setText(busyText_.value_or(QString()));
    busy_->setVisible(busyText_.has_value());
    if (startCard_) startCard_->refresh();
    if (toolSide_) {
        toolSide_->refresh(content);
        toolSide_->raise();
    }
    syncEasySidePanels(*this);
    syncSideMarkPanel(*this);
    syncEasyGeoLayers(*this);
    if (geoSheetAction_) geoSheetAction_->setVisible(model_->project.geoOverlay.has_value());
    for (QWidget* manageChip : manageChips_) manageChip->setVisible(manageMode_);
    for (QWidget* button : toolbar_->findChildren<QWidget*>()) {
        const QVariant glyph = button->property("toolbarGlyph");
        if (!glyph.isValid()) continue;
        // Its icon and its label, in the order they were made.
        const QList<QLabel*> faces = button->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
        if (faces.size() != 2) continue;
        QLabel* icon = faces[0];
        QLabel* text = faces[1];
        // Manage mode folds the buttons that do not keep their labels to their icons.
        const bool iconOnly = manageMode_ && !button->property("keepsLabel").toBool();
        if (text->isHidden() != iconOnly) {
            text->setVisible(!iconOnly);
            button->layout()->setContentsMargins(iconOnly ? 0 : 10, 0, iconOnly ? 0 : 10, 0);
            if (iconOnly) {
                button->setFixedWidth(34);
            } else {
                button->setMinimumWidth(0);
                button->setMaximumWidth(QWIDGETSIZE_MAX);
            }
        }
        // The chosen edit action's chip is blue with a white icon and label.
        const QVariant action = button->property("editAction");
        const bool chosen = action.isValid() && model_->editAction &&
                            action.toString() == QString::fromStdString(*model_->editAction);
        const QColor ink =
            chosen ? QColor(Qt::white) : (darkTheme_ ? kToolbarDarkInk : kToolbarInk);
        if (button->property("shownInk").value<QColor>() != ink) {
            button->setProperty("shownInk", ink);
            showSign(icon, glyph.toString(), 13, ink);
            kit::setTextColor(text, ink);
        }
        const QString key = framework::keyOf(button);
        // An open side panel darkens its chip.
        const bool open = (key == QStringLiteral("easy-toolbar-history") && historyOpen_) ||
                          (key == QStringLiteral("easy-toolbar-rotate") && rotatePanelOpen_);
        static_cast<ToolbarChip*>(button)->setColours(
            chosen ? QColor(0x25, 0x63, 0xEB) : toolbarFill(darkTheme_, open),
            chosen ? QColor(0x25, 0x63, 0xEB) : toolbarBorder(darkTheme_));
    }
    // So do the square buttons of the header.
    for (QWidget* square : header_->findChildren<QWidget*>()) {
        const QVariant glyph = square->property("headerGlyph");
        if (!glyph.isValid() || square->property("shownDark") == QVariant(darkTheme_)) continue;
        square->setProperty("shownDark", darkTheme_);
        static_cast<ToolbarChip*>(square)->setColours(toolbarFill(darkTheme_, false),
                                                      toolbarBorder(darkTheme_));
        if (auto* sign = square->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
            showSign(sign, glyph.toString(), 18,
                     darkTheme_ ? kToolbarDarkInk : QColor(0x33, 0x41, 0x55));
        }
    }
    // The statistics chip follows the theme as the buttons do.
    if (auto* chip = framework::findByKey<QWidget>(toolbar_, QStringLiteral("easy-stats-chip"));
        chip && chip->property("shownDark") != QVariant(darkTheme_)) {
        chip->setProperty("shownDark", darkTheme_);
        static_cast<ToolbarChip*>(chip)->setColours(toolbarFill(darkTheme_, false),
                                                    toolbarBorder(darkTheme_));
        for (const char* part : {"easy-stats-chip-total", "easy-stats-chip-count"}) {
            if (auto* label = framework::findByKey<QLabel>(chip, QString::fromLatin1(part))) {
                kit::setTextColor(label, darkTheme_ ? kToolbarDarkInk : kToolbarInk);
            }
        }
        if (auto* divider =
                framework::findByKey<QWidget>(chip, QStringLiteral("easy-stats-chip-divider"))) {
            divider->setStyleSheet(darkTheme_ ? QStringLiteral("background:#475569;")
                                              : QStringLiteral("background:#CBD5E1;"));
        }
    }
    header_->raise();
    placeOverlays();
}

// ---- screen ----

EasyMeasureScreen::EasyMeasureScreen(EasyMeasureOptions options, QWidget* parent)
    : framework::Screen(std::make_unique<EasyWorkspace>(std::move(options)), parent) {
    framework::setKey(this, QStringLiteral("easy-screen"));
    setFocusPolicy(Qt::StrongFocus);
}

void EasyMeasureScreen::resizeEvent(QResizeEvent* event) {
    framework::Screen::resizeEvent(event);
    if (auto* state = workspace(); state && state->mounted()) {
        state->layoutChanged(QSizeF(event->size()));
    }
}

void EasyMeasureScreen::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        if (auto* state = workspace(); state && state->mounted()) state->cancelAction();
        event->accept();
        return;
    }
    framework::Screen::keyPressEvent(event);
}

}  // namespace quillmark::easy
