// Map Splice's sheets as the sheet panel handles them: the cards with their lock badges, a tap on
// a card, the sheet menu, locking, deleting with the repair of joints, and loading a file into a
// sheet.
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <any>
#include <cctype>
#include <chrono>
#include <cmath>

#include "framework/keys.h"
#include "framework/modal_route.h"
#include "framework/motion.h"
#include "framework/popup_menu.h"
#include "shell/common/bengali_text.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/dialog_frame.h"
#include "storage/core/storage_errors.h"
#include "tools/map_splice/map_splice_adding.h"
#include "tools/map_splice/map_splice_screen.h"
#include "tools/sheet_common/map_splice_dialogs.h"
#include "tools/sheet_common/map_splice_widgets.h"
#include "tools/sheet_common/sheet_qt_text.h"
#include "tools/sheet_common/sheet_scale.h"
#include "tools/sheet_common/sheet_scale_dialog.h"
#include "tools/sheet_common/sheet_seam_check.h"
#include "tools/sheet_common/sheet_settings_dialog.h"
#include "tools/sheet_common/sheet_swatch_picker.h"
#include "tools/sheet_common/sheet_tool_dialogs.h"

namespace quillmark::sheets {

namespace {

// Builds the row of sheet cards and runs the commands that start from it, from adding a sheet to
// the seam check. A tap on a card selects it first, then uploads into it or opens its menu, whose
// choice is dispatched by sheet id. The dialogs answer through futures, so the continuations that
// touch the project first check that the screen is alive, and those bound to an existing sheet
// look it up again by id. Adding, locking, deleting, loading and changing settings push an undo
// snapshot before the project changes; plain selection does not. The card looks kept in
// sheetCardLooks_ outlive the widgets, which lets a rebuilt card animate from its previous look.
QString colourName(std::uint32_t argb) {
    return QColor::fromRgba(static_cast<QRgb>(argb)).name(QColor::HexRgb);
}

// Both tips serve twice: as the tooltip of the lock badge in buildSheetCard and as the toast of
// toggleSheetLock. A change of wording shows in both places.
constexpr const char* kLockedTip = "সিট লক আছে · আনলক করে সরান";
constexpr const char* kUnlockedTip = "সিট আনলক আছে · লক করুন";
constexpr const char* kProcessingText = "প্রসেসিং হচ্ছে, দয়া করে অপেক্ষা করুন...";

}  // namespace

// Asks for the name and colour of a new sheet. `colour` is preselected in the swatches and
// `nextId` feeds the preview text; no id is reserved here. The future holds no answer when the
// user cancels, and the answer's name keeps its default when automatic naming is chosen.
framework::Future<std::optional<NewSheetAnswer>> showNewMapDialog(QWidget* context,
                                                                  std::uint32_t colour,
                                                                  std::int64_t nextId) {
    // Colour and id are captured by value because the builder is handed on to the dialog code and
    // must not depend on this call's parameters still existing when it runs.
    auto builder = [colour, nextId](QWidget*) -> QWidget* {
        auto* holder = new QWidget();
        auto* layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        // A caption with 8 of room above and 4 below.
        auto caption = [](const char* text) {
            auto* label = new QLabel(u(text));
            label->setStyleSheet(QStringLiteral(
                "font-size: 12px; font-weight: 600; color: #4A5A70; margin-top: 8px; "
                "margin-bottom: 4px;"));
            return label;
        };
        const auto space = [](int height) {
            auto* gap = new QWidget();
            gap->setFixedHeight(height);
            return gap;
        };
        auto* naming = new QComboBox();
        framework::setKey(naming, QStringLiteral("splice-new-map-naming"));
        // Entry 0 previews the automatic names. With `nextId` 3 it mentions sheets 3 and 4,
        // followed by an ellipsis. The index matters: the code below takes 0 as automatic and 1 as
        // the user's own name, so the two entries must keep this order.
        naming->addItem(u("সিট ") + QString::fromStdString(bengaliIntegerText(nextId)) +
                        u(", সিট ") + QString::fromStdString(bengaliIntegerText(nextId + 1)) +
                        u("… স্বয়ংক্রিয়"));
        naming->addItem(u("নিজে নাম দিন"));
        auto* ownCaption = caption("নিজস্ব নাম");
        auto* name = new QLineEdit();
        name->setMaxLength(60);
        name->setPlaceholderText(u("যেমন: উত্তর শিট"));
        framework::setKey(name, QStringLiteral("splice-new-map-name"));
        // The combo box already stands at entry 0 once its first item is added, and the signal is
        // connected after that, so no change arrives for the starting state. The own-name caption
        // and field therefore have to be hidden by hand here.
        ownCaption->setVisible(false);
        name->setVisible(false);
        QObject::connect(naming, &QComboBox::currentIndexChanged, name, [naming, name, ownCaption] {
            const bool own = naming->currentIndex() == 1;
            ownCaption->setVisible(own);
            name->setVisible(own);
        });
        auto* swatches = new SwatchPicker(colour, {});
        framework::setKey(swatches, QStringLiteral("splice-new-map-colour"));
        auto* cancel = dialogAnswerButton(u("বাতিল"), std::any());
        framework::setKey(cancel, QStringLiteral("splice-new-map-cancel"));
        // The widgets are read at the moment of the click, not when the button is built. The typed
        // name is trimmed first, so a name of spaces counts as empty; in that case the message is
        // shown and the dialog stays open with the colour and naming choice intact.
        auto* create = dialogButton(u("Layer তৈরি ও আপলোড"), DialogButtonKind::filled, [=] {
            const bool automatic = naming->currentIndex() == 0;
            const std::string typed = name->text().trimmed().toStdString();
            if (!automatic && typed.empty()) {
                showSheetToolMessage(naming, u("ম্যাপের নাম লিখুন।"));
                return;
            }
            NewSheetAnswer answer;
            answer.colour = swatches->selected();
            if (!automatic) answer.name = typed;
            // The answer travels as std::any, so the type put in here has to match the template
            // argument of showLightThemedDialogFor below. The cancel button sends an empty
            // std::any instead.
            framework::closeModal(naming, std::any(answer));
        });
        create->setIcon(namedFontIcon("upload", Qt::white, 18));
        create->setIconSize(QSize(18, 18));
        create->setProperty("iconName", QStringLiteral("upload"));
        framework::setKey(create, QStringLiteral("splice-new-map-create"));
        layout->addWidget(new DialogFrame(
            {u("নতুন ম্যাপ যুক্ত করুন"),
             u("ম্যাপটি পরবর্তী ধারাবাহিক নম্বরে তৈরি হবে"),
             namedFontIcon("add_photo_alternate", Qt::black, 48),
             {caption("ম্যাপের নাম"), naming, ownCaption, name, caption("ম্যাপের রং"), swatches,
              space(10),
              new NoteBox(u("ম্যাপ ১ রেফারেন্স হিসেবে থাকবে। নতুন ম্যাপগুলো পয়েন্ট মিলিয়ে একে একে "
                            "যুক্ত করুন।")),
              space(6),
              new NoteBox(u("একসাথে কয়েকটি ফাইল বাছাই করা যাবে; প্রতিটি ফাইল (বা PDF-এর প্রতিটি "
                            "পাতা) আলাদা সিট হবে।"))},
             {cancel, create},
             360}));
        framework::setKey(holder, QStringLiteral("splice-new-map-dialog"));
        return holder;
    };
    return showLightThemedDialogFor<NewSheetAnswer>(context, builder);
}

// Creates the sheet before any file is picked and then uploads into it. The id comes from
// addSheet, not from the number previewed in the dialog. The `true` lets several picked files
// spread over further sheets, as for an empty card in onSheetCardTap.
framework::Future<void> SpliceWorkspace::addSheets() {
    return showNewMapDialog(screen(), project_.nextSheetColour(), project_.nextId)
        .then([this, alive = aliveCheck()](
                  const std::optional<NewSheetAnswer>& answer) -> framework::Future<void> {
            if (!answer || !alive()) return framework::readyFuture();
            pushUndoSnapshot();
            std::int64_t id = 0;
            setState([&] { id = project_.addSheet(answer->colour, answer->name); });
            return uploadSheetFiles(id, true).then([](bool) {});
        });
}

// ---- the panel ----

QWidget* SpliceWorkspace::buildSheetCard(const SpliceSheetLayer& sheet) {
    // The reference role is read from the group, not from the sheet's place in the list.
    const bool reference = sheet.group == RescGroup::base;
    const bool selected = project_.selectedId == sheet.id;
    // The click handlers below keep this copy of the id. `sheet` refers into project_.maps, whose
    // elements can move or vanish while the card is still on screen, so a handler must not hold
    // the reference.
    const std::int64_t id = sheet.id;
    auto* card = new QPushButton();
    framework::setKey(card, QStringLiteral("splice-sheet-card-%1").arg(id));
    card->setAccessibleName(QString::fromStdString(sheet.name));
    card->setFixedSize(84, 56);
    card->setCheckable(true);
    card->setChecked(selected);
    // Selection decides the border and its width, while the role tints the fill of a selected card
    // and the border of an unselected one. A selected reference sheet is 0xFFF1F2 with a 0x4F46E5
    // border of 2; unselected it is white with a 0xFDA4AF border of 1.
    const SheetCardLook look{selected ? (reference ? 0xFFF1F2u : 0xEFF6FFu) : 0xFFFFFFu,
                             selected ? 0x4F46E5u : (reference ? 0xFDA4AFu : 0x93C5FDu),
                             selected ? 2 : 1};
    const auto paintLook = [card](QColor fill, QColor border, int width) {
        card->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: %2px solid %3; "
                                           "border-radius: 10px; text-align: left; }")
                                .arg(fill.name(), QString::number(width), border.name()));
    };
    paintLook(QColor::fromRgb(look.fill), QColor::fromRgb(look.border), look.width);
    // The property holds the final fill from the start, even while the animation below is still
    // painting colours in between.
    card->setProperty("fill", QColor::fromRgb(look.fill));
    // The card moves from its former look (selection, role) to the new one.
    const auto former = sheetCardLooks_.find(id);
    const auto length = framework::motionDurationOf(screen(), std::chrono::milliseconds(180));
    // No animation runs for a card seen for the first time, for an unchanged look, or when the
    // motion length is zero. In those cases the look painted above stands as it is.
    if (former != sheetCardLooks_.end() && !(former->second == look) && length.count() > 0) {
        // Copied by value because the map entry behind `former` is overwritten with the new look
        // further down.
        const SheetCardLook from = former->second;
        auto* change = new QVariantAnimation(card);
        change->setObjectName(QStringLiteral("splice-sheet-card-look"));
        change->setDuration(static_cast<int>(length.count()));
        change->setEasingCurve(QEasingCurve::OutCubic);
        change->setStartValue(QColor::fromRgb(from.fill));
        change->setEndValue(QColor::fromRgb(look.fill));
        const QColor borderFrom = QColor::fromRgb(from.border);
        const QColor borderTo = QColor::fromRgb(look.border);
        const int widthFrom = from.width;
        const int widthTo = look.width;
        // The animation interpolates just the fill, its own value. Border colour and width are
        // worked out by hand from the same time and easing curve, so the three change together.
        QObject::connect(
            change, &QVariantAnimation::valueChanged, card,
            [change, paintLook, borderFrom, borderTo, widthFrom, widthTo](const QVariant& value) {
                // The lower bound of 1 keeps the division valid for a zero duration. With 180 ms,
                // at 90 ms t is 0.5 and OutCubic gives k = 0.875; a border red going from 147 to
                // 79 is then 147 - 59.5 = 87.5, rounded to 88.
                const double t =
                    change->currentTime() / static_cast<double>(std::max(1, change->duration()));
                const double k = change->easingCurve().valueForProgress(std::clamp(t, 0.0, 1.0));
                const auto mix = [k](int a, int b) {
                    return static_cast<int>(std::lround(a + (b - a) * k));
                };
                const QColor border(mix(borderFrom.red(), borderTo.red()),
                                    mix(borderFrom.green(), borderTo.green()),
                                    mix(borderFrom.blue(), borderTo.blue()));
                // A width has no in-between step, so it switches once k reaches 0.5. With OutCubic
                // over 180 ms that is after about 37 ms, well before half the time has passed.
                paintLook(value.value<QColor>(), border, k < 0.5 ? widthFrom : widthTo);
            });
        // The new look was painted above, so the former one is put back before the start. Without
        // this the card could show its final colours for a moment and then jump back.
        paintLook(QColor::fromRgb(from.fill), borderFrom, widthFrom);
        change->start();
    }
    // Stored after the comparison with the former look; stored before it, the two would be equal
    // and no card would animate. The entry is what the next rebuild of the panel compares against.
    sheetCardLooks_[id] = look;
    QObject::connect(card, &QPushButton::clicked, card, [this, id] { onSheetCardTap(id); });

    auto* lines = new QVBoxLayout(card);
    lines->setContentsMargins(6, 4, 6, 4);
    lines->setSpacing(1);
    auto* top = new QHBoxLayout();
    auto* dot = new QLabel();
    dot->setFixedSize(9, 9);
    dot->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 4px;").arg(colourName(sheet.color)));
    top->addWidget(dot);
    top->addStretch(1);
    // A single keep mask marks the sheet as cropped. Masks of other kinds, such as eraser strokes,
    // do not bring up the crop glyph.
    const bool cropped = std::any_of(sheet.masks.begin(), sheet.masks.end(),
                                     [](const SheetMask& m) { return m.isKeep(); });
    // The small grey glyphs of a cropped and of a hidden sheet.
    const auto mark = [&](const char* icon, const QString& key) {
        auto* label = new QLabel();
        label->setPixmap(namedFontIcon(icon, QColor(0x8B, 0x98, 0xAC), 11).pixmap(11, 11));
        label->setFixedSize(11, 11);
        label->setProperty("iconName", QString::fromLatin1(icon));
        framework::setKey(label, key);
        top->addWidget(label);
    };
    if (cropped) mark("crop", QStringLiteral("splice-sheet-cropped-%1").arg(id));
    if (!sheet.visible) mark("visibility_off", QStringLiteral("splice-sheet-hidden-%1").arg(id));
    // Reserves the corner under the lock badge. The row ends 6 inside the card, at x = 78, so the
    // glyphs stop at 54, while the badge begins at 62.
    top->addSpacing(24);
    lines->addLayout(top);
    auto* name = new QLabel();
    name->setText(
        name->fontMetrics().elidedText(QString::fromStdString(sheet.name), Qt::ElideRight, 70));
    name->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 11.5px;"));
    lines->addWidget(name);
    const SheetStatusLabel status = sheetStatusLabel(sheet);
    auto* statusText = new QLabel(QString::fromStdString(status.text));
    statusText->setStyleSheet(
        QStringLiteral("font-size: 10px; color: %1;").arg(colourName(status.colour)));
    framework::setKey(statusText, QStringLiteral("splice-sheet-status-%1").arg(id));
    lines->addWidget(statusText);
    // Mouse events pass through the labels to the button beneath, so a press on the name or status
    // counts as a press on the card. The loop has to follow the last label, as findChildren
    // returns just those already in the card.
    for (QLabel* label : card->findChildren<QLabel*>()) {
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // The lock badge stands 6 above the card's top and 4 beyond its right edge: the card and the
    // badge share a holder a little larger than the card.
    auto* holder = new QWidget();
    holder->setFixedSize(84 + 4, 56 + 6);
    card->setParent(holder);
    card->move(0, 6);
    const char* lockIcon = sheet.locked ? "lock" : "lock_open";
    // The badge is a sibling of the card, not its child, so a click on it runs toggleSheetLock
    // without also running onSheetCardTap. The holder owns both widgets and is returned without a
    // parent; the caller's layout takes it over.
    auto* badge = new QPushButton(holder);
    badge->setIcon(namedFontIcon(
        lockIcon, sheet.locked ? QColor(0xB4, 0x53, 0x09) : QColor(0x8B, 0x98, 0xAC), 13));
    badge->setIconSize(QSize(13, 13));
    badge->setProperty("iconName", QString::fromLatin1(lockIcon));
    framework::setKey(badge, QStringLiteral("splice-sheet-lock-%1").arg(id));
    badge->setFixedSize(26, 26);
    // 84 + 4 - 26 = 62: the badge covers x 62 to 88 of the holder, which leaves its last 4 beyond
    // the card's right edge at 84.
    badge->move(84 + 4 - 26, 0);
    badge->raise();
    badge->setToolTip(u(sheet.locked ? kLockedTip : kUnlockedTip));
    // The accessible name tells what a press will do, whereas the tooltip opens with the current
    // state. For a locked sheet the name is therefore the unlock text.
    badge->setAccessibleName(u(sheet.locked ? "সিট আনলক করুন" : "সিট লক করুন"));
    badge->setStyleSheet(
        QStringLiteral("QPushButton { background: white; border-radius: 13px; "
                       "border: 1px solid %1; }")
            .arg(sheet.locked ? QStringLiteral("#FCD34D") : QStringLiteral("#E0E3DE")));
    QObject::connect(badge, &QPushButton::clicked, badge, [this, id] { toggleSheetLock(id); });
    return holder;
}

// Rebuilds the whole row from project_.maps rather than updating cards in place. Widgets from an
// earlier call must not be kept across it; code that needs a card finds it by key, as
// openSheetMenu does.
void SpliceWorkspace::buildSheetPanel() {
    retireLayoutItems(sheetRow_);
    auto group = [this](const char* title, const char* colour, const char* key, bool base) {
        auto* holder = new QWidget();
        framework::setKey(holder, QString::fromUtf8(key));
        auto* column = new QVBoxLayout(holder);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        auto* heading = new QLabel(u(title));
        heading->setStyleSheet(
            QStringLiteral("font-weight: bold; font-size: 10px; color: %1;").arg(u(colour)));
        column->addWidget(heading);
        auto* row = new QHBoxLayout();
        row->setSpacing(6);
        // The predicate splits the same list into the two groups. Within a group the cards keep
        // the project's order, which is the drawing order from the lowest sheet up.
        const auto listed = isSheetOfGroup(base);
        for (const SpliceSheetLayer& sheet : project_.maps) {
            if (!listed(sheet)) continue;
            row->addWidget(buildSheetCard(sheet));
        }
        if (!base) {
            auto* add = spliceKeyedButton(QString(), QStringLiteral("splice-add-sheet"),
                                          [this] { addSheets(); });
            add->setIcon(namedFontIcon("add", QColor(0x25, 0x63, 0xEB), 22));
            add->setIconSize(QSize(22, 22));
            add->setProperty("iconName", QStringLiteral("add"));
            add->setToolTip(u("যুক্ত সিটসমূহ যোগ করুন"));
            add->setAccessibleName(add->toolTip());
            add->setFixedSize(40, 56);
            add->setStyleSheet(QStringLiteral(
                "QPushButton { background: white; border: 1px solid #93C5FD; border-radius: 10px; "
                "}"));
            // A card's holder is 62 high with the card in its lower 56. Aligning this 56 high
            // button to the bottom puts it level with the cards instead of with their badges.
            row->addWidget(add, 0, Qt::AlignBottom);
        }
        row->addStretch(1);
        column->addLayout(row);
        sheetRow_->addWidget(holder);
    };
    group("সিট ১ · রেফারেন্স", "#E11D48", "splice-sheet-group-reference", true);
    auto* divider = new QFrame();
    divider->setFrameShape(QFrame::VLine);
    divider->setStyleSheet(QStringLiteral("color: #E0E3DE;"));
    sheetRow_->addWidget(divider);
    group("সিটসমূহ", "#2563EB", "splice-sheet-group-others", false);
    sheetRow_->addStretch(1);
}

// ---- taps, menu, lock and removal ----

framework::Future<void> SpliceWorkspace::onSheetCardTap(std::int64_t sheetId) {
    // A tap on an unselected card does nothing but select it. The second tap acts on it: a sheet
    // without a file goes to the upload, one with a file opens the menu. A tap for a sheet that is
    // gone has no effect.
    const SpliceSheetLayer* sheet = project_.findSheet(sheetId);
    if (!sheet) return framework::readyFuture();
    if (project_.selectedId != sheetId) {
        setState([&] {
            project_.selectedId = sheetId;
            project_.bound = false;
        });
        return framework::readyFuture();
    }
    // An empty sheet takes several files at once, spread over sheets; the reference sheet is
    // one scan of its own.
    if (!sheet->source) {
        return uploadSheetFiles(sheetId, sheet->group != RescGroup::base).then([](bool) {});
    }
    return openSheetMenu(sheetId);
}

framework::Future<void> SpliceWorkspace::openSheetMenu(std::int64_t sheetId) {
    const SpliceSheetLayer* sheet = project_.findSheet(sheetId);
    if (!sheet) return framework::readyFuture();
    std::vector<framework::MenuEntry> entries = {
        {QStringLiteral("panel"), u("প্যানেল"), QStringLiteral("splice-sheet-menu-panel")},
        {QStringLiteral("quick"), u("সাইজ ও রোটেশন"), QStringLiteral("splice-sheet-menu-nudge")},
        {QStringLiteral("upload"), u("ফাইল বদলান"), QStringLiteral("splice-sheet-menu-upload")},
        {QStringLiteral("settings"), u("সেটিংস"), QStringLiteral("splice-sheet-menu-settings")},
        {QStringLiteral("fit"), u("এই সিটে যান"), QStringLiteral("splice-sheet-menu-zoom")},
        {QStringLiteral("crop"), u("সিট ক্রপ"), QStringLiteral("splice-sheet-menu-crop")},
    };
    // The reference sheet gets no delete entry. deleteSheetWithConfirmation tests the role again,
    // so the rule does not rest on the menu alone.
    if (sheet->group != RescGroup::base) {
        entries.push_back(
            {QStringLiteral("delete"), u("মুছুন"), QStringLiteral("splice-sheet-menu-delete")});
    }
    // The card is looked up by its key because the panel may have been rebuilt since the tap. When
    // no such card is found the menu is anchored to the screen instead.
    QWidget* anchor = framework::findByKey<QWidget>(
        screen(), QStringLiteral("splice-sheet-card-%1").arg(sheetId));
    return framework::showAnchoredMenu(anchor ? anchor : screen(), std::move(entries),
                                       {QStringLiteral("splice-sheet-menu")})
        .then([this, alive = aliveCheck(),
               sheetId](const std::optional<QString>& choice) -> framework::Future<void> {
            // No choice means the menu was dismissed. The strings compared below must match the
            // first field of the entries above; an unmatched one falls through to the last return
            // and does nothing.
            if (!alive() || !choice) return framework::readyFuture();
            if (*choice == QLatin1String("panel")) return openSheetPanel();
            if (*choice == QLatin1String("quick")) {
                openNudgePanel();
                return framework::readyFuture();
            }
            // Changing the file uses the single-file form, so the replacement stays in this sheet
            // and is not spread over others.
            if (*choice == QLatin1String("upload")) {
                return uploadSheetFile(sheetId).then([](bool) {});
            }
            if (*choice == QLatin1String("fit")) {
                zoomToSheets(std::vector<std::int64_t>{sheetId});
                return framework::readyFuture();
            }
            if (*choice == QLatin1String("settings")) return editSheetSettings(sheetId);
            if (*choice == QLatin1String("crop")) {
                // The crop works on the selected sheet: this one.
                if (project_.findSheet(sheetId)) selectSheet(sheetId);
                // startSheetCrop takes no id and reads project_.selectedId, which is why the
                // selection has to be made before this call.
                return startSheetCrop();
            }
            if (*choice == QLatin1String("delete")) return deleteSheetWithConfirmation(sheetId);
            return framework::readyFuture();
        });
}

// The sheet is checked before the snapshot, so a stale badge leaves no empty undo step. Locking
// also selects the sheet. The new state is copied out of setState so that the toast names what the
// sheet has become.
void SpliceWorkspace::toggleSheetLock(std::int64_t sheetId) {
    if (!project_.findSheet(sheetId)) return;
    pushUndoSnapshot();
    bool locked = false;
    setState([&] {
        SpliceSheetLayer* sheet = project_.findSheet(sheetId);
        sheet->locked = !sheet->locked;
        locked = sheet->locked;
        project_.selectedId = sheetId;
        project_.bound = false;
    });
    showSheetToolToast(screen(), u(locked ? kLockedTip : kUnlockedTip));
}

framework::Future<void> SpliceWorkspace::deleteSheetWithConfirmation(std::int64_t sheetId) {
    const SpliceSheetLayer* sheet = project_.findSheet(sheetId);
    if (!sheet) return framework::readyFuture();
    const QString text = u("“") + QString::fromStdString(sheet->name) + u("”") +
                         u(" ম্যাপটি মুছে ফেলতে চান?") + QStringLiteral("\n\n") +
                         u("এই কাজটি নিশ্চিত না করা পর্যন্ত ম্যাপ ডিলিট হবে না।");
    return confirmSheetAction(screen(), u("ম্যাপ মুছুন"), text, u("মুছুন"), true)
        .then([this, alive = aliveCheck(), sheetId](bool yes) -> framework::Future<void> {
            if (!yes || !alive()) return framework::readyFuture();
            // The question may stay open for a while, so the sheet is looked up again and its role
            // tested anew. Both tests come before the snapshot; a refused deletion adds no undo
            // step.
            const SpliceSheetLayer* target = project_.findSheet(sheetId);
            if (!target) return framework::readyFuture();
            if (target->group == RescGroup::base) {
                return showMessage("ম্যাপ ১ রেফারেন্স ম্যাপ; এটি মুছে ফেলা যাবে না।");
            }
            pushUndoSnapshot();
            setState([&] {
                removeSheet(project_, sheetId);
                nudgePanelOpen_ = false;
            });
            return framework::readyFuture();
        });
}

// ---- loading files ----

framework::Future<bool> SpliceWorkspace::uploadSheetFile(std::int64_t sheetId) {
    // The single-file form of the upload: `false` switches off the spreading over further sheets.
    return uploadSheetFiles(sheetId, false);
}

// Opens the page named by `file`, or reuses one already open. Sources are shared through
// mapSources_ under the file's cache key, so sheets with the same key get the same source. An
// entry holding null counts as not open.
framework::Future<mapsources::MapSourcePtr> SpliceWorkspace::openSheetSource(
    const SheetSourceFile& file, const storage::PickedFile& picked) {
    const std::string key = file.cacheKey();
    if (const auto open = mapSources_.find(key); open != mapSources_.end() && open->second) {
        return framework::readyFuture(open->second);
    }
    // The callback given to the source raises repaintTick_ by one, so its value differs from the
    // last one after each call, whatever has changed in the picture.
    return mapsources::MapSource::open(
               picked, guarded([this] { repaintTick_.setValue(repaintTick_.value() + 1); }),
               file.page, mapsources::withSmoothDownscale(options_.mapOptions))
        .then([this, alive = aliveCheck(), key](const mapsources::MapSourcePtr& source) {
            // With the screen gone nothing would hold the source in mapSources_, so it is closed
            // here. The error then keeps the steps chained on this future from running as if a
            // source had been opened.
            if (!alive()) {
                source->close();
                throw storage::StorageStateError("screen closed");
            }
            mapSources_[key] = source;
            return source;
        });
}

// Loads page 1 of a picked file into an existing sheet. The snapshot precedes the load, so undo
// leads back to the sheet as it was. The result is false for a missing sheet, a closed screen or
// an action that gave no value.
framework::Future<bool> SpliceWorkspace::loadSheetFile(std::int64_t sheetId,
                                                       const storage::PickedFile& file) {
    if (!project_.findSheet(sheetId)) return framework::readyFuture(false);
    pushUndoSnapshot();
    const std::function<framework::Future<bool>()> action = [this, alive = aliveCheck(), sheetId,
                                                             file] {
        return loadSheetPage(sheetId, file, 1)
            .then([this, alive, sheetId](const mapsources::MapSourcePtr&) {
                if (!alive() || !project_.findSheet(sheetId)) return false;
                setState([&] {
                    // Rescaled to the reference when there is one, put beside the other sheets
                    // and selected.
                    rescaleSheetsToReference(project_, sheetId);
                    // No scale has been chosen at this point, hence std::nullopt. askFirstScale
                    // calls the same function later with the user's answer for this sheet.
                    applyFirstScaleChoice(project_, {sheetId}, std::nullopt);
                });
                // Runs after setState so that the view is fitted to the sheets where they now
                // stand.
                zoomToSheets();
                return true;
            });
    };
    return runSheetToolAction<bool>(actionHost(), kProcessingText, action)
        .then([this, alive = aliveCheck(), sheetId](const std::optional<bool>& done) {
            // The scale is asked once the file is in; the load itself is done by then.
            if (done.value_or(false) && alive()) askFirstScale({sheetId});
            return done.value_or(false);
        });
}

// ---- settings and scale ----

framework::Future<void> SpliceWorkspace::editSheetSettings(std::int64_t sheetId) {
    const SpliceSheetLayer* sheet = project_.findSheet(sheetId);
    if (!sheet) return framework::readyFuture();
    return showSheetSettingsDialog(screen(), *sheet)
        .then([this, alive = aliveCheck(),
               sheetId](const std::optional<SheetSettingsChoice>& choice) {
            // The dialog was filled from the sheet as it stood on opening. By the time it closes
            // the sheet may be gone, so its existence is tested before the snapshot is taken.
            if (!choice || !alive() || !project_.findSheet(sheetId)) return;
            pushUndoSnapshot();
            setState([&] { applySheetSettings(*project_.findSheet(sheetId), *choice); });
        });
}

framework::Future<void> SpliceWorkspace::askReferenceScale(std::int64_t sheetId) {
    if (!project_.findSheet(sheetId)) return framework::readyFuture();
    return showSheetScaleDialogFor(screen(), project_, sheetId)
        .then([this, alive = aliveCheck()](const std::optional<SheetScaleChoice>& answer) {
            // The answer names its own sheet, which need not be the one the dialog was opened for,
            // so that id is the one checked and scaled.
            if (!answer || !alive() || !project_.findSheet(answer->sheetId)) return;
            pushUndoSnapshot();
            applySheetScale(*answer);
        });
}

// Takes no undo snapshot itself. A caller whose change should be undoable pushes one first, as
// askReferenceScale does.
void SpliceWorkspace::applySheetScale(const SheetScaleChoice& choice) {
    if (!project_.findSheet(choice.sheetId)) return;
    setState([&] { applySheetScaleChoice(project_, choice.sheetId, choice); });
}

// Prefers the selected sheet and falls back to the first one with a file in list order, that is
// the lowest drawn. If the selected sheet 3 is empty and 1 and 2 are loaded, sheet 1 is offered.
// The -1 covers the case of no selection.
framework::Future<void> SpliceWorkspace::scaleFromRail() {
    const SpliceSheetLayer* sheet = project_.findSheet(project_.selectedId.value_or(-1));
    if (!sheet || !sheet->source) {
        sheet = nullptr;
        for (const SpliceSheetLayer& s : project_.maps) {
            if (s.source) {
                sheet = &s;
                break;
            }
        }
    }
    if (!sheet) return showMessage("আগে একটি ম্যাপ লোড করুন।");
    return askReferenceScale(sheet->id);
}

// Asks once, for the first of the new sheets, and applies the answer to the whole list of ids. It
// pushes no snapshot of its own; after loadSheetFile the one taken before the load covers this
// step too.
framework::Future<void> SpliceWorkspace::askFirstScale(std::vector<std::int64_t> newSheetIds) {
    if (newSheetIds.empty() || !project_.findSheet(newSheetIds.front())) {
        return framework::readyFuture();
    }
    return showSheetScaleDialogFor(screen(), project_, newSheetIds.front(), true)
        .then([this, alive = aliveCheck(),
               newSheetIds](const std::optional<SheetScaleChoice>& answer) {
            if (!alive()) return;
            // Runs for a dismissed dialog as well: an empty answer is passed on as it is, and the
            // zoom and the clean guide follow in either case.
            setState([&] { applyFirstScaleChoice(project_, newSheetIds, answer); });
            zoomToSheets();
            // The first of the new sheets is walked through cleaning and straightening.
            startCleanGuide(newSheetIds.front());
        });
}

// ---- seam check ----

framework::Future<void> SpliceWorkspace::openSeamCheck() {
    // Shows the sheet picked in the report together with the sheets it is joined to. If sheet 4
    // has a joint with references 2 and 3, the view is fitted to 4, 2 and 3; without a joint, to
    // sheet 4 alone.
    return showSeamCheck(screen(), project_, project_.seamReport())
        .then([this, alive = aliveCheck()](const std::optional<std::int64_t>& sheetId) {
            if (!sheetId || !alive()) return;
            setState([&] { project_.overlapPreview = true; });
            std::vector<std::int64_t> ids{*sheetId};
            if (const auto joint = project_.joints.find(*sheetId); joint != project_.joints.end()) {
                for (const std::int64_t id : jointReferenceIds(joint->second)) ids.push_back(id);
            }
            zoomToSheets(ids);
        });
}

}  // namespace quillmark::sheets
