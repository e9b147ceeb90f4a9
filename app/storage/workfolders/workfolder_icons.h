#pragma once
// The small outlined icons of the storage dialog and the save-folder card, drawn by us so that
// they take the colour of their place (kit::tintedIcon).

#include <QIcon>

namespace quillmark::workfolders {

enum class FolderGlyph { newFolder, folder, moveToFolder, specialFolder, reset, refresh, error };

QIcon folderGlyphIcon(FolderGlyph glyph);

}  // namespace quillmark::workfolders
