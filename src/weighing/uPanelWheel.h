#pragma once

#include <QObject>

class QScrollArea;

// The mouse wheel over an attribute panel: one notch (a delta of 120) moves the panel by
// a fifth of the delta, wherever the pointer is on it. An editor under the pointer does
// not take the notch: a closed combo or a spin box keeps its value, which changes only
// when the operator picks or types it.
class TPanelWheel : public QObject
{
    Q_OBJECT
public:
    // Watches the area's viewport and everything on its panel, also editors added later.
    explicit TPanelWheel(QScrollArea *area);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QObject *object);

    QScrollArea *m_area;
};
