#include "platform/tcplink.h"

#include "platform/lazylibrary.h"

std::unique_ptr<TcpLink> TcpLink::create(QString *error)
{
    static const ProgramModule<TarvaloCreateTcpLinkFunction> module("libtarvalo_tcplink.so", "TarvaloCreateTcpLink");
    if (!module.entry) {
        if (error)
            *error = module.loadError;
        return nullptr;
    }
    return std::unique_ptr<TcpLink>(module.entry());
}
