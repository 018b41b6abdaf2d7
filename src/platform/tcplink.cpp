#include "platform/tcplink.h"

#include "platform/lazylibrary.h"

#include <QCoreApplication>
#include <QDir>

namespace {
struct TcpLinkModule : LazyLibrary
{
    TarvaloCreateTcpLinkFunction create = nullptr;

    TcpLinkModule()
    {
        // Beside the program: the module is part of it, not a library of the system.
        QLibrary lib(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libtarvalo_tcplink.so")));
        if (load(lib))
            resolve(lib, create, "TarvaloCreateTcpLink");
    }
};
} // namespace

std::unique_ptr<TcpLink> TcpLink::create(QString *error)
{
    static const TcpLinkModule module;
    if (!module.create) {
        if (error)
            *error = module.loadError;
        return nullptr;
    }
    return std::unique_ptr<TcpLink>(module.create());
}
