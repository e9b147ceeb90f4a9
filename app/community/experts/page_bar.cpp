/*
 * Builds the title bar of an expert page and paints the page behind it; both functions read the
 * theme's colours when called, so a page has to call them again after a theme change.
 */
#include "community/experts/page_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "framework/keys.h"
#include "framework/navigator.h"
#include "framework/theme.h"
#include "shell/community_kit/community_icons.h"
#include "shell/community_kit/community_pill.h"

namespace quillmark::experts {

QWidget* expertPageBar(QWidget* page, const QString& title, const QString& titleKey,
                       QWidget* trailing, bool withBack) {
    const framework::AppPalette& palette = framework::themeOf(page).palette;
    auto* bar = new QWidget(page);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 6, 12, 6);
    row->setSpacing(8);
    if (withBack) {
        auto* back = new QToolButton(bar);
        setGlyphIcon(back, CommunityGlyph::arrowBack, palette.ink, 22);
        back->setToolTip(QStringLiteral("ফিরে যান"));
        back->setAutoRaise(true);
        back->setMinimumSize(40, 40);
        framework::setKey(back, QStringLiteral("expert-page-back"));
        // The page is the connection's context as well as the start of the lookup: the handler
        // goes away with the page, and without a navigator the click does nothing.
        QObject::connect(back, &QToolButton::clicked, page, [page] {
            if (auto* nav = framework::Navigator::maybeOf(page)) nav->maybePop();
        });
        row->addWidget(back);
    }
    QLabel* label = communityLabel(title, 20, 800, palette.ink, bar);
    framework::setKey(label, titleKey);
    row->addWidget(label, 1);
    if (trailing) {
        // The bar becomes the owner here, so a widget made without a parent is destroyed with it.
        trailing->setParent(bar);
        row->addWidget(trailing);
    }
    return bar;
}

void fillPageBackground(QWidget* page) {
    // Without this flag Qt does not fill a child widget with its own Window colour.
    page->setAutoFillBackground(true);
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, framework::themeOf(page).palette.pageBackground);
    page->setPalette(pal);
}

}  // namespace quillmark::experts
