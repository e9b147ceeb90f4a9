#pragma once
// The page frame of the calculators and tools: a header, an optional element below it, the body
// filling the rest and an optional bottom bar floating over the bottom of the body.
//
// The page follows the measuring preferences: whenever they change it re-reads them, and the
// text inside it is laid out with the text-scale factor of the preferences (replacing the
// window's own text scaling for the page).

#include <QScrollArea>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "shell/panels/kit_style.h"

class QVBoxLayout;

namespace quillmark {

class ToolHeaderBar;

// The page's header: the tool header bar with the title (20, bold, at most 2 lines), the
// subtitle (12, grey), the back button ("ফিরে যান"), and as trailing actions the caller's actions
// followed, when on-help is given, by a help button ("সাহায্য"). No overflow menu.
class ToolPageHeader : public KitWidget {
    Q_OBJECT
  public:
    ToolPageHeader(const QString& title, const QString& subtitle, std::function<void()> onHelp,
                   std::vector<QWidget*> actions, QWidget* parent = nullptr);
    ToolHeaderBar* bar() const { return bar_; }

  private:
    ToolHeaderBar* bar_;
};

// The band that holds a floating bottom bar: its background fades from transparent at the top
// edge to the page colour at 35 % of its height, so content scrolling below fades out.
class ToolPageBody : public KitWidget {
    Q_OBJECT
  public:
    explicit ToolPageBody(QWidget* bar, QWidget* parent = nullptr);
    QWidget* bar() const { return bar_; }
    // The bottom padding: the window's bottom inset (none on the desktop) plus 12.
    int bottomPadding() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QWidget* bar_;
};

// The scrolling column of a page body: 14 pixels at the sides; at the bottom 120 pixels when the
// page has a floating bottom bar (so the last card scrolls clear of it), otherwise 28.
class ToolPageList : public QScrollArea {
    Q_OBJECT
  public:
    explicit ToolPageList(std::vector<QWidget*> children, bool hasBottomBar,
                          QWidget* parent = nullptr);

    void addChild(QWidget* child);
    int bottomPadding() const;
    // Keeps the whole list above a bar of this height at the page's foot: nothing of the list
    // ever scrolls under the bar, so a control brought into sight is never covered by it.
    void keepClearOfBar(int barHeight);
    QWidget* column() const { return column_; }

  private:
    QWidget* column_;
    QVBoxLayout* layout_;
    bool hasBottomBar_ = false;
};

struct ToolPageConfig {
    QString title;
    QString subtitle;
    QWidget* body = nullptr;
    QWidget* bottomBar = nullptr;
    QWidget* belowHeader = nullptr;
    std::function<void()> onHelp;
    std::vector<QWidget*> actions;
    // The bottom bar does not float over the body's list: the list ends above it. For pages whose
    // last content is worked with (keys pressed), not only read.
    bool listEndsAboveBar = false;
};

class ToolPage : public KitWidget {
    Q_OBJECT
  public:
    explicit ToolPage(ToolPageConfig config, QWidget* parent = nullptr);
    ~ToolPage() override;

    ToolPageHeader* header() const { return header_; }
    QWidget* body() const { return body_; }
    // The floating band ("tool-page-bottom-bar"), or null without a bottom bar.
    ToolPageBody* bottomBand() const { return band_; }
    // The text scale the page lays its content out with.
    double textScale() const { return scale_.factor; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void preferencesChanged();
    void placeBand();
    ToolTextScale scale_;
    ToolPageHeader* header_ = nullptr;
    QWidget* body_ = nullptr;
    ToolPageBody* band_ = nullptr;
    bool listEndsAboveBar_ = false;
    std::uint64_t prefsListener_ = 0;
};

}  // namespace quillmark
