/*
 * Lays out the card-address dialog in dialog units and keeps the address field and the request in
 * step. Each keystroke is forwarded to the request at once, and the request's result line is shown
 * back. Test and OK forward the field again first, so the request always acts on the text on
 * screen. When either is refused, focus goes back to the field with its text selected, ready to be
 * typed again.
 */
#include "gui/CardAddressDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "base/MessageCatalogue.h"
#include "base/UserInterface.h"
#include "gui/AppIcon.h"
#include "gui/DialogLayout.h"

namespace zab::gui {
namespace {

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString Catalogue(MessageId id) { return FromUtf8(MessageText(id)); }

}  // namespace

CardAddressDialog::CardAddressDialog(CardAddressRequest& request, QWidget* parent)
    : QDialog(parent), request_(request) {
  setWindowTitle(Catalogue(MessageId::CardAddressTitle));
  setWindowIcon(ApplicationIcon());
  setFont(DialogFont(9));
  const DialogUnits du(font());
  setFixedSize(du.X(280), du.Y(105));

  // Gives a control its rectangle and, for a nonzero id, the objectName control<id> and the
  // controlId property; id 0 leaves the top label unnamed.
  auto place = [&](QWidget* w, int x, int y, int width, int height, int id) {
    w->setGeometry(du.Rect(x, y, width, height));
    if (id != 0) {
      w->setObjectName(QStringLiteral("control%1").arg(id));
      w->setProperty("controlId", id);
    }
  };
  place(new QLabel(Catalogue(MessageId::CardAddressLabel), this), 7, 7, 266, 10, 0);

  field_ = new QLineEdit(this);
  place(field_, 7, 19, 266, 13, 1001);

  test_ = new QPushButton(Catalogue(MessageId::CardTestButton), this);
  place(test_, 7, 40, 50, 14, 1002);
  note_ = new QLabel(Catalogue(MessageId::CardTestNote), this);
  note_->setWordWrap(true);
  note_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  place(note_, 63, 36, 210, 22, 1003);

  // Read-only but selectable: the reason of a failed test can be copied.
  result_ = new QLineEdit(this);
  result_->setReadOnly(true);
  result_->setFrame(false);
  place(result_, 7, 64, 266, 12, 1004);

  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setDefault(true);
  place(ok_, 167, 84, 50, 14, 1);
  cancel_ = new QPushButton(QStringLiteral("キャンセル"), this);
  place(cancel_, 223, 84, 50, 14, 2);

  // Without these calls the result line, created before OK and Cancel, would come before them in
  // the tab order; here it comes last.
  setTabOrder(field_, test_);
  setTabOrder(test_, ok_);
  setTabOrder(ok_, cancel_);
  setTabOrder(cancel_, result_);

  // The field and the result line are filled before textEdited is connected, and textEdited fires
  // only on typing anyway, so nothing is forwarded here.
  field_->setText(FromUtf8(request_.AddressText()));
  ShowResult();

  connect(field_, &QLineEdit::textEdited, this, &CardAddressDialog::Forward);
  connect(test_, &QPushButton::clicked, this, &CardAddressDialog::RunTest);
  connect(ok_, &QPushButton::clicked, this, &CardAddressDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &CardAddressDialog::reject);
  field_->setFocus();
  field_->selectAll();
}

void CardAddressDialog::Forward() {
  request_.SetAddressText(field_->text().toStdString());
  ShowResult();
}

void CardAddressDialog::ShowResult() {
  // From its start, and whole in the tip when it is longer than the line.
  const QString line = FromUtf8(request_.ResultLine());
  result_->setText(line);
  result_->setToolTip(line);
  result_->setCursorPosition(0);
}

void CardAddressDialog::Retype() {
  field_->setFocus();
  field_->selectAll();
}

void CardAddressDialog::RunTest() {
  Forward();
  const bool ran = request_.Test();
  ShowResult();
  // A refused address has been said to be so: it is to be typed again.
  if (!ran) Retype();
}

// OK closes the dialog only when the request takes the forwarded text; otherwise the dialog stays
// open for another try.
void CardAddressDialog::accept() {
  Forward();
  if (request_.Accept()) {
    QDialog::accept();
    return;
  }
  Retype();
}

}  // namespace zab::gui
