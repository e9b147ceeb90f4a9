/*
 * Shows the saved projects as a page of their own and hands the chosen one to the caller. The
 * entry point pushes a route that builds the page; choosing a row closes the page with that item
 * as the route's answer, which travels back through the navigator's future to the caller's
 * callback. An answer without an item runs no callback.
 */
#include "storage/saved_projects/saved_projects_page.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>
#include <any>
#include <utility>

#include "framework/keys.h"
#include "framework/modal_route.h"
#include "framework/navigator.h"
#include "shell/panels/tool_header_bar.h"
#include "storage/saved_projects/start_panel.h"

namespace quillmark {

namespace {

using framework::Future;
using framework::readyFuture;

// The page: the app bar over the list, which stays centred and at most 620 wide.
QWidget* buildSavedProjectsPage(QWidget* parent, const QString& title,
                                std::shared_ptr<SavedProjectSource> source) {
    auto* page = new QWidget(parent);
    framework::setKey(page, "saved-projects-page");
    page->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    ToolHeaderBarConfig bar;
    bar.title = title;
    bar.backTooltip = QStringLiteral("ফিরে যান");
    auto* header = new ToolHeaderBar(std::move(bar), page);
    framework::setKey(header, "saved-projects-page-bar");
    column->addWidget(header);

    auto* scroll = new QScrollArea(page);
    // Lets the holder follow the viewport's width; otherwise the stretches beside the list would
    // have no spare room to share.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* holder = new QWidget(scroll);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(16, 16, 16, 24);
    row->addStretch(1);

    StartPanelConfig config;
    config.storage = std::move(source);
    config.title = QString::fromUtf8(kSavedProjectsHeading);
    config.emptyText = QString::fromUtf8(kSavedProjectsEmptyText);
    // A chosen project closes the page; the page's caller opens it once the page is gone.
    QWidget* pageRef = page;
    // The raw page pointer is enough because the panel keeping this callback is a descendant of
    // the page.
    config.onOpen = [pageRef](const SavedProjectItem& item) {
        framework::closeModal(pageRef, std::any(item));
    };
    auto* list = new StartPanel(std::move(config), holder);
    framework::setKey(list, "saved-projects-page-list");
    list->setMaximumWidth(kSavedProjectsPageWidth);
    list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* listColumn = new QVBoxLayout();
    listColumn->addWidget(list);
    // Takes the spare height, so a short list stays at the top.
    listColumn->addStretch(1);
    // Leaving spacing aside, 510 pixels split 1:100:1 give the list 500 and each side 5. On a wide
    // page the list stops at its maximum width and the equal side stretches centre it.
    row->addLayout(listColumn, 100);
    row->addStretch(1);
    scroll->setWidget(holder);
    column->addWidget(scroll, 1);
    return page;
}

}  // namespace

Future<void> showSavedProjectsPage(QWidget* context,
                                   std::function<void(const SavedProjectItem&)> open,
                                   std::shared_ptr<SavedProjectSource> source,
                                   const QString& title) {
    framework::Navigator* navigator =
        context != nullptr ? framework::Navigator::maybeOf(context) : nullptr;
    // Without a navigator or a source nothing is shown, and the finished future comes back without
    // `open` having run.
    if (navigator == nullptr || !source) return readyFuture();
    auto route = std::make_shared<framework::PageRoute>(
        [title, source](QWidget* parent) { return buildSavedProjectsPage(parent, title, source); });
    return navigator->push(std::move(route)).then([open = std::move(open)](const std::any& answer) {
        // The pointer form of any_cast gives nullptr for an empty answer or another type instead
        // of throwing.
        const auto* chosen = std::any_cast<SavedProjectItem>(&answer);
        if (chosen != nullptr && open) open(*chosen);
    });
}

}  // namespace quillmark
