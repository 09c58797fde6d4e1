#include "frontends/uiutils/copyright_msg.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace vovirido {
namespace {

void add_footer_row(QBoxLayout* layout, int year, const QString& names_text) {
  auto* row = new QHBoxLayout;
  row->setAlignment(Qt::AlignCenter);

  auto* notice = new QLabel(QStringLiteral("copyright © ") + QString::number(year) +
                            QStringLiteral(" ") + names_text);
  notice->setTextFormat(Qt::PlainText);
  row->addWidget(notice);

  // The link opens in the system's browser through QDesktopServices, so a program (or a
  // test) can redirect it with QDesktopServices::setUrlHandler.
  const QString url = QString::fromUtf8(kProjectUrl);
  auto* link = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(url.toHtmlEscaped()));
  link->setOpenExternalLinks(true);
  link->setTextFormat(Qt::RichText);
  link->setTextInteractionFlags(Qt::TextBrowserInteraction);
  row->addWidget(link);

  layout->addLayout(row);
}

}  // namespace

void add_copyright_msg(QBoxLayout* layout, int year, const QString& names) {
  add_footer_row(layout, year, names);
}

void add_copyright_msg(QBoxLayout* layout, int year, const QStringList& names) {
  add_footer_row(layout, year, QStringLiteral("to ") + names.join(QStringLiteral(", ")));
}

}  // namespace vovirido
