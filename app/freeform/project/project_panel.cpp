/*
 * Builds the project panel once, with its buttons and an empty list, and then refills the list
 * from asynchronous fetches. A workspace notification starts a new fetch only when the revision
 * differs from the one recorded, and a generation counter lets just the latest fetch reach the
 * widgets. Buttons that replace the open work or hand over to another screen close the panel
 * first, while save, export, rename and delete run with the panel still open. The closing itself
 * goes through a handler that openProjectPanel installs, so the panel needs no knowledge of its
 * dialog.
 */
#include "freeform/project/project_panel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <optional>

#include "framework/keys.h"
#include "framework/modal_route.h"
#include "freeform/dialogs/workspace_dialogs.h"
#include "freeform/partition/panel_kit_names.h"
#include "freeform/project/project_actions.h"
#include "freeform/project/saved_project_row.h"
#include "freeform/workspace/freeform_workspace.h"
#include "shell/icons/font_icon.h"
#include "shell/panels/kit_glyphs.h"

namespace quillmark::freeform {
namespace {

// The sheet's filled main button or one of its outlined buttons, with the icon-font glyph named.
QPushButton* panelButton(QWidget* parent, const char* key, const QString& label, bool filled,
                         const char* glyph, std::function<void()> onPressed) {
    const QString id = QString::fromLatin1(key);
    if (filled) {
        return new FilledActionButton(id, label, std::move(onPressed),
                                      namedFontIcon(glyph, Qt::white, 18), std::nullopt, 40,
                                      parent);
    }
    return new OutlineActionButton(id, label, std::move(onPressed),
                                   namedFontIcon(glyph, panel_colors::kMuted, 18), 38, false,
                                   parent);
}

QLabel* heading(QWidget* parent, const QString& text) {
    auto* label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

}  // namespace

ProjectPanel::ProjectPanel(FreeformWorkspace& workspace, QWidget* parent)
    : SectionCard(QStringLiteral("প্রজেক্ট সেভ/লোড"),
                  QStringLiteral("সর্বশেষ ২০টি drawing project রাখা হবে। মৌজা-map বা background "
                                 "image project-এ যুক্ত হবে না।"),
                  glyphIcon(KitGlyph::folder, QColor(0x10, 0x3D, 0x32)), nullptr, nullptr,
                  QMargins(16, 16, 16, 16), QStringLiteral("project-sheet"), parent),
      workspace_(&workspace) {
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    setBody(body);

    // Futures and workspace notifications can arrive after the panel has been deleted. Their
    // callbacks capture this QPointer, which turns null with the panel, instead of relying on a
    // bare this.
    QPointer<ProjectPanel> self(this);
    QPushButton* save =
        panelButton(this, "project-save-current", QStringLiteral("বর্তমান কাজ সেভ করুন"), true,
                    "save", [this] { saveCurrentWorkAs(this, *workspace_); });
    column->addWidget(save);

    auto* fileRow = new QHBoxLayout();
    QPushButton* exportFile =
        panelButton(this, "project-export-file", QStringLiteral("ফাইলে এক্সপোর্ট"), false, "share",
                    [this] { exportFreeformProjectZip(this, *workspace_); });
    QPushButton* importFile = panelButton(
        this, "project-import-file", QStringLiteral("ফাইল থেকে ইম্পোর্ট"), false, "file_open",
        [this, self] {
            // The panel closes only once the import has loaded a project; on failure it stays.
            importProjectFile(*workspace_).onComplete([self](const framework::Future<bool>& done) {
                // The error test has to precede value(), which holds a result only on success. An
                // answer of false, such as when no project was loaded, leaves the panel open, and
                // so does a panel that was hidden while the import was waiting.
                if (self && !done.hasError() && done.value() && self->isVisible())
                    self->closePanel();
            });
        });
    fileRow->addWidget(exportFile, 1);
    fileRow->addWidget(importFile, 1);
    column->addLayout(fileRow);

    // Looked up once while the panel is built: a command that becomes available later gets its
    // button only in a newly opened panel.
    if (workspace.hasCommand("survey.openHub")) {
        QPushButton* hub =
            panelButton(this, "project-survey-hub", QStringLiteral("টোটাল স্টেশন / RTK · CAD (DXF)"),
                        false, "satellite_alt", [this] {
                            // The hub opens over the workspace's screen: the panel's own widgets go
                            // with the panel, and the hub would lose the screen its import runs
                            // over.
                            FreeformWorkspace* ws = workspace_;
                            QWidget* context = workspaceDialogHost(*ws);
                            closePanel();
                            if (context != nullptr) ws->runCommand("survey.openHub", context);
                        });
        column->addWidget(hub);
    }
    if (workspace.hasCommand("survey.export")) {
        QPushButton* dxf = panelButton(
            this, "project-export-dxf", QStringLiteral("DXF (AutoCAD) · CAD-এ খোলার ফাইল"), false,
            "architecture", [this] {
                // Closing can take the panel, and with it workspace_, away. The workspace pointer
                // is therefore copied to a local first, and nothing after closePanel() touches a
                // member. The command gets a null context for the same reason: this panel is no
                // longer a widget to open things over.
                FreeformWorkspace* ws = workspace_;
                closePanel();
                ws->runCommand("survey.export", nullptr, std::string("acad"));
            });
        column->addWidget(dxf);
    }

    auto* note = new QLabel(
        QStringLiteral("ফাইলে এক্সপোর্ট করলে name_divider.zip নামে ফাইল ডাউনলোড হবে (WhatsApp-সহ "
                       "যেকোনো জায়গায় পাঠানো/সেভ করা যাবে), যেটা অন্য কাউকে দিলে সেও এই টুলে "
                       "ইম্পোর্ট করে খুলতে পারবে।"),
        this);
    note->setObjectName(QStringLiteral("project-export-note"));
    note->setWordWrap(true);
    column->addWidget(note);

    column->addWidget(heading(this, QStringLiteral("নমুনা প্রজেক্ট")));
    QPushButton* sample =
        panelButton(this, "project-sample-0", QString::fromUtf8(kSampleProjectName), false,
                    "auto_fix_high", [this] {
                        // Same order as above: copy the workspace pointer, close, then load, so
                        // the sample appears in its new tab without the panel on top.
                        FreeformWorkspace* ws = workspace_;
                        closePanel();
                        loadSampleProject(*ws);
                    });
    column->addWidget(sample);

    column->addWidget(heading(this, QStringLiteral("সাম্প্রতিক Project · সর্বোচ্চ ২০টি")));
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("project-list-progress"));
    // A range of 0 to 0 makes Qt draw a moving busy bar, since the length of a fetch is not known.
    progress_->setRange(0, 0);
    progress_->setMaximumHeight(4);
    progress_->setTextVisible(false);
    column->addWidget(progress_);
    empty_ = new QLabel(QStringLiteral("এখনো কোনো প্রজেক্ট সেভ করা হয়নি।"), this);
    empty_->setObjectName(QStringLiteral("project-list-empty"));
    empty_->hide();
    column->addWidget(empty_);
    auto* listHost = new QWidget(this);
    listHost->setObjectName(QStringLiteral("project-list"));
    list_ = new QVBoxLayout(listHost);
    list_->setContentsMargins(0, 0, 0, 0);
    column->addWidget(listHost);
    column->addStretch();

    // The notification says only that something changed; workspaceChanged decides from the
    // revision whether the list needs fetching again.
    listener_ = workspace.listen([self] {
        if (self) self->workspaceChanged();
    });
    // Must stay last: fetch() shows progress_ straight away, and its completion fills list_ and
    // switches empty_, so these widgets have to exist by now.
    fetch();
}

ProjectPanel::~ProjectPanel() = default;

void ProjectPanel::closePanel() {
    // Without a handler the panel is merely hidden, so it and its list stay alive for whoever owns
    // it.
    if (close_) {
        close_();
    } else {
        hide();
    }
}

void ProjectPanel::workspaceChanged() {
    // A disposed workspace is not asked for its projects, nor even for its revision.
    if (workspace_->isDisposed()) return;
    // With the list fetched at revision 7, further notifications at 7 do nothing; the first one at
    // 8 fetches again.
    if (workspace_->revision() != fetchedRevision_) fetch();
}

void ProjectPanel::fetch() {
    // Recorded before the request starts, not when it completes. A change that happens during the
    // wait thus still differs from the recorded value and leads to another fetch.
    fetchedRevision_ = workspace_->revision();
    fetching_ = true;
    progress_->show();
    // Fetches may overlap and finish in any order. If 4 and 5 are both under way, the answer to 4
    // returns early without hiding the progress bar or touching the list, and only 5 does both.
    const int generation = ++fetchGeneration_;
    QPointer<ProjectPanel> self(this);
    fetchSavedProjects(*workspace_)
        .onComplete([self, generation](const framework::Future<std::vector<SavedProject>>& done) {
            // Only the newest fetch fills the list.
            if (!self || generation != self->fetchGeneration_) return;
            self->fetching_ = false;
            self->progress_->hide();
            // A failed fetch is shown like an empty one: old rows go and the empty note appears.
            self->showList(done.hasError() ? std::vector<SavedProject>{} : done.value());
        });
}

void ProjectPanel::showList(const std::vector<SavedProject>& projects) {
    // takeAt hands over the layout item, which must be deleted here, and answers null once the
    // layout is empty, which ends the loop. The row widget is separate from its item and goes
    // through deleteLater, because the rebuild may be running inside a signal from one of that
    // row's own buttons.
    while (QLayoutItem* item = list_->takeAt(0)) {
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
    empty_->setVisible(projects.empty());
    QPointer<ProjectPanel> self(this);
    for (const SavedProject& project : projects) {
        SavedProjectRowActions actions;
        // The project is captured by value because the vector passed in is gone long before a
        // click. Opening uses this copy as it was fetched, while the other three actions carry
        // just the name and leave the lookup to their flows.
        actions.onOpen = [this, project] {
            FreeformWorkspace* ws = workspace_;
            closePanel();
            loadSavedProject(*ws, project);
        };
        actions.onRename = [this, name = project.name] {
            promptRenameSavedProject(this, *workspace_, name);
        };
        actions.onExport = [this, name = project.name] {
            exportSavedProjectZip(*workspace_, name);
        };
        actions.onDelete = [this, name = project.name] {
            confirmDeleteSavedProject(this, *workspace_, name);
        };
        list_->addWidget(new SavedProjectRow(project, std::move(actions)));
    }
}

framework::Future<void> openProjectPanel(QWidget* context, FreeformWorkspace& workspace) {
    // The builder keeps a reference to the workspace, as the panel keeps a pointer to it, so the
    // workspace has to outlive the dialog.
    const framework::ContentBuilder build = [&workspace](QWidget* parent) -> QWidget* {
        auto* host = new QWidget(parent);
        framework::setKey(host, QStringLiteral("project-sheet-dialog"));
        auto* layout = new QVBoxLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
        // The panel scrolls its own body under its header.
        auto* panel = new ProjectPanel(workspace, host);
        layout->addWidget(panel);
        // The host doubles as the widget from which closeModal finds the dialog to close. The
        // handler holds it weakly, so a close request that comes after the dialog has gone does
        // nothing.
        QPointer<QWidget> route(host);
        panel->setCloseHandler([route] {
            if (route) framework::closeModal(route.data());
        });
        return host;
    };
    // A route of the workspace's navigator, so that what the panel opens in turn (the export
    // sheets, the prompts) finds the navigator above it.
    return showWorkspaceDialog(context, build, workspace, 0.8).then([](const std::any&) {});
}

}  // namespace quillmark::freeform
