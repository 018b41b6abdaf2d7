#include "core/cServiceSetting.h"

#include "core/uHelpFunctions.h"
#include "core/uServiceDb.h"
#include "platform/exceptionsink.h"

namespace {
const QString kProcedure = QStringLiteral("WEIGHT_NBR_SELECT_NEW");
const TWriteLog kLog{QStringLiteral("TServiceSetting")};

QString withNumber(const QString &text, int number)
{
    return QString(text).replace(QLatin1String("%d"), QString::number(number));
}
} // namespace

void TServiceSetting::GetNextWeighingNbr(TResultRec &result)
{
    THelpFunctions::InitResult(result);
    if (!TServiceDb::IsConnected())
        return;
    try {
        const QSqlRecord out = TServiceDb::Execute(kProcedure, TDbParams{{"WITH_INSERT", 0}, {"NEW_NBR", -1}});
        const qint64 next = out.value(QStringLiteral("NEXT_NBR")).toLongLong();
        // The counter is wider than a weighing's number: past the last one no weighing
        // can be saved until a smaller number is set, and there is no next number to show.
        if (next > LastWeighingNbr)
            result.Info = withNumber(strtxtServiceSetting003, LastWeighingNbr);
        else
            result.Code = int(next);
        result.Success = true;
    } catch (const std::exception &e) {
        result.Msg = QString::fromUtf8(e.what());
        ExceptionSink::report(e, kLog.Source);
    }
}

void TServiceSetting::SetNextWeighingNbr(int number, TResultRec &result)
{
    THelpFunctions::InitResult(result);
    if (!TServiceDb::IsConnected())
        return;
    if (number > LastSettableNbr) {
        // A number near the end would leave the station a few weighings, then none.
        result.Code = LastSettableNbr;
        result.Msg = withNumber(strtxtServiceSetting002, LastSettableNbr);
        return;
    }
    int next = 0;
    const bool stored = TServiceDb::Write(result, nullptr, kLog, [&](TDbTransaction &tx) {
        const QSqlRecord out =
            TServiceDb::Execute(kProcedure, TDbParams{{"WITH_INSERT", 1}, {"NEW_NBR", number - 1}}, &tx);
        next = out.value(QStringLiteral("NEXT_NBR")).toInt();
        const int last = out.value(QStringLiteral("LAST_NBR")).toInt();
        if (number <= last) {
            // Every later weighing would meet a stored number: the counter stays.
            result.Code = last;
            result.Msg = withNumber(strtxtServiceSetting001, last);
            return false;
        }
        return true;
    });
    if (stored) {
        result.Code = next;
        result.Success = true;
    }
}
