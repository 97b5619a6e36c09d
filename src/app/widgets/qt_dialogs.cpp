/*
 * Implements the dialog interface with Qt's modal dialogs, each opened over parent_ and blocking
 * until it is closed. Opening and saving share one helper, which translates the stored state into
 * Qt's terms and back. Where a dialog edits the caller's value, that value is written only after
 * the user confirms.
 */
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>

#include "app/widgets/dialogs.h"
#include "app/widgets/input_box.h"
#include "app/widgets/vcl_types.h"

namespace kestrova {

QString TQtDialogs::InputBox(const QString& caption, const QString& prompt, const QString& defaultText) {
  // Qualified, because the method's own name hides the free function.
  return kestrova::InputBox(parent_, caption, prompt, defaultText);
}

void TQtDialogs::MessageBox(const QString& title, const QString& text, TMessageIcon icon) {
  QMessageBox::Icon qicon = QMessageBox::Critical;
  switch (icon) {
    case TMessageIcon::Error: qicon = QMessageBox::Critical; break;
    case TMessageIcon::Warning: qicon = QMessageBox::Warning; break;
    case TMessageIcon::Information: qicon = QMessageBox::Information; break;
    case TMessageIcon::Question: qicon = QMessageBox::Question; break;
  }
  QMessageBox box(qicon, title, text, QMessageBox::Ok, parent_);
  box.exec();
}

bool TQtDialogs::ChooseColor(TColor& color) {
  const QColor chosen = QColorDialog::getColor(ToQColor(color), parent_);
  // Cancelling yields an invalid colour; the caller's colour then stays as it was.
  if (!chosen.isValid()) return false;
  color = FromQColor(chosen);
  return true;
}

QStringList NameFiltersFromVclFilter(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList out;
  // Takes the parts in pairs and drops a last description without a pattern. "Text|*.txt;*.log"
  // becomes "Text (*.txt *.log)", since Qt separates patterns by spaces. A description that has a
  // bracket goes through unchanged, so its own bracket, not the pattern part, decides which files
  // are listed.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    // The description already names its pattern; Qt wants it in brackets.
    out << (parts[i].contains(QLatin1Char('(')) ? parts[i] : parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')'));
  }
  return out;
}

namespace {
bool ExecuteFileDialog(QWidget* parent, TSaveDialogState& state, bool save) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  const QStringList filters = NameFiltersFromVclFilter(state.Filter);
  dialog.setNameFilters(filters);
  // FilterIndex counts from 1, so 2 picks filters[1]; an index out of range leaves the dialog's
  // own first choice.
  if (state.FilterIndex >= 1 && state.FilterIndex <= filters.size()) dialog.selectNameFilter(filters[state.FilterIndex - 1]);
  if (!state.OverwritePrompt) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (!state.FileName.isEmpty()) dialog.selectFile(state.FileName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  // From here on the user has confirmed; the earlier return leaves the state untouched for the
  // next opening.
  state.FileName = dialog.selectedFiles().first();
  const qsizetype index = filters.indexOf(dialog.selectedNameFilter());
  // indexOf gives -1 for a filter not in the list, which falls back to the first one.
  state.FilterIndex = index >= 0 ? static_cast<int>(index) + 1 : 1;
  return true;
}
}  // namespace

bool TQtDialogs::ExecuteSaveDialog(TSaveDialogState& state) { return ExecuteFileDialog(parent_, state, true); }

bool TQtDialogs::ExecuteOpenDialog(TSaveDialogState& state) { return ExecuteFileDialog(parent_, state, false); }

bool TQtDialogs::ChooseTraceLines(const QString& file, const QStringList& signalNames, TTraceLineIndices& chosen) {
  return kestrova::ChooseTraceLines(parent_, file, signalNames, chosen);
}

void TQtDialogs::ErrorReport(const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, parent_);
  box.exec();
}

void TQtDialogs::ShowModal(QDialog& form) { form.exec(); }

}  // namespace kestrova
