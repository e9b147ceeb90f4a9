#pragma once
// The body of the dark compact dialogs (the simple measuring workspace, the survey point
// import): a #0D1117 panel with rounded corners, a 1-pixel border and a deep shadow, at most
// a share of the window's height; inside the padding: the custom header, or a header of icon
// and title when a title is given; the content in a column that scrolls when it does not fit;
// the footer; the actions 12 below, wrapped to the right end, 8 apart. Texts default to 13.
// How the dialog opens, its barrier and transition belong to its opener, which shows the body
// on a transparent surface.
//
//   new CompactDialog({icon, accent, title, headerTrailing, customHeader, footer, content,
//                      actions, padding, cornerRadius, maxHeightFraction, border})
//   new CompactDialogHeader(icon, accent, title, trailing)

#include <QColor>
#include <QIcon>
#include <QMargins>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <vector>

namespace quillmark {

namespace kit {
class KitLabel;
}

class CompactDialogHeader : public QWidget {
    Q_OBJECT
  public:
    CompactDialogHeader(const QIcon& icon, const QColor& accent, const QString& title,
                        QWidget* trailing = nullptr, QWidget* parent = nullptr);

    kit::KitLabel* titleLabel() const { return title_; }
    QWidget* iconView() const { return icon_; }
    // The 1-pixel line under the row.
    QWidget* rule() const { return rule_; }

  private:
    kit::KitLabel* title_ = nullptr;
    QWidget* icon_ = nullptr;
    QWidget* rule_ = nullptr;
};

struct CompactDialogOptions {
    QIcon icon;
    QColor accent{0x60, 0xA5, 0xFA};
    QString title;  // no header when empty (and no custom header)
    QWidget* headerTrailing = nullptr;
    QWidget* customHeader = nullptr;
    QWidget* footer = nullptr;
    std::vector<QWidget*> content;
    std::vector<QWidget*> actions;
    QMargins padding{16, 16, 16, 16};
    int cornerRadius = 16;
    double maxHeightFraction = 0.88;
    QColor border = QColor(255, 255, 255, 26);
};

class CompactDialog : public QWidget {
    Q_OBJECT
  public:
    explicit CompactDialog(CompactDialogOptions options, QWidget* parent = nullptr);
    ~CompactDialog() override;

    // The header shown (the custom one or the built one), or null.
    QWidget* header() const { return header_; }
    QWidget* contentColumn() const { return column_; }
    QWidget* actionRow() const { return actions_; }
    // The height limit from the window's height (unlimited before the dialog is in a window).
    int heightLimit() const;

    static inline const QColor kPanel{0x0D, 0x11, 0x17};

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void followWindow();

    CompactDialogOptions options_;
    QWidget* inner_ = nullptr;
    QWidget* header_ = nullptr;
    QWidget* column_ = nullptr;
    QWidget* actions_ = nullptr;
    QPointer<QWidget> watchedWindow_;
};

}  // namespace quillmark
