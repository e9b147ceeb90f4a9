/*
 * Assembles the landing page from the parts it is given: first the panel of recent projects, then
 * the section of start cards, both placed in one grid. Pending last work becomes a leading row of
 * the first panel. The parts are taken by value, so their callbacks and the panel's configuration
 * are moved into the widgets.
 */
#include "tools/sheet_common/sheet_landing_page.h"

#include <QLabel>
#include <utility>

#include "framework/keys.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/panel_buttons.h"
#include "shell/panels/start_panel_grid.h"

namespace quillmark {

QWidget* buildSheetLandingPage(SheetLandingParts parts, QWidget* parent) {
    std::vector<QWidget*> children;
    parts.saved.title = QStringLiteral("সাম্প্রতিক প্রজেক্ট");
    if (parts.lastWork) {
        SheetLandingParts::LastWork& last = *parts.lastWork;
        auto* item = new StartPanelRecentItem(last.icon, QStringLiteral("শেষ কাজ"), last.subtitle,
                                              QStringLiteral("পুনরুদ্ধার"), std::move(last.restore),
                                              std::move(last.discard));
        framework::setKey(item, last.key);
        framework::setKey(item->iconLabel(), last.key + QStringLiteral("-icon"));
        item->iconLabel()->setProperty("iconName", last.iconName);
        framework::setKey(item->subtitleText(), last.key + QStringLiteral("-subtitle"));
        framework::setKey(item->openButton(), last.key + QStringLiteral("-restore"));
        // The item may have no remove button, so the discard key and icon name are set only when
        // there is one.
        if (PanelButton* discard = item->removeButton()) {
            framework::setKey(discard, last.key + QStringLiteral("-discard"));
            discard->setProperty("iconName", QStringLiteral("close"));
        }
        // The row has to join the configuration before `parts.saved` is moved into the StartPanel
        // below; added later, it would not reach the panel.
        parts.saved.leadingRows.push_back(item);
    }
    auto* saved = new StartPanel(std::move(parts.saved));
    framework::setKey(saved, parts.savedKey);
    children.push_back(saved);

    std::vector<QWidget*> cards;
    for (SheetLandingParts::Card& card : parts.cards) {
        auto* action = new StartPanelAction(card.icon, card.title, card.subtitle,
                                            std::move(card.onTap), QString(), card.highlighted);
        framework::setKey(action, card.key);
        cards.push_back(action);
    }
    children.push_back(
        new StartPanelSection(QStringLiteral("নতুন কাজ শুরু করুন"), QString(), std::move(cards)));
    return new StartPanelGrid(std::move(children), false, 620, parent);
}

}  // namespace quillmark
