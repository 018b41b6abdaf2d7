/*
 * Defines a search-window row that adds four text columns to the base item. The columns are stored
 * in one array, with Additional1 to Additional4 at indices 0 to 3. Each setter goes through
 * assign.
 */
#pragma once

#include "core/uItemDbBase.h"

// One row of the search window.
class TItemSearcher : public TItemDBBase
{
    Q_OBJECT
    Q_PROPERTY(QString Additional1 READ Additional1 WRITE SetAdditional1)
    Q_PROPERTY(QString Additional2 READ Additional2 WRITE SetAdditional2)
    Q_PROPERTY(QString Additional3 READ Additional3 WRITE SetAdditional3)
    Q_PROPERTY(QString Additional4 READ Additional4 WRITE SetAdditional4)
public:
    explicit TItemSearcher(QObject *parent = nullptr) : TItemDBBase(parent) {}

    const QString &Additional1() const { return m_additional[0]; }
    const QString &Additional2() const { return m_additional[1]; }
    const QString &Additional3() const { return m_additional[2]; }
    const QString &Additional4() const { return m_additional[3]; }
    void SetAdditional1(const QString &value) { assign(m_additional[0], value); }
    void SetAdditional2(const QString &value) { assign(m_additional[1], value); }
    void SetAdditional3(const QString &value) { assign(m_additional[2], value); }
    void SetAdditional4(const QString &value) { assign(m_additional[3], value); }

private:
    // Index n-1 holds AdditionalN.
    QString m_additional[4];
};
