#pragma once

#include "platform/Dialogs.h"

class QWidget;

namespace cantorel {

/// The dialogs as Qt shows them, over the window that is active when they are asked for.
class QtDialogs final : public Dialogs {
public:
    MessageAnswer messageBox(const QString& text, const QString& title, MessageButtons buttons) override;
    QString inputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
    QString openFile(const QString& folder, const QString& filter, const QString& title) override;
};

} // namespace cantorel
