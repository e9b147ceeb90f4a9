#pragma once
// The landing page Map Splice and the Rescaler show before a project is started: the tool start
// page with the recent projects (led by the last-work card when autosaved work waits) and the
// section of start cards.

#include <QIcon>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "storage/saved_projects/start_panel.h"

namespace quillmark {

struct SheetLandingParts {
    // The recent projects ("সাম্প্রতিক প্রজেক্ট"), keyed `savedKey`.
    StartPanelConfig saved;
    QString savedKey;
    // The card that offers the autosaved work back; its parts are keyed `key` + "-icon",
    // "-subtitle", "-restore" and "-discard".
    struct LastWork {
        QString key;
        QIcon icon;
        QString iconName;
        QString subtitle;
        std::function<void()> restore;
        std::function<void()> discard;
    };
    std::optional<LastWork> lastWork;
    // The start cards of "নতুন কাজ শুরু করুন", in order.
    struct Card {
        QString key;
        QIcon icon;
        QString title;
        QString subtitle;
        std::function<void()> onTap;
        bool highlighted = false;
    };
    std::vector<Card> cards;
};

// The whole landing page (a start page at most 620 wide, light palette).
QWidget* buildSheetLandingPage(SheetLandingParts parts, QWidget* parent = nullptr);

}  // namespace quillmark
