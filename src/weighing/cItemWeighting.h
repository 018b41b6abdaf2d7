#pragma once

#include "core/uItemDbBase.h"
#include "core/uObjectList.h"
#include "masterdata/cItemFile.h"
#include "weighing/cItemHistoryWeighting.h"
#include "weighing/cItemPhotoDB.h"

#include <memory>

class TDataSourcePictures;

// A stored weighing. The number comes from the database; a new weighing has none.
// The four measured values mark the weighing modified on every write, the other
// fields only when they change.
class TWeighting : public TItemDBBase
{
    Q_OBJECT
    Q_PROPERTY(QString Nbr READ Nbr WRITE SetNbr)
    Q_PROPERTY(int IdScale READ IdScale WRITE SetIdScale)
    Q_PROPERTY(int IdWeightingType READ IdWeightingType WRITE SetIdWeightingType)
    Q_PROPERTY(double ValueNet READ ValueNet WRITE SetValueNet)
    Q_PROPERTY(double ValueGross READ ValueGross WRITE SetValueGross)
    Q_PROPERTY(double ValueTare READ ValueTare WRITE SetValueTare)
    Q_PROPERTY(double ValueReal READ ValueReal WRITE SetValueReal)
    Q_PROPERTY(int AlibiNbr READ AlibiNbr WRITE SetAlibiNbr)
    Q_PROPERTY(int IdUnit READ IdUnit WRITE SetIdUnit)
public:
    explicit TWeighting(QObject *parent = nullptr) : TItemDBBase(parent) {}

    const QString &Nbr() const { return m_nbr; }
    int IdScale() const { return m_idScale; }
    int IdWeightingType() const { return m_idWeightingType; }
    double ValueNet() const { return m_valueNet; }
    double ValueGross() const { return m_valueGross; }
    double ValueTare() const { return m_valueTare; }
    double ValueReal() const { return m_valueReal; }
    int AlibiNbr() const { return m_alibiNbr; }
    int IdUnit() const { return m_idUnit; }
    bool IsHandTare() const { return m_isHandTare; }
    int IdSeries() const { return m_idSeries; }
    const QString &SeriesName() const { return m_seriesName; }

    void SetNbr(const QString &value) { assign(m_nbr, value); }
    void SetIdScale(int value) { assign(m_idScale, value); }
    void SetIdWeightingType(int value) { assign(m_idWeightingType, value); }
    void SetValueNet(double value) { setMeasured(m_valueNet, value); }
    void SetValueGross(double value) { setMeasured(m_valueGross, value); }
    void SetValueTare(double value) { setMeasured(m_valueTare, value); }
    void SetValueReal(double value) { setMeasured(m_valueReal, value); }
    void SetAlibiNbr(int value) { assign(m_alibiNbr, value); }
    void SetIdUnit(int value) { assign(m_idUnit, value); }
    void SetIsHandTare(bool value) { assign(m_isHandTare, value); }
    void SetIdSeries(int value) { assign(m_idSeries, value); }
    void SetSeriesName(const QString &value) { assign(m_seriesName, value); }

private:
    void setMeasured(double &field, double value)
    {
        field = value;
        SetIsModified(true);
    }

    QString m_nbr;
    int m_idScale = 0;
    int m_idWeightingType = 0;
    double m_valueNet = 0;
    double m_valueGross = 0;
    double m_valueTare = 0;
    double m_valueReal = 0;
    int m_alibiNbr = 0;
    int m_idUnit = 0;
    bool m_isHandTare = false;
    int m_idSeries = 0;
    QString m_seriesName;
};

// The working copy of a weighing in a window: counting data, photos taken and not yet
// saved, the pictures and history of a stored weighing.
class TCustomWeighting : public TWeighting
{
    Q_OBJECT
    Q_PROPERTY(int CountingCalibAmount READ CountingCalibAmount WRITE SetCountingCalibAmount)
public:
    explicit TCustomWeighting(QObject *parent = nullptr);
    ~TCustomWeighting() override;

    // Id of the weighing last saved from this object; the object's own Id stays 0 for
    // the scale window, so that its next save inserts again.
    int LastWeighingId = 0;
    bool CountingCalibrated = false;
    double UnitMass = 0;
    bool HasHistory = false;

    int CountingCalibAmount() const { return m_countingCalibAmount; }
    void SetCountingCalibAmount(int value) { assign(m_countingCalibAmount, value); }

    TObjectList<TWeightingHistoryItem> &History() { return m_history; }
    TDataSourceWeightingsHistory *HistorySource() const { return m_historySource.get(); }
    TObjectList<TPhotoDB> &Photos() { return m_photos; }
    TObjectList<TFilePicture> &Pictures() { return m_pictures; }
    TDataSourcePictures *PicturesSource() const { return m_picturesSource.get(); }

private:
    int m_countingCalibAmount = 1;
    TObjectList<TWeightingHistoryItem> m_history;
    TObjectList<TPhotoDB> m_photos;
    TObjectList<TFilePicture> m_pictures;
    std::unique_ptr<TDataSourceWeightingsHistory> m_historySource;
    std::unique_ptr<TDataSourcePictures> m_picturesSource;
};

// The filter with which the weighing chart and the photo list reload.
class TInputForRefreshList : public TItemDBBase
{
    Q_OBJECT
    Q_PROPERTY(int IdScale MEMBER IdScale)
    Q_PROPERTY(int IdWeightingType MEMBER IdWeightingType)
public:
    explicit TInputForRefreshList(QObject *parent = nullptr) : TItemDBBase(parent) {}

    QDateTime PeriodStart;
    QDateTime PeriodEnd;
    int IdScale = 0;          // 0: all
    int IdWeightingType = 0;  // 0: all
};
