#pragma once
// The measuring editor's import of a total-station or RTK point file: shows what the point-file
// reader recognised, lets the user read the file again with another column order or unit,
// previews the first points, maps the columns by hand when the recognition went wrong, takes a
// CRS or grid name, and answers the imported points (nothing when cancelled).

#include <QComboBox>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "survey_points/point_import.h"

class QVBoxLayout;
class QLineEdit;

namespace quillmark::survey {

// "WGS84 ..." for an RTK file, "Local / Unknown" otherwise.
std::string defaultCrsName(const ParsedPointFile& file);
// The index of the first header column whose normalised name is one of the aliases; -1 without
// a header row or a match.
int findColumnByAliases(const ParsedPointTable& table, const std::vector<std::string>& aliases);
// Point id, easting, northing, elevation and description columns for a layout (group stays -1).
PointColumnChoice guessColumnsForLayout(const ParsedPointTable& table, SurveyLayout layout);
// The text of column k's entry in a column drop-down.
std::string columnItemText(const ParsedPointTable& table, int column);

// A drop-down of the dialog: it keeps to the width of the dialog's column whatever its items
// hold, and shows a choice too long for it cut with an ellipsis.
class ElidedComboBox : public QComboBox {
  public:
    explicit ElidedComboBox(QWidget* parent = nullptr);
    // The current choice as painted: whole, or cut to the text field with a trailing ellipsis.
    QString shownText() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

class PointColumnImportDialog : public QWidget {
    Q_OBJECT
  public:
    PointColumnImportDialog(std::optional<ParsedPointTable> table, ParsedPointFile file,
                            std::optional<std::vector<std::uint8_t>> bytes,
                            QWidget* parent = nullptr);

    const ParsedPointFile& currentFile() const { return current_; }
    SurveyLayout layout() const { return layout_; }
    SurveyUnit unit() const { return unit_; }
    bool manual() const { return manual_; }
    const PointColumnChoice& columns() const { return columns_; }
    QString crsText() const;
    const std::optional<std::string>& error() const { return error_; }

    void chooseLayout(SurveyLayout layout);
    void chooseUnit(SurveyUnit unit);
    // Sets one column choice by hand (the import then maps the table's columns).
    void chooseColumn(int PointColumnChoice::*field, int column);
    // The answer, or none with the error shown when the hand mapping cannot be read.
    std::optional<PointImportResult> confirm();
    QString confirmLabel() const;

  private:
    void applyLayoutColumns(SurveyLayout layout);
    void reread();
    void rebuild();

    std::optional<ParsedPointTable> table_;
    std::optional<std::vector<std::uint8_t>> bytes_;
    ParsedPointFile current_;
    SurveyLayout layout_;
    SurveyUnit unit_;
    bool manual_ = false;
    bool columnsOpen_ = false;
    // Once it has answered, the dialog takes no second answer.
    bool answered_ = false;
    PointColumnChoice columns_;
    std::optional<std::string> error_;
    QLineEdit* crs_ = nullptr;
    QVBoxLayout* body_ = nullptr;
    QWidget* content_ = nullptr;
};

// Opens the dialog; answers the import, none when cancelled or dismissed.
framework::Future<std::optional<PointImportResult>> showPointColumnImportDialog(
    QWidget* context, std::optional<ParsedPointTable> table, ParsedPointFile file,
    std::optional<std::vector<std::uint8_t>> bytes);

}  // namespace quillmark::survey
