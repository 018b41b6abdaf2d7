#include "core/cServiceSetting.h"

#include "core/uHelpFunctions.h"
#include "core/uServiceDb.h"
#include "platform/exceptionsink.h"

namespace {
const QString kProcedure = QStringLiteral("WEIGHT_NBR_SELECT_NEW");
const QString kClassName = QStringLiteral("TServiceSetting");
} // namespace

void TServiceSetting::GetNextWeighingNbr(TResultRec &result)
{
    THelpFunctions::InitResult(result);
    if (!TServiceDb::IsConnected())
        return;
    try {
        const QSqlRecord out = TServiceDb::Execute(kProcedure, TDbParams{{"WITH_INSERT", 0}, {"NEW_NBR", -1}});
        result.Code = out.value(QStringLiteral("NEXT_NBR")).toInt();
        result.Success = true;
    } catch (const std::exception &e) {
        result.Msg = QString::fromUtf8(e.what());
        ExceptionSink::report(e, kClassName);
    }
}

void TServiceSetting::SetNextWeighingNbr(int number, TResultRec &result)
{
    THelpFunctions::InitResult(result);
    if (!TServiceDb::IsConnected())
        return;
    TDbTransaction tx;
    try {
        if (!tx.IsActive())
            throw TException(tx.ErrorString(), QStringLiteral("EIBNativeException"));
        const QSqlRecord out =
            TServiceDb::Execute(kProcedure, TDbParams{{"WITH_INSERT", 1}, {"NEW_NBR", number - 1}}, &tx);
        const int next = out.value(QStringLiteral("NEXT_NBR")).toInt();
        const int last = out.value(QStringLiteral("LAST_NBR")).toInt();
        if (number <= last) {
            // Every later weighing would meet a stored number: the counter stays.
            tx.Rollback();
            result.Code = last;
            result.Msg = QString(strtxtServiceSetting001).replace(QLatin1String("%d"), QString::number(last));
            return;
        }
        if (!tx.Commit())
            throw TException(tx.ErrorString(), QStringLiteral("EIBNativeException"));
        result.Code = next;
        result.Success = true;
    } catch (const std::exception &e) {
        tx.Rollback();
        result.Msg = QString::fromUtf8(e.what());
        ExceptionSink::report(e, kClassName);
    }
}
