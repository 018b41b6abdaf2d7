#pragma once

#include "core/uItemDbBase.h"
#include "core/uObjectList.h"

// One value of an attribute type (a dictionary item or an element) as a terminal offers
// it: the short name the panel shows and the number typed for it.
class TTerminalGroupItem : public TItemDBBase
{
    Q_OBJECT
    Q_PROPERTY(int IdTerminalGroup READ IdTerminalGroup WRITE SetIdTerminalGroup)
    Q_PROPERTY(bool IsActive READ IsActive WRITE SetIsActive)
    Q_PROPERTY(bool TermIsActive READ TermIsActive WRITE SetTermIsActive)
    Q_PROPERTY(QString TermName READ TermName WRITE SetTermName)
    Q_PROPERTY(int IdItem READ IdItem WRITE SetIdItem)
    Q_PROPERTY(int Number READ Number WRITE SetNumber)

public:
    static constexpr int TermNameLength = 14;
    static constexpr int MinNumber = 100;
    static constexpr int MaxNumber = 999;

    explicit TTerminalGroupItem(QObject *parent = nullptr);

    int IdTerminalGroup() const { return m_idTerminalGroup; }
    bool IsActive() const { return m_isActive; }
    bool TermIsActive() const { return m_termIsActive; }
    const QString &TermName() const { return m_termName; }
    int IdItem() const { return m_idItem; }
    int Number() const { return m_number; }

    void SetIdTerminalGroup(int value) { assign(m_idTerminalGroup, value); }
    void SetIsActive(bool value) { assign(m_isActive, value); }
    void SetTermIsActive(bool value) { assign(m_termIsActive, value); }
    // The panel shows at most 14 characters: a longer name is cut.
    void SetTermName(const QString &value) { assignText(m_termName, value.left(TermNameLength)); }
    void SetIdItem(int value) { assign(m_idItem, value); }
    void SetNumber(int value) { assign(m_number, value); }

    // A blank terminal name becomes the first 14 characters of Name without Polish letters.
    void SetDefaultTermName();

    void CopyFrom(const TTerminalGroupItem &source);

private:
    int m_idTerminalGroup = 0;
    bool m_isActive = true;
    bool m_termIsActive = false;
    QString m_termName;
    int m_idItem = 0;
    int m_number = MinNumber;
};

// One attribute type of the terminal's weighing type as a list on the panel.
class TTerminalGroup : public TItemDBBase
{
    Q_OBJECT
    Q_PROPERTY(bool TermIsActive READ TermIsActive WRITE SetTermIsActive)
    Q_PROPERTY(bool TermIsList READ TermIsList WRITE SetTermIsList)
    Q_PROPERTY(int IdAttributeType READ IdAttributeType WRITE SetIdAttributeType)
    Q_PROPERTY(int TermMask READ TermMaskValue WRITE SetTermMaskValue)

public:
    explicit TTerminalGroup(QObject *parent = nullptr);

    bool TermIsActive() const { return m_termIsActive; }
    bool TermIsList() const { return m_termIsList; }
    int IdAttributeType() const { return m_idAttributeType; }
    quint8 TermMask() const { return m_termMask; }

    void SetTermIsActive(bool value) { assign(m_termIsActive, value); }
    void SetTermIsList(bool value) { assign(m_termIsList, value); }
    void SetIdAttributeType(int value) { assign(m_idAttributeType, value); }
    void SetTermMask(quint8 value) { assign(m_termMask, value); }

    TObjectList<TTerminalGroupItem> &Items() { return m_items; }
    const TObjectList<TTerminalGroupItem> &Items() const { return m_items; }

    // The base fields and the four list fields; with withItems also copies of every item.
    void CopyFrom(const TTerminalGroup &source, bool withItems);

private:
    int TermMaskValue() const { return m_termMask; }
    void SetTermMaskValue(int value) { SetTermMask(quint8(value)); }

    bool m_termIsActive = false;
    bool m_termIsList = true;
    int m_idAttributeType = 0;
    quint8 m_termMask = 0;
    TObjectList<TTerminalGroupItem> m_items;
};
