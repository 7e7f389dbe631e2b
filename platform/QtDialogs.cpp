/*
 * Shows message, text-input and file-open dialogs with Qt, each parented to the window active when
 * it is called, and turns Qt's results into the program's answer types.
 */
#include "platform/QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace cantorel {

MessageAnswer QtDialogs::messageBox(const QString& text, const QString& title, MessageButtons buttons)
{
    QMessageBox::StandardButtons shown = QMessageBox::Ok;
    if (buttons == MessageButtons::OkCancel)
        shown = QMessageBox::Ok | QMessageBox::Cancel;
    else if (buttons == MessageButtons::YesNo)
        shown = QMessageBox::Yes | QMessageBox::No;
    // No icon is shown; with no active window the box has no parent.
    QMessageBox box(QMessageBox::NoIcon, title, text, shown, QApplication::activeWindow());
    switch (box.exec()) {
    case QMessageBox::Cancel:
        return MessageAnswer::Cancel;
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    default:
        return buttons == MessageButtons::YesNo ? MessageAnswer::No
            : buttons == MessageButtons::OkCancel ? MessageAnswer::Cancel
                                                   : MessageAnswer::Ok;
    }
}

QString QtDialogs::inputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    bool accepted = false;
    const QString answer =
        QInputDialog::getText(QApplication::activeWindow(), title, prompt, QLineEdit::Normal, defaultText, &accepted);
    // Cancelling returns an empty string whatever was typed, so cancel and an accepted empty entry
    // both come back empty.
    return accepted ? answer : QString();
}

QString QtDialogs::openFile(const QString& folder, const QString& filter, const QString& title)
{
    // An empty path when the dialog is cancelled.
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, folder, filter);
}

} // namespace cantorel
