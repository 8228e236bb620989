#pragma once
// The recognition-word picker (template 129): a word list and a number field over the
// recognition-word request (the RecognitionPicker model), which does the loading, the
// preselection and the OK validation.

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace zab {
class RecognitionWordRequest;
}

namespace zab::gui {

class RecognitionDialog : public QDialog {
  Q_OBJECT

 public:
  // The model has been opened already.
  RecognitionDialog(RecognitionWordRequest& picker, QWidget* parent);

  QComboBox* wordList() const { return list_; }          // id 1003
  QLineEdit* numberField() const { return field_; }      // id 1004
  QPushButton* okButton() const { return ok_; }          // id 1
  QPushButton* cancelButton() const { return cancel_; }  // id 2

 public slots:
  void accept() override;

 private:
  void SelectionChanged(int index);

  RecognitionWordRequest& picker_;
  QComboBox* list_;
  QLineEdit* field_;
  QPushButton* ok_;
  QPushButton* cancel_;
};

}  // namespace zab::gui
