/*
 * Builds the about dialog. It shows the brand picture at a fixed 510×345 size, the application
 * title from THelpFunctions::AppTitle centred under it, and a Close button that accepts the
 * dialog.
 */
#include "core/frmAbout.h"

#include "core/uBrand.h"
#include "core/uHelpFunctions.h"
#include "platform/language.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFormAbout::TFormAbout(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(Lang::text("O programie", "About", "Über", "Acerca de"));
    auto *layout = new QVBoxLayout(this);
    auto *brand = new TBrandPicture(this);
    brand->setFixedSize(510, 345);
    layout->addWidget(brand);
    m_lblProgramName = new QLabel(THelpFunctions::AppTitle(), this);
    m_lblProgramName->setObjectName(QStringLiteral("LblProgramName"));
    m_lblProgramName->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_lblProgramName);
    auto *AkcClose = new QPushButton(Lang::text("Zamknij", "Close", "Schließen", "Cerrar"), this);
    AkcClose->setObjectName(QStringLiteral("AkcClose"));
    connect(AkcClose, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(AkcClose, 0, Qt::AlignHCenter);
    // A fixed size constraint makes the dialog take exactly its layout's size hint and stops the
    // user from resizing it, so the window wraps the picture, title and button tightly.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
