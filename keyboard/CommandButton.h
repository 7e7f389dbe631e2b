#pragma once

#include "app/controls/TwipsPlaced.h"

#include <QPushButton>

namespace cantorel {

/// A push button placed in twips, whose font size can be scaled with its place. A caption wider
/// than the button breaks between its words onto more lines.
class CommandButton : public QPushButton, public TwipsPlaced {
    Q_OBJECT
public:
    CommandButton(QWidget* parent, const QString& caption);

    void setFontSize(float points);
    float fontSize() const { return static_cast<float>(font().pointSizeF()); }
    void setBackColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace cantorel
