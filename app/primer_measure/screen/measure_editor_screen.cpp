#include "primer_measure/screen/measure_editor_screen.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "framework/frame_scheduler.h"
#include "framework/keys.h"
#include "framework/navigator.h"
#include "primer_measure/document/measure_editor_state.h"
#include "primer_measure/document/store_names.h"
#include "primer_measure/screen/measure_bar_buttons.h"
#include "primer_measure/screen/measure_cad_text_picker.h"
#include "primer_measure/screen/measure_editor_body.h"
#include "primer_measure/screen/measure_workspace_menu.h"
#include "shell/app_services.h"
#include "shell/home_panels/project_tabs.h"
#include "shell/home_panels/style_hint.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/kit_style.h"
#include "shell/kits/unsaved_work_guard.h"
#include "shell/panels/tool_header_bar.h"
#include "shell/registry/tool_scope.h"
#include "shell/settings/licence_notices.h"
#include "shell/tabs/tool_session_manager.h"
#include "storage/primer_store/measure_editor_frame.h"

namespace quillmark::primer {

namespace {

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// The app bar's map mark.
class MapMark : public QWidget {
  public:
    explicit MapMark(QWidget* parent = nullptr) : QWidget(parent) { setFixedSize(34, 34); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kit::kIndigoWash);
        p.drawRoundedRect(QRectF(rect()), 10, 10);
        paintFontIcon(p, barIcon("map", 0xE55B), QRectF(8, 8, 18, 18), kit::kIndigo);
    }
};

}  // namespace

std::optional<QString> measureTabCaption(const std::optional<std::string>& documentName) {
    if (!documentName) return std::nullopt;
    const QString trimmed = QString::fromStdString(*documentName).trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}

MeasureEditorScreen::MeasureEditorScreen(MeasureEditorScreenOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
    framework::setKey(this, "measure-editor-screen");
    // The libraries the editor draws with join the licence list (once per process).
    registerLibraryNotices();
    state_ = MeasureEditorState::create(this, options_.parts.tabNumber);
    MeasureEditorState& state = *state_;
    // A tool change or a panel opening ends the typing in any of the screen's text fields, so
    // that a half-typed value is not taken by the next tap.
    state.onCloseTextInput = [self = QPointer<MeasureEditorScreen>(this)] {
        QWidget* focused = QApplication::focusWidget();
        if (!self || focused == nullptr || !self->isAncestorOf(focused)) return;
        if (qobject_cast<QLineEdit*>(focused) || qobject_cast<QTextEdit*>(focused) ||
            qobject_cast<QPlainTextEdit*>(focused) || qobject_cast<QAbstractSpinBox*>(focused)) {
            focused->clearFocus();
        }
    };
    if (options_.attach) attached_ = options_.attach(state, options_.parts);
    // The commands this screen's own parts carry out.
    MeasureEditorCommands& own = options_.parts.commands;
    if (!own.editCadText) {
        own.editCadText = [](MeasureEditorState& s) { editMeasureCadText(s); };
    }
    if (!own.openWorkspaceMenu) {
        MeasureMenuHandlers handlers = builtInMenuHandlers(own);
        for (const auto& [key, command] : options_.parts.menuCommands) {
            if (command) handlers[key] = command;
        }
        own.openWorkspaceMenu =
            [handlers, labels = options_.parts.surveyLabelsVisible](MeasureEditorState& s) {
                openMeasureWorkspaceMenu(s, handlers, labels && labels(s));
            };
    }
    if (!options_.parts.leave) {
        options_.parts.leave = [](MeasureEditorState& s) { confirmMeasureLeave(s); };
    }
    const MeasureEditorScreenParts& parts = options_.parts;

    MeasureEditorFrameParts frameParts;
    if (parts.commands.escape) {
        frameParts.cancelAction = [&state, command = parts.commands.escape] { command(state); };
    }
    if (parts.leave) frameParts.leaveHandler = [&state, leave = parts.leave] { leave(state); };
    frameParts.appBar = [this](QWidget* frame) { return buildAppBar(frame); };
    if (options_.newProject) {
        frameParts.projectTabs = [builder = options_.newProject](QWidget* frame) -> QWidget* {
            auto* tabs = new ToolProjectTabStrip(builder, false, QStringLiteral("প্রজেক্ট"),
                                                 toolSessionManager(), frame);
            framework::setKey(tabs, QStringLiteral("measure-project-tabs"));
            return tabs;
        };
    }
    frameParts.workspace = [this](QWidget* host) -> QWidget* {
        auto* body = new EditorBody(*state_, options_.parts, host);
        body_ = body;
        return body;
    };
    frameParts.start = parts.start;
    if (!frameParts.start.services.zoomToFit) {
        frameParts.start.services.zoomToFit = [&state] {
            framework::afterThisFrame(
                [weak = std::weak_ptr<MeasureEditor>(state.editorPtr()), target = &state] {
                    auto e = weak.lock();
                    if (e && e->mounted() && !target->disposed()) target->zoomToFit();
                });
        };
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    frame_ = buildMeasureEditorFrame(state.editorPtr(), std::move(frameParts), this);
    layout->addWidget(frame_);

    // The frame shows the body or the start panel; the working column and the app bar follow
    // every other change of the state.
    MeasureEditor& editor = state.editor();
    auto frameRefresh = std::move(editor.onRefresh);
    QPointer<MeasureEditorScreen> self(this);
    editor.onRefresh = [self, frameRefresh] {
        // What runs from here (the frame building a new body, its parts) may replace this very
        // function while it runs: work only on copies.
        const QPointer<MeasureEditorScreen> screen = self;
        const std::function<void()> frame = frameRefresh;
        if (frame) frame();
        if (screen) screen->onStateUpdate();
    };
    onStateUpdate();

    // Leaving the tool (its tab's close, making room for a seventh tool, the program's close)
    // first writes a change the autosave is still waiting to write, and asks when that fails.
    std::weak_ptr<MeasureEditor> weak = state.editorPtr();
    unsavedGuard_ = new UnsavedWorkGuard(
        this, {[weak] {
                   auto e = weak.lock();
                   return e && primer_store::measureAutosaveUnwritten(*e);
               },
               [weak] { return primer_store::flushMeasureAutosave(weak.lock()); },
               {}});

    state.init();
    decltype(options_.startUp) startUp = options_.startUp;
    if (!startUp) startUp = openMeasureEditorArguments;
    startUp(state.editorPtr(), options_.open, options_.openHooks)
        .catchError([](std::exception_ptr) {});
}

MeasureEditorScreen::~MeasureEditorScreen() {
    delete unsavedGuard_.data();
    // The closing save reads the drawing's map layers and CAD form: it is made before the parts
    // that hold them go.
    (void)primer_store::closeMeasureAutosave(state_->editorPtr());
    // The frame and body read the state while they go; end the state after them.
    state_->editor().onRefresh = nullptr;
    delete frame_;
    frame_ = nullptr;
    attached_.reset();
    state_->dispose();
}

EditorBody* MeasureEditorScreen::body() const {
    if (!body_ || !state_->editor().documentOpen) return nullptr;
    return body_.data();
}

void MeasureEditorScreen::onStateUpdate() {
    // A body that the frame has just built already shows the current state.
    if (EditorBody* shown = body()) shown->rebuild();
    syncAppBar();
}

QWidget* MeasureEditorScreen::buildAppBar(QWidget* parent) {
    ToolHeaderBarConfig bar;
    bar.title = u8(kMeasureAppTitle);
    bar.subtitle = u8(kMeasureAppSubtitle);
    bar.leading = new MapMark();
    bar.backTooltip = u8("ফিরে যান");
    QPointer<MeasureEditorScreen> self(this);
    bar.backAction = [self] {
        if (!self) return;
        // The frame's pop guard sends a back press with an open drawing to the leave handler.
        if (auto* nav = framework::Navigator::maybeOf(self)) nav->maybePop();
    };
    MeasureEditorState& state = *state_;
    if (options_.parts.commands.openWorkspaceMenu) {
        bar.menuTooltip = u8(kWorkspaceMenuTitle);
        bar.menuAction = [&state, command = options_.parts.commands.openWorkspaceMenu] {
            command(state);
        };
    }
    if (options_.newProject) {
        auto* newTab = new NewProjectTabAction(options_.newProject, false, toolSessionManager());
        framework::setKey(newTab, QStringLiteral("measure-new-tab"));
        bar.trailing.push_back(newTab);
    }
    auto* style = new QPushButton(u8("স্টাইল"));
    framework::setKey(style, QStringLiteral("measure-app-style"));
    style->setCursor(Qt::PointingHandCursor);
    style->setFont(kit::kitFont(12, 600));
    style->setStyleSheet(
        QStringLiteral("QPushButton { color: #3730A3; background: #EEF0FF; "
                       "border: none; border-radius: 10px; padding: 6px 10px; }"));
    connect(style, &QPushButton::clicked, style,
            [&state, styleSheet = options_.parts.commands.styleSheet] {
                if (state.editor().documentOpen) {
                    state.openPanel("style");
                } else if (styleSheet) {
                    styleSheet(state);
                }
            });
    styleButton_ = style;
    // The style button pulses for a new user's first days until it is used once.
    bar.trailing.push_back(new StyleHint("advance", style, StyleHint::Options{}));
    appBar_ = new ToolHeaderBar(std::move(bar), parent);
    framework::setKey(appBar_, QStringLiteral("measure-app-bar"));
    syncAppBar();
    return appBar_;
}

void MeasureEditorScreen::syncAppBar() {
    if (appBar_ == nullptr) return;
    const MeasureEditor& editor = state_->editor();
    const bool open = editor.documentOpen;
    appBar_->setSubtitle(open ? QString::fromStdString(editor.document.name)
                              : u8(kMeasureAppSubtitle));
    // Without a drawing the button shows the style sheet, when that is part of the editor.
    if (styleButton_ != nullptr) {
        // The button stands in its hint; the two show and hide together.
        QWidget* control = qobject_cast<StyleHint*>(styleButton_->parentWidget())
                               ? styleButton_->parentWidget()
                               : styleButton_;
        control->setVisible(open || static_cast<bool>(options_.parts.commands.styleSheet));
    }
    const std::optional<QString> caption =
        measureTabCaption(open ? std::optional<std::string>(editor.document.name) : std::nullopt);
    std::shared_ptr<ToolSession> session = hostingToolSession(this);
    if (session && session->title.value() != caption) {
        std::weak_ptr<ToolSession> weak = session;
        framework::afterThisFrame([weak, caption] {
            if (auto s = weak.lock()) s->title.setValue(caption);
        });
    }
}

}  // namespace quillmark::primer
