#include "core/uPortCombo.h"

#include "core/uHelpFunctions.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>

QStringList PortCombo::Choices(const QString &byIdFolder)
{
    QStringList ports;
    THelpFunctions::GetSerialPorts(ports);
    // The by-id names survive replugging and reboots, unlike ttyUSB numbers.
    const QDir byId(byIdFolder);
    QStringList stable;
    for (const QString &name : byId.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
        stable << byId.absoluteFilePath(name);
    for (const QString &path : std::as_const(stable)) {
        if (!ports.contains(path))
            ports << path;
    }
    return ports;
}

void PortCombo::Fill(QComboBox *combo, const QString &current, const QStringList &choices)
{
    combo->setEditable(true);
    // A typed path is the value; it does not become a list entry of its own.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->clear();
    combo->addItems(choices);
    const int index = int(choices.indexOf(current));
    combo->setCurrentIndex(index);
    if (index < 0)
        combo->setEditText(current);
}

QString PortCombo::Value(const QComboBox *combo)
{
    return combo->currentText().trimmed();
}
