#pragma once

#include <QWidget>

#include <functional>

class QAction;
class QGroupBox;
class QLineEdit;
class TLicence;

// The page of one letterhead record in the settings dialog: five edits bound to the
// record, delete and set-active actions.
class TFormOneLicenceSettings : public QWidget
{
    Q_OBJECT
public:
    TFormOneLicenceSettings(QWidget *owner, TLicence *licence);
    ~TFormOneLicenceSettings() override;

    TLicence *Licence() const { return m_licence; }
    QGroupBox *gbLicence() const { return m_group; }
    QLineEdit *edtName() const { return m_name; }
    QLineEdit *edtAddress() const { return m_address; }
    QLineEdit *edtPhone() const { return m_phone; }
    QLineEdit *edtLocation() const { return m_location; }
    QLineEdit *edtFax() const { return m_fax; }
    QAction *actLicenceDel() const { return m_actDel; }
    QAction *actLicenceSetActive() const { return m_actSetActive; }

    // Set by the settings dialog: a record was deleted or made the active one.
    std::function<void(TFormOneLicenceSettings *host, TLicence *licence)> OnLicenceChanged;

signals:
    // The user clicked the page (the host learns which page was chosen).
    void clicked(TFormOneLicenceSettings *page);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void deleteLicence();
    void setActive();

    TLicence *m_licence;
    QGroupBox *m_group;
    QLineEdit *m_name;
    QLineEdit *m_address;
    QLineEdit *m_phone;
    QLineEdit *m_location;
    QLineEdit *m_fax;
    QAction *m_actDel;
    QAction *m_actSetActive;
};
