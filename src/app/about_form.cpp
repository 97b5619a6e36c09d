/*
 * Builds the about box, draws its logo and starts a mail from its link. The box has a fixed size
 * and places its parts by pixel coordinates, with a picture drawn at exactly the size of the label
 * that shows it. The form gives the link label a mailto URL; a left press and release over the
 * label lead to Click, which passes the URL to a replaceable opener and recolours the label on
 * success. The address can be read from the settings beforehand and is passed to the form's
 * constructor.
 */
#include "app/about_form.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <utility>
#include <vector>

#include "platform/ini_file.h"

namespace kestrova {

TURLLabel::TURLLabel(QWidget* parent) : QLabel(parent) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::NoFocus);
  FOpener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  ApplyColor();
}

// Reads back the colour that ApplyColor stored in the label's own palette.
QColor TURLLabel::LinkColor() const { return palette().color(QPalette::WindowText); }

// The unvisited colour comes from the application's palette, not the label's, so it is the
// system's highlight colour. It has to be called whenever FVisited changes.
void TURLLabel::ApplyColor() {
  QPalette p = palette();
  p.setColor(QPalette::WindowText, FVisited ? VisitedColor() : QGuiApplication::palette().color(QPalette::Highlight));
  setPalette(p);
}

// With no URL the caption itself is opened; with neither, or with an empty opener, the click does
// nothing. FVisited is only ever set here, so a later failure does not take the visited colour
// away.
void TURLLabel::Click() {
  QString target = FURL.trimmed();
  if (target.isEmpty()) target = text();
  if (target.isEmpty() || !FOpener) return;
  // A failure (no mail program) stays silent: the link simply stays unvisited.
  if (FOpener(QUrl(target, QUrl::TolerantMode))) {
    FVisited = true;
    ApplyColor();
  }
}

// Each press sets the flag anew, so pressing another button while the left one is held cancels the
// click.
void TURLLabel::mousePressEvent(QMouseEvent* event) {
  FPressed = event->button() == Qt::LeftButton;
  QLabel::mousePressEvent(event);
}

void TURLLabel::mouseReleaseEvent(QMouseEvent* event) {
  // Like a button: the click counts only when released over the label.
  const bool click = FPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  // Cleared before anything else runs, so one press can give at most one click.
  FPressed = false;
  QLabel::mouseReleaseEvent(event);
  if (click) Click();
}

TAboutForm::TAboutForm(QWidget* parent, const QString& mailTo)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("AboutForm"));
  setWindowTitle(tr("О программе"));
  setFixedSize(320, 533);
  QFont f = font();
  // The look the box was laid out for; the system's sans serif stands in.
  f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                 QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
  // Sized in pixels, not points, because the parts below sit at fixed pixel positions: a point
  // size would grow with the screen's resolution and spill out of them.
  f.setPixelSize(11);
  setFont(f);

  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(0, 0, 320, 300);
  Image1->setScaledContents(true);
  Image1->setPixmap(DrawAboutLogo(QSize(320, 300)));

  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(0, 300, 320, 169);
  Label1->setTextFormat(Qt::PlainText);
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The line breaks come from the text itself, so a translation has to break its lines to fit the
  // 320 pixels.
  Label1->setWordWrap(false);
  Label1->setText(tr("Программа написана на кафедре\n"
                     "вычислительной техники университета\n"
                     "для лабораторных работ по курсу\n"
                     "«Интерфейсы периферийных устройств\n"
                     "вычислительных машин».\n"
                     "\n"
                     "Разработчик: кафедра, группа разработки Kestrova\n"
                     "\n"
                     "В программе использованы компоненты:\n"
                     "\n"
                     "- доступа к портам ввода-вывода;\n"
                     "- таймера высокого разрешения;\n"
                     "- элементов пользовательского интерфейса."));

  RzURLLabel2 = new TURLLabel(this);
  RzURLLabel2->setObjectName(QStringLiteral("RzURLLabel2"));
  RzURLLabel2->setGeometry(8, 475, 113, 16);
  RzURLLabel2->setTextFormat(Qt::PlainText);
  RzURLLabel2->setText(tr("Написать письмо"));
  QFont linkFont = f;
  linkFont.setPixelSize(13);
  linkFont.setUnderline(true);
  RzURLLabel2->setFont(linkFont);
  RzURLLabel2->SetURL(MailToUrl(mailTo));
  // A wider stand-in font must not cut the caption off.
  const int captionWidth = QFontMetrics(linkFont).horizontalAdvance(RzURLLabel2->text()) + 2;
  // The label only ever grows: a caption 130 pixels wide asks for 132 and widens the 113 pixel
  // label, while one of 90 leaves it as it is.
  if (captionWidth > RzURLLabel2->width()) RzURLLabel2->resize(captionWidth, RzURLLabel2->height());

  Button1 = new QPushButton(QStringLiteral("OK"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setGeometry(122, 504, 75, 25);
  Button1->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, &TAboutForm::Button1Click);
}

// The subject is already percent-encoded, %20 being a space, while the address goes in exactly as
// given.
QString TAboutForm::MailToUrl(const QString& address) {
  return QStringLiteral("mailto:") + address + QStringLiteral("?subject=Kestrova%20ver.1.2");
}

// The default goes through the same local 8-bit encoding as a stored value, so one conversion back
// serves both. A key that is present but blank also gives the default.
QString TAboutForm::MailAddressFromSettings(const TIniFile& ini) {
  const QString address =
      QString::fromLocal8Bit(ini.ReadString("about", "MailTo", DefaultMailTo.toLocal8Bit().toStdString())).trimmed();
  return address.isEmpty() ? DefaultMailTo : address;
}

void TAboutForm::Button1Click() { close(); }

// Centres the box anew each time it is shown, on the screen of its parent window or else the
// primary one. The available area leaves out task bars and the like.
void TAboutForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  const QWidget* owner = parentWidget();
  QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
  if (screen) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  Button1->setFocus(Qt::OtherFocusReason);
}

void TAboutForm::keyPressEvent(QKeyEvent* event) {
  // The box has no cancel button, so Escape leaves it open.
  if (event->key() == Qt::Key_Escape) {
    // Accepting the event and returning keeps it from QDialog, which would close the box on
    // Escape. Other keys go on to it, so Enter still presses the default button.
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// All coordinates, pen widths and font sizes below are in plan units: at 320 x 300 the factor is
// 2, so a 7 pixel font comes out 14 pixels high.
QPixmap DrawAboutLogo(const QSize& size) {
  QPixmap pm(size);
  pm.fill(QColor(192, 192, 192));
  QPainter p(&pm);
  // Drawn on a 160 x 150 plan and stretched to whatever size is asked for.
  p.scale(size.width() / 160.0, size.height() / 150.0);

  p.setPen(QPen(QColor(64, 64, 64), 1));
  p.setBrush(QColor(128, 128, 128));
  p.drawRoundedRect(QRectF(3, 3, 154, 113), 6, 6);
  const QRectF screen(10, 10, 140, 99);
  p.setBrush(Qt::white);
  p.setPen(Qt::NoPen);
  p.drawRect(screen);

  p.setPen(QPen(QColor(0, 0, 255), 0.5, Qt::DotLine));
  for (double x = screen.left() + 20; x < screen.right(); x += 20) p.drawLine(QPointF(x, screen.top()), QPointF(x, screen.bottom()));

  struct Row {
    const char* name;
    QColor color;
    std::vector<std::pair<int, int>> highs;  // columns from the row's start
  };
  const Row rows[] = {
      {"CTS", QColor(255, 0, 0), {{0, 10}, {20, 30}, {40, 50}, {60, 70}, {80, 90}, {100, 110}}},
      {"DSR", QColor(0, 128, 0), {{8, 38}, {68, 98}}},
      {"RI", QColor(0, 0, 128), {{24, 27}, {56, 59}, {88, 91}}},
      {"DCD", QColor(128, 0, 128), {{4, 16}, {30, 62}, {76, 84}, {96, 112}}},
  };
  QFont small = p.font();
  small.setPixelSize(7);
  small.setBold(true);
  p.setFont(small);
  // Column 0 lies at 10 + 22 = 32, right of the names. The furthest bar ends at 32 + 112 = 144,
  // just before the base line's end at 148.
  const double x0 = screen.left() + 22;
  for (int r = 0; r < 4; ++r) {
    // Rows start at 16, 40, 64 and 88, and each base line lies 14 lower, so the last one, at 102,
    // stays within the screen's bottom edge at 109.
    const double top = screen.top() + 6 + r * 24;
    p.setPen(Qt::black);
    p.drawText(QRectF(screen.left() + 2, top, 20, 14), Qt::AlignVCenter | Qt::AlignLeft, QString::fromLatin1(rows[r].name));
    p.setPen(QPen(rows[r].color, 0.8));
    p.drawLine(QPointF(x0, top + 14), QPointF(screen.right() - 2, top + 14));
    p.setBrush(rows[r].color);
    for (auto [a, b] : rows[r].highs) p.drawRect(QRectF(x0 + a, top + 2, b - a, 12));
  }
  p.setPen(QPen(QColor(255, 0, 0), 1));
  p.drawLine(QPointF(x0 + 30, screen.top()), QPointF(x0 + 30, screen.bottom()));
  p.setPen(QPen(QColor(0, 255, 0), 1));
  p.drawLine(QPointF(x0 + 76, screen.top()), QPointF(x0 + 76, screen.bottom()));

  // Set only now, so that the grid and the bars above keep hard edges and just the captions below
  // are smoothed.
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  QFont title = p.font();
  title.setPixelSize(20);
  title.setBold(true);
  p.setFont(title);
  p.setPen(QColor(0, 0, 128));
  p.drawText(QRectF(0, 116, 160, 22), Qt::AlignCenter, QStringLiteral("Kestrova"));
  QFont sub = title;
  sub.setPixelSize(9);
  sub.setBold(false);
  p.setFont(sub);
  p.setPen(QColor(32, 32, 32));
  // A free function has no tr() of its own, so the context is named by hand; it must match the
  // class name for the translation to be found.
  p.drawText(QRectF(0, 136, 160, 12), Qt::AlignCenter, QCoreApplication::translate("kestrova::TAboutForm", "логический анализатор  ver. 1.2"));
  return pm;
}

}  // namespace kestrova
