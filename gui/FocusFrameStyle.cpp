/*
 * Lets the base style draw each control and then adds a one-pixel frame to a push button that has
 * the focus.
 */
#include "FocusFrameStyle.h"

#include <QPainter>
#include <QStyleOption>

namespace morilo {

void TFocusFrameStyle::drawControl(ControlElement element, const QStyleOption* option,
                                   QPainter* painter, const QWidget* widget) const {
    QProxyStyle::drawControl(element, option, painter, widget);
    if (element != CE_PushButton || !(option->state & State_HasFocus)) {
        return;
    }
    painter->save();
    painter->setPen(QPen(option->palette.color(QPalette::Highlight), 1));
    painter->setBrush(Qt::NoBrush);
    // The extra 1 is the pen's: a button 75 wide gives a rectangle of 68, painted 69 wide, with 3
    // left free on either side.
    painter->drawRect(
        option->rect.adjusted(FrameInset, FrameInset, -FrameInset - 1, -FrameInset - 1));
    painter->restore();
}

} // namespace morilo
