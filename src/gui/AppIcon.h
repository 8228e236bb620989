#pragma once
// The application icon: a small robot, drawn here so that it is sharp at every size.

#include <QIcon>
#include <QPixmap>

namespace zab::gui {

QPixmap RobotPixmap(int size);
QIcon ApplicationIcon();

}  // namespace zab::gui
