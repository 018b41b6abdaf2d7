#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TItemInputForm;

// Asks for one text and up to two yes/no choices described by a TItemInputForm, which
// the caller keeps and reads back after OK.
class TFormInputText : public QDialog
{
    Q_OBJECT
public:
    TFormInputText(QWidget *owner, TItemInputForm *input);
    ~TFormInputText() override;

    QLineEdit *edtText() const { return m_edit; }
    QCheckBox *chbBool1() const { return m_check1; }
    QCheckBox *chbBool2() const { return m_check2; }
    QPushButton *btnOk() const { return m_ok; }

private:
    void okClicked();

    TItemInputForm *m_input;
    QLabel *m_label;
    QLineEdit *m_edit;
    QCheckBox *m_check1;
    QCheckBox *m_check2;
    QPushButton *m_ok;
};
