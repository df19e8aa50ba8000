#pragma once
// The style of a push button that shows its keyboard focus. Some styles (Fusion among them)
// draw a focused button and the window's default button alike, so that the focus on 計算,
// which is the default button, could not be seen; this one frames the label of a focused
// button in the highlight colour.

#include <QProxyStyle>

namespace morilo {

class TFocusFrameStyle final : public QProxyStyle {
    Q_OBJECT
public:
    // How far inside the button's edge the frame runs.
    static constexpr int FrameInset = 3;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
};

} // namespace morilo
