#pragma once
// The tutorial board of the home screen's "ব্যবহারবিধি" section (keyed "tutorials-board"): the
// catalogue's videos grouped by channel and category, or, while the catalogue has none, the
// tools' guide videos grouped by tool; a search field, one filter chip per group, a grid of
// video cards, and cards for loading, empty or failed and no-match states. It follows the two
// video services and only starts their loads; what it shows follows from their values.

#include <QString>
#include <QPointer>
#include <QWidget>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "community/tutorials/tutorial_groups.h"
#include "framework/listenable.h"

class QLineEdit;
class QToolButton;
class QVBoxLayout;
class QHBoxLayout;

namespace quillmark {

class RemoteImageLoader;
class ToolVideoService;
class TutorialService;

class TutorialBoard : public QWidget {
    Q_OBJECT
  public:
    // Null services: the app-wide ones (the card pictures too).
    explicit TutorialBoard(QWidget* parent = nullptr, ToolVideoService* toolVideos = nullptr,
                           TutorialService* tutorials = nullptr,
                           RemoteImageLoader* images = nullptr);
    ~TutorialBoard() override;

    const std::optional<std::string>& selectedKey() const { return selectedKey_; }
    const QString& query() const { return query_; }
    // Filters to the group (none: all groups).
    void selectGroup(std::optional<std::string> key);
    // The grid's columns for a board width: 3 above 680, else 2.
    static int columnsFor(int width);
    int columns() const { return columns_; }
    // Rebuilds from the services' values.
    void rebuild();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void buildHeader();
    void clearAll();
    QWidget* videoCard(const TutorialCatalog& shown, const TutorialVideo& video, QWidget* parent);
    QWidget* emptyCard(bool offline);
    QWidget* noMatchCard();
    QWidget* skeleton();
    // Every row of a grid as tall as a column's 16:9 picture and the text under it.
    void sizeCells(int width);

    ToolVideoService* toolVideos_;
    TutorialService* tutorials_;
    RemoteImageLoader* images_;
    std::optional<std::string> selectedKey_;
    QString query_;
    int columns_ = 2;
    QVBoxLayout* column_ = nullptr;
    QWidget* header_ = nullptr;
    QLineEdit* search_ = nullptr;
    QToolButton* clear_ = nullptr;
    QWidget* chips_ = nullptr;
    QHBoxLayout* chipRow_ = nullptr;
    QWidget* body_ = nullptr;
    std::vector<framework::ListenerHandle> listeners_;
    std::vector<QPointer<QWidget>> cells_;
    // The placeholder cards' picture blocks, kept at 16:9 of a column's width.
    std::vector<QPointer<QWidget>> skeletonPictures_;
    QWidget* chipStrip_ = nullptr;
    // Whether each chip was selected when the row was last built, so a chip built for a new
    // choice passes from its old look.
    std::map<QString, bool> chipStates_;
};

// The home screen's tutorials view: the board, with both loads started.
QWidget* buildTutorialsView(QWidget* parent);

}  // namespace quillmark
