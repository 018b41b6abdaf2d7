#include "platform/chartpanel.h"

#include "platform/lazylibrary.h"

ChartPanel *ChartPanel::create(QWidget *parent, const Options &options, QString *error)
{
    static const ProgramModule<TarvaloCreateChartPanelFunction> module("libtarvalo_charts.so", "TarvaloCreateChartPanel");
    if (!module.entry) {
        if (error)
            *error = module.loadError;
        return nullptr;
    }
    return module.entry(parent, options);
}
