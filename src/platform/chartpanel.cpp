#include "platform/chartpanel.h"

#include "platform/lazylibrary.h"

#include <QCoreApplication>
#include <QDir>

namespace {
struct ChartModule : LazyLibrary
{
    TarvaloCreateChartPanelFunction create = nullptr;

    ChartModule()
    {
        // Beside the program: the module is part of it, not a library of the system.
        QLibrary lib(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libtarvalo_charts.so")));
        if (load(lib))
            resolve(lib, create, "TarvaloCreateChartPanel");
    }
};
} // namespace

ChartPanel *ChartPanel::create(QWidget *parent, const Options &options, QString *error)
{
    static const ChartModule module;
    if (!module.create) {
        if (error)
            *error = module.loadError;
        return nullptr;
    }
    return module.create(parent, options);
}
