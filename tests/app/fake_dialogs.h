/*
 * Replaces the application's modal dialogs in tests. A test fills the answer queues before it
 * triggers an action; the window under test then calls the IDialogs overrides, which put their
 * arguments in the log vectors or take the front answer through Take, and mostly do both. A queued
 * nullopt means Cancel, just as an empty queue does. After the action the test checks the logs.
 */
#pragma once
// Dialogs that answer from a script and record what was asked, so no test
// ever waits on a modal window.
#include <QDialog>
#include <QString>
#include <deque>
#include <optional>
#include <vector>

#include "app/widgets/dialogs.h"

namespace kestrova {

class TFakeDialogs : public IDialogs {
 public:
  struct Message {
    QString title, text;
    TMessageIcon icon;
  };

  // Answers, taken in order; an empty queue cancels.
  std::deque<std::optional<QString>> input_answers;
  std::deque<std::optional<TColor>> color_answers;
  std::deque<std::optional<std::pair<QString, int>>> save_answers;
  std::deque<std::optional<QString>> open_answers;
  std::deque<std::optional<TTraceLineIndices>> lines_answers;

  std::vector<QString> input_prompts;
  std::vector<Message> messages;
  std::vector<Message> errors;
  std::vector<TColor> color_dialog_opened_on;
  std::vector<TSaveDialogState> save_dialog_opened_with;
  std::vector<QString> modal_forms;
  struct LinesQuestion {
    QString file;
    QStringList signalNames;
    TTraceLineIndices chosen;
  };
  std::vector<LinesQuestion> lines_questions;

  QString InputBox(const QString& caption, const QString& prompt, const QString& defaultText) override {
    // Caption, prompt and default text are joined with bars, so one string comparison checks all
    // three.
    input_prompts.push_back(caption + QLatin1Char('|') + prompt + QLatin1Char('|') + defaultText);
    std::optional<QString> a = Take(input_answers);
    // Cancel gives back the default text, so the caller cannot tell it from accepting the
    // prefilled value.
    return a ? *a : defaultText;
  }
  void MessageBox(const QString& title, const QString& text, TMessageIcon icon) override {
    messages.push_back({title, text, icon});
  }
  bool ChooseColor(TColor& color) override {
    // Logged before the answer overwrites the argument, so the entry holds the colour the dialog
    // was opened on.
    color_dialog_opened_on.push_back(color);
    std::optional<TColor> a = Take(color_answers);
    if (!a) return false;
    color = *a;
    return true;
  }
  bool ExecuteSaveDialog(TSaveDialogState& state) override {
    save_dialog_opened_with.push_back(state);
    auto a = Take(save_answers);
    if (!a) return false;
    state.FileName = a->first;
    state.FilterIndex = a->second;
    return true;
  }
  bool ExecuteOpenDialog(TSaveDialogState& state) override {
    auto a = Take(open_answers);
    if (!a) return false;
    state.FileName = *a;
    return true;
  }
  bool ChooseTraceLines(const QString& file, const QStringList& signalNames, TTraceLineIndices& chosen) override {
    lines_questions.push_back({file, signalNames, chosen});
    auto a = Take(lines_answers);
    if (!a) return false;
    chosen = *a;
    return true;
  }
  void ErrorReport(const QString& title, const QString& text) override {
    errors.push_back({title, text, TMessageIcon::Error});
  }
  // Only the object name is kept: the form is not run, and no pointer to it outlives the call.
  void ShowModal(QDialog& form) override { modal_forms.push_back(form.objectName()); }

 private:
  template <class T>
  static std::optional<T> Take(std::deque<std::optional<T>>& q) {
    std::optional<T> v;
    if (!q.empty()) {
      // The answer is taken out before pop_front destroys its element.
      v.swap(q.front());
      q.pop_front();
    }
    return v;
  }
};

}  // namespace kestrova
