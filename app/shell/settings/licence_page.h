#pragma once
// The licence page: every notice of the licence list, grouped under its package name, with Qt's
// own notice one tap away.

#include <QWidget>

#include "framework/future.h"
#include "shell/settings/licence_registry.h"

class QLabel;
class QVBoxLayout;

namespace quillmark {

class LicencePage : public QWidget {
    Q_OBJECT
  public:
    explicit LicencePage(QWidget* parent = nullptr);

    // True once the list has been gathered (also when a collector failed part way).
    bool loaded() const { return loaded_; }
    // The package names shown, in order.
    QStringList packageNames() const;

  private:
    void showEntries(const std::vector<LicenceEntry>& entries);

    QVBoxLayout* list_ = nullptr;
    QLabel* status_ = nullptr;
    bool loaded_ = false;
    QStringList packages_;
};

// Pushes the licence page (route "/licences") on the navigator of `context`.
framework::Future<void> showLicencePage(QWidget* context);

}  // namespace quillmark
