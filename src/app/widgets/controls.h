#pragma once
// The window's simple controls, with the events the program relies on:
// check boxes and radio buttons fire OnClick on every change of state, the
// program's too; a combo box fires OnChange on the user's choice only.
// Events caused by the user run guarded (the general error report); events
// caused by the program run in the caller, whose handler then sees the error.
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <array>

#include "app/widgets/vcl_types.h"

namespace kestrova {

class TCheckBox : public QCheckBox {
  Q_OBJECT
 public:
  explicit TCheckBox(const QString& text = {}, QWidget* parent = nullptr);
  bool Checked() const { return isChecked(); }
  // A change of state fires OnClick before this returns; setting the state
  // the box already has fires nothing.
  void SetChecked(bool v);
  TNotifyEvent OnClick;

 private:
  bool program_change_ = false;
};

class TRadioButton : public QRadioButton {
  Q_OBJECT
 public:
  explicit TRadioButton(const QString& text = {}, QWidget* parent = nullptr);
  bool Checked() const { return isChecked(); }
  // Fires OnClick once when the button becomes checked; unchecking it (which
  // leaves its group with none checked) fires nothing.
  void SetChecked(bool v);
  TNotifyEvent OnClick;

 private:
  bool program_change_ = false;
};

class TButton : public QPushButton {
  Q_OBJECT
 public:
  explicit TButton(const QString& text = {}, QWidget* parent = nullptr);
  TNotifyEvent OnClick;
};

// A tool button: flat with a glyph, or raised with its face painted in
// Color (the colour buttons of the signal rows).
class TRzToolButton : public QToolButton {
  Q_OBJECT
 public:
  explicit TRzToolButton(QWidget* parent = nullptr);
  TColor Color() const { return color_; }
  void SetColor(TColor c);
  // Paint the face in Color instead of the style's face.
  void SetShowColor(bool on);
  bool ShowColor() const { return show_color_; }
  TNotifyEvent OnClick;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TColor color_ = clBtnFace;
  bool show_color_ = false;
};

// A static text, opaque, in a colour of its own.
class TStaticText : public QLabel {
  Q_OBJECT
 public:
  explicit TStaticText(const QString& text = {}, QWidget* parent = nullptr);
  TColor Color() const { return color_; }
  void SetColor(TColor c);
  QString Caption() const { return text(); }
  void SetCaption(const QString& s) { setText(s); }

 private:
  TColor color_ = clBtnFace;
};

// A transparent label that sizes itself to its text.
class TLabel : public QLabel {
  Q_OBJECT
 public:
  explicit TLabel(const QString& text = {}, QWidget* parent = nullptr);
  QString Caption() const { return text(); }
  void SetCaption(const QString& s);
};

// A drop-down list without typing.
class TRzComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit TRzComboBox(QWidget* parent = nullptr);
  int ItemIndex() const { return currentIndex(); }
  // Selecting by the program fires nothing.
  void SetItemIndex(int i) { setCurrentIndex(i); }
  QString Text() const { return currentIndex() >= 0 ? currentText() : QString(); }
  TNotifyEvent OnChange;
  // Fired before the list opens, so it can be brought up to date.
  TNotifyEvent OnDropDown;

  void showPopup() override;
};

// Tabbed pages with a fixed tab height.
class TRzPageControl : public QTabWidget {
  Q_OBJECT
 public:
  explicit TRzPageControl(QWidget* parent = nullptr);
  void SetTabHeight(int h);
  int TabHeight() const;
};

class TTimer : public QTimer {
  Q_OBJECT
 public:
  explicit TTimer(QObject* parent = nullptr);
  bool Enabled() const { return isActive(); }
  // Enabling a running timer leaves its count as it is.
  void SetEnabled(bool on);
  void SetInterval(int ms) { setInterval(ms); }
  TNotifyEvent OnTimer;
};

// A status bar of fixed-width panels; the last one reaches to the right edge.
class TStatusBar : public QWidget {
  Q_OBJECT
 public:
  TStatusBar(std::initializer_list<int> widths, QWidget* parent = nullptr);
  int PanelCount() const { return static_cast<int>(panels_.size()); }
  QString PanelText(int i) const { return panels_.at(static_cast<size_t>(i)).text; }
  void SetPanelText(int i, const QString& text);
  int PanelWidth(int i) const { return panels_.at(static_cast<size_t>(i)).width; }
  // Where panel i lies as painted.
  QRect PanelRect(int i) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Panel {
    int width;
    QString text;
  };
  std::vector<Panel> panels_;
};

// A group box as the classic look draws it: an etched frame whose top runs
// through the middle of the caption, children placed from the box's own
// top-left corner.
class TGroupBox : public QWidget {
  Q_OBJECT
 public:
  explicit TGroupBox(const QString& caption = {}, QWidget* parent = nullptr);
  QString Caption() const { return caption_; }
  QString title() const { return caption_; }
  void SetCaption(const QString& s);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void UpdateMargins();
  QString caption_;
};

// A plain panel: a container without a frame.
class TPanel : public QFrame {
  Q_OBJECT
 public:
  explicit TPanel(QWidget* parent = nullptr);
};

}  // namespace kestrova
