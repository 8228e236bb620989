/*
 * Builds the recognition-word picker as a fixed-size dialog laid out in dialog units, fills the
 * word list and number field from a request that was opened beforehand, and keeps that request in
 * step with the widgets. A change of selection hands the typed number to the request before
 * Select, then shows the number the request now holds. OK hands the field's text to the request's
 * Accept and closes only when Accept succeeds; otherwise it focuses and selects the field so the
 * number can be typed again.
 */
#include "gui/RecognitionDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "base/UserInterface.h"
#include "gui/AppIcon.h"
#include "gui/DialogLayout.h"

namespace zab::gui {
namespace {

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

RecognitionDialog::RecognitionDialog(RecognitionWordRequest& picker, QWidget* parent)
    : QDialog(parent), picker_(picker) {
  setWindowTitle(QStringLiteral("音声認識語入力"));
  setWindowIcon(ApplicationIcon());
  setFont(DialogFont(9));
  const DialogUnits du(font());
  setFixedSize(du.X(235), du.Y(102));

  // A nonzero id becomes the object name "control<id>" and a controlId property, the handles by
  // which the controls are looked up; the labels pass 0 and get neither.
  auto place = [&](QWidget* w, int x, int y, int width, int height, int id) {
    w->setGeometry(du.Rect(x, y, width, height));
    if (id != 0) {
      w->setObjectName(QStringLiteral("control%1").arg(id));
      w->setProperty("controlId", id);
    }
  };
  place(new QLabel(QStringLiteral("置き換える認識語を指定してください"), this), 7, 7, 139, 10, 0);
  place(new QLabel(QStringLiteral("音声認識語"), this), 7, 27, 53, 10, 0);
  place(new QLabel(QStringLiteral("音声認識番号"), this), 7, 50, 53, 10, 0);

  list_ = new QComboBox(this);
  list_->setEditable(false);
  list_->setInsertPolicy(QComboBox::NoInsert);
  list_->setMaxVisibleItems(12);
  place(list_, 97, 27, 131, 14, 1003);

  field_ = new QLineEdit(this);
  place(field_, 97, 50, 44, 12, 1004);

  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setDefault(true);
  place(ok_, 109, 81, 50, 14, 1);
  cancel_ = new QPushButton(QStringLiteral("キャンセル"), this);
  place(cancel_, 178, 81, 50, 14, 2);

  setTabOrder(list_, field_);
  setTabOrder(field_, ok_);
  setTabOrder(ok_, cancel_);

  // What the model holds after opening: its words in file order, the preselection, the preset.
  for (const std::string& item : picker_.Items()) list_->addItem(FromUtf8(item));
  list_->setEnabled(picker_.ListEnabled());
  // The list is filled and preselected before the connect below, so these index changes never
  // reach SelectionChanged.
  list_->setCurrentIndex(picker_.SelectedIndex());
  field_->setText(FromUtf8(picker_.FieldText()));

  connect(list_, &QComboBox::currentIndexChanged, this, &RecognitionDialog::SelectionChanged);
  connect(ok_, &QPushButton::clicked, this, &RecognitionDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &RecognitionDialog::reject);
  list_->setFocus();
}

void RecognitionDialog::SelectionChanged(int index) {
  // The index is -1 when the list has no current item; the request is left alone then.
  if (index < 0) return;
  // The typed text goes to the request first, so that Select can take it into account before the
  // field is overwritten.
  picker_.SetFieldText(field_->text().toStdString());
  picker_.Select(index);
  field_->setText(FromUtf8(picker_.FieldText()));
}

void RecognitionDialog::accept() {
  // Accept judges the number as typed, so the field is sent to the request even when the selection
  // never changed.
  picker_.SetFieldText(field_->text().toStdString());
  if (picker_.Accept()) {
    QDialog::accept();
    return;
  }
  // The model has said what is wrong; the number is to be typed again.
  field_->setFocus();
  field_->selectAll();
}

}  // namespace zab::gui
