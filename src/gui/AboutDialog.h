#pragma once
// The About box (template 100): the icon, the product line and OK.

#include <QDialog>

#include "base/Version.h"

class QLabel;
class QPushButton;

namespace zab::gui {

inline const QString kProductLine =
    QStringLiteral("ザボプログラムコンパイラー Version " ZAB_VERSION);

class AboutDialog : public QDialog {
  Q_OBJECT

 public:
  explicit AboutDialog(QWidget* parent);
  QLabel* productLine() const { return line_; }
  QPushButton* okButton() const { return ok_; }

 private:
  QLabel* line_;
  QPushButton* ok_;
};

}  // namespace zab::gui
