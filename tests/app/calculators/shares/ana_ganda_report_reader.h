#pragma once
// Reads the ana-ganda report pages back as a reader sees them: the value of a labelled row or
// card, the cells of the table rows (wrapped lines joined again), and the texts of every page.
// Every page read is checked to be a well-formed A4 page.

#include <gtest/gtest.h>

#include <QString>
#include <cmath>
#include <string>
#include <vector>

#include "export/report/calculator_report_pdf.h"
#include "tests/app/export/report/op_list_reader.h"

namespace quillmark::testing {

constexpr std::uint32_t kReportAccent = 0xFF059669;

inline std::vector<ReadPage> readReport(const std::vector<DrawingRecording>& pages) {
    std::vector<ReadPage> read;
    for (const DrawingRecording& page : pages) {
        read.push_back(readPage(page));
        EXPECT_TRUE(read.back().wellFormed) << read.back().problem;
        EXPECT_DOUBLE_EQ(page.width(), report_layout::pageWidth);
        EXPECT_DOUBLE_EQ(page.height(), report_layout::pageHeight);
    }
    return read;
}

inline bool near(double a, double b) {
    return std::abs(a - b) < 1e-6;
}

// The lines drawn right after the text `label` at `size` and `x` (a wrapped value), joined by a
// space; empty when the label is missing.
inline std::string valueAfter(const ReadPage& page, const std::string& label, double size,
                              double x) {
    std::string value;
    for (std::size_t i = 0; i < page.texts.size(); ++i) {
        if (page.texts[i].text != label) continue;
        for (std::size_t j = i + 1; j < page.texts.size(); ++j) {
            const ReadText& t = page.texts[j];
            if (!near(t.size, size) || !near(t.x, x)) break;
            value += (value.empty() ? "" : " ") + t.text;
        }
        return value;
    }
    return value;
}

// The value of a key/value row (11 pt at 40 + 0.4 × content width + 10).
inline std::string rowValue(const ReadPage& page, const std::string& label) {
    return valueAfter(page, label, 11,
                      report_layout::margin + 0.4 * report_layout::contentWidth + 10);
}

// The text drawn right after `label` (its first value line, with its colour and size).
inline const ReadText* firstLineAfter(const ReadPage& page, const std::string& label) {
    for (std::size_t i = 0; i + 1 < page.texts.size(); ++i) {
        if (page.texts[i].text == label) return &page.texts[i + 1];
    }
    return nullptr;
}

// The table rows (body and footer) of a page: texts at 9.6 pt grouped by row, where a row starts
// at the anchor of the first column and its cells are the texts at each column anchor (wrapped
// lines joined with a space). `anchors` are the column anchors in order.
using Cells = std::vector<std::string>;
inline std::vector<Cells> tableRows(const ReadPage& page, const std::vector<double>& anchors) {
    std::vector<Cells> rows;
    for (const ReadText& t : page.texts) {
        if (!near(t.size, 9.6)) continue;
        std::size_t column = anchors.size();
        for (std::size_t c = 0; c < anchors.size(); ++c) {
            if (near(t.x, anchors[c])) column = c;
        }
        if (column == anchors.size()) continue;
        if (column == 0) rows.emplace_back(anchors.size());
        if (rows.empty()) continue;
        std::string& cell = rows.back()[column];
        if (!cell.empty() && !t.text.empty()) cell += " ";
        cell += t.text;
    }
    return rows;
}

// The text anchors of table columns of the given weights and alignments ('l', 'c', 'r').
inline std::vector<double> columnAnchors(const std::vector<double>& weights,
                                         const std::string& alignments) {
    double sum = 0;
    for (double w : weights) sum += w;
    std::vector<double> anchors;
    double x = report_layout::margin;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        const double width = weights[i] * report_layout::contentWidth / sum;
        anchors.push_back(alignments[i] == 'l'   ? x + 5
                          : alignments[i] == 'r' ? x + width - 5
                                                 : x + width / 2);
        x += width;
    }
    return anchors;
}

inline bool hasText(const ReadPage& page, const std::string& text) {
    return page.findText(text) != nullptr;
}

inline int countText(const std::vector<ReadPage>& pages, const std::string& text) {
    int n = 0;
    for (const ReadPage& page : pages) {
        for (const ReadText& t : page.texts) n += t.text == text ? 1 : 0;
    }
    return n;
}

}  // namespace quillmark::testing
