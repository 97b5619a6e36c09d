/*
 * Keeps a whole number as text in the line edit and converts it on demand. Program changes, steps
 * and the loss of focus go through SetValue, which clamps, and SetText, which fires the change;
 * typing arrives through EditorTextChanged and is left unclamped. program_edit_ and last_text_
 * keep one change from being announced twice.
 */
#include "app/widgets/spin_edit.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <cmath>

#include "app/widgets/error_report.h"

namespace kestrova {

TRzSpinEdit::TRzSpinEdit(QWidget* parent) : QAbstractSpinBox(parent) {
  setKeyboardTracking(true);
  setAccelerated(false);
  setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
  lineEdit()->setText(QStringLiteral("0"));
  last_text_ = lineEdit()->text();
  connect(lineEdit(), &QLineEdit::textChanged, this, &TRzSpinEdit::EditorTextChanged);
}

bool TRzSpinEdit::IsTypable(const QString& text) {
  qsizetype i = 0;
  if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) ++i;
  for (; i < text.size(); ++i) {
    if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9')) return false;
  }
  return true;
}

QValidator::State TRzSpinEdit::validate(QString& input, int&) const {
  // An empty text or a lone sign also passes, so the user can clear the field and start again.
  return IsTypable(input) ? QValidator::Acceptable : QValidator::Invalid;
}

// Left empty so that Qt does not rewrite the text; focusOutEvent does the correcting.
void TRzSpinEdit::fixup(QString&) const {}

bool TRzSpinEdit::Parse(const QString& text, Extended& out) const {
  return TryStrToFloat(text.toStdString(), out);
}

QString TRzSpinEdit::TextOf(Extended v) { return QString::number(static_cast<qlonglong>(RoundHalfAway(v))); }

QString TRzSpinEdit::Text() const { return lineEdit()->text(); }

Extended TRzSpinEdit::Value() {
  if (Text().isEmpty()) SetText(TextOf(min_));
  Extended v;
  if (!Parse(Text(), v)) return min_;
  return v;
}

void TRzSpinEdit::SetValue(Extended v) {
  // NaN fails both comparisons below and would slip through the clamping.
  if (std::isnan(v)) v = min_;
  if (v < min_) v = min_;
  if (v > max_) v = max_;
  SetText(TextOf(v));
}

void TRzSpinEdit::SetText(const QString& text) {
  if (text == lineEdit()->text()) return;
  program_edit_ = true;
  lineEdit()->setText(text);
  program_edit_ = false;
  // Updated before firing, so a handler that sets the text again compares against the current one.
  last_text_ = text;
  FireChange();
}

void TRzSpinEdit::FireChange() {
  emit Changed();
  if (OnChange) OnChange(this);
}

void TRzSpinEdit::EditorTextChanged(const QString& text) {
  // The program's own changes fire from SetText, where an error in the
  // handler goes back to the caller; everything else is the user's edit.
  if (program_edit_ || text == last_text_) return;
  last_text_ = text;
  Guarded([this] { FireChange(); });
}

void TRzSpinEdit::stepBy(int steps) {
  // Steps from the unclamped number: with a maximum of 100, a typed 250 stepped down by 1 gives
  // 249 and shows 100.
  Guarded([&] { SetValue(Value() + static_cast<Extended>(steps) * increment_); });
}

QAbstractSpinBox::StepEnabled TRzSpinEdit::stepEnabled() const {
  // Painting asks this; it must not replace an empty text.
  Extended v;
  if (!Parse(Text(), v)) v = min_;
  StepEnabled e = StepNone;
  if (v < max_) e |= StepUpEnabled;
  if (v > min_) e |= StepDownEnabled;
  return e;
}

void TRzSpinEdit::focusOutEvent(QFocusEvent* event) {
  QAbstractSpinBox::focusOutEvent(event);
  // Also normalizes the text: "007" becomes "7", and a lone sign becomes the minimum.
  Guarded([this] { SetValue(Value()); });
}

}  // namespace kestrova
