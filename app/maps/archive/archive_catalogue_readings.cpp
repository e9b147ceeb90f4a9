/*
 * Turns an archive entry, a download's byte counts or a list width into the text, kind, colour or
 * size that the archive's widgets show. The functions keep no state between calls and build on one
 * another: the tile kind asks the PDF and image tests, and the details line asks the date reader.
 * Input that can't be read gives an empty result or a default, so a caller needs no error path.
 */
#include "maps/archive/archive_catalogue_readings.h"

#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <utility>

#include "shell/common/bengali_dates.h"
#include "shell/common/bengali_text.h"

namespace quillmark {

namespace {

std::string lowerAscii(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
        // Changes A to Z alone, so the bytes of Bengali letters in a UTF-8 name pass through as
        // they are.
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return text;
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::string archiveBaseName(const ArchiveMapFile& file) {
    const std::size_t dot = file.name.rfind('.');
    // "plot.v2.pdf" gives "plot.v2", while ".pdf" stays whole instead of becoming an empty title.
    if (dot == std::string::npos || dot == 0) return file.name;
    return file.name.substr(0, dot);
}

std::optional<QDateTime> archiveModifiedDate(const ArchiveMapFile& file) {
    if (file.modifiedTime.empty()) return std::nullopt;
    const QString text = QString::fromStdString(file.modifiedTime);
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid()) time = QDateTime::fromString(text, Qt::ISODate);
    if (!time.isValid()) return std::nullopt;
    return time;
}

bool archiveIsImage(const ArchiveMapFile& file) {
    return file.mimeType.rfind("image/", 0) == 0;
}

bool archiveIsPdf(const ArchiveMapFile& file) {
    return file.mimeType.find("pdf") != std::string::npos ||
           endsWith(lowerAscii(file.name), ".pdf");
}

ArchiveTileKind archiveTileKindOf(const ArchiveMapFile& file) {
    if (file.isFolder) return ArchiveTileKind::folder;
    // Asked before the image test, so an entry with an image MIME type but a name ending in ".pdf"
    // counts as a PDF.
    if (archiveIsPdf(file)) return ArchiveTileKind::pdf;
    if (archiveIsImage(file)) return ArchiveTileKind::image;
    return ArchiveTileKind::file;
}

std::string archiveTileDetails(const ArchiveMapFile& file) {
    std::string details;
    if (!file.isFolder && file.size) details = formatByteSize(*file.size);
    if (const std::optional<QDateTime> date = archiveModifiedDate(file)) {
        if (!details.empty()) details += " · ";
        details += formatBengaliDate(*date);
    }
    return details;
}

std::string formatBengaliPercent(double fraction) {
    // Rounds to the nearest whole number: 0.126 becomes 12.6 and then 13.
    return bengaliDigitsOf(static_cast<long long>(std::llround(fraction * 100.0))) + "%";
}

std::optional<double> archiveDownloadFraction(const DownloadProgress& progress) {
    // Keeps a total of zero away from the division below.
    if (!progress.total || *progress.total < 1) return std::nullopt;
    // The clamp covers a count that runs past the stated total: 120 of 100 gives 1.0.
    return std::clamp(static_cast<double>(progress.received) / static_cast<double>(*progress.total),
                      0.0, 1.0);
}

std::string archiveDownloadAmount(const DownloadProgress& progress) {
    std::string text = formatByteSize(progress.received);
    if (progress.total) text += " / " + formatByteSize(*progress.total);
    return text;
}

DivisionIcon divisionIconFor(const std::string& key) {
    static const std::pair<const char*, DivisionIcon> kIcons[] = {
        {"fa-city", DivisionIcon::city},       {"fa-ship", DivisionIcon::boat},
        {"fa-tree", DivisionIcon::tree},       {"fa-leaf", DivisionIcon::leaf},
        {"fa-water", DivisionIcon::water},     {"fa-mountain", DivisionIcon::mountain},
        {"fa-tractor", DivisionIcon::tractor}, {"fa-seedling", DivisionIcon::seedling},
    };
    for (const auto& [name, icon] : kIcons) {
        if (key == name) return icon;
    }
    return DivisionIcon::mapPin;
}

QColor sourceAccentColour(int source) {
    switch (source) {
        case 1:
            return QColor(0x4F, 0x46, 0xE5);
        case 3:
            return QColor(0x05, 0x96, 0x69);
        default:
            return QColor(0x7C, 0x3A, 0xED);
    }
}

int archiveTileColumns(double width) {
    // 300 px gives 0 and is raised to 1, 900 px gives 2, and 2000 px gives 4 and is cut to 3.
    return std::clamp(static_cast<int>(std::floor(width / 440.0)), 1, 3);
}

double archiveTileWidth(double width, int columns) {
    // For 900 px and 2 columns: one gap of 8 leaves 892, so 446 each.
    return (width - (columns - 1) * 8.0) / columns;
}

}  // namespace quillmark
