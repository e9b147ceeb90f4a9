/*
 * Fills the empty workspace's start card with the saved projects and the ways to load maps, survey
 * points or a project ZIP. rebuild() makes the whole grid anew and notes the offer, theme and
 * height it was made for; refresh() compares these notes with the workspace and does the least
 * that is needed: a rebuild, a new list height, or nothing. The constructor builds once and then
 * listens for the restore offer, which calls refresh() again. The buttons act on the workspace
 * directly.
 */
#include "easy_measure/tools/easy_start_card.h"

#include <QFrame>
#include <QPointer>
#include <QVBoxLayout>

#include "easy_measure/document/easy_project_zip.h"
#include "easy_measure/tools/easy_saved_projects.h"
#include "easy_measure/workspace/easy_map_loading.h"
#include "easy_measure/workspace/easy_measure_screen.h"
#include "easy_measure/workspace/easy_project_loading.h"
#include "easy_measure/workspace/easy_survey_points.h"
#include "framework/keys.h"
#include "shell/icons/font_icon.h"
#include "shell/panels/map_quality_choice.h"
#include "shell/panels/start_panel_grid.h"

namespace quillmark::easy {

EasyStartCard::EasyStartCard(EasyWorkspace& workspace, QWidget* parent)
    : QWidget(parent), workspace_(workspace) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The column layout has to exist first, since rebuild() adds the grid to layout().
    rebuild();
    // The offer arrives after the start-up has read the autosave folder. The registration goes
    // with the state (the card outlives it while the screen is torn down).
    QPointer<EasyStartCard> self(this);
    // The workspace keeps the listener, so it can fire after the card is gone; the QPointer turns
    // that call into nothing.
    workspace_.keep(workspace_.restoreOffered().listen([self] {
        if (self) self->refresh();
    }));
}

void EasyStartCard::refresh() {
    // The offer needs both the candidate and the raised flag; rebuild() uses the same test, so the
    // two agree on what is shown.
    const bool offer =
        workspace_.restoreCandidate().has_value() && workspace_.restoreOffered().value();
    if (offer != shownOffer_ || workspace_.darkTheme() != shownDark_) {
        rebuild();
        return;
    }
    const int height = workspace_.screen() ? workspace_.screen()->height() : 0;
    // shownHeight_ is left as it was when the list is gone, so a later refresh still sees the
    // height as new.
    if (height == shownHeight_ || !savedProjects_) return;
    // A new height only: the list takes it without the projects being listed again.
    shownHeight_ = height;
    StartPanelConfig config = savedProjects_->config();
    config.listHeight = easySavedProjectsListHeight(height);
    savedProjects_->setConfig(std::move(config));
}

void EasyStartCard::rebuild() {
    // Noted before anything is built, as the grid below reads them and the next refresh() compares
    // with them.
    shownOffer_ = workspace_.restoreCandidate().has_value() && workspace_.restoreOffered().value();
    shownDark_ = workspace_.darkTheme();
    if (grid_) {
        // Out of the tree at once; deleted when control returns to the loop.
        layout()->removeWidget(grid_);
        grid_->hide();
        // Detaching takes the old buttons' keys out of the card's tree, so a lookup from the card
        // meets only the new ones.
        grid_->setParent(nullptr);
        grid_->deleteLater();
    }
    // The button callbacks copy this plain pointer, so the workspace has to outlive the grid.
    EasyWorkspace* ws = &workspace_;
    std::vector<QWidget*> children;
    std::vector<QWidget*> leading;
    if (shownOffer_) {
        auto* restore = new StartPanelRecentItem(
            namedFontIcon("restore", QColor("#1F5F3A"), 24), QStringLiteral("আগের কাজ সংরক্ষিত আছে"),
            QStringLiteral("এই ডিভাইসের শেষ কাজ চালিয়ে যান"), QStringLiteral("পুনরুদ্ধার করুন"),
            [ws] { restoreAutosave(*ws); }, [ws] { deleteAutosave(*ws); });
        framework::setKey(restore, QStringLiteral("easy-start-restore"));
        leading.push_back(restore);
    }
    // The saved projects, under the offer to continue the autosaved work.
    shownHeight_ = workspace_.screen() ? workspace_.screen()->height() : 0;
    savedProjects_ = buildEasySavedProjects(*ws, std::move(leading), shownHeight_);
    children.push_back(savedProjects_);
    // Both map buttons pass 0, the first map slot counted from zero.
    auto* device = new StartPanelAction(
        namedFontIcon("upload", QColor("#1D4ED8"), 24), QStringLiteral("Device থেকে"),
        QStringLiteral("কম্পিউটারের JPG · PDF · TIFF নকশা খুলুন"), [ws] { loadMapFromDevice(*ws, 0); },
        QString(), true);
    framework::setKey(device, QStringLiteral("easy-start-device"));
    auto* cloud = new StartPanelAction(
        namedFontIcon("cloud_download", QColor("#0369A1"), 24), QStringLiteral("Cloud থেকে"),
        QStringLiteral("সারাদেশের মৌজা ম্যাপ থেকে বাছুন"), [ws] { loadMapFromCloud(*ws, 0); });
    framework::setKey(cloud, QStringLiteral("easy-start-cloud"));
    children.push_back(new StartPanelSection(QStringLiteral("মৌজা নকশা লোড"),
                                             QStringLiteral("নতুন কাজ শুরু করুন"), {device, cloud}));
    // Beside the maps: the quality new maps open with.
    children.push_back(new StartPanelBox(new MapQualityChoice));
    // Total-station and RTK point files.
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    children.push_back(divider);
    auto* survey = new StartPanelAction(
        namedFontIcon("scatter_plot", QColor("#047857"), 24),
        QStringLiteral("টোটাল স্টেশন / RTK ফাইল"),
        QStringLiteral("CSV · TXT · PTS — অ্যাপ নিজে প্লট বানিয়ে দেখাবে, অথবা নিজে আঁকুন"),
        [ws] { importSurveyFile(*ws).catchError([](std::exception_ptr) {}); },
        QStringLiteral("অটো প্লট"));
    framework::setKey(survey, QStringLiteral("easy-start-survey"));
    children.push_back(new StartPanelSection(QStringLiteral("টোটাল স্টেশন / RTK"),
                                             QStringLiteral("পয়েন্ট দিয়ে কাজ"), {survey}));
    // A saved project ZIP; other files are refused with a hint before anything is read.
    auto* import = new StartPanelAction(
        namedFontIcon("folder_open", QColor("#7C3AED"), 24), QStringLiteral("Import Project"),
        QStringLiteral("ডিভাইস থেকে ZIP ফাইল"), [ws] { importProjectZip(*ws, true); });
    framework::setKey(import, QStringLiteral("easy-start-import"));
    children.push_back(new StartPanelSection(QStringLiteral("Project লোড"),
                                             QStringLiteral("আগের কাজ খুলুন"), {import}));
    // The theme is passed in when the grid is made, which is why refresh() rebuilds on a theme
    // change instead of updating the grid.
    grid_ = new StartPanelGrid(std::move(children), shownDark_, 620, this);
    layout()->addWidget(grid_);
}

}  // namespace quillmark::easy
