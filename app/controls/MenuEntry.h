#pragma once

#include <QAction>

namespace cantorel {

/// A menu entry whose check mark only the program sets: a click runs Click and leaves the mark as
/// it was, and an entry without its mark shows no empty check box.
class MenuEntry : public QAction {
    Q_OBJECT
public:
    MenuEntry(const QString& caption, QObject* parent);

    void setCheckMark(bool checked);
    bool checkMark() const { return checkMark_; }

signals:
    void click();

private:
    bool checkMark_ = false;
};

} // namespace cantorel
