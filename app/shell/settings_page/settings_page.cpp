/*
 * Builds the settings page from the current stores and rebuilds it when the window crosses between
 * wide and narrow. A row's callback does not alter the row: it turns the chosen text or switch
 * value into a change and hands the whole updated record to store(). Listeners on the preferences
 * and the appearance then run refresh(), which sets the rows from the stores, so the stores stay
 * the single source of truth. buildBody() replaces the row pointers that refresh() uses, and must
 * therefore have run before a listener can fire.
 */
#include "shell/settings_page/settings_page.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <any>
#include <cmath>

#include "framework/keys.h"
#include "framework/message_host.h"
#include "framework/navigator.h"
#include "shell/app_services.h"
#include "shell/common/bengali_qstring.h"
#include "shell/common/bengali_text.h"
#include "shell/enums/enum_names.h"
#include "shell/frame/app_style.h"
#include "shell/frame/appearance_store.h"
#include "shell/frame/motion_settings.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/how_to_sheet.h"
#include "shell/kits/settings_section.h"
#include "shell/kits/two_pane_layout.h"
#include "shell/panels/map_quality_choice.h"
#include "shell/panels/tool_buttons.h"
#include "shell/panels/tool_page.h"
#include "shell/prefs/app_measure_preferences.h"
#include "shell/prefs/measure_preferences_file.h"
#include "shell/prefs/result_units.h"
#include "shell/settings_page/motion_chooser.h"
#include "shell/settings_page/settings_rows.h"

namespace quillmark {

namespace {

// A string_view need not end in a null character, so the length is passed. The QString copies the
// bytes, which makes it fine to hand in a temporary string.
QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString bengaliNumberText(std::int64_t value) {
    return qs(formatBengaliDigits(value));
}

// These lists set both which options appear, in this order, and which labels the callbacks can
// turn back into a value. A value left out here can't be chosen on the page.
constexpr TextScalePref kTextScales[] = {TextScalePref::normal, TextScalePref::large,
                                         TextScalePref::xlarge};
constexpr DigitStyle kDigitStyles[] = {DigitStyle::bengali, DigitStyle::english};

// Returns the card for the list and hands the chooser back through `choiceOut`, because refresh()
// has to reach it later. The callback keeps a pointer to the store, so the store must outlive the
// card.
QWidget* appearanceCard(ChipChoice** choiceOut, AppearanceStore& store) {
    auto* inner = new QWidget();
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(settingsTextLabel(QStringLiteral("অ্যাপের রং"), 15, 700, false, inner));
    QStringList labels;
    for (auto mode : kAppearanceModes) labels << appearanceModeLabel(mode);
    AppearanceStore* target = &store;
    auto* choice = new ChipChoice(
        labels, appearanceModeLabel(store.mode()),
        [target](const QString& text) {
            // The chooser reports the label text, so the mode is found by comparing labels; two
            // modes with the same label would both be set, the later one last.
            for (auto mode : kAppearanceModes)
                if (appearanceModeLabel(mode) == text) target->set(mode);
        },
        QStringLiteral("appearance-chip-"), inner);
    // Chip i belongs to mode i because the labels were added in the same order. The names use the
    // mode's value name and so don't depend on the Bengali label.
    for (std::size_t i = 0; i < std::size(kAppearanceModes); ++i)
        choice->chip(static_cast<int>(i))
            ->setObjectName(QStringLiteral("appearance-") +
                            qs(themeModeValueName(kAppearanceModes[i])));
    column->addWidget(choice);
    *choiceOut = choice;
    auto* card = new SettingsSection(inner, QMargins(16, 14, 16, 14));
    card->setObjectName(QStringLiteral("settings-appearance"));
    return card;
}

}  // namespace

// One instance for the whole process, created on first use. buildBody() reads it on each run, so a
// builder has to be installed before the page opens to appear in its first layout.
SettingsPageSlots& settingsPageSlots() {
    static SettingsPageSlots instance;
    return instance;
}

SettingsPage::SettingsPage(SettingsPageEnvironment environment, QWidget* parent)
    : QWidget(parent), env_(std::move(environment)) {
    setObjectName(QStringLiteral("settings-page"));
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    // Comes before the two listeners: refresh() uses the row pointers without null checks, and
    // this call is what fills them.
    buildBody();
    prefsListener_ = appMeasurePreferences().addListener([this] { refresh(); });
    appearanceListener_ = appearance().listen([this] { refresh(); });
}

SettingsPage::~SettingsPage() {
    *alive_ = false;
    // The callback captures this page, and the preferences outlive it, so the listener has to go
    // before the page does.
    appMeasurePreferences().removeListener(prefsListener_);
}

// The environment's pointer wins when it is set. The page does not own either store, so one passed
// in must live at least as long as the page.
AppearanceStore& SettingsPage::appearance() const {
    return env_.appearance ? *env_.appearance : appearanceStoreOf(this);
}

MotionSettings& SettingsPage::motion() const {
    return env_.motion ? *env_.motion : motionSettings();
}

void SettingsPage::buildBody() {
    const MeasurePreferences& prefs = appMeasurePreferences().value();
    // Reads the preferences when a row changes, not when the page is built, so a change made in
    // the meantime is kept. copyWith() gets only the named field: choosing another unit leaves the
    // decimals as they are. Rows copy this lambda, which holds nothing but the page pointer and so
    // can outlast this function.
    auto change = [this](MeasurePreferencesChanges changes) {
        store(appMeasurePreferences().value().copyWith(changes));
    };

    // Start list: appearance, motion, save location, maps.
    std::vector<QWidget*> start;
    start.push_back(settingsSectionTitle(QStringLiteral("অ্যাপের গতি ও অ্যানিমেশন")));
    start.push_back(appearanceCard(&appearanceChoice_, appearance()));
    motionChooser_ = new MotionChooser(motion());
    start.push_back(motionChooser_);
    start.push_back(settingsSectionTitle(QStringLiteral("ফাইল সেভ")));
    // The outer test asks whether a builder is installed, the inner one whether it returned a
    // widget. Either way the section title above stays. The two slots further down work alike.
    if (settingsPageSlots().saveLocationCard)
        if (QWidget* block = settingsPageSlots().saveLocationCard()) start.push_back(block);
    start.push_back(settingsSectionTitle(QStringLiteral("ম্যাপ")));
    {
        // The full form of the choice the map screens show.
        auto* mapQuality = new SettingsSection(new MapQualityChoice(false, env_.appFolder),
                                               QMargins(16, 14, 16, 14));
        mapQuality->setObjectName(QStringLiteral("settings-map-quality"));
        start.push_back(mapQuality);
    }
    if (settingsPageSlots().mapCacheCard)
        if (QWidget* card = settingsPageSlots().mapCacheCard()) start.push_back(card);
    if (settingsPageSlots().locationCard)
        if (QWidget* card = settingsPageSlots().locationCard()) start.push_back(card);

    // End list: results, reading, calculation and copies, reset.
    std::vector<QWidget*> end;
    end.push_back(settingsSectionTitle(QStringLiteral("ফলাফল")));
    QStringList units;
    for (const ResultUnit& unit : resultUnits()) units << qs(unit.name);
    unit_ = new SettingsChoiceRow(
        QStringLiteral("জমির একক"), QStringLiteral("ফলাফলে সবার আগে কোন এককে দেখাবে"), units,
        QString::fromStdString(prefs.primaryUnit),
        [change](const QString& text) { change({.primaryUnit = text.toStdString()}); },
        QStringLiteral("settings-unit"));
    end.push_back(unit_);
    // The three option texts, the 2 to 4 check in the callback and the output of
    // bengaliNumberText() have to agree, because the selected option is found by its text. A
    // further option needs the range widened too.
    decimals_ = new SettingsChoiceRow(
        QStringLiteral("দশমিকের পর কত ঘর"),
        QStringLiteral("যেমন ") + bengaliNumberText(2) + QStringLiteral(" ঘর হলে ৫.২৫, ") +
            bengaliNumberText(3) + QStringLiteral(" ঘর হলে ৫.২৪৬"),
        {QStringLiteral("২"), QStringLiteral("৩"), QStringLiteral("৪")},
        bengaliNumberText(prefs.decimals),
        [change](const QString& text) {
            // Choosing "৩" parses to 3.0 and is stored as 3. Text that is no number leaves the
            // preferences untouched. The finite test precedes the cast because converting NaN or
            // infinity to an integer is undefined in C++.
            const std::optional<double> value = parseBengaliDecimal(text.toStdString());
            if (!value || !std::isfinite(*value)) return;
            const auto decimals = static_cast<std::int64_t>(*value);
            if (decimals < 2 || decimals > 4) return;
            change({.decimals = decimals});
        },
        QStringLiteral("settings-decimals"));
    end.push_back(decimals_);
    steps_ = new SettingsSwitchRow(
        QStringLiteral("হিসাবের ধাপ খোলা রাখুন"),
        QStringLiteral("\"হিসাব কীভাবে হলো\" অংশটি নিজে থেকেই খোলা থাকবে"), prefs.showSteps,
        [change](bool value) { change({.showSteps = value}); }, QStringLiteral("settings-steps"));
    end.push_back(steps_);
    end.push_back(settingsSectionTitle(QStringLiteral("দেখতে ও পড়তে")));
    QStringList scales;
    for (auto scale : kTextScales) scales << qs(dataOf(scale).label);
    textScale_ = new SettingsChoiceRow(
        QStringLiteral("লেখার আকার"), QStringLiteral("চোখে কম দেখলে বড় করে নিন"), scales,
        qs(dataOf(prefs.textScale).label),
        [change](const QString& text) {
            for (auto scale : kTextScales)
                if (qs(dataOf(scale).label) == text) change({.textScale = scale});
        },
        QStringLiteral("settings-text-size"));
    end.push_back(textScale_);
    QStringList digitLabels;
    for (auto style : kDigitStyles) digitLabels << qs(dataOf(style).label);
    digits_ = new SettingsChoiceRow(
        QStringLiteral("সংখ্যা দেখাবে"), QStringLiteral("পর্দায় সংখ্যাগুলো কোন ভাষায় দেখবেন"),
        digitLabels, qs(dataOf(prefs.digits).label),
        [change](const QString& text) {
            for (auto style : kDigitStyles)
                if (qs(dataOf(style).label) == text) change({.digits = style});
        },
        QStringLiteral("settings-digits"));
    end.push_back(digits_);
    end.push_back(settingsSectionTitle(QStringLiteral("হিসাব ও কপি")));
    liveResult_ = new SettingsSwitchRow(
        QStringLiteral("লেখার সাথে সাথে হিসাব"),
        QStringLiteral("বন্ধ রাখলে বাটনে চাপ দিলে তবেই ফল আসবে"), prefs.liveResult,
        [change](bool value) { change({.liveResult = value}); },
        QStringLiteral("settings-live-result"));
    end.push_back(liveResult_);
    copyEnglish_ = new SettingsSwitchRow(
        QStringLiteral("ইংরেজি সংখ্যা কপি হবে"),
        QStringLiteral("সরকারি ফরমে ইংরেজি সংখ্যাই বসাতে হয়"), prefs.copyEnglish,
        [change](bool value) { change({.copyEnglish = value}); },
        QStringLiteral("settings-copy-english"));
    end.push_back(copyEnglish_);
    auto* reset = new ToolSecondaryButton(
        QStringLiteral("সব সেটিংস আগের মতো করে দিন"),
        namedFontIcon("restart_alt", QColor::fromRgb(kSettingsIndigo), 24), [this] { resetAll(); },
        QColor::fromRgb(kSettingsIndigo));
    reset->setObjectName(QStringLiteral("settings-reset"));
    end.push_back(reset);

    QWidget* body = nullptr;
    // The parent is asked as well, and one of the two being wide is enough. wide_ records the form
    // that was built; resizeEvent() and followWindowClass() compare the window against it.
    wide_ = isWideWindow(this) || (parentWidget() && isWideWindow(parentWidget()));
    if (wide_) {
        body = new TwoPaneLayout(pagePaddedList(start, QStringLiteral("settings-pane-start")),
                                 pagePaddedList(end, QStringLiteral("settings-pane-end")));
    } else {
        // The narrow form is the same widgets in one column, the start list first, so a row added
        // to either list shows up in both forms.
        std::vector<QWidget*> all = start;
        all.insert(all.end(), end.begin(), end.end());
        auto* list = new ToolPageList(all, false);
        list->setObjectName(QStringLiteral("settings-list"));
        list->column()->setMaximumWidth(640);
        // A window wider than the column shows it in the middle.
        list->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        body = list;
    }

    ToolPageConfig config;
    config.title = QStringLiteral("অ্যাপ ও টুলের সেটিংস");
    config.body = body;
    config.onHelp = [this] {
        showHowToSheet(this,
                       {QStringLiteral("এখানে যা ঠিক করবেন, সেটি সব টুলে একসাথে কাজ করবে।"),
                        QStringLiteral("লেখা ছোট মনে হলে \"লেখার আকার\" বড় করে নিন।"),
                        QStringLiteral("ফরমে বসানোর জন্য ইংরেজি সংখ্যা কপি হওয়াই ভালো — তাই "
                                       "সেটিই চালু আছে।")},
                       QStringLiteral("এই সেটিংস কী করে"));
    };
    page_ = new ToolPage(std::move(config), this);
    layout_->addWidget(page_);
}

// The rebuild is queued, not run here, and followPending_ lets a drag that sends many resize
// events queue only one. Since the page is the context object, Qt drops the queued call if the
// page is destroyed first.
void SettingsPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (followPending_ || isWideWindow(this) == wide_) return;
    // After the resize has reached the whole window, so that the class read is the new one.
    followPending_ = true;
    QMetaObject::invokeMethod(
        this, [this] { followWindowClass(); }, Qt::QueuedConnection);
}

// The flag is cleared first so that a later crossing can queue again. The width is then tested
// anew, because the window may have gone back to its old class before this ran, and in that case
// nothing is rebuilt.
void SettingsPage::followWindowClass() {
    followPending_ = false;
    if (isWideWindow(this) == wide_) return;
    if (page_) {
        // The keyboard focus leaves the old body before it goes: a window whose focus widget is
        // deleted under it is left with no active window, and its shortcuts stop working.
        if (page_->isAncestorOf(QApplication::focusWidget())) setFocus(Qt::OtherFocusReason);
        layout_->removeWidget(page_);
        // deleteLater() leaves the old page alive until control is back in the event loop, so it
        // is taken out of the layout and hidden to keep it from showing beside the new one.
        // buildBody() then points the row members at new widgets, with values read from the
        // stores, so the user's choices survive.
        page_->hide();
        page_->deleteLater();
        page_ = nullptr;
    }
    buildBody();
}

// Each value goes through the same text conversion that buildBody() used for the options; 3
// decimals, for instance, selects "৩". The unit needs no lookup because its name itself is what is
// stored.
void SettingsPage::refresh() {
    const MeasurePreferences& prefs = appMeasurePreferences().value();
    appearanceChoice_->setSelectedText(appearanceModeLabel(appearance().mode()));
    motionChooser_->refresh();
    unit_->setSelectedText(QString::fromStdString(prefs.primaryUnit));
    decimals_->setSelectedText(bengaliNumberText(prefs.decimals));
    steps_->setValue(prefs.showSteps);
    textScale_->setSelectedText(qs(dataOf(prefs.textScale).label));
    digits_->setSelectedText(qs(dataOf(prefs.digits).label));
    liveResult_->setValue(prefs.liveResult);
    copyEnglish_->setValue(prefs.copyEnglish);
}

void SettingsPage::store(const MeasurePreferences& prefs) {
    storeMeasurePreferences(prefs, env_.appFolder);
}

// Starts from a new record and not from copyWith(), so preferences that have no row on this page
// are reset as well. Motion and appearance live in their own stores and are set separately. There
// is no question beforehand; the toast only reports what has been done.
void SettingsPage::resetAll() {
    MeasurePreferences defaults;
    defaults.liveTools = false;
    store(defaults);
    motion().choose(MotionPreference::automatic);
    appearance().set(framework::ThemeMode::system);
    framework::showToast(this, QStringLiteral("সেটিংস আগের মতো হয়ে গেছে"));
}

// Without a navigator above `context` no page opens and the returned future is already complete,
// so a caller can't tell that case from a closed page. The builder holds its own copy of the
// environment, but the stores it points to must still exist while the page is open. The last step
// discards the route's result to give a Future<void>.
framework::Future<void> openSettingsPage(QWidget* context, SettingsPageEnvironment environment) {
    framework::Navigator* navigator = framework::Navigator::maybeOf(context);
    if (!navigator) return framework::readyFuture();
    return navigator
        ->push(std::make_shared<framework::PageRoute>(
            [environment](QWidget* parent) { return new SettingsPage(environment, parent); },
            framework::RouteSettings{QStringLiteral("/settings"), {}}))
        .then([](const std::any&) {});
}

}  // namespace quillmark
