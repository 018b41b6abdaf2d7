#include <gst/gst.h>
#include <gst/rtsp-server/rtsp-server.h>

#include "support/rtspserver.h"

#include <QTcpServer>

#include <thread>

// Context, loop and server stay null until start reaches them, and the destructor frees only those
// that are set, so a start that failed halfway is still cleaned up.
struct RtspTestServer::Private
{
    GMainContext *context = nullptr;
    GMainLoop *loop = nullptr;
    GstRTSPServer *server = nullptr;
    std::thread thread;
    QString user;
    QString password;
    QString error;
    int port = 0;
};

RtspTestServer::RtspTestServer() : d(std::make_unique<Private>()) {}

RtspTestServer::~RtspTestServer()
{
    // A loop exists only when start got past attaching; quitting it lets g_main_loop_run return,
    // so the join below can end.
    if (d->loop) {
        g_main_loop_quit(d->loop);
        if (d->thread.joinable())
            d->thread.join();
        g_main_loop_unref(d->loop);
    }
    if (d->server)
        g_object_unref(d->server);
    if (d->context)
        g_main_context_unref(d->context);
}

void RtspTestServer::requireLogin(const QString &user, const QString &password)
{
    d->user = user;
    d->password = password;
}

bool RtspTestServer::start()
{
    GError *err = nullptr;
    if (!gst_init_check(nullptr, nullptr, &err)) {
        d->error = err ? QString::fromUtf8(err->message) : QStringLiteral("GStreamer did not start");
        return false;
    }
    d->context = g_main_context_new();
    d->server = gst_rtsp_server_new();
    gst_rtsp_server_set_address(d->server, "127.0.0.1");
    // A port that is free now: the server reports no port when asked for any.
    {
        // The probe takes whatever port the system gives on localhost and releases it when it
        // leaves this scope, so the RTSP server can bind that port next.
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost)) {
            d->error = probe.errorString();
            return false;
        }
        d->port = probe.serverPort();
    }
    gst_rtsp_server_set_service(d->server, QByteArray::number(d->port).constData());
    GstRTSPMountPoints *mounts = gst_rtsp_server_get_mount_points(d->server);
    GstRTSPMediaFactory *factory = gst_rtsp_media_factory_new();
    gst_rtsp_media_factory_set_launch(factory,
                                      "( videotestsrc is-live=true pattern=ball ! "
                                      "video/x-raw,format=I420,width=320,height=240,framerate=10/1 ! "
                                      "jpegenc ! rtpjpegpay name=pay0 pt=26 )");
    // Shared: every client of /cam is served from one pipeline instead of one pipeline per client.
    gst_rtsp_media_factory_set_shared(factory, TRUE);
    // An empty user means no authentication at all.
    if (!d->user.isEmpty()) {
        GstRTSPAuth *auth = gst_rtsp_auth_new();
        // The token carries the role "user"; the factory grants that role access and construction
        // below, so only requests with these basic credentials may open /cam.
        GstRTSPToken *token = gst_rtsp_token_new(GST_RTSP_TOKEN_MEDIA_FACTORY_ROLE, G_TYPE_STRING, "user", nullptr);
        gchar *basic = gst_rtsp_auth_make_basic(d->user.toUtf8().constData(), d->password.toUtf8().constData());
        gst_rtsp_auth_add_basic(auth, basic, token);
        g_free(basic);
        gst_rtsp_token_unref(token);
        gst_rtsp_server_set_auth(d->server, auth);
        g_object_unref(auth);
        gst_rtsp_media_factory_add_role(factory, "user", GST_RTSP_PERM_MEDIA_FACTORY_ACCESS, G_TYPE_BOOLEAN, TRUE,
                                        GST_RTSP_PERM_MEDIA_FACTORY_CONSTRUCT, G_TYPE_BOOLEAN, TRUE, nullptr);
    }
    gst_rtsp_mount_points_add_factory(mounts, "/cam", factory);
    g_object_unref(mounts);
    // Attach returns a source id, and 0 means the server could not set up its listening socket.
    if (gst_rtsp_server_attach(d->server, d->context) == 0) {
        d->error = QStringLiteral("The RTSP server could not listen on 127.0.0.1.");
        return false;
    }
    d->loop = g_main_loop_new(d->context, FALSE);
    // The thread makes the private context its thread default while the loop runs, so the server's
    // sources are dispatched only in this thread and never by the test's Qt loop.
    d->thread = std::thread([this] {
        g_main_context_push_thread_default(d->context);
        g_main_loop_run(d->loop);
        g_main_context_pop_thread_default(d->context);
    });
    return d->port > 0;
}

QString RtspTestServer::errorString() const
{
    return d->error;
}

int RtspTestServer::port() const
{
    return d->port;
}

QString RtspTestServer::url(const QString &path) const
{
    return QStringLiteral("rtsp://127.0.0.1:%1%2").arg(d->port).arg(path);
}
