/*
 * Builds the tool strip of the print page and the bottom sheet with its export choices. Both are
 * assembled from structs of callbacks: an empty callback leaves out its add, save or export
 * control, while the zoom controls stay and do nothing. The strip reads the undo, redo and edit
 * state once, in its constructor, so its buttons show a later change only when a new strip is
 * built. The menu passes itself and the chosen action to a `choose` callback, and the sheet
 * supplies one that closes first and runs the action afterwards.
 */
#include "tools/print_desk/screen/pd_toolbar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "framework/dialogs.h"
#include "framework/keys.h"
#include "shell/icons/font_icon.h"
#include "tools/print_desk/screen/pd_editor_bars.h"
#include "tools/print_desk/screen/pd_panel_controls.h"

namespace quillmark::printdesk {

namespace {

const QColor kMenuIconColour(0x0F, 0x76, 0x6E);

// An empty action is passed on as it is; the undo and redo buttons rely on this when there is no
// step to take.
PdToolbarButton* button(const QString& icon, const QString& tooltip, std::function<void()> action,
                        const QString& key, const QString& label = {}, bool active = false) {
    PdToolbarButtonSpec spec;
    spec.icon = icon;
    spec.tooltip = tooltip;
    spec.action = std::move(action);
    spec.key = key;
    spec.label = label;
    spec.active = active;
    return new PdToolbarButton(std::move(spec));
}

// The view controls are always offered; they do nothing until the canvas can answer.
std::function<void()> always(const std::function<void()>& action) {
    // The wrapper is never empty itself, so the button always receives a callable. It tests its
    // own copy of the action at each click, and a callback put into the struct later is not seen.
    return [action] {
        if (action) action();
    };
}

}  // namespace

PdToolbar::PdToolbar(PdController& controller, const PdToolbarActions& actions, QWidget* parent)
    : QScrollArea(parent) {
    framework::setKey(this, QStringLiteral("pd-toolbar"));
    // The strip's margins take 5 above and 5 below, which leaves 42 for the groups while no scroll
    // bar is shown.
    setFixedHeight(52);
    setFrameShape(QFrame::NoFrame);
    // The strip grows with the window; once the window is narrower than the strip's minimum width,
    // the area scrolls sideways instead of squeezing the buttons.
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setStyleSheet(QStringLiteral("QScrollArea{background:#F1F5F2;}"));
    auto* strip = new QWidget();
    strip->setStyleSheet(QStringLiteral("background:#F1F5F2;"));
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(8, 5, 8, 5);
    row->setSpacing(8);

    row->addWidget(new PdToolbarGroup({
        button(QStringLiteral("remove"), QStringLiteral("ছোট করুন"), always(actions.zoomOut),
               QStringLiteral("pd-zoom-out")),
        new PdZoomPercentControl(controller, always(actions.zoomReset)),
        button(QStringLiteral("add"), QStringLiteral("বড় করুন"), always(actions.zoomIn),
               QStringLiteral("pd-zoom-in")),
        button(QStringLiteral("fit_screen"), QStringLiteral("পেজ ফিট করুন"), always(actions.fitPage),
               QStringLiteral("pd-fit-page")),
    }));

    // Each stays empty when the controller has no step in that direction. The buttons are still
    // added, so the groups after them do not shift.
    std::function<void()> undo, redo;
    if (controller.canUndo()) undo = [&controller] { controller.undo(); };
    if (controller.canRedo()) redo = [&controller] { controller.redo(); };
    row->addWidget(new PdToolbarGroup({
        button(QStringLiteral("undo"), QStringLiteral("আগের অবস্থায় (Undo)"), undo,
               QStringLiteral("pd-undo")),
        button(QStringLiteral("redo"), QStringLiteral("আবার করুন (Redo)"), redo,
               QStringLiteral("pd-redo")),
    }));

    // This copy only picks the tooltip and the active look. The click handler reads
    // controller.editMode again, so it flips the mode that holds at that moment.
    const bool editing = controller.editMode;
    row->addWidget(new PdToolbarGroup({button(
        QStringLiteral("edit"),
        editing ? QStringLiteral("এডিট মোড বন্ধ করুন") : QStringLiteral("এডিট মোড চালু করুন"),
        [&controller] { setPrintDeskEditMode(controller, !controller.editMode); },
        QStringLiteral("pd-edit-mode"), QStringLiteral("এডিট"), editing)}));

    // The buttons are collected first so that a group is created only if it has at least one;
    // otherwise an empty group would stand in the strip.
    std::vector<QWidget*> adds;
    if (actions.addPictures) {
        adds.push_back(button(QStringLiteral("add_photo_alternate"),
                              QStringLiteral("ছবি / SVG যোগ করুন"), actions.addPictures,
                              QStringLiteral("pd-add-picture"), QStringLiteral("ছবি")));
    }
    if (actions.addText) {
        adds.push_back(button(QStringLiteral("text_fields"), QStringLiteral("লেখা যোগ করুন"),
                              actions.addText, QStringLiteral("pd-add-text"),
                              QStringLiteral("লেখা")));
    }
    if (!adds.empty()) row->addWidget(new PdToolbarGroup(adds));

    // Saving and exporting follow the same rule: with neither callback given, there is no third
    // optional frame and the strip ends earlier.
    std::vector<QWidget*> outputs;
    if (actions.savePad) {
        outputs.push_back(
            button(QStringLiteral("save"), QStringLiteral("কম্পিউটারে সেভ (সাম্প্রতিক প্রজেক্টে থাকবে)"),
                   actions.savePad, QStringLiteral("pd-save"), QStringLiteral("সেভ")));
    }
    if (actions.showExportMenu) {
        outputs.push_back(button(QStringLiteral("share"), QStringLiteral("এক্সপোর্ট / প্রিন্ট"),
                                 actions.showExportMenu, QStringLiteral("pd-export"),
                                 QStringLiteral("এক্সপোর্ট")));
    }
    if (!outputs.empty()) row->addWidget(new PdToolbarGroup(outputs));
    // Takes up the spare width, so the groups stay together at the left on a wide window.
    row->addStretch(1);
    // The strip was made without a parent, and the scroll area becomes its owner here. Qt expects
    // the layout to be in place before this call, so it comes last.
    setWidget(strip);
}

QWidget* buildExportMenu(const PdExportMenuActions& actions,
                         const std::function<void(QWidget* menu, std::function<void()>)>& choose,
                         QWidget* parent) {
    auto* menu = new QWidget(parent);
    framework::setKey(menu, QStringLiteral("pd-export-menu"));
    menu->setStyleSheet(QStringLiteral("background:white;"));
    auto* column = new QVBoxLayout(menu);
    column->setContentsMargins(12, 12, 12, 16);
    column->setSpacing(2);
    auto* heading = new QLabel(QStringLiteral("এক্সপোর্ট ও প্রিন্ট"), menu);
    heading->setFont(printDeskFont(16, true));
    heading->setContentsMargins(8, 4, 8, 8);
    column->addWidget(heading);
    // The table points at the callbacks instead of copying them, so it is valid only during this
    // call. The order of the entries is the order of the rows on screen.
    const struct {
        const char* icon;
        const char* title;
        const std::function<void()>* action;
        const char* key;
    } entries[] = {
        {"print", "সরাসরি প্রিন্ট", &actions.printPage, "pd-export-print"},
        {"picture_as_pdf", "PDF সেভ (ভেক্টর)", &actions.savePdf, "pd-export-save-pdf"},
        {"image", "JPG পেজ সেভ", &actions.saveJpg, "pd-export-save-jpg"},
        {"share", "PDF শেয়ার", &actions.sharePdf, "pd-export-share-pdf"},
        {"share", "JPG শেয়ার", &actions.shareJpg, "pd-export-share-jpg"},
        {"polyline", "শুধু প্লট SVG", &actions.plotSvg, "pd-export-svg"},
    };
    for (const auto& entry : entries) {
        // The pointer itself is never null; this tests whether the callback it points to is set.
        // With only printPage and savePdf given, the menu has two rows.
        if (!*entry.action) continue;
        // A list row: the teal icon, then the bold title.
        auto* row = new QPushButton(QString::fromUtf8(entry.title), menu);
        row->setIcon(namedFontIcon(entry.icon, kMenuIconColour, 22));
        row->setIconSize(QSize(22, 22));
        row->setFont(printDeskFont(14, true));
        row->setMinimumHeight(48);
        row->setStyleSheet(
            QStringLiteral("QPushButton{text-align:left; border:none;"
                           " padding:4px 12px; color:#0F172A;}"
                           "QPushButton:hover{background:#F0FDFA;}"));
        framework::setKey(row, QString::fromUtf8(entry.key));
        // The callback and `choose` are copied into the handler, because the struct behind the
        // pointer may be gone when the row is clicked. The menu only reports the choice; closing
        // and running are up to `choose`.
        QObject::connect(row, &QPushButton::clicked, menu,
                         [menu, choose, action = *entry.action] { choose(menu, action); });
        column->addWidget(row);
    }
    return menu;
}

framework::Future<void> showPdExportMenu(QWidget* context, PdExportMenuActions actions) {
    framework::BottomSheetOptions options;
    options.key = QStringLiteral("pd-export-sheet");
    options.background = QColor(Qt::white);
    options.topRadius = 20;
    // The final then discards the sheet's answer, so the caller learns that the sheet has closed
    // but not which row was chosen or whether its action has finished.
    return framework::showAppBottomSheet(
               context,
               [actions](QWidget* parent) -> QWidget* {
                   return buildExportMenu(
                       actions,
                       [](QWidget* menu, std::function<void()> action) {
                           // Closing comes first, so that a dialog opened by the action does not
                           // have to compete with a sheet that is still open.
                           framework::closeModal(menu);
                           // The sheet is already on its way out; the action does not hold it.
                           QTimer::singleShot(0, [action = std::move(action)] { action(); });
                       },
                       parent);
               },
               options)
        .then([](const std::any&) {});
}

}  // namespace quillmark::printdesk
