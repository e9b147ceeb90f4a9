/*
 * Turns a pad title into a file name: with the extension "pdf", the title " A/B:1 " is trimmed,
 * its slash and colon become "-", and the result is "A-B-1.pdf".
 */
#include "tools/print_desk/output/pd_export_names.h"

#include <QString>

namespace quillmark::printdesk {

std::string exportBaseName(std::string_view title, std::string_view defaultBase) {
    QString base = QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())).trimmed();
    for (QChar& c : base) {
        switch (c.unicode()) {
            case u'\\':
            case u'/':
            case u':':
            case u'*':
            case u'?':
            case u'"':
            case u'<':
            case u'>':
            case u'|':
            case u'\n':
            case u'\r':
                c = u'-';
                break;
            default:
                break;
        }
    }
    if (base.isEmpty()) return std::string(defaultBase);
    return base.toStdString();
}

std::string exportFileName(const PdDocument& document, std::string_view extension,
                           std::string_view defaultBase) {
    return exportBaseName(document.padTitle, defaultBase) + "." + std::string(extension);
}

}  // namespace quillmark::printdesk
