/*
 * Builds the login dialog, with login and password edits bound to a TUser. An event filter on the
 * edits handles Enter and Escape. In start mode the login comes from the saved settings and focus
 * goes to the login edit. A successful login there becomes the current user and is saved as the
 * last login. In any other mode the current user's login is filled in and focus goes to the
 * password, and success simply accepts. Every OK runs through TManagerUsers::Login and accepts
 * only on success.
 */
#include "core/frmLogin.h"

#include "core/cItemUser.h"
#include "core/cManagerSettings.h"
#include "core/cManagerUsers.h"
#include "core/frmAppMessages.h"
#include "platform/language.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TFormLogin::TFormLogin(QWidget *owner, int mode) : QDialog(owner), m_mode(mode), m_user(new TUser(this))
{
    setWindowTitle(Lang::text("Logowanie do Tarvalo...", "Tarvalo login...", "Tarvalo-Anmeldung...",
                              "Inicio de sesión en Tarvalo..."));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    auto *layout = new QHBoxLayout(this);
    auto *picture = new QLabel(this);
    picture->setPixmap(QIcon(QStringLiteral(":/core/images/ribbon/access.svg")).pixmap(64, 64));
    picture->setAlignment(Qt::AlignTop);
    layout->addWidget(picture);

    auto *right = new QVBoxLayout;
    auto *form = new QFormLayout;
    m_edtLogin = new QLineEdit(this);
    m_edtLogin->setObjectName(QStringLiteral("edtLogin"));
    m_edtPassword = new QLineEdit(this);
    m_edtPassword->setObjectName(QStringLiteral("edtPassword"));
    m_edtPassword->setEchoMode(QLineEdit::Password);
    form->addRow(Lang::text("Login", "Login", "Benutzername", "Usuario"), m_edtLogin);
    form->addRow(Lang::text("Hasło", "Password", "Passwort", "Contraseña"), m_edtPassword);
    right->addLayout(form);

    auto *buttons = new QHBoxLayout;
    m_btnOk = new QPushButton(Lang::text("Ok", "Ok", "Ok", "Aceptar"), this);
    m_btnOk->setObjectName(QStringLiteral("actOk"));
    m_btnCancel = new QPushButton(Lang::text("Anuluj", "Cancel", "Abbrechen", "Cancelar"), this);
    m_btnCancel->setObjectName(QStringLiteral("actCancel"));
    // Enter is handled by the edits themselves; no button takes it by default.
    m_btnOk->setAutoDefault(false);
    m_btnCancel->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(m_btnOk);
    buttons->addWidget(m_btnCancel);
    right->addLayout(buttons);
    layout->addLayout(right);
    layout->setSizeConstraint(QLayout::SetFixedSize);


    connect(m_btnOk, &QPushButton::clicked, this, &TFormLogin::actOkExecute);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    m_edtLogin->installEventFilter(this);
    m_edtPassword->installEventFilter(this);

    // In start mode the login comes from the saved settings; otherwise it is the current user's,
    // leaving the password to be typed.
    if (m_mode == ModeStart)
        m_user->SetLogin(TManagerSettings::GetInstance()->Current()->LastLogin());
    else
        m_user->SetLogin(TManagerUsers::GetInstance()->CurrentUser()->Login());
    m_user->Bind(m_edtLogin, QStringLiteral("Login"));
    m_user->Bind(m_edtPassword, QStringLiteral("Password"));
}

TFormLogin::~TFormLogin()
{
    m_user->Unbind(m_edtLogin);
    m_user->Unbind(m_edtPassword);
}

void TFormLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Focus once the window is on screen, so that it lands in the right edit.
    QTimer::singleShot(0, this, [this] {
        // Start mode focuses the login edit and other modes the password edit. selectAll lets
        // typing replace the text already there.
        QLineEdit *target = m_mode == ModeStart ? m_edtLogin : m_edtPassword;
        target->setFocus();
        target->selectAll();
    });
}

bool TFormLogin::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Enter in the login edit moves to the password, and Enter in the password edit runs OK.
        // The key is swallowed either way.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == m_edtLogin)
                m_edtPassword->setFocus();
            else if (watched == m_edtPassword)
                actOkExecute();
            return true;
        }
        // Escape rejects from either edit.
        if (key->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormLogin::actOkExecute()
{
    // The bound edits have already handed their text to the user object.
    setFocus();
    TResultRec result;
    TManagerUsers::GetInstance()->Login(*m_user, result);
    if (result.Success) {
        // Only start mode makes this user current and stores the login for the next start. Other
        // modes accept after the check alone.
        if (m_mode == ModeStart) {
            TManagerUsers::GetInstance()->SetCurrentUser(*m_user);
            TManagerSettings *settings = TManagerSettings::GetInstance();
            settings->Current()->SetLastLogin(m_user->Login());
            settings->SaveLastLogin();
        }
        accept();
        return;
    }
    if (!result.Msg.isEmpty())
        ShowError(result.Msg);
    // Code -2 puts focus back in the password edit with its text selected. Any other failure puts
    // it in the login edit.
    QLineEdit *target = result.Code == -2 ? m_edtPassword : m_edtLogin;
    target->setFocus();
    target->selectAll();
}
