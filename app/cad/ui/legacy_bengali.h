#pragma once
// Bengali texts typed in legacy 8-bit font encodings (the Bijoy layout, fonts such as SutonnyMJ)
// are Latin letters and symbols that only look Bengali in those fonts. The reader marks such
// text records with "quillmarkLegacyFont"; after decoding, their texts are converted to Unicode
// and stored beside the legacy text ("quillmarkUnicode"), which stays as it was so that the
// drawing is written back unchanged.
//
// The conversion table is the asset "assets/cad/bijoy.json", read once per process and only when
// a drawing has a legacy text.

#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "cad/cad_object_list.h"
#include "cad/dxf_reader.h"
#include "framework/future.h"

namespace quillmark::cad {

inline constexpr const char* kLegacyTableAsset = "assets/cad/bijoy.json";

// The table text is not JSON, or a required key is missing or has the wrong form.
class LegacyTableError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A pattern that matches any of `texts` literally; at every position the longest text that
// matches wins, and among equally long ones the first in the list.
QRegularExpression longestFirstPattern(const std::vector<QString>& texts);

class LegacyBanglaConverter {
  public:
    // Throws LegacyTableError.
    explicit LegacyBanglaConverter(const std::string& tableText);

    // The legacy text in Unicode: every legacy sequence replaced, the vowel signs moved into
    // logical order, and a standalone "অ" with "া" joined into "আ".
    QString convert(const QString& legacy) const;
    // Only the replacement of legacy sequences, left to right without overlaps.
    QString replaceLegacySequences(const QString& legacy) const;

    bool isKar(const QString& c) const { return kar_.contains(c); }
    bool isPrekar(const QString& c) const { return prekar_.contains(c); }
    bool isPostkar(const QString& c) const { return postkar_.contains(c); }
    bool isConsonant(const QString& c) const { return c.size() == 1 && consonants_.contains(c); }
    bool isNukta(const QString& c) const;
    const QString& halant() const { return halant_; }

  private:
    QHash<QString, QString> inverse_;
    // The legacy sequences by their first code unit, each list longest first (in the table's
    // order among equally long ones), with their Unicode forms: at each place the first that
    // matches is the one longestFirstPattern matches there.
    QHash<char16_t, std::vector<std::pair<QString, QString>>> byFirst_;
    bool hasPattern_ = false;
    std::set<QString> prekar_;
    std::set<QString> postkar_;
    std::set<QString> kar_;
    QString consonants_;
    QString halant_;
    std::vector<QString> nuktas_;
};

// The reorder pass: the signs that the legacy text stores in visual order are moved into
// Unicode's logical order.
QString reorderLegacyVowelSigns(const LegacyBanglaConverter& converter, QString text);

// Converts the marked texts of `list` with `converter` (records already holding Bengali, without
// the mark or without a text are left alone; a text that fails to convert stays unconverted).
void convertLegacyCadTextsWith(CadObjectList& list, const LegacyBanglaConverter& converter);
// The same over the drawing as the decoder holds it.
void convertLegacyCadTextsWith(DxfDrawing& drawing, const LegacyBanglaConverter& converter);

// Converts the marked texts of the decoded drawing and answers it. The table is loaded the first
// time a marked text needs it; a table that cannot be loaded fails the answer, except that a
// missing native side ends the conversion quietly and a failed native call leaves the texts
// unconverted.
framework::Future<CadObjectList> convertLegacyCadTexts(CadObjectList list);
framework::Future<DecodedDxf> convertLegacyCadTexts(DecodedDxf drawing);

// Where the table text comes from: the asset by default (also when `loader` is empty). Setting
// it forgets the converter loaded so far.
using LegacyTableLoader = std::function<framework::Future<std::string>()>;
void setLegacyTableLoader(LegacyTableLoader loader);

}  // namespace quillmark::cad
