/*
 * Builds the table of every indicator type once and looks types up by id. Each row holds a
 * catalogue text, capabilities, a fixed address, a hint, menu settings and driver makers. Rows are
 * written with the Row builder: it starts from the TIndicatorType defaults, each chained call
 * changes one field, and its conversion to TIndicatorType hands the finished value to the vector.
 * Small helpers build the setting lists that several rows share, and named pointers stand for the
 * hint texts used most. The table lives in a function-local static, so references and pointers
 * into it stay valid for the rest of the program.
 */
#include "scales/drivers/uIndicatorTypes.h"

#include "core/uFrmResource.h"
#include "scales/drivers/indSerial_Dovrel_Cont.h"
#include "scales/drivers/indSerial_Dovrel_Q310_PrintMode.h"
#include "scales/drivers/indSerial_Dovrel_Q321_CommandMode.h"
#include "scales/drivers/indSerial_Dovrel_Q321_Cont.h"
#include "scales/drivers/indSerial_Dovrel_Q321_Cont_Gross.h"
#include "scales/drivers/indSerial_Dovrel_Q321_Cont_Net.h"
#include "scales/drivers/indSerial_Dovrel_Q322_CommandMode.h"
#include "scales/drivers/indSerial_Dovrel_Q322_Cont.h"
#include "scales/drivers/indSerial_Dovrel_Q322_Cont_Gross.h"
#include "scales/drivers/indSerial_Dovrel_Q322_Cont_Net.h"
#include "scales/drivers/indSerial_Dovrel_Q322_PrintMode.h"
#include "scales/drivers/indSerial_Dovrel_Q350_Cont.h"
#include "scales/drivers/indSerial_Dovrel_Q310_PrintMode2.h"
#include "scales/drivers/indSerial_Dovrel_Q322_PrintMode2.h"
#include "scales/drivers/indSerial_Dovrel_Q330_PrintMode2.h"
#include "scales/drivers/indSerial_Dovrel_Q340_Cont.h"
#include "scales/drivers/indSerial_Dovrel_Q340_PrintMode.h"
#include "scales/drivers/indSerial_Dovrel_Q360_Cont.h"
#include "scales/drivers/indSerial_Dovrel_Q360_PrintMode.h"
#include "scales/drivers/indSerial_Dovrel_Q370_CommandMode.h"
#include "scales/drivers/indSerial_Dovrel_Q370_Cont.h"
#include "scales/drivers/indSerial_Dovrel_Q370_PrintMode.h"
#include "scales/drivers/indTcpIp_Dovrel_Q310_Cont.h"
#include "scales/drivers/indSerial_AxisLong_PrintMode.h"
#include "scales/drivers/indSerial_BrannholtDisplay.h"
#include "scales/drivers/indSerial_BrannholtW92.h"
#include "scales/drivers/indSerial_Caisun_XK315A1.h"
#include "scales/drivers/indSerial_Caisun_XK315A1_Auto.h"
#include "scales/drivers/indSerial_IHG_TMI_LP7510.h"
#include "scales/drivers/indSerial_IHG_TMI_LP7510_Auto.h"
#include "scales/drivers/indSerial_IT3000.h"
#include "scales/drivers/indSerial_IT3000_Auto.h"
#include "scales/drivers/indSerial_IT3000_Toledo_Auto.h"
#include "scales/drivers/indSerial_Laumas_WDESK_L_CommandMode_1.h"
#include "scales/drivers/indSerial_Laumas_WDESK_L_CommandMode_2.h"
#include "scales/drivers/indSerial_Laumas_WDESK_L_Cont_1.h"
#include "scales/drivers/indSerial_Laumas_WDESK_L_Cont_2.h"
#include "scales/drivers/indSerial_Laumas_WDESK_L_Cont_3.h"
#include "scales/drivers/indSerial_Laumas_WDESK_L_Cont_4.h"
#include "scales/drivers/indSerial_RinstrumAuto.h"
#include "scales/drivers/indSerial_RinstrumR320.h"
#include "scales/drivers/indSerial_RinstrumR420.h"
#include "scales/drivers/indSerial_Satis_STB_7_F1.h"
#include "scales/drivers/indSerial_Satis_STB_7_F2.h"
#include "scales/drivers/indSerial_Scotload_SmartLoad_Cont_1.h"
#include "scales/drivers/indSerial_TScale_BWS_M.h"
#include "scales/drivers/indSerial_TScale_BWS_M_Auto.h"
#include "scales/drivers/indTcpIp_BrannholtDisplay.h"
#include "scales/drivers/indTcpIp_BrannholtW92.h"
#include "scales/drivers/indTcpIp_IT3000.h"
#include "scales/drivers/indTcpIp_RinstrumR420.h"

namespace {

using Settings = std::vector<TIndicatorSetting>;

// The Dovrel line-frame menus: port settings first.
Settings lineMenu(const QString *outputMode)
{
    // The pointer becomes a message text, so the output mode shown follows the interface language.
    return {{&strtxtFormOneScaleSettings004, &strtxtFormOneScaleSettings005},
            {&strtxtFormOneScaleSettings006, outputMode}};
}
// The same two rows with a fixed text, for a mode given as the indicator's own code, such as "X=4"
// for type 16.
Settings lineMenu(const char *outputMode)
{
    return {{&strtxtFormOneScaleSettings004, &strtxtFormOneScaleSettings005},
            {&strtxtFormOneScaleSettings006, outputMode}};
}
// The Q-322 menu: rSI 01 to 04 and 06.
Settings q322Menu(const char *r03, const char *r04, const char *r06)
{
    // Six rows: the shared first row, two values common to every Q-322 mode, then the three that
    // tell the modes apart; continuous GROSS, for example, passes "01", "01", "00".
    return {{&strtxtFormOneScaleSettings004, &strtxtFormOneScaleSettings005},
            {&strtxtFormOneScaleSettings011, "04"},
            {&strtxtFormOneScaleSettings012, "00"},
            {&strtxtFormOneScaleSettings013, r03},
            {&strtxtFormOneScaleSettings014, r04},
            {&strtxtFormOneScaleSettings015, r06}};
}
// The Q-321 menu: rSI 01 to 06 and 08.
Settings q321Menu(const char *r03, const char *r04)
{
    // Eight rows, of which only the entries for strtxtFormOneScaleSettings013 and 014 vary between
    // the Q-321 rows; the rest are the same for each of them.
    return {{&strtxtFormOneScaleSettings004, &strtxtFormOneScaleSettings005},
            {&strtxtFormOneScaleSettings011, "b 9600"},
            {&strtxtFormOneScaleSettings012, "P n81"},
            {&strtxtFormOneScaleSettings013, r03},
            {&strtxtFormOneScaleSettings014, r04},
            {&strtxtFormOneScaleSettings021, "rPb 4"},
            {&strtxtFormOneScaleSettings015, "E-b05"},
            {&strtxtFormOneScaleSettings023, "ALL-P"}};
}

// Shorthands for hint texts that several rows share; a row given no hint keeps Hint nullptr, as
// type 45 and every type outside the catalogue except 50 do.
const QString *const kLine = &strtxtFormOneScaleSettings010;
const QString *const kPrint = &strtxtFormOneScaleSettings008;
const QString *const kGross = &strtxtFormOneScaleSettings016;
const QString *const kNet = &strtxtFormOneScaleSettings017;
const QString *const kCommand = &strtxtFormOneScaleSettings018;

// One row, written as the type id, its catalogue text and what differs from the defaults.
class Row
{
public:
    // Starts from the TIndicatorType defaults: no capability, FixedPortNbr -1, no hint, no
    // settings and no makers. Without a catalogue text the type stays out of the catalogue.
    explicit Row(int id, const char *catalogueText = nullptr)
    {
        m_type.Id = id;
        m_type.CatalogueText = catalogueText;
    }
    // tcpIp() sets only the capability that makes AdvisesFor(2) true, while tcp<T>() supplies the
    // TCP/IP driver. Type 4 is the only row that calls both; types 2, 17, 18 and 19 get a TCP/IP
    // driver but no TCP/IP hints or settings.
    Row &tcpIp() { m_type.Caps.HasTcpIp = true; return *this; }
    Row &tare() { m_type.Caps.CanTare = true; return *this; }
    Row &zero() { m_type.Caps.CanZero = true; return *this; }
    Row &alibi() { m_type.Caps.HasAlibi = true; return *this; }
    Row &fixedAddress(int address) { m_type.FixedPortNbr = address; return *this; }
    Row &hint(const QString *text) { m_type.Hint = text; return *this; }
    // The list is taken by value and moved in, so a braced list or a helper's result is not copied
    // a second time.
    Row &settings(Settings rows) { m_type.Settings = std::move(rows); return *this; }
    // Stores the address of the MakeLink<T> instantiation, not a driver; a driver object exists
    // only once the maker is called, and each call makes a new one.
    template<typename T>
    Row &serial() { m_type.Serial = MakeLink<T>; return *this; }
    template<typename T>
    Row &tcp() { m_type.TcpIp = MakeLink<T>; return *this; }
    // Lets each chained expression stand in the braced list of TIndicatorType; the built value is
    // copied out of the temporary Row.
    operator TIndicatorType() const { return m_type; }

private:
    TIndicatorType m_type;
};

// The row order is the order IndicatorTypes() returns, so catalogue rows follow the display order
// rather than the ids (16 follows 5, 49 follows 9). The ids here are all different; a repeated id
// would be found only at its first row. Some rows share a driver class and differ only in text,
// hint and settings: 41 and 6 both use TSerialDovrel_Q322_Cont, 43 and 9
// TSerialDovrel_Q322_PrintMode, 45 and 16 TSerialDovrel_Q310_PrintMode2.
std::vector<TIndicatorType> buildTable()
{
    // The display texts hold two blanks before the mode word. No type keeps an alibi memory.
    return {
        Row(4, "Dovrel Q-310  continuous")
            .tcpIp()
            .hint(&strtxtFormOneScaleSettings003)
            .settings(lineMenu(&strtxtFormOneScaleSettings007))
            .serial<TSerialDovrel_Cont>()
            .tcp<TTcpIPDovrel_Q310_Cont>(),
        Row(5, "Dovrel Q-310  print mode")
            .hint(kPrint)
            .settings(lineMenu(&strtxtFormOneScaleSettings009))
            .serial<TSerialDovrel_Q310_PrintMode>(),
        Row(16, "Dovrel Q-310  print mode v2")
            .hint(kPrint)
            .settings(lineMenu("X=4"))
            .serial<TSerialDovrel_Q310_PrintMode2>(),
        Row(6, "Dovrel Q-322  continuous")
            .hint(kLine)
            .settings(q322Menu("00", "01", "00"))
            .serial<TSerialDovrel_Q322_Cont>(),
        Row(7, "Dovrel Q-322  continuous GROSS")
            .hint(kGross)
            .settings(q322Menu("01", "01", "00"))
            .serial<TSerialDovrel_Q322_Cont_Gross>(),
        Row(8, "Dovrel Q-322  continuous NET")
            .hint(kNet)
            .settings(q322Menu("02", "01", "00"))
            .serial<TSerialDovrel_Q322_Cont_Net>(),
        Row(9, "Dovrel Q-322  print mode")
            .hint(kPrint)
            .settings(q322Menu("00", "03", "01"))
            .serial<TSerialDovrel_Q322_PrintMode>(),
        Row(49, "Dovrel Q-322  print mode v2").hint(kPrint).serial<TSerialDovrel_Q322_PrintMode2>(),
        Row(10, "Dovrel Q-322  command mode")
            .hint(kCommand)
            .settings(q322Menu("00", "00", "00"))
            .serial<TSerialDovrel_Q322_CommandMode>(),
        Row(11, "Dovrel Q-321  continuous")
            .hint(kLine)
            .settings(q321Menu("F-M-0", "Continuous transmission"))
            .serial<TSerialDovrel_Q321_Cont>(),
        Row(12, "Dovrel Q-321  continuous GROSS")
            .hint(kGross)
            .settings(q321Menu("F-M-1", "Continuous transmission"))
            .serial<TSerialDovrel_Q321_Cont_Gross>(),
        Row(13, "Dovrel Q-321  continuous NET")
            .hint(kNet)
            .settings(q321Menu("F-M-2", "Continuous transmission"))
            .serial<TSerialDovrel_Q321_Cont_Net>(),
        Row(14, "Dovrel Q-321  command mode")
            .hint(kCommand)
            .settings(q321Menu("F-M-0", "Command mode"))
            .serial<TSerialDovrel_Q321_CommandMode>(),
        Row(31, "Dovrel Q-360  continuous")
            .fixedAddress(1)
            .settings({{"USErA/SEtC", "1"}})
            .serial<TSerialDovrel_Q360_Continuous>(),
        Row(32, "Dovrel Q-360  print mode")
            .fixedAddress(1)
            .settings({{"USErA/SEtC", "0"}})
            .serial<TSerialDovrel_Q360_PrintMode>(),
        Row(40, "Dovrel Q-350  continuous").hint(kGross).serial<TSerialDovrel_Q350_Cont>(),
        Row(41, "Dovrel Q-330  continuous v1")
            .hint(kLine)
            .settings({{"UF-6", "232 2"}})
            .serial<TSerialDovrel_Q322_Cont>(),
        Row(42, "Dovrel Q-330  continuous v2")
            .hint(kLine)
            .settings({{"UF-6", "232 5"}})
            .serial<TSerial_Satis_STB_7_F2>(),
        Row(43, "Dovrel Q-330  print mode v1")
            .hint(kPrint)
            .settings({{"UF-6", "232 3"}})
            .serial<TSerialDovrel_Q322_PrintMode>(),
        Row(44, "Dovrel Q-330  print mode v2")
            .hint(kPrint)
            .settings({{"UF-6", "232 6"}})
            .serial<TSerialDovrel_Q330_PrintMode2>(),
        Row(45, "Dovrel Q-330  print mode v3").settings({{"UF-6", "232 9"}}).serial<TSerialDovrel_Q310_PrintMode2>(),
        Row(46, "Dovrel Q-370  continuous")
            .hint(kLine)
            .settings({{"F2 Prt", "P ModE/SEr rE"}})
            .serial<TSerialDovrel_Q370_Cont>(),
        Row(47, "Dovrel Q-370  command mode")
            .tare()
            .zero()
            .hint(kCommand)
            .settings({{"F2 Prt", "P ModE/Print"}})
            .serial<TSerialDovrel_Q370_CommandMode>(),
        Row(48, "Dovrel Q-370  print mode")
            .hint(kPrint)
            .settings({{"F2 Prt", "P ModE/Print"}})
            .serial<TSerialDovrel_Q370_PrintMode>(),
        Row(51, "Dovrel Q-340  continuous").hint(kLine).settings({{"RNP", "2"}}).serial<TSerialDovrel_Q340_Cont>(),
        Row(52, "Dovrel Q-340  print mode").hint(kPrint).settings({{"RNP", "4"}}).serial<TSerialDovrel_Q340_PrintMode>(),
        Row(37, "Laumas WDESK-L  command mode v1")
            .zero()
            .fixedAddress(1)
            .settings({{"SErIAL/RS232", "MOdbuS"}, {"SErIAL/RS232/MOdbuS/ADR", "1"}, {"SErIAL/RS232/MOdbuS/Delay", "0"}})
            .serial<TSerial_Laumas_WDESK_L_CommandMode_1>(),
        Row(38, "Laumas WDESK-L  command mode v2")
            .zero()
            .fixedAddress(1)
            .settings({{"SErIAL/RS232", "ASCII"},
                       {"SErIAL/RS232/ASCII", "nodU60, nod td"},
                       {"SErIAL/RS232/ASCII/ADR", "1"},
                       {"SErIAL/RS232/ASCII/Delay", "0"}})
            .serial<TSerial_Laumas_WDESK_L_CommandMode_2>(),
        Row(33, "Laumas WDESK-L  continuous v1")
            .fixedAddress(1)
            .settings({{"SErIAL/RS232/ContIn", "nod t"}, {"SErIAL/RS232/ContIn/HErtZ", "10"}})
            .serial<TSerial_Laumas_WDESK_L_Continuous_1>(),
        Row(34, "Laumas WDESK-L  continuous v2")
            .fixedAddress(1)
            .settings({{"SErIAL/RS232/ContIn", "nod td"}, {"SErIAL/RS232/ContIn/HErtZ", "10"}})
            .serial<TSerial_Laumas_WDESK_L_Continuous_2>(),
        Row(35, "Laumas WDESK-L  continuous v3")
            .fixedAddress(1)
            .settings({{"SErIAL/RS232/ContIn", "rIP"}})
            .serial<TSerial_Laumas_WDESK_L_Continuous_3>(),
        Row(36, "Laumas WDESK-L  continuous v4")
            .fixedAddress(1)
            .settings({{"SErIAL/RS232/ContIn", "HdrIP, HdrIPn"}})
            .serial<TSerial_Laumas_WDESK_L_Continuous_4>(),

        // Not in the catalogue: reached through a type id stored with a scale.
        Row(2).serial<TSerialRinstrum_R420>().tcp<TTcpIp_RinstrumR420>(),
        Row(15).serial<TSerialRinstrum_R320>(),
        Row(17).serial<TSerialBrannholt_W92>().tcp<TTcpIpBrannholt_W92>(),
        Row(18).serial<TSerialBrannholt_Display>().tcp<TTcpIpBrannholt_Display>(),
        Row(19).serial<TSerial_IT3000>().tcp<TTcpIP_IT3000>(),
        Row(20).serial<TSerial_IT3000_Auto>(),
        Row(21).serial<TSerial_IT3000_Toledo_Auto>(),
        Row(22).serial<TSerialRinstrum_Auto>(),
        Row(23).serial<TSerial_IHG_TMI_LP7510_Auto>(),
        Row(24).serial<TSerial_IHG_TMI_LP7510>(),
        Row(25).serial<TSerial_Caisun_XK315A1>(),
        Row(26).serial<TSerial_Caisun_XK315A1_Auto>(),
        Row(27).serial<TSerial_TScale_BWS_M>(),
        Row(28).serial<TSerial_TScale_BWS_M_Auto>(),
        Row(29).serial<TSerial_Satis_STB_7_F1>(),
        Row(30).serial<TSerial_Satis_STB_7_F2>(),
        Row(39).serial<TSerialAxis_Long_PrintMode>(),
        Row(50).hint(kNet).serial<TSerial_Scotload_SmartLoad_Cont_1>(),
    };
}

} // namespace

// Built on the first call. The C++ rules for a function-local static run that initialisation once
// even when threads race, and the const table never changes afterwards.
const std::vector<TIndicatorType> &IndicatorTypes()
{
    static const std::vector<TIndicatorType> table = buildTable();
    return table;
}

// A linear search through the fifty rows in table order, returning a pointer into the static
// table; ids such as 1 or 3, which no row has, give nullptr.
const TIndicatorType *FindIndicatorType(int id)
{
    for (const TIndicatorType &type : IndicatorTypes()) {
        if (type.Id == id)
            return &type;
    }
    return nullptr;
}
