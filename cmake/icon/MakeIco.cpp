// ZabIconIco FILE SIZE...: the window's icon drawing at each size, packed into one .ico. Sizes
// below 256 are stored as 32-bit DIBs with their AND mask (every Windows version and Wine read
// those); 256 as a PNG, as Windows stores its large icons.
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "gui/AppIcon.h"

namespace {

void Put16(QByteArray& out, uint16_t v) {
  out.append(static_cast<char>(v & 0xFF));
  out.append(static_cast<char>(v >> 8));
}

void Put32(QByteArray& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

QByteArray Dib(const QImage& image) {
  const int size = image.width();
  QByteArray out;
  Put32(out, 40);        // BITMAPINFOHEADER
  Put32(out, size);      // width
  Put32(out, size * 2);  // height: the colours and the mask
  Put16(out, 1);         // planes
  Put16(out, 32);        // bits per pixel
  Put32(out, 0);         // BI_RGB
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 0);
  for (int y = size - 1; y >= 0; --y) {  // bottom-up rows, BGRA, not premultiplied
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < size; ++x) {
      out.append(static_cast<char>(qBlue(line[x])));
      out.append(static_cast<char>(qGreen(line[x])));
      out.append(static_cast<char>(qRed(line[x])));
      out.append(static_cast<char>(qAlpha(line[x])));
    }
  }
  const int maskStride = ((size + 31) / 32) * 4;
  for (int y = size - 1; y >= 0; --y) {  // the AND mask: set where the picture is transparent
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    QByteArray row(maskStride, '\0');
    for (int x = 0; x < size; ++x) {
      if (qAlpha(line[x]) == 0) row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
    }
    out.append(row);
  }
  return out;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: ZabIconIco FILE SIZE...\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");  // drawn off screen: the build needs no display
  QGuiApplication app(argc, argv);
  std::vector<int> sizes;
  std::vector<QByteArray> images;
  for (int i = 2; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size <= 0 || size > 256) {
      std::fprintf(stderr, "ZabIconIco: bad size '%s'\n", argv[i]);
      return 2;
    }
    const QImage image =
        zab::gui::RobotPixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
    QByteArray data;
    if (size == 256) {
      QBuffer buffer(&data);
      buffer.open(QIODevice::WriteOnly);
      image.save(&buffer, "PNG");
    } else {
      data = Dib(image);
    }
    sizes.push_back(size);
    images.push_back(data);
  }
  QByteArray ico;
  Put16(ico, 0);  // reserved
  Put16(ico, 1);  // an icon
  Put16(ico, static_cast<uint16_t>(sizes.size()));
  uint32_t offset = 6 + 16 * static_cast<uint32_t>(sizes.size());
  for (size_t i = 0; i < sizes.size(); ++i) {
    ico.append(static_cast<char>(sizes[i] == 256 ? 0 : sizes[i]));  // 0 stands for 256
    ico.append(static_cast<char>(sizes[i] == 256 ? 0 : sizes[i]));
    ico.append('\0');  // no palette
    ico.append('\0');
    Put16(ico, 1);   // planes
    Put16(ico, 32);  // bits per pixel
    Put32(ico, static_cast<uint32_t>(images[i].size()));
    Put32(ico, offset);
    offset += static_cast<uint32_t>(images[i].size());
  }
  for (const QByteArray& image : images) ico.append(image);
  QFile file(QString::fromLocal8Bit(argv[1]));
  if (!file.open(QIODevice::WriteOnly) || file.write(ico) != ico.size()) {
    std::fprintf(stderr, "ZabIconIco: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
