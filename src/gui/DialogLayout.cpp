#include "gui/DialogLayout.h"

#include <QFontMetrics>
#include <QStringList>

namespace zab::gui {

QFont DialogFont(int pointSize) {
  QFont font;
  // The first face that is installed wins; all of them carry the kana and kanji of our texts.
  font.setFamilies(QStringList{"Noto Sans CJK JP", "Noto Sans JP", "IPAexGothic", "IPAGothic",
                               "TakaoPGothic", "VL PGothic"});
  font.setPointSize(pointSize);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

namespace {

// Rounded a * b / c, as the platform's dialog units are converted.
int MulDiv(int a, int b, int c) { return (a * b + (a >= 0 ? c / 2 : -c / 2)) / c; }

}  // namespace

DialogUnits::DialogUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  static const QString kAlphabet =
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  baseWidth_ = (metrics.horizontalAdvance(kAlphabet) / 26 + 1) / 2;
  baseHeight_ = metrics.height();
  if (baseWidth_ < 1) baseWidth_ = 1;
  if (baseHeight_ < 1) baseHeight_ = 1;
}

int DialogUnits::X(int du) const { return MulDiv(du, baseWidth_, 4); }
int DialogUnits::Y(int du) const { return MulDiv(du, baseHeight_, 8); }

QRect DialogUnits::Rect(int x, int y, int width, int height) const {
  const int left = X(x);
  const int top = Y(y);
  return QRect(left, top, X(x + width) - left, Y(y + height) - top);
}

}  // namespace zab::gui
