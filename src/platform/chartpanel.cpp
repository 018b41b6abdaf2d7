/*
 * Loads the chart module once, on the first panel asked for, and makes each panel through the
 * module's exported entry. The window code can then build without the chart library.
 */
#include "platform/chartpanel.h"

#include "platform/lazylibrary.h"

ChartPanel *ChartPanel::create(QWidget *parent, const Options &options, QString *error)
{
    // Static, so the module is looked up only once; every later panel reuses the same entry.
    static const ProgramModule<TarvaloCreateChartPanelFunction> module("libtarvalo_charts.so", "TarvaloCreateChartPanel");
    const auto make = module.entryOr(error);
    // A null entry makes no panel, so the caller gets null and reads the reason from error.
    return make ? make(parent, options) : nullptr;
}
