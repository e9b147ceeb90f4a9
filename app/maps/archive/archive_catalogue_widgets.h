#pragma once
// The pieces the mouza archive browser builds its lists and dialogs from: the division picker,
// the source selector, the tile of a folder or map file with its favourite heart, the download
// dialog's content and the help sheet for a mouza whose map is missing. Each shows what it is
// given and reports clicks; none of them calls the service.
#include <QColor>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/animation_controller.h"
#include "framework/listenable.h"
#include "maps/archive/archive_catalogue_readings.h"
#include "maps/archive/mouza_archive_client.h"

class QLabel;
class QProgressBar;

namespace quillmark {

// Key "division-cell-<token>"; `isSelected` follows the picker's selected token.
class DivisionCell : public QWidget {
    Q_OBJECT
  public:
    DivisionCell(MouzaDivision division, bool selected, QColor accent,
                 std::function<void(const MouzaDivision&)> onSelect, QWidget* parent = nullptr);
    ~DivisionCell() override;
    const MouzaDivision& division() const { return division_; }
    bool isSelected() const { return selected_; }
    // A change of selection or accent moves the fill over 250 ms.
    void setSelected(bool selected, QColor accent);
    bool changing() const { return fill_.isAnimating(); }
    // How far the cell is filled with the accent: 0 plain, 1 selected.
    double fill() const { return fill_.value(); }
    DivisionIcon icon() const { return divisionIconFor(division_.icon); }
    // The short name as shown (at most two lines).
    QString shownName() const;
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    MouzaDivision division_;
    bool selected_;
    QColor accent_;
    std::function<void(const MouzaDivision&)> onSelect_;
    framework::AnimationController fill_;
    framework::ListenerHandle fillListener_;
};

// "আপনার বিভাগ নির্বাচন করুন" above a grid of division cells (key "division-picker").
class DivisionPicker : public QWidget {
    Q_OBJECT
  public:
    DivisionPicker(std::vector<MouzaDivision> divisions, std::string selectedToken, QColor accent,
                   std::function<void(const MouzaDivision&)> onSelect, QWidget* parent = nullptr);
    std::vector<DivisionCell*> cells() const { return cells_; }
    // Whether the picker shows exactly these divisions, in this order.
    bool shows(const std::vector<MouzaDivision>& divisions) const;
    // Marks the division of `token` selected (and no other), the change animated.
    void select(const std::string& token, QColor accent);
    // Columns for a width: cells at most 110 wide.
    static int columnsFor(int width);

    // The grid's height follows its width (the cells keep their shape), and the layout holding
    // the picker is told so: a height set after each resize instead made a scroll area around it
    // show and hide its bar without end at some widths.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void layOut();
    std::vector<DivisionCell*> cells_;
    QLabel* title_;
    int laidOutWidth_ = -1;
};

// Three equal segments "সোর্স ১" (source 2), "সোর্স ২" (source 1), "সোর্স ৩" (source 3); keys
// "archive-source-<number>" inside "archive-source-selector".
class ArchiveSourceSelector : public QWidget {
    Q_OBJECT
  public:
    ArchiveSourceSelector(int current, QColor accent, std::function<void(int)> onSelect,
                          QWidget* parent = nullptr);
    int current() const { return current_; }
    void setCurrent(int source, QColor accent);
    // The segment of a source; null for an unknown number.
    QToolButton* segment(int source) const;
    // How far a segment is filled with the accent now (0 to 1): a change of source moves the
    // fill from the old segment to the new one over 260 ms, at once without motion.
    double fillOf(int source) const;

  private:
    void showSelection();
    int current_;
    int previous_;
    QColor accent_;
    std::vector<QToolButton*> segments_;
    framework::AnimationController move_;
    framework::ListenerHandle moveListener_;
};

// The favourite heart: "পছন্দ থেকে সরান" and a filled pink heart when favourite, else
// "পছন্দে রাখুন" and an outlined one.
class FavouriteHeartButton : public QToolButton {
    Q_OBJECT
  public:
    FavouriteHeartButton(bool favourite, std::function<void()> action, QWidget* parent = nullptr);
    ~FavouriteHeartButton() override;
    bool isFavourite() const { return favourite_; }
    // A change of state moves from the one heart to the other over 220 ms.
    void setFavourite(bool favourite);
    bool changing() const { return change_.isAnimating(); }

  private:
    void showHeart();

    bool favourite_;
    framework::AnimationController change_;
    framework::ListenerHandle changeListener_;
};

// A folder or map file of a list. A click runs `onClick`, a press-and-hold `onHold`, a right
// click `onHold` when given, else `onMenu`. Keys inside: "archive-tile-title",
// "archive-tile-extension", "archive-tile-saved", "archive-tile-details", "archive-tile-pick",
// "archive-tile-heart", "archive-tile-menu", "archive-tile-chevron".
class ArchiveMapTile : public QWidget {
    Q_OBJECT
  public:
    struct Actions {
        std::function<void()> onClick;
        std::function<void()> onHold;
        std::function<void()> onPick;
        std::function<void()> onHeart;
        std::function<void()> onMenu;
    };
    ArchiveMapTile(ArchiveMapFile file, QColor accent, bool favourite, bool saved, Actions actions,
                   QWidget* parent = nullptr);
    ~ArchiveMapTile() override;
    const ArchiveMapFile& file() const { return file_; }
    ArchiveTileKind kind() const { return archiveTileKindOf(file_); }
    // The title as the tile shows it: the whole name of a folder, the base name of a file.
    QString title() const;
    // The extension badge's text; "" when there is none.
    QString extensionBadge() const;
    QString details() const;
    // Runs the press-and-hold action as a long press would.
    void holdPressed();
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    ArchiveMapFile file_;
    QColor accent_;
    Actions actions_;
    QLabel* title_ = nullptr;
    QLabel* extension_ = nullptr;
    QLabel* details_ = nullptr;
    class HoldTimer;
    std::unique_ptr<HoldTimer> hold_;
    bool held_ = false;
};

// The download dialog's content: "ডাউনলোড হচ্ছে", the name on one line, the bar (determinate for a
// total of at least 1, else moving), the amount at the left and, while determinate, the
// percentage at the right. Keys: "mouza-download-title", "mouza-download-name",
// "mouza-download-bar", "mouza-download-amount", "mouza-download-percent".
class ArchiveDownloadDialog : public QWidget {
    Q_OBJECT
  public:
    ArchiveDownloadDialog(QString name,
                          std::shared_ptr<framework::ValueNotifier<DownloadProgress>> progress,
                          QWidget* parent = nullptr);
    ~ArchiveDownloadDialog() override;
    // Stops following the progress and lets it go.
    void release();
    QSize sizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void show(const DownloadProgress& progress);
    void fitName();
    QString fullName_;
    std::shared_ptr<framework::ValueNotifier<DownloadProgress>> progress_;
    framework::ListenerHandle subscription_;
    QLabel* name_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QLabel* amount_ = nullptr;
    QLabel* percent_ = nullptr;
};

// The help sheet's settings: the government land-tax service as shown, its secure home page and
// the maker's contact number (ASCII digits, national form or with the country code).
struct MapFindingHelpSettings {
    std::string landTaxAddress = "ldtax.gov.bd";
    std::string landTaxHomeUrl = "https://ldtax.gov.bd";
    // Empty: the support desk's number.
    std::string contactNumber;
};
MapFindingHelpSettings& mapFindingHelpSettings();
// The contact number in force (the setting, else the support desk's number).
std::string mapFindingContactNumber();
// The click-to-chat address of a number: "https://wa.me/" and its digits, a national number
// ("01...") taking the country code 880; "" for a number without digits.
std::string whatsAppChatLink(const std::string& number);

// The sheet's content (key "map-help-sheet"; "map-help-open-service", "map-help-contact").
class MapFindingHelpSheet : public QWidget {
    Q_OBJECT
  public:
    explicit MapFindingHelpSheet(QWidget* parent = nullptr);
    // The four steps as shown.
    std::vector<QString> steps() const;

  private:
    std::vector<QLabel*> steps_;
};

// Shows the help sheet over `context` as a modal bottom sheet.
void showMapFindingHelpSheet(QWidget* context);

// A placeholder row the size of an archive tile while a listing loads: an outlined card with a
// square and two bars whose opacity pulses between 7 % and 13 %, back and forth every 1.1 s while
// the row is shown. Without motion the bars hold still at 10 %.
class ArchiveSkeletonTile : public QWidget {
    Q_OBJECT
  public:
    explicit ArchiveSkeletonTile(QWidget* parent = nullptr);
    ~ArchiveSkeletonTile() override;
    // The opacity the bars are drawn with now.
    double barOpacity() const;
    bool pulsing() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    framework::AnimationController pulse_;
    framework::ListenerHandle pulseListener_;
};

}  // namespace quillmark
