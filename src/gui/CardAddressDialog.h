#pragma once
// The FlashAir card's address dialog (リモート設定 with the FlashAir box checked): the address
// field, 接続テスト with the line that says what the test does to the card, the test's result
// line, OK and キャンセル, over the card-address request (the CardAddressEditor model), which
// reads the address, runs the test and keeps what OK takes.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zab {
class CardAddressRequest;
}

namespace zab::gui {

class CardAddressDialog : public QDialog {
  Q_OBJECT

 public:
  CardAddressDialog(CardAddressRequest& request, QWidget* parent);

  QLineEdit* addressField() const { return field_; }     // id 1001
  QPushButton* testButton() const { return test_; }      // id 1002
  QLabel* testNote() const { return note_; }             // id 1003
  QLineEdit* resultLine() const { return result_; }      // id 1004
  QPushButton* okButton() const { return ok_; }          // id 1
  QPushButton* cancelButton() const { return cancel_; }  // id 2

 public slots:
  void accept() override;

 private:
  void RunTest();
  // The field's text to the model, and the model's result line back.
  void Forward();
  void ShowResult();
  void Retype();

  CardAddressRequest& request_;
  QLineEdit* field_;
  QPushButton* test_;
  QLabel* note_;
  QLineEdit* result_;
  QPushButton* ok_;
  QPushButton* cancel_;
};

}  // namespace zab::gui
