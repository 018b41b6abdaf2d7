#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class TUser;

// The login window: at start (ends the program when cancelled), before closing and
// before the program may stay minimised. OK only after a successful login.
class TFormLogin : public QDialog
{
    Q_OBJECT
public:
    enum Mode { ModeStart = 0, ModeClosing = 1, ModeRestore = 2 };

    TFormLogin(QWidget *owner, int mode);
    ~TFormLogin() override;

    int Mode() const { return m_mode; }
    QLineEdit *edtLogin() const { return m_edtLogin; }
    QLineEdit *edtPassword() const { return m_edtPassword; }
    void actOkExecute();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_mode;
    TUser *m_user;
    QLineEdit *m_edtLogin;
    QLineEdit *m_edtPassword;
    QPushButton *m_btnOk;
    QPushButton *m_btnCancel;
};
