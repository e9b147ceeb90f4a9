// The Rescaler's maps as the card bar handles them: the map menu, a scale choice, the settings
// of a map, deleting a map and adding a map layer.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <any>

#include "framework/keys.h"
#include "framework/modal_route.h"
#include "framework/popup_menu.h"
#include "shell/common/bengali_text.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/dialog_frame.h"
#include "tools/rescaler/rescaler_screen.h"
#include "tools/sheet_common/sheet_qt_text.h"
#include "tools/sheet_common/sheet_scale_dialog.h"
#include "tools/sheet_common/sheet_swatch_picker.h"
#include "tools/sheet_common/sheet_tool_dialogs.h"

namespace quillmark::sheets {

namespace {

// The map types offered for a map of `role`, the last one being the custom name.
std::vector<std::string> mapTypeNames(RescGroup role) {
    // editMapSettings and its save handler recognise the custom entry purely by its last position,
    // so a new type has to be inserted before it. The ninth entry is the one that depends on
    // `role`; any role other than base gets the second wording.
    return {"সিএস (CS)",
            "এসএ (SA)",
            "আরএস (RS)",
            "বিআরএস (BRS)",
            "সিটি জরিপ",
            "দিয়ারা জরিপ",
            "ডিজিটাল জরিপ",
            "সাবেক ম্যাপ",
            role == RescGroup::base ? "ভিত্তি ম্যাপ" : "হাল ম্যাপ",
            "বর্তমান ম্যাপ",
            "অন্যান্য (নিজে টাইপ করুন)"};
}

// `value` is what ends up in SheetLayer::surveyType and what addMap's handlers compare against, so
// changing one here means changing those comparisons too. `label` is shown in the combo box and
// becomes the layer's name unless the custom entry is chosen.
struct SurveyType {
    const char* value;
    const char* label;
};
// Built on the first call and kept for the life of the program, so the returned reference stays
// valid.
const std::vector<SurveyType>& surveyTypes() {
    // The order matters to addMap, which preselects by index: 0 is CS for a base map and 2 is RS
    // for an overlay. An entry inserted before those shifts the preselection.
    static const std::vector<SurveyType> types = {
        {"CS", "সিএস (CS)"},
        {"SA", "এসএ (SA)"},
        {"RS", "আরএস (RS)"},
        {"BRS", "বিআরএস (BRS)"},
        {"CITY", "সিটি জরিপ"},
        {"DIARA", "দিয়ারা জরিপ"},
        {"DIGITAL", "ডিজিটাল জরিপ"},
        {"CURRENT", "বর্তমান ম্যাপ"},
        {"custom", "অন্যান্য — নিজে নাম দিন"},
    };
    return types;
}

// What the add dialog hands back when its create button accepts. It travels inside a std::any, so
// it must stay copyable, and it is only recovered by a cast that names exactly this type.
struct NewMapLayer {
    std::uint32_t colour = 0;
    RescGroup role = RescGroup::base;
    std::string name;
    std::string surveyType;
};

}  // namespace

// Shows the card's menu and routes the chosen entry to the method that does the work. An unknown
// id gives a finished future and no menu.
framework::Future<void> RescalerState::openMapMenu(std::int64_t mapId) {
    const SheetLayer* map = project_.findSheet(mapId);
    if (!map) return framework::readyFuture();
    // Counts the maps on the same side as this one, itself included. Roles are compared as "base
    // or not base", so every group other than base counts as one side.
    const auto sameRole =
        std::count_if(project_.maps.begin(), project_.maps.end(), [&](const SheetLayer& m) {
            return (m.group == RescGroup::base) == (map->group == RescGroup::base);
        });
    std::vector<framework::MenuEntry> entries = {
        {QStringLiteral("panel"), u("প্যানেল"), QStringLiteral("resc-map-menu-panel")},
        {QStringLiteral("upload"), u("ফাইল বদলান"), QStringLiteral("resc-map-menu-upload")},
        {QStringLiteral("settings"), u("সেটিংস"), QStringLiteral("resc-map-menu-settings")},
        {QStringLiteral("fit"), u("এই ম্যাপে যান"), QStringLiteral("resc-map-menu-fit")},
    };
    // Deleting is offered only while another map of the same side remains. With one base and two
    // overlays, each overlay's menu has the entry and the base's does not. deleteMap repeats the
    // count after its confirmation, since the maps can change in between.
    if (sameRole > 1) {
        entries.push_back(
            {QStringLiteral("delete"), u("মুছুন"), QStringLiteral("resc-map-menu-delete")});
    }
    // The card is found by its key; if no such widget exists, the menu is anchored to the whole
    // screen instead.
    QWidget* anchor =
        framework::findByKey<QWidget>(screen(), QStringLiteral("resc-map-card-%1").arg(mapId));
    // The continuation captures `mapId` and not `map`: the pointer leads into project_.maps and
    // may dangle once that vector changes while the menu is open.
    return framework::showAnchoredMenu(anchor ? anchor : screen(), std::move(entries),
                                       {QStringLiteral("resc-map-menu")})
        .then([this, alive = guardedFlag(),
               mapId](const std::optional<QString>& choice) -> framework::Future<void> {
            // The liveness test comes first, before any member is touched. A menu closed without a
            // choice ends here as well.
            if (!alive() || !choice) return framework::readyFuture();
            if (*choice == QLatin1String("panel")) return showControlPanel();
            if (*choice == QLatin1String("upload")) {
                // The empty continuation drops uploadInto's bool, so that this branch yields the
                // Future<void> the others do.
                return uploadInto(mapId).then([](bool) {});
            }
            if (*choice == QLatin1String("settings")) return editMapSettings(mapId);
            if (*choice == QLatin1String("fit")) {
                fitView(std::vector<std::int64_t>{mapId});
                return framework::readyFuture();
            }
            if (*choice == QLatin1String("delete")) return deleteMap(mapId);
            return framework::readyFuture();
        });
}

// The id is checked before pushUndo, so a map that has gone meanwhile leaves no undo step that
// changes nothing. The undo step has to be taken before setState, while the project still holds
// the old scale.
void RescalerState::applyScale(std::int64_t mapId, double inchPerMile, std::optional<double> dpi) {
    if (!project_.findSheet(mapId)) return;
    pushUndo();
    setState([&] { applyRescalerScale(project_, mapId, inchPerMile, dpi); });
}

// Picks the map the scale dialog opens on: the selected one if it has an image source, otherwise
// the first map in project order that has one. With map 3 selected but empty, map 1 empty and map
// 2 loaded, the dialog opens on map 2.
framework::Future<void> RescalerState::editScale() {
    const SheetLayer* map = project_.findSheet(project_.selectedId.value_or(-1));
    if (!map || !map->source) {
        map = nullptr;
        for (const SheetLayer& m : project_.maps) {
            if (m.source) {
                map = &m;
                break;
            }
        }
    }
    // Reached with null only when no map at all has a source.
    if (!map) return showMessage("আগে একটি ম্যাপ লোড করুন।");
    return showSheetScaleDialogFor(screen(), project_, map->id)
        .then([this, alive = guardedFlag()](const std::optional<SheetScaleChoice>& answer) {
            if (!answer || !alive()) return;
            // The scale goes to the sheet named in the answer, which need not be the one the
            // dialog was opened on.
            applyScale(answer->sheetId, answer->inchPerMile, answer->dpi);
        });
}

// Edits a map's name and colour. The dialog works on copies taken here, and the project is changed
// only in the continuation, after the answer is in.
framework::Future<void> RescalerState::editMapSettings(std::int64_t mapId) {
    const SheetLayer* map = project_.findSheet(mapId);
    if (!map) return framework::readyFuture();
    const std::vector<std::string> types = mapTypeNames(map->group);
    const std::string name = map->name;
    const std::uint32_t colour = map->color;
    // The builder captures values rather than `map`, so nothing in the dialog depends on the layer
    // still existing while it is open.
    auto builder = [types, name, colour, mapId](QWidget*) -> QWidget* {
        auto* holder = new QWidget();
        auto* layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* type = new QComboBox();
        framework::setKey(type, QStringLiteral("resc-settings-type"));
        // Starts at the custom entry, which therefore stays selected when the map's name matches
        // no listed type.
        int current = static_cast<int>(types.size()) - 1;
        const bool listed = std::find(types.begin(), types.end(), name) != types.end();
        for (std::size_t i = 0; i < types.size(); ++i) {
            type->addItem(QString::fromStdString(types[i]));
            // The last entry is left out of the match because its words are a prompt, not a type.
            // A map named "আরএস (RS)" selects index 2, while one named "ম্যাপ 7" stays on index 10
            // and its name fills the custom field.
            if (types[i] == name && i + 1 < types.size()) current = static_cast<int>(i);
        }
        type->setCurrentIndex(current);
        // The field holds the map's own name, never the words of an entry.
        auto* custom = new QLineEdit(listed ? QString() : QString::fromStdString(name));
        framework::setKey(custom, QStringLiteral("resc-settings-custom"));
        // The custom name, caption and field, is asked for only with the last entry.
        auto* customCaption = new QLabel(u("কাস্টম নাম লিখুন"));
        // The initial visibility is set by hand, because the connection below is made after
        // setCurrentIndex and so does not see that change.
        const bool own = current == static_cast<int>(types.size()) - 1;
        customCaption->setVisible(own);
        custom->setVisible(own);
        QObject::connect(type, &QComboBox::currentIndexChanged, custom,
                         [type, custom, customCaption] {
                             const bool last = type->currentIndex() == type->count() - 1;
                             customCaption->setVisible(last);
                             custom->setVisible(last);
                         });
        auto* swatches = new SwatchPicker(colour, {});
        framework::setKey(swatches, QStringLiteral("resc-settings-colour"));
        // Cancel answers with an empty std::any, in contrast to the pair that the save button
        // sends.
        auto* cancel = dialogAnswerButton(u("বাতিল"), std::any());
        auto* save = dialogButton(u("সেভ করুন"), DialogButtonKind::filled, [=] {
            std::string chosen = type->currentText().toStdString();
            if (type->currentIndex() == type->count() - 1) {
                // A custom name of nothing but spaces is trimmed to empty and replaced by a
                // numbered one, so a map never gets an empty name here; map 7 would become "ম্যাপ
                // 7".
                chosen = custom->text().trimmed().toStdString();
                if (chosen.empty()) chosen = "ম্যাপ " + std::to_string(mapId);
            }
            // The pair must have exactly the type of `Answer` below, as a std::any is not
            // converted when it is read.
            framework::closeModal(type, std::any(std::make_pair(swatches->selected(), chosen)));
        });
        framework::setKey(save, QStringLiteral("resc-settings-save"));
        layout->addWidget(
            new DialogFrame({QString::fromStdString(name) + u(" সেটিংস"),
                             {},
                             namedFontIcon("tune", Qt::black, 48),
                             {new QLabel(u("ম্যাপের ধরন")), type, customCaption, custom,
                              new QLabel(u("কালার")), swatches},
                             {cancel, save},
                             360}));
        return holder;
    };
    using Answer = std::pair<std::uint32_t, std::string>;
    return showLightThemedDialogFor<Answer>(screen(), builder)
        .then(guarded([this, mapId](const std::optional<Answer>& answer) {
            // The map is looked up again because it may have been deleted while the dialog was
            // open. In that case, and on cancel, no undo step is taken.
            if (!answer || !project_.findSheet(mapId)) return;
            pushUndo();
            setState([&] {
                // The lookup needs no null test here, as the check before pushUndo has just found
                // the same id.
                SheetLayer* map = project_.findSheet(mapId);
                map->color = answer->first;
                map->name = answer->second;
            });
        }));
}

// Deletes a map after asking, and refuses if it is the last one on its side. Each condition is
// tested after the confirmation, against the project as it is then.
framework::Future<void> RescalerState::deleteMap(std::int64_t mapId) {
    const SheetLayer* map = project_.findSheet(mapId);
    if (!map) return framework::readyFuture();
    const QString message = u("“") + QString::fromStdString(map->name) +
                            u("” ম্যাপটি মুছে ফেলতে চান?\n\nএই কাজটি নিশ্চিত না করা পর্যন্ত ম্যাপ "
                              "ডিলিট হবে না।");
    return confirmSheetAction(screen(), u("ম্যাপ মুছুন"), message, u("মুছুন"), true)
        .then([this, alive = guardedFlag(), mapId](bool confirmed) -> framework::Future<void> {
            if (!confirmed || !alive()) return framework::readyFuture();
            // A fresh lookup that shadows the outer pointer, which may no longer be valid by the
            // time the answer arrives.
            const SheetLayer* map = project_.findSheet(mapId);
            if (!map) return framework::readyFuture();
            const bool base = map->group == RescGroup::base;
            const auto sameRole = std::count_if(
                project_.maps.begin(), project_.maps.end(),
                [&](const SheetLayer& m) { return (m.group == RescGroup::base) == base; });
            // The count includes the map itself, so 1 means it is the only base or the only
            // comparable map left.
            if (sameRole <= 1) {
                return showMessage(std::string("কমপক্ষে একটি ") + (base ? "ভিত্তি" : "তুলনীয়") +
                                   " ম্যাপ থাকতে হবে।");
            }
            setState([&] {
                if (auto source = mapSources_.find(mapId); source != mapSources_.end()) {
                    // The source is closed before its entry is erased, while the map still holds
                    // it. The entry may be null, hence the inner test.
                    if (source->second) source->second->close();
                    mapSources_.erase(source);
                }
                removeRescalerMap(project_, mapId);
                // A deletion takes no undo step. The history is cleared instead, since its earlier
                // states could contain the map whose source has just been closed.
                clearHistory();
            });
            return framework::readyFuture();
        });
}

// Asks for a new layer, adds it to the project and goes straight on to the upload of its file.
// `role` only preselects the type, role and colour; the layer gets what the dialog holds when
// create is pressed.
framework::Future<void> RescalerState::addMap(RescGroup role) {
    auto builder = [role](QWidget*) -> QWidget* {
        auto* holder = new QWidget();
        auto* layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* type = new QComboBox();
        framework::setKey(type, QStringLiteral("resc-add-type"));
        for (const SurveyType& t : surveyTypes()) {
            type->addItem(u(t.label), QString::fromUtf8(t.value));
        }
        // Runs before the change handler is connected, so it does not trigger it; the role box is
        // set separately below.
        type->setCurrentIndex(role == RescGroup::base ? 0 : 2);
        auto* custom = new QLineEdit();
        custom->setMaxLength(60);
        custom->setPlaceholderText(u("যেমন: মহানগর জরিপ"));
        framework::setKey(custom, QStringLiteral("resc-add-custom"));
        auto* customCaption = new QLabel(u("কাস্টম নাম"));
        customCaption->setVisible(false);
        custom->setVisible(false);
        auto* roleBox = new QComboBox();
        framework::setKey(roleBox, QStringLiteral("resc-add-role"));
        roleBox->addItem(u("ভিত্তি / পূর্ববর্তী ম্যাপ"));
        roleBox->addItem(u("তুলনীয় / পরবর্তী ম্যাপ"));
        roleBox->setCurrentIndex(role == RescGroup::base ? 0 : 1);
        // A change of type also moves the role box: CS and SA set it to base, every other type to
        // overlay. A role picked by hand therefore lasts only until the type is changed again. The
        // colour is left alone.
        QObject::connect(type, &QComboBox::currentIndexChanged, roleBox,
                         [type, roleBox, custom, customCaption] {
            const QString value = type->currentData().toString();
            customCaption->setVisible(value == QLatin1String("custom"));
            custom->setVisible(value == QLatin1String("custom"));
            roleBox->setCurrentIndex(
                value == QLatin1String("CS") || value == QLatin1String("SA") ? 0 : 1);
        });
        auto* swatches =
            new SwatchPicker(role == RescGroup::base ? kBaseMapColour : kOverlayMapColour, {});
        framework::setKey(swatches, QStringLiteral("resc-add-colour"));
        auto* cancel = dialogAnswerButton(u("বাতিল"), std::any());
        auto* create = dialogButton(u("Layer তৈরি ও আপলোড"), DialogButtonKind::filled, [=] {
            const QString value = type->currentData().toString();
            const std::string name = value == QLatin1String("custom")
                                         ? custom->text().trimmed().toStdString()
                                         : type->currentText().toStdString();
            // Only the custom entry can give an empty name, as the listed labels all have text.
            // The dialog stays open, so the other choices are kept.
            if (name.empty()) {
                showSheetToolTitledDialog(type, u("ম্যাপের নাম লিখুন।"));
                return;
            }
            NewMapLayer answer;
            answer.role = roleBox->currentIndex() == 0 ? RescGroup::base : RescGroup::overlay;
            answer.colour = swatches->selected();
            answer.name = name;
            answer.surveyType = value.toStdString();
            framework::closeModal(type, std::any(answer));
        });
        create->setIcon(namedFontIcon("upload", Qt::white, 18));
        create->setIconSize(QSize(18, 18));
        create->setProperty("iconName", QStringLiteral("upload"));
        framework::setKey(create, QStringLiteral("resc-add-create"));
        auto* note = dialogText(
            u("CS বনাম SA, SA বনাম RS বা RS বনাম City Survey—যেকোনো সমন্বয় করা যাবে। অনেক বড় "
              "layer একসঙ্গে নিলে দুর্বল ডিভাইস ধীর হতে পারে।"));
        layout->addWidget(new DialogFrame(
            {u("নতুন জরিপ ম্যাপ Layer"),
             u("জরিপের ধরন ও তুলনায় এর ভূমিকা নির্বাচন করুন"),
             namedFontIcon("layers", Qt::black, 48),
             {new QLabel(u("জরিপের ধরন")), type, customCaption, custom,
              new QLabel(u("তুলনায় ভূমিকা")), roleBox, new QLabel(u("রং")), swatches, note},
             {cancel, create},
             360}));
        return holder;
    };
    return showLightThemedDialogFor<NewMapLayer>(screen(), builder)
        .then([this, alive = guardedFlag()](
                  const std::optional<NewMapLayer>& answer) -> framework::Future<void> {
            if (!answer || !alive()) return framework::readyFuture();
            // `id` is filled in by the callback and read right after setState, so this relies on
            // setState running its callback before it returns.
            std::int64_t id = 0;
            setState([&] {
                SheetLayer map;
                // Takes the current number and leaves the next one behind: with nextId at 5 the
                // map becomes 5 and nextId 6.
                id = project_.nextId++;
                map.id = id;
                map.group = answer->role;
                // The name is made unique before push_back, so the new map is not compared with
                // itself.
                map.name = uniqueMapName(project_, answer->name);
                map.color = answer->colour;
                map.surveyType = answer->surveyType;
                project_.maps.push_back(std::move(map));
                project_.selectedId = id;
            });
            // The layer is already in the project and selected at this point, and the upload's
            // result is dropped, so the layer stays whether or not a file is loaded.
            return uploadInto(id).then([](bool) {});
        });
}

}  // namespace quillmark::sheets
