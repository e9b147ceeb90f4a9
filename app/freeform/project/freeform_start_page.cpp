/*
 * Builds the start page of the Freeform workspace: the saved projects on top, and below them tiles
 * that begin a project, open one or lead to a measuring tool. The constructor lays out the tiles
 * and then calls `attach`, which ties the page to a workspace through a store source, a count
 * notifier and a listener. A workspace notification causes a new read of the list only when the
 * revision has moved, and that read is a new config handed to the panel. Swapping the workspace
 * keeps the page and its panel but replaces the source, the notifier and the listener. The tiles
 * for catalogue tools depend on a launcher set from outside and show a toast until there is one.
 */
#include "freeform/project/freeform_start_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/keys.h"
#include "framework/modal_route.h"
#include "framework/text_field.h"
#include "freeform/dialogs/section_card.h"
#include "freeform/dialogs/workspace_dialogs.h"
#include "freeform/opening/freeform_store_source.h"
#include "freeform/opening/plot_handoff_result.h"
#include "freeform/partition/panel_kit_names.h"
#include "freeform/project/project_actions.h"
#include "freeform/project/start_action_tile.h"
#include "freeform/prompts/workspace_text_prompt.h"
#include "freeform/store/project_index.h"
#include "freeform/workspace/freeform_workspace.h"
#include "shell/common/text_forms.h"
#include "shell/registry/tool_catalog.h"
#include "storage/saved_projects/start_panel.h"

namespace quillmark::freeform {
namespace {

// The one launcher of the process, made on first use and empty until `setCatalogToolLauncher`
// fills it. It is returned by reference so that the setter can assign in place.
CatalogToolLauncher& launcherSlot() {
    static CatalogToolLauncher launcher;
    return launcher;
}

constexpr const char* kNoProjectsYet = "এখনো কোনো প্রজেক্ট সেভ করা হয়নি। কাজ সেভ করলে এখানে দেখাবে।";

// The key becomes the object name. Bold is set on a copy of the label's own font, so family and
// size stay as the label had them.
QLabel* sectionTitle(QWidget* parent, const QString& text, const QString& key) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(key);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// A winding route between two points, in the section colour.
QIcon routeIcon() {
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour(0x10, 0x3D, 0x32);
    painter.setPen(QPen(colour, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath path(QPointF(12, 38));
    path.cubicTo(QPointF(40, 38), QPointF(8, 10), QPointF(36, 10));
    painter.drawPath(path);
    // The brush is set only now, because `drawPath` would otherwise also fill the area the curve
    // encloses. The pen stays on for the end dots, so each reaches 4 + 2 = 6 units from its
    // centre: the lower one spans y 32 to 44, inside the 48 pixel square.
    painter.setBrush(colour);
    painter.drawEllipse(QPointF(12, 38), 4, 4);
    painter.drawEllipse(QPointF(36, 10), 4, 4);
    painter.end();
    return QIcon(pixmap);
}

}  // namespace

// Replaces any earlier launcher. Setting an empty one brings back the toast in
// `openCatalogToolBySlug`.
void setCatalogToolLauncher(CatalogToolLauncher launcher) {
    launcherSlot() = std::move(launcher);
}

void openCatalogToolBySlug(QWidget* context, FreeformWorkspace& workspace,
                           const std::string& slug) {
    // The last entry of that slug wins, as the catalogue lists a tool in every group it joins.
    std::optional<ToolCatalogEntry> found;
    for (const ToolCatalogEntry& entry : allCatalogEntries()) {
        if (entry.slug == slug) found = entry;
    }
    // An unknown slug and an unset launcher end alike, in a toast. The launcher has to be tested
    // here, since calling an empty function object would throw.
    if (!found || !launcherSlot()) {
        workspace.showToast("এই টুলটি এখনো পাওয়া যাচ্ছে না।");
        return;
    }
    launcherSlot()(context, *found);
}

// Asks for a name and starts the project with it. The returned future also completes when the
// prompt gives no answer, in which case nothing is started.
framework::Future<void> promptNewProject(QWidget* context, FreeformWorkspace& workspace) {
    // The example name stands in the empty field.
    WorkspaceTextPrompt prompt = textPromptWithExample(
        QStringLiteral("Project-এর নাম দিন"),
        QStringLiteral("নাম দেওয়ার পর canvas-এ নিজে plot আঁকুন"), QStringLiteral("create-project"),
        QStringLiteral("যেমন: রহিম সাহেবের জমি"));
    // A project needs a name: an empty one keeps the prompt open with its message.
    prompt.validator = [](const LengthInputField& entry) -> std::optional<std::string> {
        // Trimmed before the test, so a name made of blanks alone counts as empty.
        if (entry.textField()->text().trimmed().isEmpty())
            return std::string("Project-এর নাম দিন।");
        return std::nullopt;
    };
    FreeformWorkspace* ws = &workspace;
    // Dies with the workspace: the answer is dropped when the workspace is gone.
    auto& slot = workspace.attachment<std::shared_ptr<bool>>("start.alive");
    // One token per workspace, kept for later prompts. The callback holds it weakly, so a prompt
    // still open does not keep the token alive.
    if (!slot) slot = std::make_shared<bool>(true);
    const std::weak_ptr<bool> token = slot;
    return promptWorkspaceText(context, workspace, std::move(prompt))
        .then([ws, token](const std::optional<WorkspaceTextAnswer>& answer) {
            // The token is tested first: once it has expired, `ws` may point to a destroyed
            // workspace and must not even be asked whether it is disposed.
            if (token.expired() || ws->isDisposed() || !answer) return;
            // The validator trims only for its test, so the answer can still carry blanks at its
            // ends and is trimmed again here.
            const std::string name = trimmedText(answer->text.toStdString());
            if (name.empty()) return;
            startNamedProject(*ws, name);
        });
}

// 45 percent of the window's height, cut to a whole number and kept within 200 to 520. A window of
// 1000 gives 450, one of 400 gives 180 and so 200, one of 1300 gives 585 and so 520.
int FreeformStartPage::listHeightLimit(int windowHeight) {
    return std::clamp(static_cast<int>(windowHeight * 0.45), 200, 520);
}

FreeformStartPage::FreeformStartPage(FreeformWorkspace& workspace, QWidget* parent)
    : QWidget(parent), workspace_(&workspace) {
    setObjectName(QStringLiteral("freeform-start-page"));
    setMaximumWidth(680);
    auto* column = new QVBoxLayout(this);
    column_ = column;

    // The saved projects come first: the start panel over the workspace's store (attach).

    QPointer<FreeformStartPage> self(this);
    auto* tiles = new QHBoxLayout();
    // The tiles' actions read `workspace_` when they are tapped rather than holding the
    // constructor's argument, so after `setWorkspace` the same tiles act on the new workspace.
    tiles->addWidget(new StartActionTile({QStringLiteral("add"),
                                          QStringLiteral("নতুন প্রজেক্ট"),
                                          QStringLiteral("নাম দিয়ে শুরু"),
                                          {},
                                          [this] { promptNewProject(this, *workspace_); },
                                          true,
                                          QStringLiteral("start-create-project")},
                                         this));
    tiles->addWidget(new StartActionTile({QStringLiteral("folder_open"),
                                          QStringLiteral("প্রজেক্ট খুলুন"),
                                          QStringLiteral("ZIP ফাইল · নাম বদল"),
                                          {},
                                          [this] { openProjectSheetFromStart(this, *workspace_); },
                                          false,
                                          QStringLiteral("start-load-project")},
                                         this));
    column->addLayout(tiles);

    column->addWidget(sectionTitle(this, QStringLiteral("কীভাবে প্লট তৈরি করবেন?"),
                                   QStringLiteral("start-section-make")));
    column->addWidget(
        new StartActionTile({QStringLiteral("edit"),
                             QStringLiteral("Freeform-এ নিজে আকৃতি আঁকুন"),
                             QStringLiteral("Project 1, 2 নামে সরাসরি শুরু; পরে নাম বদলানো যাবে।"),
                             {},
                             [this] { startManualProject(*workspace_); },
                             true,
                             QStringLiteral("start-card-manual")},
                            this));
    // Kept as a member because it marks the place of the survey tile, which comes and goes
    // directly below it.
    beforeSurveyCard_ = new StartActionTile(
        {QStringLiteral("square_foot"), QStringLiteral("জমি পরিমাপ (যেকোনো আকৃতি)"),
         QStringLiteral("আকৃতি আঁকুন, মাপ দিন, তারপর এখানে বণ্টন করুন।"), QStringLiteral("জনপ্রিয়"),
         [this] { showLandHowTo(); }, false, QStringLiteral("start-card-land")},
        this);
    column->addWidget(beforeSurveyCard_);
    // Has to follow the adding of the land tile: for a widget that is not in the layout `indexOf`
    // gives -1, and the survey tile would land at index 0.
    placeSurveyCard();

    column->addWidget(sectionTitle(this, QStringLiteral("মৌজা নকশার উপরে আঁকুন"),
                                   QStringLiteral("start-section-mouza")));
    column->addWidget(new StartActionTile(
        {QStringLiteral("map"), QStringLiteral("মৌজা ম্যাপ পরিমাপ (সহজ)"),
         QStringLiteral("মৌজা নকশায় প্লট এঁকে এখানে এনে ভাগবণ্টন।"), QStringLiteral("সহজ"),
         [this] { openCatalogToolBySlug(this, *workspace_, "measure-primer-easy"); }, false,
         QStringLiteral("start-card-primer")},
        this));
    column->addWidget(new StartActionTile(
        {QStringLiteral("layers"), QStringLiteral("মৌজা ম্যাপ পরিমাপ (অ্যাডভান্স)"),
         QStringLiteral("CAD-মানের টুল, DXF ও polyline দিয়ে নির্ভুল অঙ্কন।"),
         QStringLiteral("অ্যাডভান্স"),
         [this] { openCatalogToolBySlug(this, *workspace_, "measure-primer"); }, false,
         QStringLiteral("start-card-primer-2")},
        this));
    column->addStretch();

    // Comes last, when the column is laid out; the panel it creates is inserted at index 0 and so
    // still ends up above the tiles.
    attach(workspace);
}

FreeformStartPage::~FreeformStartPage() {
    // The source shares ownership of this notifier, so dropping the page's pointer alone need not
    // end it; disposing it does.
    if (count_) count_->dispose();
}

void FreeformStartPage::setWorkspace(FreeformWorkspace& workspace) {
    if (&workspace == workspace_) return;
    // Must be set before the two calls below, as `placeSurveyCard` and the `fetch` inside `attach`
    // read the member.
    workspace_ = &workspace;
    placeSurveyCard();
    attach(workspace);
}

// Binds the page to a workspace: the first call creates the panel, later ones reuse it and go
// through `fetch`.
void FreeformStartPage::attach(FreeformWorkspace& workspace) {
    // The old source may still be listing: the panel drops an overtaken answer, and the old
    // count, disposed, tells nobody.
    listener_.reset();
    if (count_) count_->dispose();
    count_ = std::make_shared<framework::ValueNotifier<int>>(0);
    source_ = std::make_shared<FreeformStoreSource>(workspace, count_);
    QPointer<FreeformStartPage> self(this);
    // The listener holds the page through a guarded pointer, so a notification that comes after
    // the page is gone does nothing.
    listener_ = workspace.listen([self] {
        if (self) self->workspaceChanged();
    });
    // Noted before the panel is built, because its first config already carries this source and
    // revision. A later notification with the same revision then leads to no second read.
    fetchedRevision_ = workspace.revision();
    if (panel_ == nullptr) {
        StartPanelConfig saved;
        saved.storage = source_;
        saved.title = QStringLiteral("সংরক্ষিত প্রজেক্ট");
        saved.emptyText = QString::fromUtf8(kNoProjectsYet);
        saved.revision = static_cast<int>(fetchedRevision_);
        // Only a first value, as the page may not have its final window yet; `resizeEvent` works
        // the limit out again.
        saved.listHeight = listHeightLimit(window() ? window()->height() : height());
        saved.listHeightIsLimit = true;
        // The key is the index name; the entry is looked up again when it is chosen.
        saved.onOpen = [this](const SavedProjectItem& project) {
            // This callback is set once, when the panel is created, and survives a swap of
            // workspace. It must therefore read `workspace_`; capturing the parameter would keep
            // opening projects in the first workspace.
            openSavedProjectFromStart(*workspace_, project.identifier.toStdString());
        };
        panel_ = new StartPanel(std::move(saved), this);
        panel_->setObjectName(QStringLiteral("start-projects"));
        column_->insertWidget(0, panel_);
        return;
    }
    fetch();
}

// Brings the survey tile in line with the workspace's commands: removes it, adds it, or leaves it
// when it already fits. The command is looked up at the moment of the call.
void FreeformStartPage::placeSurveyCard() {
    const bool wanted = workspace_->hasCommand("survey.import");
    if (!wanted && surveyCard_ != nullptr) {
        // Its own tap may be what brought the other workspace: it goes once that has returned.
        surveyCard_->hide();
        surveyCard_->setParent(nullptr);
        surveyCard_->deleteLater();
        // Cleared at once, although the widget is deleted later, so that a further call can create
        // a fresh tile.
        surveyCard_ = nullptr;
    } else if (wanted && surveyCard_ == nullptr) {
        surveyCard_ = new StartActionTile(
            {QStringLiteral("satellite_alt"), QStringLiteral("টোটাল স্টেশন / RTK ফাইল থেকে"),
             QStringLiteral("CSV/TXT/PTS ফাইল দিন — অ্যাপ নিজে প্লট বানাবে।"),
             QStringLiteral("অটো প্লট"), [this] { workspace_->runCommand("survey.import", this); },
             false, QStringLiteral("start-card-survey")},
            this);
        column_->insertWidget(column_->indexOf(beforeSurveyCard_) + 1, surveyCard_);
    }
}

void FreeformStartPage::workspaceChanged() {
    if (workspace_->isDisposed()) return;
    // Notifications that leave the revision as it was are passed over: with 7 fetched, another
    // notice at 7 does nothing and one at 8 reads the list again.
    if (workspace_->revision() != fetchedRevision_) fetch();
}

// A panel that has no state yet counts as still fetching.
bool FreeformStartPage::fetching() const {
    const StartPanelState* state = panel_->panelState();
    return state == nullptr || state->loading();
}

void FreeformStartPage::fetch() {
    // A new revision (or source) has the panel read the list again.
    fetchedRevision_ = workspace_->revision();
    // Starts from the panel's present config, so the title, the open callback and the list height
    // carry over and only source and revision change.
    StartPanelConfig config = panel_->config();
    config.storage = source_;
    config.revision = static_cast<int>(fetchedRevision_);
    panel_->setConfig(std::move(config));
}

void FreeformStartPage::applyListHeight() {
    // At most its limit: while the store holds no saved projects the empty message is shorter
    // than any limit, and the list takes its natural height.
    if (panel_ == nullptr) return;
    const int windowHeight = window() ? window()->height() : height();
    const int limit = listHeightLimit(windowHeight);
    // Stops resizes that don't change the limit from reconfiguring the panel: going from 1200 to
    // 1300 high, for example, stays at 520.
    if (panel_->config().listHeight == limit) return;
    StartPanelConfig config = panel_->config();
    config.listHeight = limit;
    panel_->setConfig(std::move(config));
}

// The page's own resize is the trigger, but the limit comes from the height of the window around
// it.
void FreeformStartPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyListHeight();
}

// Explains the steps of land measuring before the tool opens. The dialog's result is dropped
// because the start button does the work itself.
void FreeformStartPage::showLandHowTo() {
    // A dialog of the workspace, over its page like every other sheet of the tool.
    QPointer<FreeformStartPage> self(this);
    (void)showWorkspaceDialog(
        this,
        [self](QWidget* parent) -> QWidget* {
            auto* dialog = new QWidget(parent);
            dialog->setObjectName(QStringLiteral("land-howto"));
            auto* column = new QVBoxLayout(dialog);
            auto* text = new QLabel(
                QStringLiteral("১. আকৃতি আঁকুন। ২. বাহু, প্রয়োজনীয় কর্ণ এবং curve-এর জ্যা ও h দিন। ৩. "
                               "ক্ষেত্রফল বের করুন। ৪. ফলাফলের “Freeform Divider (বণ্টন)” বাটনে চাপুন। "
                               "প্লটটি এই tool-এর ভাগবণ্টন mode-এ ফিরে আসবে।"),
                dialog);
            text->setObjectName(QStringLiteral("land-howto-text"));
            text->setWordWrap(true);
            auto* section =
                new SectionCard(QStringLiteral("সহজ অঙ্কন থেকে ভাগবণ্টন"), {}, routeIcon(), text,
                                nullptr, QMargins(16, 16, 16, 16), {}, dialog);
            section->titleLabel()->setObjectName(QStringLiteral("land-howto-title"));
            // The dialog closes by its own back button under the card.
            section->setClosable(false);
            section->setScrolling(false);
            column->addWidget(section);
            auto* row = new QHBoxLayout();
            auto* back = new OutlineActionButton(
                QStringLiteral("land-howto-back"), QStringLiteral("ফিরুন"),
                [dialog] { framework::closeModal(dialog); }, {}, 40, false, dialog);
            auto* start = new FilledActionButton(
                QStringLiteral("land-howto-start"), QStringLiteral("বুঝেছি · অঙ্কন শুরু"),
                [dialog, self] {
                    // Closes the dialog before the tool is opened. The page is then checked, as it
                    // may have gone while the dialog was up, and its workspace at that moment
                    // receives the plot.
                    framework::closeModal(dialog);
                    // The tool answers with the measured plot, which then opens here as a
                    // hand-off.
                    if (self) loadPlotFromLandMeasurement(self, *self->workspace_);
                },
                {}, std::nullopt, 40, dialog);
            // Stretch factors 1 and 2 give the start button about twice the width of the back
            // button.
            row->addWidget(back, 1);
            row->addWidget(start, 2);
            column->addLayout(row);
            return dialog;
        },
        *workspace_);
}

}  // namespace quillmark::freeform
