/*
 * Asks which of a trace file's signals stands for each of four lines, with one drop-down list per
 * line. The lists start from the caller's indices, and the choice is read back from them after OK.
 * An extra first entry stands for no signal, so list positions are one higher than signal indices.
 */
#include "app/widgets/trace_lines_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrova {

TTraceLinesDialog::TTraceLinesDialog(const QString& file, const QStringList& signalNames,
                                     const TTraceLineIndices& chosen, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("TraceLinesDialog"));
  setWindowTitle(tr("Линии трассы"));
  auto* layout = new QVBoxLayout(this);
  auto* prompt = new QLabel(tr("Сигналы файла «%1» названы не CTS, DSR, RI, DCD.\n"
                               "Выберите сигнал для каждой линии:")
                                .arg(file),
                            this);
  prompt->setObjectName(QStringLiteral("TraceLinesPrompt"));
  layout->addWidget(prompt);
  auto* form = new QFormLayout();
  // The order is that of the index array: position k names the line whose signal is in chosen[k]
  // and whose list is in lists_[k].
  static const char* const kLines[4] = {"CTS", "DSR", "RI", "DCD"};
  for (size_t k = 0; k < 4; ++k) {
    auto* list = new QComboBox(this);
    list->setObjectName(QString::fromLatin1(kLines[k]) + QStringLiteral("_Signal"));
    list->addItem(tr("(нет)"));
    list->addItems(signalNames);
    const int index = chosen[k];
    // Signal 2 selects entry 3; -1 or an index past the end of the names selects entry 0, no
    // signal.
    list->setCurrentIndex(index >= 0 && index < signalNames.size() ? index + 1 : 0);
    form->addRow(QString::fromLatin1(kLines[k]), list);
    lists_[k] = list;
  }
  layout->addLayout(form);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TTraceLineIndices TTraceLinesDialog::Chosen() const {
  TTraceLineIndices chosen;
  // Undoes the shift: entry 3 gives signal 2, and entry 0 gives -1. Two lines may name the same
  // signal, as nothing here compares the lists.
  for (size_t k = 0; k < 4; ++k) chosen[k] = lists_[k]->currentIndex() - 1;
  return chosen;
}

bool ChooseTraceLines(QWidget* parent, const QString& file, const QStringList& signalNames, TTraceLineIndices& chosen) {
  TTraceLinesDialog dialog(file, signalNames, chosen, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  chosen = dialog.Chosen();
  return true;
}

}  // namespace kestrova
