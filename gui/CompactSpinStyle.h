#pragma once
// The style of a narrow integer field with up/down arrows: when the field's text would not
// fit beside the platform's arrows, the arrows give up width (down to MinimumArrowWidth) so
// that the widest value shows in full, also with the text cursor after it.

#include <QProxyStyle>
#include <QString>

namespace morilo {

class TCompactSpinStyle final : public QProxyStyle {
    Q_OBJECT
public:
    // widest: the widest text that the field shows.
    explicit TCompactSpinStyle(QString widest);

    static constexpr int MinimumArrowWidth = 7;
    // What a line edit keeps free beside its text: its margins and the cursor.
    static constexpr int LineEditAllowance = 2 * 2 + 1;

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                         SubControl subControl, const QWidget* widget) const override;

private:
    QString Widest;
};

} // namespace morilo
