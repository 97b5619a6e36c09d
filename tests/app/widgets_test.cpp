// The form-library behaviours the window relies on: spin edits, track bars,
// check boxes and radio buttons, the combo box, the status bar, the input
// box and the general error report.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <stdexcept>

#include "app/widgets/controls.h"
#include "app/widgets/error_report.h"
#include "app/widgets/input_box.h"
#include "app/widgets/spin_edit.h"
#include "app/widgets/track_bar.h"
#include "fake_dialogs.h"
#include "qt_app.h"

namespace kestrova {
namespace {

// Routes the general error report into a fake for the test's lifetime.
struct ErrorReportToFake {
  // Declared ahead of `previous` on purpose: members are initialised in this order, so the fake is
  // fully built when its address is handed over on the next lines.
  TFakeDialogs dialogs;
  IDialogs* previous;
  ErrorReportToFake() : previous(SetErrorReportDialogs(&dialogs)) {}
  // Puts back what was installed before, so nested or later users get their own dialogs. The body
  // runs before the members are destroyed, so the report is not left pointing at a dead fake.
  ~ErrorReportToFake() { SetErrorReportDialogs(previous); }
};

// ---------------------------------------------------------------- spin edit

class SpinEditTest : public ::testing::Test {
 protected:
  // Gives every test the range 1 to 100, a step of 10 and the text "50". OnChange is hooked up
  // last, so these first changes do not show up in `texts`.
  void SetUp() override {
    EnsureQApp();
    spin.SetMin(1);
    spin.SetMax(100);
    spin.SetIncrement(10);
    spin.SetValue(50);
    spin.OnChange = [this](QObject*) { texts.push_back(spin.Text()); };
  }
  // The line edit inside the spin edit receives the keys in the typing tests, so they take the
  // path of a user's typing rather than that of SetValue or SetText.
  QLineEdit* Edit() { return spin.findChild<QLineEdit*>(); }
  // Sends the event straight to the widget, so the tests need neither a visible window nor real
  // keyboard focus.
  void FocusOut() {
    QFocusEvent e(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&spin, &e);
  }
  // Qt needs its application object before the first widget is constructed. Members are built in
  // declaration order and SetUp runs after all of them, so the call there would come too late for
  // `spin`.
  QApplication* app_ = EnsureQApp();  // before any widget member
  TRzSpinEdit spin;
  std::vector<QString> texts;  // the text each OnChange saw
};

TEST_F(SpinEditTest, ProgramValueIsClampedThenRoundedHalfAwayAndFiresOnlyOnNewText) {
  // 2.5 tells rounding half away from zero (3) from rounding half to even (2). 99.5 lies inside
  // the range and rounds up to exactly Max, while 5000, 0 and -7 are brought to the nearer end.
  struct Case {
    Extended given;
    const char* shown;
  } cases[] = {{2.5, "3"}, {3.5, "4"}, {99.5, "100"}, {5000, "100"}, {0, "1"}, {-7, "1"}, {42.4, "42"}};
  for (const Case& c : cases) {
    // Starts every case from "50", which is none of the expected texts, so each case must change
    // the text and fire exactly once.
    spin.SetValue(50);
    texts.clear();
    spin.SetValue(c.given);
    EXPECT_EQ(spin.Text(), QString::fromLatin1(c.shown)) << static_cast<double>(c.given);
    EXPECT_EQ(spin.Value(), QString::fromLatin1(c.shown).toDouble());
    ASSERT_EQ(texts.size(), 1u) << static_cast<double>(c.given);
  }
  texts.clear();
  // The last case left "42" on show. 41.6 rounds to the same text, so the comparison is made on
  // the text and not on the number passed in.
  spin.SetValue(42);  // "42" is shown already
  spin.SetValue(41.6);
  EXPECT_TRUE(texts.empty());
}

TEST_F(SpinEditTest, TypedTextReadsUnclampedAndFiresOnEveryEdit) {
  // With the old text selected the first key replaces it. The edit then passes through "-" and
  // "-7", which makes two events.
  Edit()->selectAll();
  QTest::keyClicks(Edit(), "-7");
  EXPECT_EQ(spin.Text(), "-7");
  EXPECT_EQ(spin.Value(), -7);  // below Min, not brought into range while typed
  EXPECT_EQ(texts, (std::vector<QString>{"-", "-7"}));
  QTest::keyClicks(Edit(), "x.,e+");  // none of these may be typed here
  EXPECT_EQ(spin.Text(), "-7");
  EXPECT_EQ(texts.size(), 2u);
  Edit()->selectAll();
  QTest::keyClicks(Edit(), "5000");
  EXPECT_EQ(spin.Value(), 5000);
}

// Reading Value has a side effect here: an empty edit is filled with Min and OnChange fires from
// inside the read. The text is therefore checked before Value is called, and again after it.
TEST_F(SpinEditTest, EmptyTextIsReplacedByMinWhenReadWhichFires) {
  Edit()->selectAll();
  QTest::keyClick(Edit(), Qt::Key_Backspace);
  EXPECT_EQ(spin.Text(), "");
  EXPECT_EQ(texts, (std::vector<QString>{""}));
  EXPECT_EQ(spin.Value(), 1);
  EXPECT_EQ(spin.Text(), "1");
  EXPECT_EQ(texts, (std::vector<QString>{"", "1"}));
}

TEST_F(SpinEditTest, UnreadableTextReadsAsMinAndStays) {
  // A lone sign is no number but is not empty either, so Value answers Min without touching the
  // text. Only the empty text is overwritten by a read.
  spin.SetText("+");
  EXPECT_EQ(spin.Value(), 1);
  EXPECT_EQ(spin.Text(), "+");
}

TEST_F(SpinEditTest, LosingFocusBringsTheTextIntoRange) {
  struct Case {
    const char* typed;
    const char* after;
    // "77" is in range and stays, so nothing fires. "+8" is in range too, but it is rewritten in
    // its plain form "8", and that change of text fires.
    size_t fires_on_focus_out;
  } cases[] = {{"5000", "100", 1}, {"-3", "1", 1}, {"77", "77", 0}, {"+8", "8", 1}, {"", "1", 1}};
  for (const Case& c : cases) {
    spin.SetText(QString::fromLatin1(c.typed));
    // Drops whatever SetText itself recorded, so that the count below belongs to the loss of focus
    // alone.
    texts.clear();
    FocusOut();
    EXPECT_EQ(spin.Text(), QString::fromLatin1(c.after)) << c.typed;
    EXPECT_EQ(texts.size(), c.fires_on_focus_out) << c.typed;
  }
}

TEST_F(SpinEditTest, ArrowKeysStepByIncrementWithinRange) {
  QTest::keyClick(&spin, Qt::Key_Up);
  EXPECT_EQ(spin.Text(), "60");
  QTest::keyClick(&spin, Qt::Key_Down);
  QTest::keyClick(&spin, Qt::Key_Down);
  EXPECT_EQ(spin.Text(), "40");
  // 95 plus the step of 10 would be 105, so the step stops at Max.
  spin.SetValue(95);
  spin.stepBy(1);
  EXPECT_EQ(spin.Text(), "100");
  spin.SetText("-50");  // typed out of range: a step starts from the text
  // -50 plus 10 is -40, still below Min, so the result is 1. The step starts from the typed text
  // and is clamped afterwards; clamping first would have given 11.
  spin.stepBy(1);
  EXPECT_EQ(spin.Text(), "1");
}

TEST_F(SpinEditTest, ErrorOfAProgramChangeReachesTheCallerButATypedOneIsReported) {
  ErrorReportToFake report;
  // Replaces the recording handler of the fixture, so `texts` says nothing in this test.
  spin.OnChange = [](QObject*) { throw std::runtime_error("bad value"); };
  EXPECT_THROW(spin.SetValue(7), std::runtime_error);
  EXPECT_TRUE(report.dialogs.errors.empty());
  // A key press arrives through Qt's event delivery, which exceptions must not cross. The error
  // therefore ends in the report, which also adds the full stop missing from "bad value".
  QTest::keyClicks(Edit(), "1");
  ASSERT_EQ(report.dialogs.errors.size(), 1u);
  EXPECT_EQ(report.dialogs.errors[0].text, "bad value.");
}

// ---------------------------------------------------------------- track bar

class TrackBarTest : public ::testing::Test {
 protected:
  // Sets up a bar 225 pixels wide with positions up to 100 and starts listening only afterwards.
  // The page of 100 and the tick step of 10000 suit the tests that raise Max to 1000 or more.
  void SetUp() override {
    EnsureQApp();
    bar.resize(225, 35);
    bar.SetMax(100);
    bar.SetPageSize(100);
    bar.SetTickStep(10000);
    // Reads the position back from the bar inside the event, which shows that the new value is
    // already in place when the handler runs.
    bar.OnChange = [this](QObject*) { seen.push_back(bar.Position()); };
  }
  QApplication* app_ = EnsureQApp();  // before any widget member
  TRzTrackBar bar;
  std::vector<int32_t> seen;  // Position as each OnChange saw it
};

// Asking for the present position is no change and fires nothing. Any other request fires once,
// with the clamped position already set: 500 gives 100 and -5 gives 0.
TEST_F(TrackBarTest, SettingPositionClampsAndFiresBeforeReturning) {
  bar.SetPosition(0);  // the position it has
  EXPECT_TRUE(seen.empty());
  bar.SetPosition(40);
  EXPECT_EQ(seen, (std::vector<int32_t>{40}));
  bar.SetPosition(500);
  bar.SetPosition(-5);
  EXPECT_EQ(seen, (std::vector<int32_t>{40, 100, 0}));
  // A request beyond the end is a change request like any other: the
  // position stays at the end and the event still fires.
  bar.SetPosition(100);
  seen.clear();
  bar.SetPosition(101);
  EXPECT_EQ(seen, (std::vector<int32_t>{100}));
}

TEST_F(TrackBarTest, SettingMaxKeepsItAboveMinAndPullsThePositionBack) {
  bar.SetPosition(60);
  seen.clear();
  bar.SetMax(200);  // position inside: nothing fires
  EXPECT_TRUE(seen.empty());
  // The position 60 no longer fits, so it is pulled to 30 and fires once.
  bar.SetMax(30);
  EXPECT_EQ(bar.Max(), 30);
  EXPECT_EQ(seen, (std::vector<int32_t>{30}));
  // Min is 0, so the lowest Max accepted is 1. The position drops from 30 to 1 with it; asking for
  // -50 next gives the same Max and fires nothing more.
  bar.SetMax(0);
  EXPECT_EQ(bar.Max(), 1);
  bar.SetMax(-50);
  EXPECT_EQ(bar.Max(), 1);
  EXPECT_EQ(seen, (std::vector<int32_t>{30, 1}));
  // Raising Max again does not bring back an earlier position: it stays at 1.
  bar.SetMax(1000000000);
  EXPECT_EQ(bar.Max(), 1000000000);
  EXPECT_EQ(bar.Position(), 1);
}

TEST_F(TrackBarTest, KeysMoveByOneOrAPageNeverPastTheEnds) {
  bar.SetMax(1000);
  // Max has to be raised first, since with the fixture's 100 the request for 500 would stop at
  // 100.
  bar.SetPosition(500);
  seen.clear();
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int32_t expected;
  } cases[] = {
      {Qt::Key_Right, Qt::NoModifier, 501},   {Qt::Key_Up, Qt::NoModifier, 502},
      {Qt::Key_Left, Qt::NoModifier, 501},    {Qt::Key_Down, Qt::NoModifier, 500},
      {Qt::Key_Plus, Qt::KeypadModifier, 501}, {Qt::Key_Minus, Qt::KeypadModifier, 500},
      {Qt::Key_PageUp, Qt::NoModifier, 600},  {Qt::Key_PageDown, Qt::NoModifier, 500},
      {Qt::Key_End, Qt::NoModifier, 1000},    {Qt::Key_Right, Qt::NoModifier, 1000},
      {Qt::Key_PageUp, Qt::NoModifier, 1000}, {Qt::Key_Home, Qt::NoModifier, 0},
      {Qt::Key_Left, Qt::NoModifier, 0},      {Qt::Key_PageDown, Qt::NoModifier, 0},
  };
  // The cases form one chain, each expecting the position the press before it left, so their order
  // matters. Of the 14 presses four are held at an end, which leaves 10 events.
  for (const Case& c : cases) {
    QTest::keyClick(&bar, c.key, c.mods);
    EXPECT_EQ(bar.Position(), c.expected) << c.key;
  }
  // Only real moves fired: none for the presses held at an end.
  EXPECT_EQ(seen.size(), 10u);
}

TEST_F(TrackBarTest, DraggingTheThumbFollowsThePointerProportionally) {
  bar.SetMax(1000);
  bar.show();
  // Pressing at the centre of the thumb takes hold of it instead of paging, and leaves no offset
  // between pointer and thumb to allow for below.
  const QPoint thumb(bar.ThumbCentre(), 10);
  QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, thumb);
  // On a platform that activates no window nothing has the focus at all, so that outcome is
  // accepted as well.
  EXPECT_TRUE(bar.hasFocus() || QApplication::focusWidget() == nullptr);
  const int mid = (bar.TrackLeft() + bar.TrackRight()) / 2;
  // A move changes no button, hence NoButton, but the held left button must be in the button state
  // for the move to count as a drag.
  QMouseEvent move(QEvent::MouseMove, QPointF(mid, 10), bar.mapToGlobal(QPointF(mid, 10)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&bar, &move);
  // One pixel covers several positions, so the result may be off by a pixel's worth. On a track of
  // 200 pixels that would be 1000 / 200 + 1 = 6.
  EXPECT_NEAR(bar.Position(), 500, 1000 / (bar.TrackRight() - bar.TrackLeft()) + 1);
  // x = 5000 lies far outside the 225-pixel bar; the drag must end at Max and not run past it.
  QMouseEvent far(QEvent::MouseMove, QPointF(5000, 10), bar.mapToGlobal(QPointF(5000, 10)), Qt::NoButton,
                  Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&bar, &far);
  EXPECT_EQ(bar.Position(), 1000);
  QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(5000, 10));
}

TEST_F(TrackBarTest, ClickOnTheTrackPagesTowardsThePointerUntilTheThumbPassedIt) {
  bar.SetMax(1000);
  bar.show();
  // The press lands at 45 percent of the track, well away from the thumb at position 0, so several
  // pages of 100 are needed to get there.
  const int target = bar.TrackLeft() + (bar.TrackRight() - bar.TrackLeft()) * 45 / 100;
  QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(target, 10));
  EXPECT_EQ(bar.Position(), 100);  // the first page comes with the press
  // Let the repeat run out; it stops by itself once the thumb is there.
  QElapsedTimer clock;
  clock.start();
  // No position is negative, so the first look can never be taken for a bar that has come to rest.
  int32_t last = -1;
  while (clock.elapsed() < 3000) {
    QTest::qWait(150);
    // The same position at two looks 150 ms apart counts as settled. The three seconds above only
    // bound the wait if it never does.
    if (bar.Position() == last) break;
    last = bar.Position();
  }
  QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(target, 10));
  // The thumb has reached the pointer, and one page less it had not.
  const int page_pixels = 100 * (bar.TrackRight() - bar.TrackLeft()) / 1000 + 1;
  EXPECT_EQ(bar.Position() % 100, 0);
  // The right edge of the thumb is what has to reach the pointer. `page_pixels` is rounded up by
  // one, because the integer division may lose part of a pixel.
  EXPECT_GE(bar.ThumbCentre() + bar.ThumbWidth() / 2, target);
  EXPECT_LT(bar.ThumbCentre() + bar.ThumbWidth() / 2 - page_pixels, target);
  // Each repeat moved one whole page and fired once, giving 100, 200, 300 and so on without a gap
  // or a double.
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], static_cast<int32_t>(100 * (i + 1)));
}

TEST_F(TrackBarTest, TicksAreAtMostOnePerPixelWhateverTheRange) {
  // Both end columns can carry a tick, so a track from 10 to 20 would have 11 columns, not 10.
  const int pixels = bar.TrackRight() - bar.TrackLeft() + 1;
  bar.SetMax(100000);  // 10 steps of 10 000: every tick drawn, evenly spaced
  std::vector<int> cols = bar.TickColumns();
  ASSERT_EQ(cols.size(), 11u);
  EXPECT_EQ(cols.front(), bar.TrackLeft());
  EXPECT_EQ(cols.back(), bar.TrackRight());
  bar.SetMax(1000000000);  // 100 000 ticks on a 225-pixel bar
  cols = bar.TickColumns();
  EXPECT_LE(static_cast<int>(cols.size()), pixels);
  bar.show();
  // A repaint of a visible widget is carried out before the call returns, so the count read next
  // comes from this drawing and reflects the huge range.
  bar.repaint();
  EXPECT_LE(bar.LastTickCount(), pixels);
}

// ---------------------------------------------------- check and radio boxes

TEST(CheckBoxTest, EveryChangeOfStateFiresOnceAndTheSameStateNothing) {
  EnsureQApp();
  TCheckBox box(QStringLiteral("box"));
  std::vector<bool> seen;
  // The handler asks the box for its state, so `seen` also proves that the state changed before
  // the event.
  box.OnClick = [&](QObject*) { seen.push_back(box.Checked()); };
  box.SetChecked(false);
  EXPECT_TRUE(seen.empty());
  box.SetChecked(true);
  box.SetChecked(true);
  // The box is never shown, so it gets a definite size for the click at (6, 8) to fall inside it.
  box.resize(80, 17);
  // Toggles the box from checked to unchecked. This is the `false` in the expected list; the
  // repeated SetChecked(true) before it adds nothing.
  QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, QPoint(6, 8));
  box.setChecked(true);  // Qt's own setter is a change like any other
  EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
}

TEST(CheckBoxTest, ProgramChangeHandsTheErrorToTheCallerAUserClickReportsIt) {
  EnsureQApp();
  ErrorReportToFake report;
  TCheckBox box(QStringLiteral("box"));
  box.resize(80, 17);
  box.OnClick = [](QObject*) { throw std::runtime_error("click failed."); };
  // The state is already changed when the handler throws and is not rolled back. That is why the
  // click below leaves the box unchecked.
  EXPECT_THROW(box.SetChecked(true), std::runtime_error);
  QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, QPoint(6, 8));
  // The message already ends in a full stop, so none is added, and the throw from SetChecked was
  // not reported a second time.
  ASSERT_EQ(report.dialogs.errors.size(), 1u);
  EXPECT_EQ(report.dialogs.errors[0].text, "click failed.");
  EXPECT_FALSE(box.Checked());
}

TEST(RadioButtonTest, FiresOnceWhenItBecomesCheckedAndNotForTheOneLeft) {
  EnsureQApp();
  // The buttons exclude each other because they share this parent, which also owns and deletes
  // them.
  QWidget parent;
  auto* a = new TRadioButton(QStringLiteral("a"), &parent);
  auto* b = new TRadioButton(QStringLiteral("b"), &parent);
  a->setGeometry(0, 0, 80, 17);
  b->setGeometry(0, 20, 80, 17);
  std::vector<QString> seen;
  a->OnClick = [&](QObject*) { seen.push_back("a"); };
  b->OnClick = [&](QObject*) { seen.push_back("b"); };
  a->SetChecked(true);
  // Unchecks `a` as well, yet only the handler of `b` runs. The repeated call below finds `b`
  // checked and adds nothing.
  b->SetChecked(true);
  EXPECT_FALSE(a->Checked());
  b->SetChecked(true);
  QTest::mouseClick(a, Qt::LeftButton, Qt::NoModifier, QPoint(6, 8));
  QTest::mouseClick(a, Qt::LeftButton, Qt::NoModifier, QPoint(6, 8));  // already checked
  EXPECT_EQ(seen, (std::vector<QString>{"a", "b", "a"}));
  // Qt's own auto-exclusive buttons refuse to be unchecked this way, so going back to none checked
  // is behaviour the class has to provide itself.
  a->SetChecked(false);  // leaves none checked, fires nothing
  EXPECT_FALSE(a->Checked());
  EXPECT_FALSE(b->Checked());
  EXPECT_EQ(seen.size(), 3u);
}

// ------------------------------------------------------ combo and status bar

TEST(ComboBoxTest, OnlyTheUsersChoiceFires) {
  EnsureQApp();
  TRzComboBox combo;
  combo.addItems({"COM1", "COM2", "COM3"});
  // A Qt combo box selects its first item when items are added to an empty list; -1 undoes that,
  // so the test starts with no choice.
  combo.SetItemIndex(-1);
  int fired = 0;
  combo.OnChange = [&](QObject*) { ++fired; };
  // Unlike the spin edit and the track bar, a change made by the program is silent here. The key
  // press below moves from item 1 to item 2 and is the one event counted.
  combo.SetItemIndex(1);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(combo.Text(), "COM2");
  QTest::keyClick(&combo, Qt::Key_Down);
  EXPECT_EQ(combo.ItemIndex(), 2);
  EXPECT_EQ(fired, 1);
}

TEST(StatusBarTest, PanelsKeepTheirWidthsAndTexts) {
  EnsureQApp();
  TStatusBar bar({150, 200, 200, 20});
  bar.resize(616, 19);
  bar.SetPanelText(2, QStringLiteral("Время последнего захвата: 5 ms"));
  EXPECT_EQ(bar.PanelText(2), QStringLiteral("Время последнего захвата: 5 ms"));
  // Each left edge is the sum of the widths before it: 0, 150, 350 and 550.
  EXPECT_EQ(bar.PanelRect(0), QRect(0, 0, 150, 19));
  EXPECT_EQ(bar.PanelRect(1), QRect(150, 0, 200, 19));
  EXPECT_EQ(bar.PanelRect(2), QRect(350, 0, 200, 19));
  // PanelWidth gives the width asked for, even for the last panel, whose rectangle may be drawn
  // wider.
  EXPECT_EQ(bar.PanelWidth(3), 20);
  EXPECT_EQ(bar.PanelRect(3).left(), 550);
  EXPECT_GE(bar.PanelRect(3).width(), 20);  // the last one reaches the edge
}

// ----------------------------------------------------------------- input box

// Answers the input box that is about to open: types `text` (unless null)
// and presses OK or Cancel.
void AnswerInputBox(const char* text, bool ok) {
  // InputBox blocks in its own event loop, so the answer must be queued before the box is opened.
  // The timer fires once that loop runs, when the box is the active modal widget.
  QTimer::singleShot(0, [=] {
    auto* box = qobject_cast<TInputBox*>(QApplication::activeModalWidget());
    // A failed ASSERT returns from this lambda only; the test itself goes on waiting in InputBox.
    ASSERT_NE(box, nullptr);
    if (text) box->Edit()->setText(QString::fromUtf8(text));
    auto* buttons = box->findChild<QDialogButtonBox*>();
    buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
  });
}

TEST(InputBoxTest, OkGivesTheEditedTextCancelTheDefault) {
  EnsureQApp();
  AnswerInputBox("$2F8", true);
  EXPECT_EQ(InputBox(nullptr, "Новый адрес", "Введите", "$03F8"), "$2F8");
  // The text is typed before Cancel is pressed, so the default coming back shows that the edit was
  // discarded, not merely left alone.
  AnswerInputBox("$2F8", false);
  EXPECT_EQ(InputBox(nullptr, "Новый адрес", "Введите", "$03F8"), "$03F8");
  AnswerInputBox(nullptr, true);
  EXPECT_EQ(InputBox(nullptr, "Новый адрес", "Введите", "$03F8"), "$03F8");
}

// -------------------------------------------------------------- error report

TEST(ErrorReportTest, ShowsTheMessageWithAFullStopTitledWithTheApplication) {
  ErrorReportToFake report;
  Guarded([] { throw std::runtime_error("Floating point division by zero"); });
  Guarded([] { throw std::runtime_error("Already stopped."); });
  // Anything that is not a std::exception carries no message to show, so the report falls back to
  // a fixed text.
  Guarded([] { throw 42; });
  bool ran = false;
  Guarded([&] { ran = true; });
  // Four calls but three reports: a body that does not throw runs to its end and leaves the
  // dialogs alone.
  ASSERT_EQ(report.dialogs.errors.size(), 3u);
  EXPECT_EQ(report.dialogs.errors[0].title, "Kestrova v. 1.2");
  EXPECT_EQ(report.dialogs.errors[0].text, "Floating point division by zero.");
  EXPECT_EQ(report.dialogs.errors[1].text, "Already stopped.");
  EXPECT_EQ(report.dialogs.errors[2].text, "Unknown error.");
  EXPECT_TRUE(ran);
}

TEST(ErrorReportTest, NameFiltersOfTheSaveDialogKeepTheOrder) {
  // The input is a flat list of caption and mask pairs split at each bar. A caption that already
  // shows its mask is kept as it is, while "Plain" gets "*.txt" appended in brackets.
  EXPECT_EQ(NameFiltersFromVclFilter("JPEG Image File (*.jpg)|*.jpg|Bitmaps (*.bmp)|*.bmp|Plain|*.txt"),
            (QStringList{"JPEG Image File (*.jpg)", "Bitmaps (*.bmp)", "Plain (*.txt)"}));
}

}  // namespace
}  // namespace kestrova
