#pragma once
// The modal input box: a caption, a prompt, an edit field and OK / Cancel.
#include <QDialog>

class QLabel;
class QLineEdit;

namespace kestrova {

class TInputBox : public QDialog {
  Q_OBJECT
 public:
  TInputBox(const QString& caption, const QString& prompt, const QString& text, QWidget* parent = nullptr);
  QLineEdit* Edit() const { return edit_; }
  QLabel* Prompt() const { return prompt_; }

 private:
  QLabel* prompt_;
  QLineEdit* edit_;
};

// Shows the box modally: OK gives the edited text, Cancel (or closing the
// box) gives defaultText.
QString InputBox(QWidget* parent, const QString& caption, const QString& prompt, const QString& defaultText);

}  // namespace kestrova
