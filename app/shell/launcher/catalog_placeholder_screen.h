#pragma once
// The coming-soon page of a catalogue tool that has no screen: a top bar with the tool's title
// and, centred, the tool's icon in its colour on a tinted circle, the title in bold and
// "এই টুলটি শীঘ্রই যুক্ত হবে".

#include <QColor>
#include <QString>
#include <QWidget>

#include "shell/registry/tool_catalog.h"

namespace quillmark {

class CatalogPlaceholderScreen : public QWidget {
  public:
    CatalogPlaceholderScreen(QString title, ToolIcon icon, QColor colour,
                             QWidget* parent = nullptr);
    explicit CatalogPlaceholderScreen(const ToolCatalogEntry& entry, QWidget* parent = nullptr)
        : CatalogPlaceholderScreen(entry.title, entry.icon, entry.colour, parent) {}
};

}  // namespace quillmark
