/*
 * Builds the input dialog from stacked widgets, and runs it modally in a function that returns the
 * text.
 */
#include "app/widgets/input_box.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kestrova {

TInputBox::TInputBox(const QString& caption, const QString& prompt, const QString& text, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(caption);
  setObjectName(QStringLiteral("InputBox"));
  auto* layout = new QVBoxLayout(this);
  prompt_ = new QLabel(prompt, this);
  edit_ = new QLineEdit(text, this);
  // Selected, so that typing replaces the default text at once.
  edit_->selectAll();
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(prompt_);
  layout->addWidget(edit_);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Leaves room for a long prompt on one line: a hint of 400 gives 424, one of 200 gives the floor
  // of 300.
  setMinimumWidth(qMax(300, prompt_->sizeHint().width() + 24));
}

QString InputBox(QWidget* parent, const QString& caption, const QString& prompt, const QString& defaultText) {
  TInputBox box(caption, prompt, defaultText, parent);
  // exec() only hides the box on closing, so the field can still be read here.
  if (box.exec() == QDialog::Accepted) return box.Edit()->text();
  return defaultText;
}

}  // namespace kestrova
