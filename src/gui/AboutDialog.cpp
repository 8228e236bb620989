/*
 * Builds the About box at a fixed size given in dialog units of its own 9-point dialog font, so
 * the robot icon, the product line and OK all move and grow with that font rather than with fixed
 * pixels.
 */
#include "gui/AboutDialog.h"

#include <QLabel>
#include <QPushButton>

#include "gui/AppIcon.h"
#include "gui/DialogLayout.h"

namespace zab::gui {

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("バージョン情報"));
  setWindowIcon(ApplicationIcon());
  setFont(DialogFont(9));
  const DialogUnits du(font());
  setFixedSize(du.X(187), du.Y(62));

  auto* icon = new QLabel(this);
  // The icon is never smaller than 32 pixels: where du.Y(20) comes to 24, it is still drawn at 32.
  const int iconSize = du.Y(20) < 32 ? 32 : du.Y(20);
  icon->setPixmap(RobotPixmap(iconSize));
  icon->setGeometry(du.X(14), du.Y(14), iconSize, iconSize);

  line_ = new QLabel(kProductLine, this);
  // The product line keeps its place; a wider face only lengthens it.
  QRect lineRect = du.Rect(42, 14, 114, 8);
  if (line_->sizeHint().width() > lineRect.width()) lineRect.setWidth(line_->sizeHint().width());
  line_->setGeometry(lineRect);

  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setDefault(true);
  ok_->setObjectName(QStringLiteral("control1"));
  ok_->setGeometry(du.Rect(130, 41, 50, 14));
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  ok_->setFocus();
}

}  // namespace zab::gui
