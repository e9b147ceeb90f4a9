#pragma once
// How the archive's lists read a map entry and the values their pieces show: the title and the
// badge of a file, its kind, the details line, the division icons, the sources' accents, the
// download dialog's figures and the tile layout's columns.
#include <QColor>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>

#include "maps/archive/mouza_archive_actions.h"

namespace quillmark {

// The name up to its last "." when that "." is not the first character; else the whole name.
std::string archiveBaseName(const ArchiveMapFile& file);
// The modified time read as an ISO-8601 date and time; none when empty or unreadable.
std::optional<QDateTime> archiveModifiedDate(const ArchiveMapFile& file);
// The MIME type begins with "image/".
bool archiveIsImage(const ArchiveMapFile& file);
// The MIME type contains "pdf", or the lower-cased name ends with ".pdf".
bool archiveIsPdf(const ArchiveMapFile& file);

// The tile's kind, first match wins.
enum class ArchiveTileKind { folder, pdf, image, file };
ArchiveTileKind archiveTileKindOf(const ArchiveMapFile& file);

// The tile's details line: the size of a file with one and the Bengali date of its modified
// time, joined by " · "; "" when neither.
std::string archiveTileDetails(const ArchiveMapFile& file);

// A fraction as a whole percentage in Bengali digits followed by "%" (1.0 gives "১০০%").
std::string formatBengaliPercent(double fraction);

// The download dialog's bar value: received ÷ total held to 0..1 when the total is known and at
// least 1; none (a moving bar) otherwise.
std::optional<double> archiveDownloadFraction(const DownloadProgress& progress);
// The received size alone without a total, else "<received> / <total>" (a total of 0 too).
std::string archiveDownloadAmount(const DownloadProgress& progress);

// The division icons, by the service's icon keys.
enum class DivisionIcon { city, boat, tree, leaf, water, mountain, tractor, seedling, mapPin };
// The icon for a key equal to one of the known keys, else the map pin (keys match whole).
DivisionIcon divisionIconFor(const std::string& key);

// The accent of an archive source; a number without one takes that of source 2.
QColor sourceAccentColour(int source);

// Columns of the tile layout for the list's inner width outside compact windows:
// floor(width ÷ 440) held to 1..3.
int archiveTileColumns(double width);
// Width of one tile for that many columns with 8 px between them.
double archiveTileWidth(double width, int columns);

}  // namespace quillmark
