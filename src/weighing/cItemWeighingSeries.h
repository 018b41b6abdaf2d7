#pragma once

#include "core/uItemDbBase.h"

// A weighing series: Name is its identifier (at most 100 characters); IsEnabled is the
// column IS_ACTIVE.
class TWeighingSeries : public TItemDBBase
{
    Q_OBJECT
    Q_PROPERTY(bool IsEnabled READ IsEnabled WRITE SetIsEnabled)
public:
    explicit TWeighingSeries(QObject *parent = nullptr) : TItemDBBase(parent) {}

    bool IsEnabled() const { return m_isEnabled; }
    void SetIsEnabled(bool value) { assign(m_isEnabled, value); }

    void CopyFrom(const TWeighingSeries &source)
    {
        TItemDBBase::CopyFrom(source);
        m_isEnabled = source.m_isEnabled;
    }

private:
    bool m_isEnabled = false;
};

// One weighing of a series as tickets and the series window read it: Id is the
// weighing's id, Ordinal its 1-based position in the series.
class TItemWeighingSeries : public TItemDBBase
{
    Q_OBJECT
    Q_PROPERTY(int Ordinal READ Ordinal WRITE SetOrdinal)
    Q_PROPERTY(double ValueGross READ ValueGross WRITE SetValueGross)
    Q_PROPERTY(double ValueTare READ ValueTare WRITE SetValueTare)
    Q_PROPERTY(double ValueNet READ ValueNet WRITE SetValueNet)
    Q_PROPERTY(QString WeighingNbr READ WeighingNbr WRITE SetWeighingNbr)
public:
    explicit TItemWeighingSeries(QObject *parent = nullptr) : TItemDBBase(parent) {}

    int Ordinal() const { return m_ordinal; }
    double ValueGross() const { return m_valueGross; }
    double ValueTare() const { return m_valueTare; }
    double ValueNet() const { return m_valueNet; }
    const QString &WeighingNbr() const { return m_weighingNbr; }
    void SetOrdinal(int value) { assign(m_ordinal, value); }
    void SetValueGross(double value) { assign(m_valueGross, value); }
    void SetValueTare(double value) { assign(m_valueTare, value); }
    void SetValueNet(double value) { assign(m_valueNet, value); }
    void SetWeighingNbr(const QString &value) { assign(m_weighingNbr, value); }

private:
    int m_ordinal = 0;
    double m_valueGross = 0;
    double m_valueTare = 0;
    double m_valueNet = 0;
    QString m_weighingNbr;
};
