#pragma once
// A whole-number spin edit. Reading gives the number in the current text,
// not clamped; only a value set by the program, a step or losing the focus
// brings the field into range. OnChange fires on every change of the text
// and on nothing else.
#include <QAbstractSpinBox>

#include "app/widgets/vcl_types.h"
#include "platform/numeric.h"

namespace kestrova {

class TRzSpinEdit : public QAbstractSpinBox {
  Q_OBJECT
 public:
  explicit TRzSpinEdit(QWidget* parent = nullptr);

  Extended Min() const { return min_; }
  Extended Max() const { return max_; }
  Extended Increment() const { return increment_; }
  void SetMin(Extended v) { min_ = v; }
  void SetMax(Extended v) { max_ = v; }
  void SetIncrement(Extended v) { increment_ = v; }

  // The number in the text; text that is no number reads as Min, and an
  // empty text is first replaced by Min's text (which fires OnChange).
  Extended Value();
  // Clamped into Min..Max, shown rounded half away from zero; fires
  // OnChange when the shown text differs from before.
  void SetValue(Extended v);

  QString Text() const;
  // Puts the text in as it is (no range, no check), firing OnChange when it
  // differs.
  void SetText(const QString& text);

  TNotifyEvent OnChange;

  // The characters a user may type: digits after at most one leading sign.
  static bool IsTypable(const QString& text);

  QValidator::State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;
  void stepBy(int steps) override;

 signals:
  void Changed();

 protected:
  StepEnabled stepEnabled() const override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  bool Parse(const QString& text, Extended& out) const;
  static QString TextOf(Extended v);
  void FireChange();
  void EditorTextChanged(const QString& text);

  Extended min_ = 0, max_ = 100, increment_ = 1;
  bool program_edit_ = false;
  QString last_text_;
};

}  // namespace kestrova
