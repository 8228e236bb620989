/*
 * Paints the robot with QPainter on a transparent square pixmap of any requested size, and gathers
 * several such pixmaps into the application's QIcon. Each size is drawn afresh from the same
 * vector shapes instead of being scaled from one bitmap.
 */
#include "gui/AppIcon.h"

#include <QPainter>
#include <QPainterPath>

namespace zab::gui {

QPixmap RobotPixmap(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // Every coordinate below is on the 32-unit grid: at size 16 the factor is 0.5, so the head's x
  // from 8 to 24 lands on pixels 4 to 12.
  p.scale(size / 32.0, size / 32.0);  // drawn on a 32 x 32 grid

  const QColor body(0x2f, 0x6f, 0xb7);
  const QColor dark(0x1b, 0x3a, 0x5c);
  const QColor face(0xe8, 0xf1, 0xfb);
  p.setPen(QPen(dark, 1.2));

  // antenna
  p.drawLine(QPointF(16, 2.5), QPointF(16, 6));
  p.setBrush(QColor(0xf2, 0x9b, 0x1d));
  p.drawEllipse(QPointF(16, 2.5), 1.8, 1.8);
  // head with its visor and eyes
  p.setBrush(body);
  p.drawRoundedRect(QRectF(8, 6, 16, 11), 3, 3);
  p.setBrush(face);
  p.drawRoundedRect(QRectF(10, 8.5, 12, 6), 2, 2);
  // The eyes have no outline; the pen is set again before the body is drawn.
  p.setPen(Qt::NoPen);
  p.setBrush(dark);
  p.drawEllipse(QPointF(13.2, 11.5), 1.4, 1.4);
  p.drawEllipse(QPointF(18.8, 11.5), 1.4, 1.4);
  // body, arms and legs
  p.setPen(QPen(dark, 1.2));
  p.setBrush(body);
  p.drawRoundedRect(QRectF(10, 18, 12, 8), 2, 2);
  p.drawRoundedRect(QRectF(5, 18.5, 4, 7), 1.5, 1.5);
  p.drawRoundedRect(QRectF(23, 18.5, 4, 7), 1.5, 1.5);
  p.drawRoundedRect(QRectF(11.5, 26, 3.5, 5), 1, 1);
  p.drawRoundedRect(QRectF(17, 26, 3.5, 5), 1, 1);
  // a lamp on the chest
  p.setBrush(QColor(0x7c, 0xd9, 0x5b));
  p.drawEllipse(QPointF(16, 22), 1.6, 1.6);
  return pixmap;
}

QIcon ApplicationIcon() {
  QIcon icon;
  // One pixmap per size lets QIcon pick the closest one instead of rescaling a single image.
  for (int size : {16, 24, 32, 48, 64, 128}) icon.addPixmap(RobotPixmap(size));
  return icon;
}

}  // namespace zab::gui
