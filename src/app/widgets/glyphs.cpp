/*
 * Paints each glyph with QPainter onto a transparent 16 x 16 pixmap, built anew on every call.
 * Shapes are laid down back to front, so the order of the drawing calls matters.
 */
#include "app/widgets/glyphs.h"

#include <QPainter>

namespace kestrova {

QPixmap FloppyGlyph() {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  // Body with a cut corner.
  const QPointF body[] = {{1, 1}, {13, 1}, {15, 3}, {15, 15}, {1, 15}};
  p.setPen(QColor(0, 0, 0));
  p.setBrush(QColor(40, 60, 140));
  p.drawPolygon(body, 5);
  // Label and shutter.
  p.setPen(Qt::NoPen);
  // Without a pen drawRect fills exactly the size given, 9 x 6 here; a pen would add a pixel each
  // way.
  p.setBrush(QColor(250, 250, 250));
  p.drawRect(3, 2, 9, 6);
  p.setBrush(QColor(190, 190, 200));
  p.drawRect(4, 10, 8, 5);
  p.setBrush(QColor(40, 60, 140));
  p.drawRect(9, 11, 2, 3);
  p.setPen(QColor(150, 150, 150));
  p.drawLine(4, 4, 10, 4);
  p.drawLine(4, 6, 10, 6);
  return pm;
}

QPixmap QuestionGlyph() {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(0, 40, 120));
  p.setBrush(QColor(60, 110, 210));
  // The half pixel inset leaves room for the 1 pixel outline, which would otherwise be clipped at
  // the edges.
  p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(13);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
  return pm;
}

QPixmap FolderGlyph() {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setPen(QColor(120, 80, 0));
  p.setBrush(QColor(230, 180, 60));
  const QPointF back[] = {{1, 3}, {6, 3}, {7, 5}, {14, 5}, {14, 14}, {1, 14}};
  p.drawPolygon(back, 6);
  p.setBrush(QColor(250, 210, 100));
  // Drawn over the back and shifted right at the top, so the folder looks open.
  const QPointF front[] = {{1, 14}, {3, 7}, {15, 7}, {14, 14}};
  p.drawPolygon(front, 4);
  return pm;
}

}  // namespace kestrova
