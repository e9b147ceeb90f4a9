/*
 * Turns plot entries into the text of one comma-separated table and wraps it as an export file.
 * The writer first collects each line as a list of raw fields, and only the final loop escapes and
 * joins them, so code that adds a line must not escape its fields itself. The file wrapper keeps
 * its own inputs and builds the text when its bytes are requested.
 */
#include "primer_measure/report/coordinate_report_csv.h"

#include <QString>

namespace quillmark::plotreport {

namespace {

using Line = std::vector<std::string>;

std::string joinLine(const Line& fields) {
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i != 0) out += ',';
        out += escapeCsvField(fields[i]);
    }
    return out;
}

}  // namespace

// Inner quotes are doubled and the whole field is wrapped, so 5"x becomes "5""x". An empty field
// stays empty, and the emptiness test must precede front(), which is undefined on an empty string.
std::string escapeCsvField(const std::string& field) {
    const bool quote = field.find_first_of("\",\r\n") != std::string::npos ||
                       (!field.empty() && field.front() == ' ');
    if (!quote) return field;
    std::string out = "\"";
    for (char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

std::string writePlotCoordinateCsv(const std::vector<PlotReportEntry>& entries,
                                   const std::string& projectName) {
    std::vector<Line> lines;
    lines.push_back({"Quillmark — প্লটের কো-অর্ডিনেট বিবরণ"});
    const std::string project = QString::fromStdString(projectName).trimmed().toStdString();
    if (!project.empty()) lines.push_back({"প্রজেক্ট", project});
    lines.push_back({"একক: ফুট", "মূলবিন্দু: প্রতিটি প্লটের প্রথম বিন্দু (A)", "উত্তর উপরে (Y)"});

    for (const ReportFigure& figure : buildReportFigures(entries)) {
        // A line without fields joins to an empty string, which gives the blank line before each
        // figure.
        lines.push_back({});
        lines.push_back({"প্লট", figure.name, "দাগ", figure.dagNo, "ক্ষেত্রফল (শতক)",
                         fixedText(figure.area / kSquareFeetPerDecimal, 3), "ক্ষেত্রফল (বর্গফুট)",
                         fixedText(figure.area, 2), "পরিসীমা (ফুট)",
                         fixedText(figure.perimeter, 3)});
        lines.push_back({"ক্রমিক", "বিন্দু", "X (ফুট)", "Y (ফুট)", "পরবর্তী বাহু", "বাহু (ফুট-ইঞ্চি)",
                         "বাহু (ফুট)", "অন্তঃকোণ (°)"});
        for (const ReportCornerRow& row : figure.rows) {
            // A corner without an interior angle still gets an empty eighth field, so the line
            // stays as wide as the header.
            lines.push_back({std::to_string(row.index), row.corner, fixedText(row.x, 3),
                             fixedText(row.y, 3),
                             row.curvedSide ? row.nextSide + " (বাঁকা)" : row.nextSide,
                             feetInchesText(row.sideLength), fixedText(row.sideLength, 3),
                             row.interiorAngle ? fixedText(*row.interiorAngle, 2) : std::string()});
        }
        // The empty fields place the perimeter under the two side-length columns.
        lines.push_back({"", "মোট পরিসীমা", "", "", "", feetInchesText(figure.perimeter),
                         fixedText(figure.perimeter, 3), ""});
    }

    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i != 0) out += "\r\n";
        out += joinLine(lines[i]);
    }
    return out;
}

ReportExportFile coordinateCsvFile(std::vector<PlotReportEntry> entries, const std::string& stem,
                                   std::string projectName) {
    ReportExportFile file;
    file.fileName = stem + "-coordinates.csv";
    file.mimeType = "text/csv";
    // The lambda owns the entries and the name, so it can run after this function has returned.
    file.produceBytes = [entries = std::move(entries), projectName = std::move(projectName)] {
        const std::string text = "\xEF\xBB\xBF" + writePlotCoordinateCsv(entries, projectName);
        return framework::readyFuture(ReportFileBytes(text.begin(), text.end()));
    };
    return file;
}

}  // namespace quillmark::plotreport
