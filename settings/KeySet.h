#pragma once

#include "app/PlayerState.h"
#include "app/controls/ChangeScrollBar.h"
#include "app/controls/Label.h"

#include <QDialog>
#include <QPushButton>

namespace cantorel {

/// The song key dialog: shows the key the open song is written in and transposes the song by
/// -6 to 6 half steps. OK and Cancel only hide it; its close box destroys it, so that the next
/// one made reads the key of the song open then.
class KeySet final : public QDialog {
    Q_OBJECT
public:
    KeySet(PlayerState& state, QWidget* parent);

    Label* OldKey = nullptr;
    Label* KeyScale = nullptr;
    ChangeScrollBar* KeyScroll = nullptr;
    QPushButton* KeyOk = nullptr;
    QPushButton* KeyCancel = nullptr;

    void onKeyOkClick();
    void onKeyCancelClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    PlayerState& state_;
};

} // namespace cantorel
