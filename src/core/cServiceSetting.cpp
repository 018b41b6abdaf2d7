#include "core/cServiceSetting.h"

#include "core/uFrmResource.h"
#include "core/uHelpFunctions.h"
#include "core/uServiceDb.h"
#include "platform/exceptionsink.h"

namespace {
const QString kProcedure = QStringLiteral("WEIGHT_NBR_SELECT_NEW");
const QString kFreeProcedure = QStringLiteral("WEIGHT_NBR_SELECT_FREE");
const TWriteLog kLog{QStringLiteral("TServiceSetting")};

// Fills the text's "%d" markers in their order.
QString withNumbers(const QString &text, std::initializer_list<qint64> numbers)
{
    QString out = text;
    qsizetype from = 0;
    for (const qint64 n : numbers) {
        const qsizetype at = out.indexOf(QLatin1String("%d"), from);
        if (at < 0)
            break;
        const QString value = QString::number(n);
        out.replace(at, 2, value);
        from = at + value.size();
    }
    return out;
}
} // namespace

void TServiceSetting::GetNextWeighingNbr(TResultRec &result)
{
    THelpFunctions::InitResult(result);
    if (!TServiceDb::IsConnected())
        return;
    try {
        const qint64 next = readNext();
        // The counter is wider than a weighing's number: past the last one no weighing
        // can be saved until a smaller number is set, and there is no next number to show;
        // the lowest number that can be set is offered instead.
        if (next > LastWeighingNbr) {
            result.Info = withNumbers(strtxtServiceSetting003, {LastWeighingNbr});
            if (const int lowest = LowestSettableNbr(); lowest > 0)
                result.Value = lowest;
        } else {
            result.Code = int(next);
            // The station still weighs; once few numbers are left it is told to set a
            // smaller one while it can, and which.
            if (LastWeighingNbr - next < NbrWarnRoom) {
                if (const int lowest = LowestSettableNbr(); lowest > 0)
                    result.Info = withNumbers(strtxtServiceSetting005, {next, LastWeighingNbr, lowest});
            }
        }
        result.Success = true;
    } catch (const std::exception &e) {
        result.Msg = QString::fromUtf8(e.what());
        ExceptionSink::report(e, kLog.Source);
    }
}

bool TServiceSetting::NumbersHaveRunOut()
{
    if (!TServiceDb::IsConnected())
        return false;
    try {
        return readNext() > LastWeighingNbr;
    } catch (const std::exception &e) {
        ExceptionSink::report(e, kLog.Source);
        return false;
    }
}

QString TServiceSetting::NumberRefusal(qint64 number)
{
    if (number < 1)
        return strtxtFormSettings022;
    // A number near the end would leave the station a few weighings, then none.
    if (number > LastSettableNbr)
        return withNumbers(strtxtServiceSetting002, {LastSettableNbr});
    return QString();
}

qint64 TServiceSetting::readNext()
{
    const QSqlRecord out = TServiceDb::Execute(kProcedure, TDbParams{{"WITH_INSERT", 0}, {"NEW_NBR", -1}});
    return out.value(QStringLiteral("NEXT_NBR")).toLongLong();
}

void TServiceSetting::SetNextWeighingNbr(int number, TResultRec &result)
{
    THelpFunctions::InitResult(result);
    if (!TServiceDb::IsConnected())
        return;
    if (const QString refusal = NumberRefusal(number); !refusal.isEmpty()) {
        result.Code = number < 1 ? 0 : LastSettableNbr;
        result.Msg = refusal;
        return;
    }
    int next = 0;
    qint64 blocking = 0;
    const bool stored = TServiceDb::Write(result, nullptr, kLog, [&](TDbTransaction &tx) {
        // The procedure keeps the room itself: a counter it moved stays moved after a rollback.
        const QSqlRecord out = TServiceDb::Execute(
            kProcedure, TDbParams{{"WITH_INSERT", 1}, {"NEW_NBR", number - 1}, {"ROOM", NbrRoom}}, &tx);
        next = out.value(QStringLiteral("NEXT_NBR")).toInt();
        const QVariant nextStored = out.value(QStringLiteral("NEXT_STORED_NBR"));
        // A stored weighing at the number or soon after it: the station would meet it
        // (or the end of the numbers after it) within a few weighings. The counter stays.
        if (!nextStored.isNull() && nextStored.toLongLong() <= qint64(number) + NbrRoom) {
            blocking = nextStored.toLongLong();
            return false;
        }
        return true;
    });
    if (stored) {
        result.Code = next;
        result.Success = true;
        return;
    }
    if (blocking > 0) {
        const int lowest = LowestSettableNbr();
        result.Code = int(blocking);
        result.Msg = lowest > 0 ? withNumbers(strtxtServiceSetting001, {blocking, NbrRoom, lowest})
                                : withNumbers(strtxtServiceSetting004, {blocking, NbrRoom});
    }
}

int TServiceSetting::LowestSettableNbr()
{
    if (!TServiceDb::IsConnected())
        return 0;
    try {
        const QSqlRecord out = TServiceDb::Execute(kFreeProcedure, TDbParams{{"ROOM", NbrRoom}});
        return out.value(QStringLiteral("FREE_NBR")).toInt();
    } catch (const std::exception &e) {
        ExceptionSink::report(e, kLog.Source);
        return 0;
    }
}
