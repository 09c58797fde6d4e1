#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "main_dialog_support.h"
#include "frontends/uiutils/copyright_msg.h"

namespace vovirido {
namespace {

struct FooterCase {
  std::string label;
  std::variant<QString, QStringList> names;
  int year;
  QString notice;
};

// gtest shows the case by its fields, not as bytes, in listings and failures.
void PrintTo(const FooterCase& c, std::ostream* out) { *out << c.label; }

class CopyrightMsg : public ::testing::TestWithParam<FooterCase> {};

TEST_P(CopyrightMsg, AppendsACentredRowWithNoticeAndLink) {
  testing::ensure_widgets_application();
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(new QLabel("above"));
  std::visit([&](const auto& names) { add_copyright_msg(layout, GetParam().year, names); },
             GetParam().names);

  ASSERT_EQ(layout->count(), 2);
  auto* row = qobject_cast<QHBoxLayout*>(layout->itemAt(1)->layout());
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->alignment(), Qt::AlignCenter);
  ASSERT_EQ(row->count(), 2);

  auto* notice = qobject_cast<QLabel*>(row->itemAt(0)->widget());
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->text(), GetParam().notice);

  auto* link = qobject_cast<QLabel*>(row->itemAt(1)->widget());
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->text(), "<a href=\"https://github.com/vovirido/vovirido\">"
                          "https://github.com/vovirido/vovirido</a>");
  EXPECT_TRUE(link->openExternalLinks());
  EXPECT_EQ(link->textFormat(), Qt::RichText);
  EXPECT_EQ(link->textInteractionFlags(), Qt::TextBrowserInteraction);
  EXPECT_TRUE(notice->toolTip().isEmpty());
  EXPECT_TRUE(link->toolTip().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Footer, CopyrightMsg,
    ::testing::Values(
        FooterCase{"one_text", QString("Vovirido developers"), 2026, "copyright © 2026 Vovirido developers"},
        FooterCase{"three_names", QStringList{"Ada", "Grace", "Alan"}, 1999, "copyright © 1999 to Ada, Grace, Alan"},
        FooterCase{"one_name", QStringList{"Ada"}, 2026, "copyright © 2026 to Ada"},
        FooterCase{"no_names", QStringList{}, 2026, "copyright © 2026 to "}),
    [](const auto& info) { return info.param.label; });

// Stands in for the system browser: QDesktopServices hands https links to it.
class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  std::vector<QUrl> opened;
 public slots:
  void open(const QUrl& url) { opened.push_back(url); }
};

TEST(CopyrightMsgLink, ClickOpensTheProjectPageInTheBrowser) {
  testing::ensure_widgets_application();
  UrlRecorder browser;
  QDesktopServices::setUrlHandler("https", &browser, "open");

  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  add_copyright_msg(layout, 2026, QString("Vovirido developers"));
  window.show();
  auto* link = qobject_cast<QLabel*>(
      qobject_cast<QHBoxLayout*>(layout->itemAt(0)->layout())->itemAt(1)->widget());
  ASSERT_NE(link, nullptr);

  // The label is as wide as its text, so a point a few pixels in lies on the link.
  const QPointF on_link(link->contentsRect().left() + 4, link->contentsRect().center().y());
  QMouseEvent press(QEvent::MouseButtonPress, on_link, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, on_link, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(link, &press);
  QApplication::sendEvent(link, &release);
  QDesktopServices::unsetUrlHandler("https");

  ASSERT_EQ(browser.opened.size(), 1u);
  EXPECT_EQ(browser.opened[0], QUrl("https://github.com/vovirido/vovirido"));
}

}  // namespace
}  // namespace vovirido

#include "copyright_msg_test.moc"
