/*
 * Builds the in-memory lists that the measurer manager serves. There are three fixed connection
 * kinds, and one catalogue entry for each indicator type marked for the catalogue, with its
 * capabilities and fixed port number copied in. Every item is marked unmodified, since it comes
 * from code and not from user edits.
 */
#include "scales/cServiceMeasurer.h"

#include "scales/drivers/uIndicatorTypes.h"

void TServiceMeasurer::LoadConnections(TMeasurerConnectionList &list) const
{
    list.clear();
    const std::pair<int, const char *> kinds[] = {{1, "Port COM"}, {2, "TCP/IP"}, {3, "Virtual"}};
    for (const auto &[id, name] : kinds) {
        auto item = std::make_unique<TMeasurerConnection>();
        item->SetID(id);
        item->SetName(QString::fromLatin1(name));
        item->SetIsModified(false);
        list.push_back(std::move(item));
    }
}

void TServiceMeasurer::LoadMeasurers(TMeasurerList &list) const
{
    list.clear();
    for (const TIndicatorType &type : IndicatorTypes()) {
        if (!type.InCatalogue())
            continue;
        auto item = std::make_unique<TMeasurer>();
        item->SetID(type.Id);
        item->SetName(QString::fromLatin1(type.CatalogueText));
        item->SetHasAlibi(type.Caps.HasAlibi);
        item->SetCanTare(type.Caps.CanTare);
        item->SetCanZero(type.Caps.CanZero);
        item->SetHasTcpIp(type.Caps.HasTcpIp);
        item->SetFixedPortNbr(type.FixedPortNbr);
        item->SetIsModified(false);
        list.push_back(std::move(item));
    }
}

QString TServiceMeasurer::GetMeasurerHint(int idMeasurer, int idConnection) const
{
    const TIndicatorType *type = FindIndicatorType(idMeasurer);
    // A hint needs a known type, a hint text and a connection kind that the type advises for; any
    // other case yields an empty string.
    if (!type || !type->Hint || !type->AdvisesFor(idConnection))
        return QString();
    return *type->Hint;
}
