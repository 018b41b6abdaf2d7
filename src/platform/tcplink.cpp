/*
 * Makes each link through the module's exported factory, kept in a function-local static made on
 * the first call; without that entry it gives null.
 */
#include "platform/tcplink.h"

#include "platform/lazylibrary.h"

std::unique_ptr<TcpLink> TcpLink::create(QString *error)
{
    static const ProgramModule<TarvaloCreateTcpLinkFunction> module("libtarvalo_tcplink.so", "TarvaloCreateTcpLink");
    const auto make = module.entryOr(error);
    return make ? std::unique_ptr<TcpLink>(make()) : nullptr;
}
