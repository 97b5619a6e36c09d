#include "app/about_form.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <functional>
#include <memory>
#include <set>

#include "platform/ini_file.h"
#include "qt_app.h"

namespace kestrova {
namespace {

class AboutFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureQApp();
    form = std::make_unique<TAboutForm>();
    form->RzURLLabel2->SetOpener([this](const QUrl& url) {
      opened.push_back(url);
      return openerResult;
    });
  }
  std::unique_ptr<TAboutForm> form;
  std::vector<QUrl> opened;
  bool openerResult = true;
};

TEST_F(AboutFormTest, LayoutAndTexts) {
  EXPECT_EQ(form->size(), QSize(320, 533));
  EXPECT_EQ(form->minimumSize(), form->maximumSize()) << "the frame is fixed";
  EXPECT_EQ(form->windowTitle(), QString::fromUtf8("О программе"));
  EXPECT_EQ(form->font().pixelSize(), 11);
  const Qt::WindowFlags flags = form->windowFlags();
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint));

  const struct { const char* name; QRect geometry; } controls[] = {
      {"Image1", {0, 0, 320, 300}},
      {"Label1", {0, 300, 320, 169}},
      {"RzURLLabel2", {8, 475, 113, 16}},
      {"Button1", {122, 504, 75, 25}},
  };
  for (const auto& c : controls) {
    auto* w = form->findChild<QWidget*>(QString::fromLatin1(c.name));
    ASSERT_NE(w, nullptr) << c.name;
    QRect expected = c.geometry;
    // Only a font wider than the one the box was laid out for widens the link.
    if (w == form->RzURLLabel2)
      expected.setWidth(std::max(113, QFontMetrics(w->font()).horizontalAdvance(form->RzURLLabel2->text()) + 2));
    EXPECT_EQ(w->geometry(), expected) << c.name;
  }
  EXPECT_LE(form->RzURLLabel2->geometry().right(), 319);

  EXPECT_TRUE(form->Image1->hasScaledContents());
  EXPECT_EQ(form->Button1->text(), "OK");
  EXPECT_EQ(form->RzURLLabel2->text(), QString::fromUtf8("Написать письмо"));
  EXPECT_EQ(form->RzURLLabel2->font().pixelSize(), 13);
  EXPECT_TRUE(form->RzURLLabel2->font().underline());
  EXPECT_EQ(form->RzURLLabel2->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(form->RzURLLabel2->LinkColor(), QGuiApplication::palette().color(QPalette::Highlight));

  const QStringList lines = form->Label1->text().split('\n');
  ASSERT_EQ(lines.size(), 13);
  for (int i = 0; i < 13; ++i) EXPECT_EQ(lines[i].isEmpty(), i == 5 || i == 7 || i == 9) << "line " << i + 1;
  EXPECT_FALSE(form->Label1->wordWrap());
  EXPECT_EQ(form->Label1->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
  EXPECT_EQ(form->Label1->textFormat(), Qt::PlainText);
  const QFontMetrics fm(form->Label1->font());
  for (const QString& line : lines) EXPECT_LE(fm.horizontalAdvance(line), 320) << line.toStdString();
  EXPECT_LE(fm.lineSpacing() * 13, 169 + 13) << "13 lines fit the label";
}

TEST_F(AboutFormTest, LogoIsAPictureNotAFill) {
  const QImage img = form->Image1->pixmap().toImage();
  ASSERT_FALSE(img.isNull());
  EXPECT_EQ(img.size(), QSize(320, 300));
  std::set<QRgb> colors;
  for (int y = 0; y < img.height(); y += 3)
    for (int x = 0; x < img.width(); x += 3) colors.insert(img.pixel(x, y));
  EXPECT_GE(colors.size(), 6u);
  EXPECT_EQ(DrawAboutLogo(QSize(64, 60)).size(), QSize(64, 60));
}

TEST_F(AboutFormTest, OnlyOkTakesTheFocus) {
  form->show();
  EXPECT_EQ(form->focusWidget(), form->Button1);
  for (QWidget* w : form->findChildren<QWidget*>()) {
    if (w == form->Button1) continue;
    EXPECT_EQ(w->focusPolicy(), Qt::NoFocus) << w->objectName().toStdString();
  }
}

TEST_F(AboutFormTest, CentredOnTheScreen) {
  form->show();
  const QPoint centre = form->screen()->availableGeometry().center();
  EXPECT_LE((form->frameGeometry().center() - centre).manhattanLength(), 2);
  form->close();
  form->move(0, 0);
  form->show();
  EXPECT_LE((form->frameGeometry().center() - centre).manhattanLength(), 2) << "centred again on every showing";
}

TEST_F(AboutFormTest, MailLink) {
  EXPECT_EQ(TAboutForm::MailToUrl("dev@uni.example"), "mailto:dev@uni.example?subject=Kestrova%20ver.1.2");
  EXPECT_EQ(form->RzURLLabel2->URL(), "mailto:kestrova@example.org?subject=Kestrova%20ver.1.2");
  TAboutForm other(nullptr, "lab@uni.example");
  EXPECT_EQ(other.RzURLLabel2->URL(), "mailto:lab@uni.example?subject=Kestrova%20ver.1.2");

  QTest::mouseClick(form->RzURLLabel2, Qt::LeftButton);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].scheme(), "mailto");
  EXPECT_EQ(opened[0].toString(QUrl::FullyEncoded), "mailto:kestrova@example.org?subject=Kestrova%20ver.1.2");
  EXPECT_EQ(opened[0].query(QUrl::FullyDecoded), "subject=Kestrova ver.1.2");
  QTest::mouseClick(form->RzURLLabel2, Qt::RightButton);
  EXPECT_EQ(opened.size(), 1u) << "only the left button opens the link";
}

TEST_F(AboutFormTest, LinkFallsBackToCaption) {
  form->RzURLLabel2->SetURL("   ");
  form->RzURLLabel2->Click();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].toString(), QString::fromUtf8("Написать письмо"));
  form->RzURLLabel2->setText("");
  form->RzURLLabel2->Click();
  EXPECT_EQ(opened.size(), 1u) << "nothing to open, nothing opened";
  EXPECT_TRUE(form->RzURLLabel2->Visited());
}

TEST_F(AboutFormTest, VisitedOnlyAfterSuccessAndForTheRun) {
  const QColor unvisited = form->RzURLLabel2->LinkColor();
  openerResult = false;
  form->show();
  form->RzURLLabel2->Click();
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_FALSE(form->RzURLLabel2->Visited());
  EXPECT_EQ(form->RzURLLabel2->LinkColor(), unvisited);
  EXPECT_TRUE(form->isVisible()) << "a failure shows nothing and closes nothing";
  const auto windows = QApplication::topLevelWidgets();
  EXPECT_EQ(std::count_if(windows.begin(), windows.end(), [](QWidget* w) { return w->isVisible(); }), 1);

  openerResult = true;
  form->RzURLLabel2->Click();
  EXPECT_TRUE(form->RzURLLabel2->Visited());
  EXPECT_EQ(form->RzURLLabel2->LinkColor(), QColor(128, 0, 128));
  form->close();
  form->show();
  EXPECT_EQ(form->RzURLLabel2->LinkColor(), QColor(128, 0, 128)) << "stays visited between showings";
}

TEST_F(AboutFormTest, EscapeDoesNotClose) {
  form->show();
  QTest::keyClick(form->Button1, Qt::Key_Escape);
  QTest::keyClick(form.get(), Qt::Key_Escape);
  EXPECT_TRUE(form->isVisible());
}

TEST_F(AboutFormTest, OkEnterSpaceAndCloseBoxClose) {
  const std::function<void()> ways[] = {
      [&] { QTest::mouseClick(form->Button1, Qt::LeftButton); },
      [&] { QTest::keyClick(form->Button1, Qt::Key_Return); },
      [&] { QTest::keyClick(form->Button1, Qt::Key_Enter, Qt::KeypadModifier); },
      [&] { QTest::keyClick(form->Button1, Qt::Key_Space); },
      [&] { form->close(); },
      [&] { form->Button1Click(); },
  };
  int n = 0;
  for (const auto& way : ways) {
    form->show();
    ASSERT_TRUE(form->isVisible());
    way();
    EXPECT_FALSE(form->isVisible()) << "way " << n;
    EXPECT_EQ(form->result(), QDialog::Rejected) << "way " << n;
    ++n;
  }
}

TEST_F(AboutFormTest, ModalShowingEndsWithOk) {
  bool wasModal = false;
  QTimer::singleShot(0, form.get(), [&] {
    wasModal = form->isVisible() && QApplication::activeModalWidget() == form.get();
    QTest::mouseClick(form->Button1, Qt::LeftButton);
  });
  EXPECT_EQ(form->exec(), QDialog::Rejected);
  EXPECT_TRUE(wasModal);
  EXPECT_FALSE(form->isVisible());
}

TEST(AboutSettings, RecipientFromTheSettingsFile) {
  char tmpl[] = "/tmp/kestrova-about-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const std::string path = std::string(tmpl) + "/Kestrova.ini";
  TIniFile ini(path);
  EXPECT_EQ(TAboutForm::MailAddressFromSettings(ini), "kestrova@example.org");
  std::ofstream(path) << "[About]\nmailto = lab@uni.example \n";
  EXPECT_EQ(TAboutForm::MailAddressFromSettings(ini), "lab@uni.example");
  std::ofstream(path) << "[about]\nMailTo=\n";
  EXPECT_EQ(TAboutForm::MailAddressFromSettings(ini), "kestrova@example.org");
  std::filesystem::remove_all(tmpl);
}

}  // namespace
}  // namespace kestrova
