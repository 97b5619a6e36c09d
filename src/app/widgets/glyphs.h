#pragma once
// The tool strip's 16 x 16 glyphs, drawn by code.
#include <QPixmap>

namespace kestrova {
QPixmap FloppyGlyph();
QPixmap QuestionGlyph();
QPixmap FolderGlyph();
}  // namespace kestrova
