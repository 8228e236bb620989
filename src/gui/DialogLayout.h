#pragma once
// The window's controls are placed from dialog units, as the templates give them: a dialog unit
// is a quarter of the dialog font's average character width across and an eighth of its height
// down, so the layout follows the font rather than a fixed pixel grid.

#include <QFont>
#include <QRect>

namespace zab::gui {

// The dialog font: a Japanese sans-serif face at the template's point size.
QFont DialogFont(int pointSize);

class DialogUnits {
 public:
  explicit DialogUnits(const QFont& font);
  int X(int du) const;
  int Y(int du) const;
  QRect Rect(int x, int y, int width, int height) const;
  int baseWidth() const { return baseWidth_; }
  int baseHeight() const { return baseHeight_; }

 private:
  int baseWidth_;
  int baseHeight_;
};

}  // namespace zab::gui
