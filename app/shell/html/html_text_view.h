#pragma once
// A block of styled, wrapping text made from a short piece of service HTML (or, without one, a
// plain text), drawn by our own text layout: the markup never reaches Qt's rich-text engine, so
// nothing in it is fetched or interpreted beyond the runs of renderHtmlFragment. Taps on safe
// https links open them with openSafeLink.

#include <QString>
#include <QTextLayout>
#include <QWidget>
#include <memory>
#include <vector>

#include "shell/html/html_fragment.h"

namespace quillmark {

class HtmlTextView : public QWidget {
    Q_OBJECT
  public:
    // The HTML body wins when it is not empty; otherwise the plain body is shown as it is.
    explicit HtmlTextView(const QString& htmlBody = QString(), const QString& plainBody = QString(),
                          QWidget* parent = nullptr);
    ~HtmlTextView() override;

    void setBodies(const QString& htmlBody, const QString& plainBody);

    // The runs shown, in order.
    const std::vector<HtmlTextRun>& runs() const { return runs_; }
    // The whole text shown ("\n" for line breaks).
    QString text() const;
    // The link under a point of the widget; empty when none.
    QString linkAt(const QPointF& position) const;
    // Where the run begins: the rectangle of its first character.
    QRectF runStartRect(int runIndex) const;

    // Base style: size 16, line height 1.55 times the size.
    static constexpr int kFontPixelSize = 16;
    static constexpr double kLineHeight = 1.55;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    void rebuildText();
    // Lays the text out for `width` (kept until the width or the style changes).
    QTextLayout& layoutFor(int width) const;
    // The run holding a UTF-16 position of the text, or -1.
    int runAt(int position) const;

    std::vector<HtmlTextRun> runs_;
    std::vector<int> runStarts_;  // UTF-16 offset of each run in text_
    QString text_;                // with line separators for line breaks
    mutable std::unique_ptr<QTextLayout> layout_;
    mutable int layoutWidth_ = -1;
    mutable double layoutHeight_ = 0;
    QString pressedLink_;
};

}  // namespace quillmark
