// The icon the desktop's theme shows (the SVG installed into hicolor) is the picture the window
// draws for itself: rendered at the theme's sizes, the two agree pixel for pixel, but for the
// edges that two renderers smooth a little differently.
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdlib>

#include "GuiTestSupport.h"
#include "gui/AppIcon.h"

namespace zab::test {
namespace {

QImage Rendered(QSvgRenderer& svg, int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  svg.render(&p);
  return image;
}

TEST(AppIcon, ThemeSvgIsTheWindowsOwnPicture) {
  App();
  QSvgRenderer svg(QStringLiteral(ZAB_ICON_SVG));
  ASSERT_TRUE(svg.isValid());
  EXPECT_EQ(svg.viewBoxF(), QRectF(0, 0, 32, 32));
  for (int size : {16, 32, 48, 128, 256}) {
    const QImage theme = Rendered(svg, size);
    const QImage window =
        gui::RobotPixmap(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(window.size(), theme.size());
    int worst = 0;
    long long total = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const QRgb a = theme.pixel(x, y);
        const QRgb b = window.pixel(x, y);
        const int diff = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                   std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
        worst = std::max(worst, diff);
        total += diff;
      }
    }
    // A shape moved by a tenth of the grid, or a colour changed, shows far above these.
    EXPECT_LE(worst, 40) << size;
    EXPECT_LE(static_cast<double>(total) / (size * size), 1.0) << size;
  }
}

}  // namespace
}  // namespace zab::test
