#pragma once

#include <QLabel>

// A label that works as a link: it reports a click of the left mouse button
// released over it, or Enter, Return or Space while it has the focus. It
// takes the focus with Tab, shows a focus frame, and tells screen readers it
// is a link that can be pressed.
class ClickableLabel : public QLabel {
    Q_OBJECT

public:
    explicit ClickableLabel(const QString &text, QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
