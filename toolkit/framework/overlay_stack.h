#pragma once
// A stack of layers that each fill the stack, drawn bottom to top. A layer that does not want
// input lets the mouse through to the layers below it.

#include <QWidget>
#include <vector>

namespace quillmark::framework {

class OverlayStack : public QWidget {
    Q_OBJECT
  public:
    explicit OverlayStack(QWidget* parent = nullptr);

    // Adds `layer` on top (the stack takes it as a child) and answers it.
    QWidget* addLayer(QWidget* layer, bool acceptsInput = true);
    // Inserts `layer` at `index` (0 is the bottom).
    QWidget* insertLayer(int index, QWidget* layer, bool acceptsInput = true);
    // An empty layer that paints nothing and takes no input (a slot a later layer may fill).
    QWidget* addEmptyLayer(const QString& key = QString());
    // Removes and deletes `layer`.
    void removeLayer(QWidget* layer);

    void setLayerAcceptsInput(QWidget* layer, bool acceptsInput);
    bool layerAcceptsInput(const QWidget* layer) const;

    int layerCount() const { return static_cast<int>(layers_.size()); }
    QWidget* layerAt(int index) const;
    int indexOf(const QWidget* layer) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void childEvent(QChildEvent* event) override;

  private:
    void restack();
    std::vector<QWidget*> layers_;
};

}  // namespace quillmark::framework
