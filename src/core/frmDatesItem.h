#pragma once

#include <QDialog>

class TItemDates;
class NullableDateTimeEdit;

// Asks for the date (or the period with times) of a stored report template.
class TFormDatesItem : public QDialog
{
    Q_OBJECT
public:
    TFormDatesItem(QWidget *owner, TItemDates *item);
    ~TFormDatesItem() override;

    NullableDateTimeEdit *deDate1() const { return m_deDate1; }
    NullableDateTimeEdit *deDate2() const { return m_deDate2; }

private:
    TItemDates *m_item;
    NullableDateTimeEdit *m_deDate1;
    NullableDateTimeEdit *m_deDate2;
};
