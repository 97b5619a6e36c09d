/*
 * Converts between packed TColor values and QColor in both directions.
 */
#include "app/widgets/vcl_types.h"

#include <QApplication>
#include <QPalette>

namespace kestrova {

QColor ToQColor(TColor c) {
  // System colours are tested before the split, because their low bytes are not colour channels.
  if (c == clBtnFace) return QApplication::palette().color(QPalette::Button);
  if (c == clWindowText) return QApplication::palette().color(QPalette::WindowText);
  return QColor(ColorR(c), ColorG(c), ColorB(c));
}

TColor FromQColor(const QColor& c) {
  return MakeColor(static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()), static_cast<uint8_t>(c.blue()));
}

}  // namespace kestrova
