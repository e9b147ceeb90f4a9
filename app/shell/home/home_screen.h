#pragma once
// The home screen: one scrolling page keyed "home-workspace" with the header, the survey slides
// hero, the section bar (all tools, pinned tools, tutorials), the chosen section's body, the
// community preview, the getting-started button and the tagline. Pieces owned by other parts of
// the program come in through `HomeScreenSlots`; a piece that is absent leaves its place out, or
// (for the tutorials) says plainly that it is not available in this build.

#include <QScrollArea>
#include <QWidget>
#include <functional>
#include <vector>

#include "framework/listenable.h"
#include "framework/media_settings.h"
#include "shell/enums/home_enums.h"
#include "shell/home/home_header.h"
#include "shell/registry/tool_catalog.h"

class QAbstractButton;

class QHBoxLayout;
class QSpacerItem;
class QVBoxLayout;
class QLabel;

namespace quillmark {

class HomeEntrance;
class HomeToolGrid;
class ToolStatusService;

// What the home screen places or calls that other parts of the program own.
struct HomeScreenSlots {
    // The survey slides hero: gets the "is active tab" flag source and the open action for a
    // slide's slug.
    std::function<QWidget*(QWidget* parent, framework::ValueNotifier<bool>& isActiveTab,
                           std::function<void(const std::string& slug)> openSlide)>
        hero;
    // The community preview (it owns its reviews and get-help actions).
    std::function<QWidget*(QWidget* parent, framework::ValueNotifier<bool>& isActiveTab)> community;
    // The tutorials view of the tutorials section.
    std::function<QWidget*(QWidget* parent)> tutorials;
    // Pull to refresh of the tutorials section (reloads with force set).
    std::function<void()> refreshTutorials;
    // Opens the getting-started sheet.
    std::function<void(QWidget* context)> openGettingStarted;
    // Opens a tool the user chose (the launcher by default).
    std::function<void(QWidget* context, const ToolCatalogEntry& entry)> openTool;
    // Pins or unpins a tool (the local pinned list by default).
    std::function<void(const std::string& slug)> togglePin;
    // Starts reading the stored pins (the local pinned list by default).
    std::function<void()> loadPins;
    HomeHeaderSlots header;
    // The tool statuses (the app-wide service by default).
    ToolStatusService* statuses = nullptr;
};

struct HomeScreenInputs {
    std::function<void()> headerAction;
    QString avatarAddress;
    QString displayName;
    bool isActiveTab = true;
};

// The three segments above the tool grid; narrow bars label only the selected segment.
class HomeSectionBar : public QWidget {
    Q_OBJECT
  public:
    explicit HomeSectionBar(std::function<void(HomeTab)> onSelect, QWidget* parent = nullptr);
    HomeTab selected() const { return selected_; }
    void setSelected(HomeTab tab);
    bool isNarrow() const;
    QAbstractButton* segment(HomeTab tab) const;
    // Whether the segment's label is longer than its room and fades out at its end.
    bool labelFades(HomeTab tab) const;
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void place();
    std::function<void(HomeTab)> onSelect_;
    HomeTab selected_ = HomeTab::all;
    std::vector<QAbstractButton*> segments_;
    // Places the segments again when the text scale above changes.
    framework::MediaSettingsListener media_{this, [this] { place(); }};
};

class HomeScreen : public QScrollArea {
    Q_OBJECT
  public:
    HomeScreen(HomeScreenInputs inputs, HomeScreenSlots pieces = {}, QWidget* parent = nullptr);
    ~HomeScreen() override;

    HomeTab selectedSection() const { return section_; }
    void selectSection(HomeTab tab);
    // The catalogue joined in order (built once).
    const std::vector<ToolCatalogEntry>& flattenedCatalogue() const { return catalogue_; }
    HomeToolGrid* grid() const { return grid_; }
    HomeHeader* header() const { return header_; }
    bool showsEmptyPinnedState() const;
    // The entrance that this screen played, if any.
    HomeEntrance* entrance() const { return entrance_; }
    // Updates the inputs the shell passes on each build.
    void setInputs(const HomeScreenInputs& inputs);
    // Pull to refresh: accepted only in the tutorials section; answers whether it ran.
    bool pullToRefresh();
    // Opens the first catalogue entry with the slug (the hero's slides name catalogue tools).
    void openSlide(const std::string& slug);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // F5 is this desktop's pull: it refreshes the tutorials while they are shown.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void buildContent();
    void refreshBody();
    void applyMargins();
    void startEntrance();
    void appearHeroOnCompactWindow();
    void applyEntrance();

    HomeScreenInputs inputs_;
    HomeScreenSlots slots_;
    std::vector<ToolCatalogEntry> catalogue_;
    HomeTab section_ = HomeTab::all;
    framework::ValueNotifier<bool> isActiveTab_{true};
    QWidget* content_ = nullptr;
    HomeHeader* header_ = nullptr;
    QWidget* hero_ = nullptr;
    HomeSectionBar* bar_ = nullptr;
    HomeToolGrid* grid_ = nullptr;
    QWidget* emptyState_ = nullptr;
    QWidget* tutorials_ = nullptr;
    QWidget* community_ = nullptr;
    QWidget* howTo_ = nullptr;
    QWidget* tagline_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QSpacerItem* belowBar_ = nullptr;
    HomeEntrance* entrance_ = nullptr;
    bool dependenciesRead_ = false;
    framework::ListenerHandle entranceSub_;
};

}  // namespace quillmark
