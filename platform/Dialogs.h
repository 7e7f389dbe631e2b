#pragma once

#include <QString>

namespace cantorel {

enum class MessageButtons { Ok, OkCancel, YesNo };
enum class MessageAnswer { Ok, Cancel, Yes, No };

/// The modal questions the program asks: message boxes, the input box and the file-open dialog.
/// The program shows them through this, so that tests can answer them.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    virtual MessageAnswer messageBox(const QString& text, const QString& title, MessageButtons buttons) = 0;
    /// The answer typed, or "" for Cancel.
    virtual QString inputBox(const QString& prompt, const QString& title, const QString& defaultText) = 0;
    /// The chosen file's full path, or "" for Cancel. filter is "Description (*.ext)".
    virtual QString openFile(const QString& folder, const QString& filter, const QString& title) = 0;
};

} // namespace cantorel
