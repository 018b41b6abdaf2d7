#include "scales/cManagerMeasurers.h"

#include "core/uFrmResource.h"

namespace {
std::unique_ptr<TManagerMeasurers> g_instance;

void fill(std::vector<std::unique_ptr<TItemDBBase>> &list, std::initializer_list<const char *> names)
{
    int id = 0;
    for (const char *name : names) {
        auto item = std::make_unique<TItemDBBase>();
        item->SetID(++id);
        item->SetName(QString::fromLatin1(name));
        item->SetIsModified(false);
        list.push_back(std::move(item));
    }
}
} // namespace

TManagerMeasurers *TManagerMeasurers::GetInstance()
{
    if (!g_instance)
        g_instance = std::make_unique<TManagerMeasurers>();
    return g_instance.get();
}

void TManagerMeasurers::ReleaseInstance()
{
    g_instance.reset();
}

TManagerMeasurers::TManagerMeasurers()
{
    fill(ListBaudRates, {"Custom", "110", "300", "600", "1200", "2400", "4800", "9600", "14400", "19200",
                         "38400", "56000", "57600", "115200", "128000", "256000"});
    fill(ListDataBits, {"5", "6", "7", "8"});
    fill(ListFlowControls, {"Hardware", "Software", "None", "Custom"});
    fill(ListParities, {"None", "Odd", "Even", "Mark", "Space"});
    fill(ListStopBits, {"1", "1.5", "2"});
}

const TMeasurerConnectionList &TManagerMeasurers::GetConnections()
{
    if (ConnectionsLoadNeeded) {
        Service.LoadConnections(Connections);
        ConnectionsLoadNeeded = false;
    }
    return Connections;
}

const TMeasurerList &TManagerMeasurers::GetMeasurers()
{
    if (MeasurersLoadNeeded) {
        Service.LoadMeasurers(Measurers);
        MeasurersLoadNeeded = false;
    }
    return Measurers;
}

TMeasurer *TManagerMeasurers::FindMeasurer(int idMeasurer)
{
    for (const auto &measurer : GetMeasurers()) {
        if (measurer->Id() == idMeasurer)
            return measurer.get();
    }
    return nullptr;
}

bool TManagerMeasurers::HasAlibi(int idMeasurer)
{
    const TMeasurer *m = FindMeasurer(idMeasurer);
    return m && m->HasAlibi();
}

bool TManagerMeasurers::CanTare(int idMeasurer)
{
    const TMeasurer *m = FindMeasurer(idMeasurer);
    return m && m->CanTare();
}

bool TManagerMeasurers::CanZero(int idMeasurer)
{
    const TMeasurer *m = FindMeasurer(idMeasurer);
    return m && m->CanZero();
}

QString TManagerMeasurers::GetMeasurerHint(int idMeasurer, int idConnection) const
{
    return Service.GetMeasurerHint(idMeasurer, idConnection);
}

void TManagerMeasurers::GetRecommendedSettings(int idMeasurer, int idConnection,
                                               std::vector<TItemMeasurerSetting> &list)
{
    list.clear();
    const TMeasurer *m = FindMeasurer(idMeasurer);
    if (!m)
        return;
    auto yesNo = [](bool value) { return value ? strtxtServiceMeasurer_003 : strtxtServiceMeasurer_004; };
    list.emplace_back(strtxtServiceMeasurer_001, m->FixedPortNbr() == -1 ? strtxtServiceMeasurer_011
                                                                          : QString::number(m->FixedPortNbr()));
    list.emplace_back(strtxtServiceMeasurer_002, yesNo(m->HasAlibi()));
    list.emplace_back(strtxtServiceMeasurer_012, yesNo(m->CanTare()));
    list.emplace_back(strtxtServiceMeasurer_013, yesNo(m->CanZero()));
    list.emplace_back(strtxtServiceMeasurer_014, yesNo(m->HasTcpIp()));

    if (!(idConnection == 1 || (idMeasurer == 4 && idConnection == 2)))
        return;
    auto add = [&list](const QString &parameter, const QString &value) { list.emplace_back(parameter, value); };
    const QString &portSettings = strtxtFormOneScaleSettings004;
    const QString &line9600 = strtxtFormOneScaleSettings005;
    const QString &rnP = strtxtFormOneScaleSettings006;
    const QString &rsi01 = strtxtFormOneScaleSettings011;
    const QString &rsi02 = strtxtFormOneScaleSettings012;
    const QString &rsi03 = strtxtFormOneScaleSettings013;
    const QString &rsi04 = strtxtFormOneScaleSettings014;
    const QString &rsi05 = strtxtFormOneScaleSettings021;
    const QString &rsi06 = strtxtFormOneScaleSettings015;
    const QString &rsi08 = strtxtFormOneScaleSettings023;
    // The Q-322 menu: rSI 01 to 04 and 06.
    auto q322 = [&](const char *r03, const char *r04, const char *r06) {
        add(portSettings, line9600);
        add(rsi01, "04");
        add(rsi02, "00");
        add(rsi03, r03);
        add(rsi04, r04);
        add(rsi06, r06);
    };
    // The Q-321 menu: rSI 01 to 06 and 08.
    auto q321 = [&](const char *r03, const char *r04) {
        add(portSettings, line9600);
        add(rsi01, "b 9600");
        add(rsi02, "P n81");
        add(rsi03, r03);
        add(rsi04, r04);
        add(rsi05, "rPb 4");
        add(rsi06, "E-b05");
        add(rsi08, "ALL-P");
    };
    switch (idMeasurer) {
    case 4:
        add(portSettings, line9600);
        add(rnP, strtxtFormOneScaleSettings007);
        break;
    case 5:
        add(portSettings, line9600);
        add(rnP, strtxtFormOneScaleSettings009);
        break;
    case 16:
        add(portSettings, line9600);
        add(rnP, "X=4");
        break;
    case 6: q322("00", "01", "00"); break;
    case 7: q322("01", "01", "00"); break;
    case 8: q322("02", "01", "00"); break;
    case 9: q322("00", "03", "01"); break;
    case 10: q322("00", "00", "00"); break;
    case 11: q321("F-M-0", "Continuous transmission"); break;
    case 12: q321("F-M-1", "Continuous transmission"); break;
    case 13: q321("F-M-2", "Continuous transmission"); break;
    case 14: q321("F-M-0", "Command mode"); break;
    case 31: add("USErA/SEtC", "1"); break;
    case 32: add("USErA/SEtC", "0"); break;
    case 33:
        add("SErIAL/RS232/ContIn", "nod t");
        add("SErIAL/RS232/ContIn/HErtZ", "10");
        break;
    case 34:
        add("SErIAL/RS232/ContIn", "nod td");
        add("SErIAL/RS232/ContIn/HErtZ", "10");
        break;
    case 35: add("SErIAL/RS232/ContIn", "rIP"); break;
    case 36: add("SErIAL/RS232/ContIn", "HdrIP, HdrIPn"); break;
    case 37:
        add("SErIAL/RS232", "MOdbuS");
        add("SErIAL/RS232/MOdbuS/ADR", "1");
        add("SErIAL/RS232/MOdbuS/Delay", "0");
        break;
    case 38:
        add("SErIAL/RS232", "ASCII");
        add("SErIAL/RS232/ASCII", "nodU60, nod td");
        add("SErIAL/RS232/ASCII/ADR", "1");
        add("SErIAL/RS232/ASCII/Delay", "0");
        break;
    case 41: add("UF-6", "232 2"); break;
    case 42: add("UF-6", "232 5"); break;
    case 43: add("UF-6", "232 3"); break;
    case 44: add("UF-6", "232 6"); break;
    case 45: add("UF-6", "232 9"); break;
    case 46: add("F2 Prt", "P ModE/SEr rE"); break;
    case 47:
    case 48: add("F2 Prt", "P ModE/Print"); break;
    case 51: add("RNP", "2"); break;
    case 52: add("RNP", "4"); break;
    default: break; // 40, 49: none
    }
}

TBaudRate TManagerMeasurers::MapBaudRate(int id)
{
    if (id >= 1 && id <= 16)
        return TBaudRate(id - 1);
    return TBaudRate::B9600;
}

TDataBits TManagerMeasurers::MapDataBits(int id)
{
    switch (id) {
    case 1: return TDataBits::Five;
    case 2: return TDataBits::Six;
    case 3: return TDataBits::Seven;
    default: return TDataBits::Eight;
    }
}

TFlowControl TManagerMeasurers::MapFlowControl(int id)
{
    switch (id) {
    case 1: return TFlowControl::Hardware;
    case 2: return TFlowControl::Software;
    case 4: return TFlowControl::Custom;
    default: return TFlowControl::None;
    }
}

TParityBits TManagerMeasurers::MapParity(int id)
{
    switch (id) {
    case 2: return TParityBits::Odd;
    case 3: return TParityBits::Even;
    case 4: return TParityBits::Mark;
    case 5: return TParityBits::Space;
    default: return TParityBits::None;
    }
}

TStopBits TManagerMeasurers::MapStopBits(int id)
{
    switch (id) {
    case 2: return TStopBits::OneAndHalf;
    case 3: return TStopBits::Two;
    default: return TStopBits::One;
    }
}
