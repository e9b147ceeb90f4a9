#pragma once
// The search field of the catalogue and the tool search: a one-line field with a search mark in
// a small green gradient square in front and, while it holds text, a clear button ("লেখা মুছুন").
// Its line edit is keyed `<key>` and the clear button `<key>-clear`.

#include <QWidget>
#include <functional>

class QLineEdit;
class QToolButton;

namespace quillmark {

class CatalogueSearchField : public QWidget {
    Q_OBJECT
  public:
    CatalogueSearchField(const QString& key, const QString& hint,
                         std::function<void(const QString&)> onChanged, QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return edit_; }
    QToolButton* clearButton() const { return clear_; }
    QString text() const;
    // Empties the field (the change callback runs with the empty text).
    void clear();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QLineEdit* edit_;
    QToolButton* clear_;
    std::function<void(const QString&)> onChanged_;
};

}  // namespace quillmark
