// The window in each language: in English no text a user can see is left in
// Russian, in Russian the texts are the original ones.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTabWidget>
#include <filesystem>
#include <fstream>

#include "acquisition/port_route.h"
#include "app/about_form.h"
#include "app/main_window.h"
#include "app/translation.h"
#include "fake_dialogs.h"
#include "platform/sim_uart.h"
#include "qt_app.h"

namespace fs = std::filesystem;

namespace kestrova {
namespace {

// Every text a widget tree shows: captions, titles, hints, items, tabs,
// status panels and the actions' names.
QStringList VisibleTexts(QWidget* root) {
  QStringList out;
  // Takes in all descendants, hidden ones too, so pages that are not in front are covered. The
  // root is not among its own children and is added by hand.
  QList<QWidget*> widgets = root->findChildren<QWidget*>();
  widgets.prepend(root);
  for (QWidget* w : widgets) {
    // The object's name in front of each text tells which widget a failed check is about.
    const QString where = w->objectName() + QStringLiteral(": ");
    const auto add = [&](const QString& t) {
      if (!t.isEmpty()) out << where + t;
    };
    add(w->windowTitle());
    add(w->toolTip());
    if (auto* b = qobject_cast<QAbstractButton*>(w)) add(b->text());
    if (auto* l = qobject_cast<QLabel*>(w)) add(l->text());
    if (auto* g = qobject_cast<QGroupBox*>(w)) add(g->title());
    if (auto* t = qobject_cast<QTabWidget*>(w))
      for (int i = 0; i < t->count(); ++i) add(t->tabText(i));
    if (auto* c = qobject_cast<QComboBox*>(w))
      for (int i = 0; i < c->count(); ++i) add(c->itemText(i));
    if (auto* s = qobject_cast<TStatusBar*>(w))
      for (int i = 0; i < s->PanelCount(); ++i) add(s->PanelText(i));
    for (QAction* a : w->actions()) add(a->text());
  }
  return out;
}

QStringList Russian(const QStringList& texts) {
  // Matches one character of the Cyrillic block anywhere, so a text that is only partly translated
  // is caught as well.
  static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
  QStringList out;
  for (const QString& t : texts)
    if (t.contains(cyrillic)) out << t;
  return out;
}

// The language belongs to the whole process, not to a window, so the fixture sets it before
// building one and puts Russian back at the end. Other window tests in the program compare with
// Russian texts.
class TranslationTest : public ::testing::Test {
 protected:
  TranslationTest() {
    EnsureQApp();
    dir = fs::temp_directory_path() / ("kestrova-translation-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  ~TranslationTest() override {
    window.reset();
    InstallTranslation(TLanguage::Russian);
    fs::remove_all(dir);
  }
  TMainWindow& Open(TLanguage language) {
    // Installed before the window is built, so that the texts set in its constructor are already
    // in this language.
    EXPECT_TRUE(InstallTranslation(language));
    TWindowRig rig;
    rig.Ports = &ports;
    rig.Clock = &uart.Clock();
    rig.IniPath = (dir / "Kestrova.ini").string();
    window = std::make_unique<TMainWindow>(dialogs, rig);
    return *window;
  }

  fs::path dir;
  TFakeDialogs dialogs;
  TSimUart uart{TSimUart::TTimeMode::Virtual, 500};
  TNullComDevice device;
  // The router is made before Open chooses a language, so it is given the Russian source text. The
  // English test expects this text translated once the window shows it.
  TFixedPortRouter ports{uart, device, TrNoop("Демонстрация: имитация UART")};
  std::unique_ptr<TMainWindow> window;
};

TEST_F(TranslationTest, EnglishWindowDialogsAndMessagesHaveNoRussianLeft) {
  TMainWindow& w = Open(TLanguage::English);
  EXPECT_EQ(w.StartButton->text(), QStringLiteral("Capture"));
  EXPECT_TRUE(w.AccessText->Caption().startsWith(QStringLiteral("Demo: simulated UART")));
  EXPECT_EQ(w.StatusBar1->PanelText(0), QStringLiteral("TSC in use: NO"));

  // The readouts and the grid captions carry the units.
  w.TrackBar2->SetPosition(50);
  EXPECT_TRUE(w.Label6->text().endsWith(QStringLiteral(" \u00b5s"))) << w.Label6->text().toStdString();
  w.GridInMS->SetChecked(true);
  EXPECT_TRUE(w.Label6->text().endsWith(QStringLiteral(" ms"))) << w.Label6->text().toStdString();

  // A rejected address, a trace that does not read, saves with nothing to save.
  dialogs.input_answers = {QStringLiteral("zz")};
  w.AdrButtonClick(w.AdrButton);
  const fs::path bad = dir / "bad.csv";
  // The times run 0, 5, 3: the step back in the last row is what keeps the file from being read.
  std::ofstream(bad) << "time_us,state,CTS,DSR,RI,DCD\n0,0,0,0,0,0\n5,16,1,0,0,0\n3,0,0,0,0,0\n";
  dialogs.open_answers = {QString::fromStdString(bad.string())};
  w.OpenTrace->trigger();
  dialogs.save_answers = {std::make_pair(QString::fromStdString((dir / "t.bmp").string()), 3)};
  // The failed open has left the window without a trace, so this save and the next one have
  // nothing to write and must report it.
  w.SaveImage->trigger();
  dialogs.save_answers = {std::make_pair(QString::fromStdString((dir / "t.vcd").string()), 5)};
  w.SaveImage->trigger();

  // Collected only after the failed actions, so that texts they leave in the window are checked
  // too.
  QStringList texts = VisibleTexts(&w);
  for (const QString& p : dialogs.input_prompts) texts << QStringLiteral("input box: ") + p;
  for (const auto& m : dialogs.messages) texts << QStringLiteral("message: ") + m.title + QLatin1Char('|') + m.text;
  for (const auto& m : dialogs.errors) texts << QStringLiteral("error: ") + m.text;
  for (const auto& s : dialogs.save_dialog_opened_with) texts << QStringLiteral("save filter: ") + s.Filter;
  // The four failed attempts give one message and three errors. Without these counts, an attempt
  // that stayed silent would add no text and the language check would pass without having seen it.
  EXPECT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.errors.size(), 3u);
  // The form is a child of the window but lives on the stack. It ends with the test body, before
  // the fixture deletes the window, so it is not deleted twice.
  TAboutForm about(&w, QString());
  texts << VisibleTexts(&about);
  // Compares the joined list with an empty string, so a failure prints each leftover text on a
  // line of its own.
  EXPECT_EQ(Russian(texts).join(QLatin1Char('\n')).toStdString(), "");
}

TEST_F(TranslationTest, RussianStaysTheOriginal) {
  // Starts from English so that the test proves a switch back to Russian, not just the state the
  // process began in.
  InstallTranslation(TLanguage::English);
  TMainWindow& w = Open(TLanguage::Russian);
  EXPECT_EQ(Language(), TLanguage::Russian);
  EXPECT_EQ(w.StartButton->text(), QStringLiteral("Захват"));
  EXPECT_EQ(w.GridInMCS->text(), QStringLiteral("В микросекундах"));
  EXPECT_EQ(w.StatusBar1->PanelText(0), QStringLiteral("Используется TSC: НЕТ"));
  EXPECT_TRUE(w.AccessText->Caption().startsWith(QStringLiteral("Демонстрация: имитация UART")));
  w.TrackBar2->SetPosition(50);
  EXPECT_TRUE(w.Label6->text().endsWith(QStringLiteral(" мкс"))) << w.Label6->text().toStdString();
}

}  // namespace
}  // namespace kestrova
