/*
 * Shifts the border between a spin box's text field and its arrows by the width the widest text
 * lacks; other controls keep the base style's layout.
 */
#include "CompactSpinStyle.h"

#include <QStyleOptionSpinBox>
#include <algorithm>

namespace morilo {

TCompactSpinStyle::TCompactSpinStyle(QString widest) : Widest(std::move(widest)) {}

QRect TCompactSpinStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                        SubControl subControl, const QWidget* widget) const {
    QRect rect = QProxyStyle::subControlRect(control, option, subControl, widget);
    const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option);
    if (control != CC_SpinBox || spin == nullptr ||
        spin->buttonSymbols == QAbstractSpinBox::NoButtons) {
        return rect;
    }
    // Both rectangles are fetched whichever part was asked for, so that field and arrows get the
    // same shift and still meet.
    const QRect field = QProxyStyle::subControlRect(control, option, SC_SpinBoxEditField, widget);
    const QRect arrow = QProxyStyle::subControlRect(control, option, SC_SpinBoxUp, widget);
    const int missing =
        option->fontMetrics.horizontalAdvance(Widest) + LineEditAllowance - field.width();
    // Text of 40 in a field of 38 lacks 40 + 5 - 38 = 7. Arrows 16 wide can give up 9, so the
    // shift is 7; arrows 10 wide give only 3. The inner max keeps clamp's upper bound from falling
    // below 0.
    const int shift = std::clamp(missing, 0, std::max(0, arrow.width() - MinimumArrowWidth));
    switch (subControl) {
    case SC_SpinBoxEditField:
        return rect.adjusted(0, 0, shift, 0);
    case SC_SpinBoxUp:
    case SC_SpinBoxDown:
        return rect.adjusted(shift, 0, 0, 0);
    default:
        return rect;
    }
}

} // namespace morilo
