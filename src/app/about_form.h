#pragma once
// The about box: what the program is for, who made it, what it is built
// with, and a link that starts a mail to the developers.
#include <QColor>
#include <QDialog>
#include <QLabel>
#include <QPixmap>
#include <QString>
#include <QUrl>
#include <functional>

class QPushButton;

namespace kestrova {

class TIniFile;

// Hands a URL to whatever opens it; true when it was handed on.
using TUrlOpener = std::function<bool(const QUrl&)>;

// A label that opens its URL on a left click and keeps the visited colour
// once that worked.
class TURLLabel : public QLabel {
  Q_OBJECT
 public:
  explicit TURLLabel(QWidget* parent = nullptr);

  QString URL() const { return FURL; }
  void SetURL(const QString& url) { FURL = url; }
  bool Visited() const { return FVisited; }
  QColor LinkColor() const;
  static QColor VisitedColor() { return QColor(128, 0, 128); }

  // The default opens through the desktop (QDesktopServices::openUrl).
  void SetOpener(TUrlOpener opener) { FOpener = std::move(opener); }

  // What a click does: the trimmed URL, else the caption, is opened; success
  // marks the link as visited for good.
  void Click();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void ApplyColor();

  QString FURL;
  bool FVisited = false;
  bool FPressed = false;
  TUrlOpener FOpener;
};

class TAboutForm : public QDialog {
  Q_OBJECT
 public:
  static inline const QString DefaultMailTo = QStringLiteral("kestrova@example.org");

  explicit TAboutForm(QWidget* parent = nullptr, const QString& mailTo = DefaultMailTo);

  // "mailto:" + address with the program's name and version as subject.
  static QString MailToUrl(const QString& address);
  // The recipient from the key MailTo of the section "about", or the default.
  static QString MailAddressFromSettings(const TIniFile& ini);

  QLabel* Image1 = nullptr;
  QLabel* Label1 = nullptr;
  TURLLabel* RzURLLabel2 = nullptr;
  QPushButton* Button1 = nullptr;

 public slots:
  void Button1Click();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

// The logo of the about box: four signal rows on a grid, like the diagram.
QPixmap DrawAboutLogo(const QSize& size);

}  // namespace kestrova
