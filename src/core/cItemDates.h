#pragma once

#include "core/uControlBind.h"

#include <QDateTime>

// The dates asked for a stored report template: one day, or a period with times.
class TItemDates : public TBaseControlBind
{
    Q_OBJECT
    Q_PROPERTY(QDateTime ItemDate1 READ ItemDate1 WRITE SetItemDate1)
    Q_PROPERTY(QDateTime ItemDate2 READ ItemDate2 WRITE SetItemDate2)
public:
    explicit TItemDates(QObject *parent = nullptr) : TBaseControlBind(parent) {}

    QDateTime ItemDate1() const { return m_date1; }
    void SetItemDate1(const QDateTime &value) { m_date1 = value; }
    QDateTime ItemDate2() const { return m_date2; }
    void SetItemDate2(const QDateTime &value) { m_date2 = value; }
    bool WithTime = false;

private:
    QDateTime m_date1;
    QDateTime m_date2;
};
