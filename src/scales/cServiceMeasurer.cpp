#include "scales/cServiceMeasurer.h"

#include "core/uFrmResource.h"

namespace {
struct Entry
{
    int id;
    const char *name;
    bool canTare;
    bool canZero;
    bool hasTcpIp;
    int fixedPortNbr;
};

// In list order. The display texts hold two blanks before the mode word. No indicator of
// the catalogue keeps an alibi memory.
const Entry kMeasurers[] = {
    {4, "Dovrel Q-310  continuous", false, false, true, -1},
    {5, "Dovrel Q-310  print mode", false, false, false, -1},
    {16, "Dovrel Q-310  print mode v2", false, false, false, -1},
    {6, "Dovrel Q-322  continuous", false, false, false, -1},
    {7, "Dovrel Q-322  continuous GROSS", false, false, false, -1},
    {8, "Dovrel Q-322  continuous NET", false, false, false, -1},
    {9, "Dovrel Q-322  print mode", false, false, false, -1},
    {49, "Dovrel Q-322  print mode v2", false, false, false, -1},
    {10, "Dovrel Q-322  command mode", false, false, false, -1},
    {11, "Dovrel Q-321  continuous", false, false, false, -1},
    {12, "Dovrel Q-321  continuous GROSS", false, false, false, -1},
    {13, "Dovrel Q-321  continuous NET", false, false, false, -1},
    {14, "Dovrel Q-321  command mode", false, false, false, -1},
    {31, "Dovrel Q-360  continuous", false, false, false, 1},
    {32, "Dovrel Q-360  print mode", false, false, false, 1},
    {40, "Dovrel Q-350  continuous", false, false, false, -1},
    {41, "Dovrel Q-330  continuous v1", false, false, false, -1},
    {42, "Dovrel Q-330  continuous v2", false, false, false, -1},
    {43, "Dovrel Q-330  print mode v1", false, false, false, -1},
    {44, "Dovrel Q-330  print mode v2", false, false, false, -1},
    {45, "Dovrel Q-330  print mode v3", false, false, false, -1},
    {46, "Dovrel Q-370  continuous", false, false, false, -1},
    {47, "Dovrel Q-370  command mode", true, true, false, -1},
    {48, "Dovrel Q-370  print mode", false, false, false, -1},
    {51, "Dovrel Q-340  continuous", false, false, false, -1},
    {52, "Dovrel Q-340  print mode", false, false, false, -1},
    {37, "Laumas WDESK-L  command mode v1", false, true, false, 1},
    {38, "Laumas WDESK-L  command mode v2", false, true, false, 1},
    {33, "Laumas WDESK-L  continuous v1", false, false, false, 1},
    {34, "Laumas WDESK-L  continuous v2", false, false, false, 1},
    {35, "Laumas WDESK-L  continuous v3", false, false, false, 1},
    {36, "Laumas WDESK-L  continuous v4", false, false, false, 1},
};
} // namespace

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
    for (const Entry &e : kMeasurers) {
        auto item = std::make_unique<TMeasurer>();
        item->SetID(e.id);
        item->SetName(QString::fromLatin1(e.name));
        item->SetCanTare(e.canTare);
        item->SetCanZero(e.canZero);
        item->SetHasTcpIp(e.hasTcpIp);
        item->SetFixedPortNbr(e.fixedPortNbr);
        item->SetIsModified(false);
        list.push_back(std::move(item));
    }
}

QString TServiceMeasurer::GetMeasurerHint(int idMeasurer, int idConnection) const
{
    if (idMeasurer == 4 && (idConnection == 1 || idConnection == 2))
        return strtxtFormOneScaleSettings003;
    if (idConnection != 1)
        return QString();
    switch (idMeasurer) {
    case 5: case 9: case 16: case 43: case 44: case 48: case 49: case 52:
        return strtxtFormOneScaleSettings008;
    case 6: case 11: case 41: case 42: case 46: case 51:
        return strtxtFormOneScaleSettings010;
    case 7: case 12: case 40:
        return strtxtFormOneScaleSettings016;
    case 8: case 13: case 50:
        return strtxtFormOneScaleSettings017;
    case 10: case 14: case 47:
        return strtxtFormOneScaleSettings018;
    default:
        return QString();
    }
}
