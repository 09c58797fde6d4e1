#pragma once
// Message boxes whose text is shown as plain text: a file name or a message with "<" in it
// must never be read as rich text.

#include <QMessageBox>
#include <QString>

class QWidget;

namespace vovirido {

// A modal box with an OK button.
void show_plain_message_box(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text);

// A modal question with Yes and No, No by default; true for Yes.
bool ask_plain_yes_no(QWidget* parent, const QString& title, const QString& text);

}  // namespace vovirido
