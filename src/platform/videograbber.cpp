// GStreamer first: its GLib headers use names that Qt defines as macros.
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/colorbalance.h>
#include <gst/video/video.h>

#include "platform/videograbber.h"
#include "platform/clock.h"
#include "platform/lazylibrary.h"

#include <QContextMenuEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QMenu>
#include <QPainter>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

// GStreamer, with the GLib object system beneath it, is loaded when a camera is first
// asked for, not with the program: most starts show no camera. The calls below are the
// libraries' own, resolved by name; the names used in this file (and in the headers'
// macros) lead to them.
namespace {

struct GstApi : LazyLibrary
{
    decltype(&::g_error_free) g_error_free = nullptr;
    decltype(&::g_error_new_literal) g_error_new_literal = nullptr;
    decltype(&::g_free) g_free = nullptr;
    decltype(&::g_quark_from_static_string) g_quark_from_static_string = nullptr;
    decltype(&::g_str_has_prefix) g_str_has_prefix = nullptr;
    decltype(&::g_object_class_find_property) g_object_class_find_property = nullptr;
    decltype(&::g_object_set) g_object_set = nullptr;
    decltype(&::g_object_set_data_full) g_object_set_data_full = nullptr;
    decltype(&::g_signal_connect_data) g_signal_connect_data = nullptr;
    decltype(&::g_type_check_instance_cast) g_type_check_instance_cast = nullptr;
    decltype(&::g_type_check_instance_is_a) g_type_check_instance_is_a = nullptr;
    decltype(&::gst_bin_add) gst_bin_add = nullptr;
    decltype(&::gst_bin_get_type) gst_bin_get_type = nullptr;
    decltype(&::gst_buffer_fill) gst_buffer_fill = nullptr;
    decltype(&::gst_buffer_list_get) gst_buffer_list_get = nullptr;
    decltype(&::gst_buffer_list_insert) gst_buffer_list_insert = nullptr;
    decltype(&::gst_buffer_list_length) gst_buffer_list_length = nullptr;
    decltype(&::gst_buffer_list_new) gst_buffer_list_new = nullptr;
    decltype(&::gst_buffer_map) gst_buffer_map = nullptr;
    decltype(&::gst_buffer_new_allocate) gst_buffer_new_allocate = nullptr;
    decltype(&::gst_buffer_unmap) gst_buffer_unmap = nullptr;
    decltype(&::gst_bus_pop_filtered) gst_bus_pop_filtered = nullptr;
    decltype(&::gst_caps_from_string) gst_caps_from_string = nullptr;
    decltype(&::gst_caps_get_structure) gst_caps_get_structure = nullptr;
    decltype(&::gst_caps_new_empty_simple) gst_caps_new_empty_simple = nullptr;
    decltype(&::gst_caps_new_simple) gst_caps_new_simple = nullptr;
    decltype(&::gst_element_factory_can_sink_any_caps) gst_element_factory_can_sink_any_caps = nullptr;
    decltype(&::gst_element_factory_get_metadata) gst_element_factory_get_metadata = nullptr;
    decltype(&::gst_element_factory_make) gst_element_factory_make = nullptr;
    decltype(&::gst_element_get_factory) gst_element_get_factory = nullptr;
    decltype(&::gst_element_get_bus) gst_element_get_bus = nullptr;
    decltype(&::gst_element_get_static_pad) gst_element_get_static_pad = nullptr;
    decltype(&::gst_element_get_type) gst_element_get_type = nullptr;
    decltype(&::gst_element_link) gst_element_link = nullptr;
    decltype(&::gst_element_sync_state_with_parent) gst_element_sync_state_with_parent = nullptr;
    decltype(&::gst_element_post_message) gst_element_post_message = nullptr;
    decltype(&::gst_element_set_state) gst_element_set_state = nullptr;
    decltype(&::gst_init_check) gst_init_check = nullptr;
    decltype(&::gst_message_new_error) gst_message_new_error = nullptr;
    decltype(&::gst_message_parse_error) gst_message_parse_error = nullptr;
    decltype(&::gst_mini_object_get_qdata) gst_mini_object_get_qdata = nullptr;
    decltype(&::gst_mini_object_set_qdata) gst_mini_object_set_qdata = nullptr;
    decltype(&::gst_mini_object_unref) gst_mini_object_unref = nullptr;
    decltype(&::gst_object_unref) gst_object_unref = nullptr;
    decltype(&::gst_pad_add_probe) gst_pad_add_probe = nullptr;
    decltype(&::gst_pad_get_current_caps) gst_pad_get_current_caps = nullptr;
    decltype(&::gst_pad_is_linked) gst_pad_is_linked = nullptr;
    decltype(&::gst_pad_link) gst_pad_link = nullptr;
    decltype(&::gst_pad_query_caps) gst_pad_query_caps = nullptr;
    decltype(&::gst_pipeline_new) gst_pipeline_new = nullptr;
    decltype(&::gst_sample_get_buffer) gst_sample_get_buffer = nullptr;
    decltype(&::gst_sample_get_caps) gst_sample_get_caps = nullptr;
    decltype(&::gst_stream_error_quark) gst_stream_error_quark = nullptr;
    decltype(&::gst_structure_get_name) gst_structure_get_name = nullptr;
    decltype(&::gst_task_cleanup_all) gst_task_cleanup_all = nullptr;
    decltype(&::gst_util_set_object_arg) gst_util_set_object_arg = nullptr;
    decltype(&::gst_app_sink_get_type) gst_app_sink_get_type = nullptr;
    decltype(&::gst_app_sink_pull_sample) gst_app_sink_pull_sample = nullptr;
    decltype(&::gst_app_sink_set_callbacks) gst_app_sink_set_callbacks = nullptr;
    decltype(&::gst_color_balance_channel_get_type) gst_color_balance_channel_get_type = nullptr;
    decltype(&::gst_color_balance_get_type) gst_color_balance_get_type = nullptr;
    decltype(&::gst_color_balance_list_channels) gst_color_balance_list_channels = nullptr;
    decltype(&::gst_color_balance_set_value) gst_color_balance_set_value = nullptr;
    decltype(&::gst_video_info_from_caps) gst_video_info_from_caps = nullptr;
    GType *_gst_fraction_type = nullptr;

    GstApi()
    {
        QLibrary glib, gobject, gst, app, video;
        const std::pair<QLibrary *, const char *> libraries[] = {
            {&glib, "glib-2.0"}, {&gobject, "gobject-2.0"}, {&gst, "gstreamer-1.0"},
            {&app, "gstapp-1.0"}, {&video, "gstvideo-1.0"}};
        for (const auto &[lib, name] : libraries) {
            if (!loadSystem(*lib, name, 0, QStringLiteral("GStreamer")))
                return;
        }
        bool ok = true;
        ok = ok && resolve(glib, g_error_free, "g_error_free");
        ok = ok && resolve(glib, g_error_new_literal, "g_error_new_literal");
        ok = ok && resolve(glib, g_free, "g_free");
        ok = ok && resolve(glib, g_quark_from_static_string, "g_quark_from_static_string");
        ok = ok && resolve(glib, g_str_has_prefix, "g_str_has_prefix");
        ok = ok && resolve(gobject, g_object_class_find_property, "g_object_class_find_property");
        ok = ok && resolve(gobject, g_object_set, "g_object_set");
        ok = ok && resolve(gobject, g_object_set_data_full, "g_object_set_data_full");
        ok = ok && resolve(gobject, g_signal_connect_data, "g_signal_connect_data");
        ok = ok && resolve(gobject, g_type_check_instance_cast, "g_type_check_instance_cast");
        ok = ok && resolve(gobject, g_type_check_instance_is_a, "g_type_check_instance_is_a");
        ok = ok && resolve(gst, gst_bin_add, "gst_bin_add");
        ok = ok && resolve(gst, gst_bin_get_type, "gst_bin_get_type");
        ok = ok && resolve(gst, gst_buffer_fill, "gst_buffer_fill");
        ok = ok && resolve(gst, gst_buffer_list_get, "gst_buffer_list_get");
        ok = ok && resolve(gst, gst_buffer_list_insert, "gst_buffer_list_insert");
        ok = ok && resolve(gst, gst_buffer_list_length, "gst_buffer_list_length");
        ok = ok && resolve(gst, gst_buffer_list_new, "gst_buffer_list_new");
        ok = ok && resolve(gst, gst_buffer_map, "gst_buffer_map");
        ok = ok && resolve(gst, gst_buffer_new_allocate, "gst_buffer_new_allocate");
        ok = ok && resolve(gst, gst_buffer_unmap, "gst_buffer_unmap");
        ok = ok && resolve(gst, gst_bus_pop_filtered, "gst_bus_pop_filtered");
        ok = ok && resolve(gst, gst_caps_from_string, "gst_caps_from_string");
        ok = ok && resolve(gst, gst_caps_get_structure, "gst_caps_get_structure");
        ok = ok && resolve(gst, gst_caps_new_empty_simple, "gst_caps_new_empty_simple");
        ok = ok && resolve(gst, gst_caps_new_simple, "gst_caps_new_simple");
        ok = ok && resolve(gst, gst_element_factory_can_sink_any_caps, "gst_element_factory_can_sink_any_caps");
        ok = ok && resolve(gst, gst_element_factory_get_metadata, "gst_element_factory_get_metadata");
        ok = ok && resolve(gst, gst_element_factory_make, "gst_element_factory_make");
        ok = ok && resolve(gst, gst_element_get_factory, "gst_element_get_factory");
        ok = ok && resolve(gst, gst_element_get_bus, "gst_element_get_bus");
        ok = ok && resolve(gst, gst_element_get_static_pad, "gst_element_get_static_pad");
        ok = ok && resolve(gst, gst_element_get_type, "gst_element_get_type");
        ok = ok && resolve(gst, gst_element_link, "gst_element_link");
        ok = ok && resolve(gst, gst_element_sync_state_with_parent, "gst_element_sync_state_with_parent");
        ok = ok && resolve(gst, gst_element_post_message, "gst_element_post_message");
        ok = ok && resolve(gst, gst_element_set_state, "gst_element_set_state");
        ok = ok && resolve(gst, gst_init_check, "gst_init_check");
        ok = ok && resolve(gst, gst_message_new_error, "gst_message_new_error");
        ok = ok && resolve(gst, gst_message_parse_error, "gst_message_parse_error");
        ok = ok && resolve(gst, gst_mini_object_get_qdata, "gst_mini_object_get_qdata");
        ok = ok && resolve(gst, gst_mini_object_set_qdata, "gst_mini_object_set_qdata");
        ok = ok && resolve(gst, gst_mini_object_unref, "gst_mini_object_unref");
        ok = ok && resolve(gst, gst_object_unref, "gst_object_unref");
        ok = ok && resolve(gst, gst_pad_add_probe, "gst_pad_add_probe");
        ok = ok && resolve(gst, gst_pad_get_current_caps, "gst_pad_get_current_caps");
        ok = ok && resolve(gst, gst_pad_is_linked, "gst_pad_is_linked");
        ok = ok && resolve(gst, gst_pad_link, "gst_pad_link");
        ok = ok && resolve(gst, gst_pad_query_caps, "gst_pad_query_caps");
        ok = ok && resolve(gst, gst_pipeline_new, "gst_pipeline_new");
        ok = ok && resolve(gst, gst_sample_get_buffer, "gst_sample_get_buffer");
        ok = ok && resolve(gst, gst_sample_get_caps, "gst_sample_get_caps");
        ok = ok && resolve(gst, gst_stream_error_quark, "gst_stream_error_quark");
        ok = ok && resolve(gst, gst_structure_get_name, "gst_structure_get_name");
        ok = ok && resolve(gst, gst_task_cleanup_all, "gst_task_cleanup_all");
        ok = ok && resolve(gst, gst_util_set_object_arg, "gst_util_set_object_arg");
        ok = ok && resolve(app, gst_app_sink_get_type, "gst_app_sink_get_type");
        ok = ok && resolve(app, gst_app_sink_pull_sample, "gst_app_sink_pull_sample");
        ok = ok && resolve(app, gst_app_sink_set_callbacks, "gst_app_sink_set_callbacks");
        ok = ok && resolve(video, gst_color_balance_channel_get_type, "gst_color_balance_channel_get_type");
        ok = ok && resolve(video, gst_color_balance_get_type, "gst_color_balance_get_type");
        ok = ok && resolve(video, gst_color_balance_list_channels, "gst_color_balance_list_channels");
        ok = ok && resolve(video, gst_color_balance_set_value, "gst_color_balance_set_value");
        ok = ok && resolve(video, gst_video_info_from_caps, "gst_video_info_from_caps");
        ok = ok && resolve(gst, _gst_fraction_type, "_gst_fraction_type");
        // All or none: a half-resolved set is not used.
        if (!ok)
            gst_init_check = nullptr;
    }
    bool isLoaded() const { return gst_init_check != nullptr; }
};

const GstApi &gstApi()
{
    static const GstApi loaded;
    return loaded;
}

} // namespace

#define g_error_free (gstApi().g_error_free)
#define g_error_new_literal (gstApi().g_error_new_literal)
#define g_free (gstApi().g_free)
#define g_quark_from_static_string (gstApi().g_quark_from_static_string)
#define g_str_has_prefix (gstApi().g_str_has_prefix)
#define g_object_class_find_property (gstApi().g_object_class_find_property)
#define g_object_set (gstApi().g_object_set)
#define g_object_set_data_full (gstApi().g_object_set_data_full)
#define g_signal_connect_data (gstApi().g_signal_connect_data)
#define g_type_check_instance_cast (gstApi().g_type_check_instance_cast)
#define g_type_check_instance_is_a (gstApi().g_type_check_instance_is_a)
#define gst_bin_add (gstApi().gst_bin_add)
#define gst_bin_get_type (gstApi().gst_bin_get_type)
#define gst_buffer_fill (gstApi().gst_buffer_fill)
#define gst_buffer_list_get (gstApi().gst_buffer_list_get)
#define gst_buffer_list_insert (gstApi().gst_buffer_list_insert)
#define gst_buffer_list_length (gstApi().gst_buffer_list_length)
#define gst_buffer_list_new (gstApi().gst_buffer_list_new)
#define gst_buffer_map (gstApi().gst_buffer_map)
#define gst_buffer_new_allocate (gstApi().gst_buffer_new_allocate)
#define gst_buffer_unmap (gstApi().gst_buffer_unmap)
#define gst_bus_pop_filtered (gstApi().gst_bus_pop_filtered)
#define gst_caps_new_empty_simple (gstApi().gst_caps_new_empty_simple)
#define gst_caps_from_string (gstApi().gst_caps_from_string)
#define gst_caps_get_structure (gstApi().gst_caps_get_structure)
#define gst_caps_new_simple (gstApi().gst_caps_new_simple)
#define gst_element_factory_can_sink_any_caps (gstApi().gst_element_factory_can_sink_any_caps)
#define gst_element_factory_get_metadata (gstApi().gst_element_factory_get_metadata)
#define gst_element_factory_make (gstApi().gst_element_factory_make)
#define gst_element_get_factory (gstApi().gst_element_get_factory)
#define gst_element_get_bus (gstApi().gst_element_get_bus)
#define gst_element_get_static_pad (gstApi().gst_element_get_static_pad)
#define gst_element_get_type (gstApi().gst_element_get_type)
#define gst_element_link (gstApi().gst_element_link)
#define gst_element_sync_state_with_parent (gstApi().gst_element_sync_state_with_parent)
#define gst_element_post_message (gstApi().gst_element_post_message)
#define gst_element_set_state (gstApi().gst_element_set_state)
#define gst_init_check (gstApi().gst_init_check)
#define gst_message_new_error (gstApi().gst_message_new_error)
#define gst_message_parse_error (gstApi().gst_message_parse_error)
#define gst_mini_object_get_qdata (gstApi().gst_mini_object_get_qdata)
#define gst_mini_object_set_qdata (gstApi().gst_mini_object_set_qdata)
#define gst_mini_object_unref (gstApi().gst_mini_object_unref)
#define gst_object_unref (gstApi().gst_object_unref)
#define gst_pad_add_probe (gstApi().gst_pad_add_probe)
#define gst_pad_get_current_caps (gstApi().gst_pad_get_current_caps)
#define gst_pad_is_linked (gstApi().gst_pad_is_linked)
#define gst_pad_link (gstApi().gst_pad_link)
#define gst_pad_query_caps (gstApi().gst_pad_query_caps)
#define gst_pipeline_new (gstApi().gst_pipeline_new)
#define gst_sample_get_buffer (gstApi().gst_sample_get_buffer)
#define gst_sample_get_caps (gstApi().gst_sample_get_caps)
#define gst_stream_error_quark (gstApi().gst_stream_error_quark)
#define gst_structure_get_name (gstApi().gst_structure_get_name)
#define gst_task_cleanup_all (gstApi().gst_task_cleanup_all)
#define gst_util_set_object_arg (gstApi().gst_util_set_object_arg)
#define gst_app_sink_get_type (gstApi().gst_app_sink_get_type)
#define gst_app_sink_pull_sample (gstApi().gst_app_sink_pull_sample)
#define gst_app_sink_set_callbacks (gstApi().gst_app_sink_set_callbacks)
#define gst_color_balance_channel_get_type (gstApi().gst_color_balance_channel_get_type)
#define gst_color_balance_get_type (gstApi().gst_color_balance_get_type)
#define gst_color_balance_list_channels (gstApi().gst_color_balance_list_channels)
#define gst_color_balance_set_value (gstApi().gst_color_balance_set_value)
#define gst_video_info_from_caps (gstApi().gst_video_info_from_caps)
#define _gst_fraction_type (*gstApi()._gst_fraction_type)
// The headers' reference-dropping helpers are inline functions bound to the library's
// symbol; these lead through the loaded library instead.
#undef gst_buffer_unref
#undef gst_caps_unref
#undef gst_message_unref
#undef gst_sample_unref
#define gst_buffer_unref(x) gst_mini_object_unref(GST_MINI_OBJECT_CAST(x))
#define gst_caps_unref(x) gst_mini_object_unref(GST_MINI_OBJECT_CAST(x))
#define gst_message_unref(x) gst_mini_object_unref(GST_MINI_OBJECT_CAST(x))
#define gst_sample_unref(x) gst_mini_object_unref(GST_MINI_OBJECT_CAST(x))

namespace {

std::atomic<int> s_testPatterns{-1};

int envTestPatterns()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("TARVALO_TEST_CAMERAS", &ok);
    return ok && n > 0 ? qMin(n, 4) : 0;
}

int xioctl(int fd, unsigned long request, void *arg)
{
    int r;
    do {
        r = ioctl(fd, request, arg);
    } while (r == -1 && errno == EINTR);
    return r;
}

QString cString(const __u8 *text, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(text), int(qstrnlen(reinterpret_cast<const char *>(text), size)));
}

// A V4L2 node that captures video, with its standards, inputs and discrete sizes.
bool probeDevice(const QString &path, VideoDeviceInfo &info)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK);
    if (fd < 0)
        return false;
    v4l2_capability cap{};
    bool ok = xioctl(fd, VIDIOC_QUERYCAP, &cap) == 0;
    const quint32 caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
    ok = ok && (caps & V4L2_CAP_VIDEO_CAPTURE);
    if (ok) {
        info.Id = path;
        info.Name = cString(cap.card, sizeof cap.card);
        v4l2_standard standard{};
        for (standard.index = 0; xioctl(fd, VIDIOC_ENUMSTD, &standard) == 0; ++standard.index)
            info.Standards << cString(standard.name, sizeof standard.name);
        v4l2_input input{};
        for (input.index = 0; xioctl(fd, VIDIOC_ENUMINPUT, &input) == 0; ++input.index)
            info.Inputs << cString(input.name, sizeof input.name);
        v4l2_fmtdesc format{};
        format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        for (format.index = 0; xioctl(fd, VIDIOC_ENUM_FMT, &format) == 0; ++format.index) {
            v4l2_frmsizeenum size{};
            size.pixel_format = format.pixelformat;
            for (size.index = 0; xioctl(fd, VIDIOC_ENUM_FRAMESIZES, &size) == 0; ++size.index) {
                const QSize s = size.type == V4L2_FRMSIZE_TYPE_DISCRETE
                                    ? QSize(int(size.discrete.width), int(size.discrete.height))
                                    : QSize(int(size.stepwise.max_width), int(size.stepwise.max_height));
                if (!info.Sizes.contains(s))
                    info.Sizes << s;
                if (size.type != V4L2_FRMSIZE_TYPE_DISCRETE)
                    break;
            }
        }
    }
    ::close(fd);
    return ok;
}

// videoflip methods for the rotation choices.
const char *flipMethod(int rotation)
{
    switch (rotation) {
    case 1: return "clockwise";
    case 2: return "rotate-180";
    case 3: return "counterclockwise";
    case 4: return "horizontal-flip";
    case 5: return "upper-left-diagonal";
    case 6: return "vertical-flip";
    case 7: return "upper-right-diagonal";
    default: return "none";
    }
}

GstElement *make(const char *factory, QString &error)
{
    GstElement *e = gst_element_factory_make(factory, nullptr);
    if (!e && error.isEmpty())
        error = QStringLiteral("The video element %1 is not installed.").arg(QLatin1String(factory));
    return e;
}

// A compressed picture of the largest size a camera sends stays well below this; a
// "picture" that grows past it without its end is no picture.
constexpr qsizetype MaxPictureBytes = 32 * 1024 * 1024;

// Gathers a JPEG byte stream, in pieces of any size, into whole pictures by walking its
// segments (a picture runs from its start marker to its end marker), and reads each
// picture's size from its frame header on the way. The decoder is given whole pictures
// only: one cut short would be decoded with its missing part grey, and a picture that
// starts again before its end (a motion-JPEG part without its end) is dropped.
class JpegPictures
{
public:
    enum Outcome { Pending, Complete, TooLarge };

    // Takes the next bytes. Complete: a picture ended in them (take() hands the last one
    // over); TooLarge: a picture larger than a camera sends; from then on every call.
    Outcome feed(const uchar *data, qsizetype size)
    {
        if (m_refused)
            return TooLarge;
        Outcome outcome = Pending;
        for (qsizetype i = 0; i < size; ++i) {
            if (m_state == Entropy) {
                // Most of a picture is its coded data: taken up to its next 0xFF at once.
                const auto *ff = static_cast<const uchar *>(std::memchr(data + i, 0xFF, std::size_t(size - i)));
                const qsizetype end = ff ? qsizetype(ff - data) : size;
                m_picture.append(reinterpret_cast<const char *>(data + i), end - i);
                if (m_picture.size() > MaxPictureBytes)
                    return refuse();
                if (!ff)
                    break;
                i = end;
            }
            const uchar b = data[i];
            if (m_state != Seek)
                m_picture.append(char(b));
            switch (m_state) {
            case Seek:
                if (m_afterFF && b == 0xD8)
                    startPicture();
                m_afterFF = b == 0xFF;
                break;
            case ExpectMarker:
                if (b == 0xFF)
                    m_state = Marker;
                else
                    lose(); // not a segment where one must begin
                break;
            case Marker:
                if (marker(b))
                    outcome = finish();
                break;
            case Length1:
                m_remaining = qsizetype(b) << 8;
                m_state = Length2;
                break;
            case Length2:
                m_remaining |= b;
                if (m_remaining < 2) {
                    lose();
                    break;
                }
                m_remaining -= 2;
                m_headerBytes = 0;
                m_state = Segment;
                if (m_remaining == 0)
                    endSegment();
                break;
            case Segment:
                if (isFrameHeader(m_segment) && m_headerBytes < 5) {
                    m_header[m_headerBytes++] = b;
                    if (m_headerBytes == 5 && tooLarge())
                        return refuse();
                }
                if (--m_remaining == 0)
                    endSegment();
                break;
            case Entropy:
                if (b == 0xFF)
                    m_state = EntropyFF;
                break;
            case EntropyFF:
                // Stuffed zero and restart markers belong to the coded data; fill bytes
                // lead to a marker; any other marker ends it.
                if (b == 0x00 || (b >= 0xD0 && b <= 0xD7))
                    m_state = Entropy;
                else if (b != 0xFF && marker(b))
                    outcome = finish();
                break;
            }
            if (m_picture.size() > MaxPictureBytes)
                return refuse();
        }
        return outcome;
    }
    QByteArray take() { return std::exchange(m_complete, QByteArray()); }
    // Inside a picture whose end has not come.
    bool inPicture() const { return m_state != Seek; }
    bool refused() const { return m_refused; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    void reset()
    {
        m_state = Seek;
        m_afterFF = false;
        m_picture.clear();
        m_complete.clear();
    }

private:
    enum State { Seek, ExpectMarker, Marker, Length1, Length2, Segment, Entropy, EntropyFF };

    static bool isFrameHeader(uchar marker)
    {
        // Start-of-frame markers: all of C0 to CF but the table markers C4, C8 and CC.
        return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    }
    void startPicture()
    {
        m_picture = QByteArray("\xFF\xD8", 2);
        m_state = ExpectMarker;
    }
    // The byte after 0xFF where a marker stands; true at the picture's end.
    bool marker(uchar b)
    {
        if (b == 0xFF) {
            m_state = Marker; // fill byte
        } else if (b == 0xD9) {
            return true;
        } else if (b == 0xD8) {
            startPicture(); // the one before was cut short
        } else if ((b >= 0xD0 && b <= 0xD7) || b == 0x01) {
            m_state = ExpectMarker; // markers without a segment
        } else if (b == 0x00) {
            lose();
        } else {
            m_segment = b;
            m_state = Length1;
        }
        return false;
    }
    void endSegment() { m_state = m_segment == 0xDA ? Entropy : ExpectMarker; }
    Outcome finish()
    {
        m_complete = std::exchange(m_picture, QByteArray());
        m_state = Seek;
        m_afterFF = false;
        return Complete;
    }
    bool tooLarge()
    {
        // Precision, then height and width, each in two bytes.
        m_height = (m_header[1] << 8) | m_header[2];
        m_width = (m_header[3] << 8) | m_header[4];
        return m_width > VideoGrabber::MaxPictureSide || m_height > VideoGrabber::MaxPictureSide
               || qint64(m_width) * m_height > VideoGrabber::MaxPicturePixels;
    }
    Outcome refuse()
    {
        m_refused = true;
        reset();
        return TooLarge;
    }
    // Bytes that are no JPEG: the picture is dropped and the next start marker sought.
    void lose()
    {
        m_picture.clear();
        m_state = Seek;
        m_afterFF = false;
    }

    State m_state = Seek;
    bool m_afterFF = false;
    bool m_refused = false;
    uchar m_segment = 0;
    qsizetype m_remaining = 0;
    uchar m_header[5] = {};
    int m_headerBytes = 0;
    int m_width = 0;
    int m_height = 0;
    QByteArray m_picture;
    QByteArray m_complete;
};

// A time in the top left corner of an area of the given width, black, in a strftime
// format: the time the picture arrived, so that it never shows a later time than the
// scene it holds.
void drawTime(QPainter &painter, int width, const QByteArray &format, qint64 msecsSinceEpoch)
{
    if (format.isEmpty() || msecsSinceEpoch <= 0)
        return;
    char text[128];
    const std::time_t when = std::time_t(msecsSinceEpoch / 1000);
    std::tm local{};
    localtime_r(&when, &local);
    if (std::strftime(text, sizeof text, format.constData(), &local) == 0)
        return;
    painter.setPen(Qt::black);
    QFont font(QStringLiteral("Sans"));
    font.setPointSize(10);
    painter.setFont(font);
    painter.drawText(QRect(4, 2, width - 8, 24), Qt::AlignLeft | Qt::AlignTop, QString::fromUtf8(text));
}

// A decoded picture kept as GStreamer handed it over, without a copy: mapped while a
// picture refers to it.
struct HeldSample
{
    GstSample *sample = nullptr;
    GstBuffer *buffer = nullptr;
    GstMapInfo map{};

    static void release(void *data)
    {
        auto *held = static_cast<HeldSample *>(data);
        gst_buffer_unmap(held->buffer, &held->map);
        gst_sample_unref(held->sample);
        delete held;
    }
};

// When a whole compressed picture arrived, kept on its buffer while it waits to be decoded.
GQuark arrivalQuark()
{
    static const GQuark quark = g_quark_from_static_string("tarvalo-arrival");
    return quark;
}

static_assert(sizeof(gpointer) >= sizeof(qint64), "the arrival time is kept in a pointer");

void markArrival(GstBuffer *buffer, qint64 msecsSinceEpoch)
{
    gst_mini_object_set_qdata(GST_MINI_OBJECT_CAST(buffer), arrivalQuark(),
                              reinterpret_cast<gpointer>(quintptr(msecsSinceEpoch)), nullptr);
}

qint64 arrivalOf(GstBuffer *buffer)
{
    return qint64(reinterpret_cast<quintptr>(gst_mini_object_get_qdata(GST_MINI_OBJECT_CAST(buffer), arrivalQuark())));
}

// Stops and frees the streams that cameras let go, one after the other, in a thread of
// its own: stopping a stream waits for its threads, which may be busy with a picture or
// a slow network, and the GUI thread waits for none of that.
class StreamReaper
{
public:
    static StreamReaper &instance()
    {
        // Never freed: its thread may outlive the program's end (below).
        static StreamReaper *reaper = new StreamReaper;
        static const AtExit drain;
        return *reaper;
    }
    void bury(GstElement *pipeline)
    {
        {
            std::lock_guard lock(m_mutex);
            m_queue.push_back(pipeline);
        }
        m_wake.notify_one();
    }
    // Whether every stream let go so far is stopped and freed, waiting up to the time.
    bool waitIdle(int ms)
    {
        std::unique_lock lock(m_mutex);
        return m_idle.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_queue.empty() && !m_busy; });
    }

private:
    // At the program's end the streams still let go are stopped first; one that does not
    // stop in time is left to the end of the process. Once all are stopped, the stream
    // threads that GStreamer keeps in its pool are ended too: the time is drawn in them,
    // and each keeps its own font cache for as long as it lives.
    struct AtExit
    {
        ~AtExit()
        {
            if (instance().waitIdle(10000))
                gst_task_cleanup_all();
        }
    };

    StreamReaper()
    {
        std::thread([this] { run(); }).detach();
    }
    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return !m_queue.empty(); });
            GstElement *pipeline = m_queue.front();
            m_queue.pop_front();
            m_busy = true;
            lock.unlock();
            gst_element_set_state(pipeline, GST_STATE_NULL);
            gst_object_unref(pipeline);
            lock.lock();
            m_busy = false;
            if (m_queue.empty())
                m_idle.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<GstElement *> m_queue;
    bool m_busy = false;
};

} // namespace

// One stream of a camera, owned by its pipeline (freed with it): what its callbacks,
// which run in the stream's threads, need. A grabber that lets its stream go detaches
// itself first, so that no callback reaches a grabber that stopped or is deleted.
struct VideoGrabberPrivate
{
    QMutex lock;
    VideoGrabber *q = nullptr; // none once detached
    GstElement *convertIn = nullptr;
    // Compressed pictures wait here for the decoder: one place, which a newer picture takes,
    // so that a camera sending faster than the station decodes shows its newest picture and
    // never a backlog. Its own thread decodes.
    GstElement *jpegQueue = nullptr;
    GstElement *jpegDecoder = nullptr;
    QString transport;
    QString login;
    QString password;
    guint64 tcpTimeoutUs = 0;
    guint64 udpTimeoutUs = 0;
    int httpTimeoutS = 0;
    // The time between two pictures decoded (0: every picture), and when the next is due;
    // in the decoding thread only.
    qint64 frameIntervalNs = 0;
    qint64 nextFrameNs = 0;
    // When the picture now being decoded arrived (0: a stream that comes decoded).
    std::atomic<qint64> decodingArrival{0};
    // A capture device's pictures may come in the device's own few buffers, which it needs
    // back at once: they are copied. Decoded pictures come from pools that grow.
    bool copyPictures = false;

    static void release(gpointer data) { delete static_cast<VideoGrabberPrivate *>(data); }

    void detach()
    {
        QMutexLocker locker(&lock);
        q = nullptr;
    }

    static GstFlowReturn newSample(GstAppSink *sink, gpointer data)
    {
        auto *self = static_cast<VideoGrabberPrivate *>(data);
        GstSample *sample = gst_app_sink_pull_sample(sink);
        if (!sample)
            return GST_FLOW_OK;
        const qint64 decodedArrival = self->decodingArrival.exchange(0);
        const qint64 arrival = decodedArrival > 0 ? decodedArrival : QDateTime::currentMSecsSinceEpoch();
        GstVideoInfo info;
        auto *held = new HeldSample;
        held->sample = sample;
        held->buffer = gst_sample_get_buffer(sample);
        if (!gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) || !held->buffer
            || !gst_buffer_map(held->buffer, &held->map, GST_MAP_READ)) {
            delete held;
            gst_sample_unref(sample);
            return GST_FLOW_OK;
        }
        // The picture keeps the sample until the last copy of it goes; a large picture is
        // not copied on its way, and its buffer goes back to the stream's pool after.
        QImage image(static_cast<const uchar *>(held->map.data), GST_VIDEO_INFO_WIDTH(&info),
                     GST_VIDEO_INFO_HEIGHT(&info), GST_VIDEO_INFO_PLANE_STRIDE(&info, 0), QImage::Format_RGB32,
                     &HeldSample::release, held);
        if (self->copyPictures)
            image = image.copy();
        QMutexLocker locker(&self->lock);
        if (self->q)
            self->q->offerFrame(std::move(image), arrival);
        return GST_FLOW_OK;
    }

    // On the source of the compressed pictures' queue: the picture that goes to the
    // decoder now is the one the next decoded picture shows (or none, off the set rate).
    static GstPadProbeReturn decodingProbe(GstPad *, GstPadProbeInfo *info, gpointer data)
    {
        auto *self = static_cast<VideoGrabberPrivate *>(data);
        GstBuffer *buffer = nullptr;
        if (info->type & GST_PAD_PROBE_TYPE_BUFFER) {
            buffer = GST_PAD_PROBE_INFO_BUFFER(info);
        } else if (info->type & GST_PAD_PROBE_TYPE_BUFFER_LIST) {
            GstBufferList *list = GST_PAD_PROBE_INFO_BUFFER_LIST(info);
            const guint n = gst_buffer_list_length(list);
            buffer = n > 0 ? gst_buffer_list_get(list, n - 1) : nullptr;
        }
        if (!buffer)
            return GST_PAD_PROBE_OK;
        if (self->frameIntervalNs > 0) {
            // A picture off the camera's set rate is not decoded at all.
            const qint64 now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count();
            if (now < self->nextFrameNs)
                return GST_PAD_PROBE_DROP;
            // On the beat; a camera that fell behind starts the beat anew.
            const qint64 interval = self->frameIntervalNs;
            self->nextFrameNs = self->nextFrameNs == 0 || now - self->nextFrameNs > interval
                                    ? now + interval
                                    : self->nextFrameNs + interval;
        }
        self->decodingArrival = arrivalOf(buffer);
        return GST_PAD_PROBE_OK;
    }

    static void postError(GstPad *pad, const QString &text)
    {
        GstElement *decoder = GST_PAD_PARENT(pad);
        GError *error = g_error_new_literal(GST_STREAM_ERROR, GST_STREAM_ERROR_DECODE, text.toUtf8().constData());
        gst_element_post_message(decoder, gst_message_new_error(GST_OBJECT_CAST(decoder), error, nullptr));
        g_error_free(error);
    }

    // The next whole picture among a buffer's bytes, as a buffer of its own with the
    // buffer's times (or, given asItIs, the buffer itself when it is just the picture);
    // none while a picture is still coming.
    static GstBuffer *wholePicture(JpegPictures &pictures, GstBuffer *buffer, bool *asItIs = nullptr)
    {
        if (asItIs)
            *asItIs = false;
        GstMapInfo map;
        if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
            return nullptr;
        const bool started = pictures.inPicture();
        const JpegPictures::Outcome outcome = pictures.feed(map.data, qsizetype(map.size));
        const qsizetype size = qsizetype(map.size);
        gst_buffer_unmap(buffer, &map);
        if (outcome != JpegPictures::Complete)
            return nullptr;
        const QByteArray picture = pictures.take();
        if (asItIs && !started && !pictures.inPicture() && picture.size() == size) {
            *asItIs = true;
            return buffer;
        }
        GstBuffer *out = gst_buffer_new_allocate(nullptr, gsize(picture.size()), nullptr);
        gst_buffer_fill(out, 0, picture.constData(), gsize(picture.size()));
        GST_BUFFER_PTS(out) = GST_BUFFER_PTS(buffer);
        GST_BUFFER_DTS(out) = GST_BUFFER_DTS(buffer);
        GST_BUFFER_DURATION(out) = GST_BUFFER_DURATION(buffer);
        return out;
    }

    // On the sink of a JPEG decoder: it gets whole pictures of a size a camera sends, or
    // the stream fails; an end of stream inside a picture is the picture cut short.
    static GstPadProbeReturn pictureProbe(GstPad *pad, GstPadProbeInfo *info, gpointer data)
    {
        auto &pictures = *static_cast<JpegPictures *>(data);
        if (info->type & GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM) {
            GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
            switch (GST_EVENT_TYPE(event)) {
            case GST_EVENT_EOS:
                if (pictures.refused())
                    return GST_PAD_PROBE_DROP;
                if (pictures.inPicture()) {
                    postError(pad, VideoGrabber::tr("The camera's picture did not arrive whole."));
                    pictures.reset();
                    return GST_PAD_PROBE_DROP;
                }
                break;
            case GST_EVENT_STREAM_START:
            case GST_EVENT_FLUSH_STOP:
                pictures.reset();
                break;
            default:
                break;
            }
            return GST_PAD_PROBE_OK;
        }
        if (pictures.refused())
            return GST_PAD_PROBE_DROP;
        GstBuffer *picture = nullptr;
        bool asItIs = false;
        if (info->type & GST_PAD_PROBE_TYPE_BUFFER) {
            picture = wholePicture(pictures, GST_PAD_PROBE_INFO_BUFFER(info), &asItIs);
            if (picture && !asItIs) {
                gst_buffer_unref(GST_PAD_PROBE_INFO_BUFFER(info));
                GST_PAD_PROBE_INFO_DATA(info) = picture;
            }
        } else if (info->type & GST_PAD_PROBE_TYPE_BUFFER_LIST) {
            GstBufferList *list = GST_PAD_PROBE_INFO_BUFFER_LIST(info);
            for (guint i = 0, n = gst_buffer_list_length(list); i < n && !pictures.refused(); ++i) {
                if (GstBuffer *next = wholePicture(pictures, gst_buffer_list_get(list, i))) {
                    if (picture)
                        gst_buffer_unref(picture); // an older picture: the newest is shown
                    picture = next;
                }
            }
            if (picture && !pictures.refused()) {
                GstBufferList *out = gst_buffer_list_new();
                gst_buffer_list_insert(out, -1, picture);
                gst_mini_object_unref(GST_MINI_OBJECT_CAST(list));
                GST_PAD_PROBE_INFO_DATA(info) = out;
            } else if (picture) {
                gst_buffer_unref(picture);
                picture = nullptr;
            }
        }
        if (picture && !pictures.refused())
            markArrival(picture, QDateTime::currentMSecsSinceEpoch());
        if (pictures.refused()) {
            postError(pad, VideoGrabber::tr("The camera sent a picture of %1 x %2 pixels: more than a camera sends.")
                               .arg(pictures.width())
                               .arg(pictures.height()));
            return GST_PAD_PROBE_DROP;
        }
        return picture ? GST_PAD_PROBE_OK : GST_PAD_PROBE_DROP;
    }

    static void deletePictures(gpointer data) { delete static_cast<JpegPictures *>(data); }

    static void padAdded(GstElement *, GstPad *pad, gpointer data)
    {
        auto *self = static_cast<VideoGrabberPrivate *>(data);
        GstCaps *caps = gst_pad_get_current_caps(pad);
        if (!caps)
            caps = gst_pad_query_caps(pad, nullptr);
        const gchar *name = gst_structure_get_name(gst_caps_get_structure(caps, 0));
        // Compressed pictures go through the queue to the decoder, decoded ones straight on;
        // the first stream of either kind is shown.
        const bool jpeg = g_str_has_prefix(name, "image/jpeg") && self->jpegQueue;
        const bool video = g_str_has_prefix(name, "video/");
        gst_caps_unref(caps);
        GstPad *convertSink = gst_element_get_static_pad(self->convertIn, "sink");
        if ((jpeg || video) && !gst_pad_is_linked(convertSink)) {
            if (jpeg) {
                GstPad *queueSink = gst_element_get_static_pad(self->jpegQueue, "sink");
                if (gst_element_link(self->jpegDecoder, self->convertIn))
                    gst_pad_link(pad, queueSink);
                gst_object_unref(queueSink);
            } else {
                gst_pad_link(pad, convertSink);
            }
        }
        gst_object_unref(convertSink);
    }

    // The type of an HTTP camera's stream: motion JPEG is split into its pictures, a still
    // picture goes on as it is; anything else is no camera picture.
    static void typeFound(GstElement *typefind, guint, GstCaps *caps, gpointer data)
    {
        auto *self = static_cast<VideoGrabberPrivate *>(data);
        const gchar *name = gst_structure_get_name(gst_caps_get_structure(caps, 0));
        GstPad *found = gst_element_get_static_pad(typefind, "src");
        if (g_str_has_prefix(name, "multipart/")) {
            GstElement *demux = gst_element_factory_make("multipartdemux", nullptr);
            if (!demux) {
                postError(found, VideoGrabber::tr("The video element %1 is not installed.")
                                     .arg(QLatin1String("multipartdemux")));
            } else {
                // One stream: told so, the demuxer hands its first picture on at once.
                if (g_object_class_find_property(G_OBJECT_GET_CLASS(demux), "single-stream"))
                    g_object_set(demux, "single-stream", TRUE, nullptr);
                g_signal_connect(demux, "pad-added", G_CALLBACK(&VideoGrabberPrivate::partsAdded), self);
                gst_bin_add(GST_BIN(GST_ELEMENT_PARENT(typefind)), demux);
                gst_element_sync_state_with_parent(demux);
                gst_element_link(typefind, demux);
            }
        } else if (g_str_has_prefix(name, "image/jpeg")) {
            GstPad *queueSink = gst_element_get_static_pad(self->jpegQueue, "sink");
            gst_pad_link(found, queueSink);
            gst_object_unref(queueSink);
        } else {
            postError(found, VideoGrabber::tr("The camera sends no JPEG pictures (%1).").arg(QString::fromUtf8(name)));
        }
        gst_object_unref(found);
    }

    static void partsAdded(GstElement *, GstPad *pad, gpointer data)
    {
        auto *self = static_cast<VideoGrabberPrivate *>(data);
        GstPad *queueSink = gst_element_get_static_pad(self->jpegQueue, "sink");
        if (!gst_pad_is_linked(queueSink))
            gst_pad_link(pad, queueSink);
        gst_object_unref(queueSink);
    }

    static void sourceSetup(GstElement *, GstElement *source, gpointer data)
    {
        auto *self = static_cast<VideoGrabberPrivate *>(data);
        const QByteArray login = self->login.toUtf8();
        const QByteArray password = self->password.toUtf8();
        GObjectClass *klass = G_OBJECT_GET_CLASS(source);
        auto has = [klass](const char *property) { return g_object_class_find_property(klass, property) != nullptr; };
        if (!login.isEmpty() && has("user-id"))
            g_object_set(source, "user-id", login.constData(), nullptr);
        if (!password.isEmpty() && has("user-pw"))
            g_object_set(source, "user-pw", password.constData(), nullptr);
        if (has("protocols") && !self->transport.isEmpty())
            gst_util_set_object_arg(G_OBJECT(source), "protocols", self->transport.toLatin1().constData());
        if (has("tcp-timeout") && self->tcpTimeoutUs > 0)
            g_object_set(source, "tcp-timeout", self->tcpTimeoutUs, nullptr);
        if (has("latency"))
            g_object_set(source, "latency", guint(200), nullptr);
        if (has("timeout")) {
            // rtspsrc counts in microseconds, the HTTP source in seconds.
            if (has("tcp-timeout")) {
                if (self->udpTimeoutUs > 0)
                    g_object_set(source, "timeout", self->udpTimeoutUs, nullptr);
            } else if (self->httpTimeoutS > 0) {
                g_object_set(source, "timeout", guint(self->httpTimeoutS), nullptr);
            }
        }
    }
};

namespace VideoDevices {

bool Available(QString *error)
{
    // Asked anew each time: the station's language may have changed since the first call.
    if (!gstApi().isLoaded()) {
        if (error)
            *error = gstApi().isMissing() ? gstApi().missingText()
                                          : LazyLibrary::missingText(QStringLiteral("libgstreamer-1.0.so.0"),
                                                                     QStringLiteral("GStreamer"));
        return false;
    }
    static const QString failure = [] {
        GError *err = nullptr;
        if (gst_init_check(nullptr, nullptr, &err))
            return QString();
        const QString text = err ? QString::fromUtf8(err->message) : QStringLiteral("GStreamer could not start.");
        if (err)
            g_error_free(err);
        return text;
    }();
    if (error)
        *error = failure;
    return failure.isEmpty();
}

void SetTestPatternCount(int count)
{
    s_testPatterns = qBound(0, count, 4);
}

int TestPatternCount()
{
    if (s_testPatterns < 0)
        s_testPatterns = envTestPatterns();
    return s_testPatterns;
}

QList<VideoDeviceInfo> List()
{
    QList<VideoDeviceInfo> list;
    const QDir dev(QStringLiteral("/dev"));
    QStringList nodes = dev.entryList({QStringLiteral("video*")}, QDir::System);
    std::sort(nodes.begin(), nodes.end(), [](const QString &a, const QString &b) {
        return a.mid(5).toInt() < b.mid(5).toInt();
    });
    for (const QString &node : nodes) {
        VideoDeviceInfo info;
        if (probeDevice(dev.filePath(node), info))
            list << info;
    }
    for (int n = 1; n <= TestPatternCount(); ++n) {
        VideoDeviceInfo info;
        info.Id = QStringLiteral("videotestsrc:%1").arg(n);
        info.Name = QStringLiteral("Test pattern %1").arg(n);
        info.IsTestPattern = true;
        if (n > 1)
            info.Standards = {QStringLiteral("PAL"), QStringLiteral("NTSC")};
        info.Inputs = {QStringLiteral("Bars"), QStringLiteral("Ball"), QStringLiteral("Snow")};
        info.Sizes = {QSize(320, 240), QSize(640, 480), QSize(1280, 720)};
        list << info;
    }
    return list;
}

QString Masked(const QString &text, const QString &secret)
{
    QString result = text;
    // user:password@ and user@ in any URL of the text
    static const QRegularExpression userInfo(QStringLiteral("([A-Za-z][A-Za-z0-9+.-]*://)[^/@\\s]*@"));
    result.replace(userInfo, QStringLiteral("\\1***@"));
    if (!secret.isEmpty())
        result.replace(secret, QStringLiteral("***"));
    return result;
}

QString CameraName(int number, const QString &url, const QString &password)
{
    const QString name = QStringLiteral("Camera %1").arg(number);
    return url.isEmpty() ? name : name + QStringLiteral(" (%1)").arg(Masked(url, password));
}

} // namespace VideoDevices

VideoGrabber::VideoGrabber(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_busTimer = new QTimer(this);
    m_busTimer->setInterval(50);
    connect(m_busTimer, &QTimer::timeout, this, &VideoGrabber::pollBus);
    m_startTimer = new QTimer(this);
    m_startTimer->setSingleShot(true);
    connect(m_startTimer, &QTimer::timeout, this, [this] {
        if (!m_streamHadFrame)
            fail(tr("No picture from the camera within %1 ms.").arg(m_startTimer->interval()));
    });
    m_watchTimer = new QTimer(this);
    m_watchTimer->setInterval(500);
    connect(m_watchTimer, &QTimer::timeout, this, &VideoGrabber::watchFrames);
    m_restartTimer = new QTimer(this);
    m_restartTimer->setSingleShot(true);
    connect(m_restartTimer, &QTimer::timeout, this, [this] {
        if (m_wanted)
            startStream();
    });
    m_switchTimer = new QTimer(this);
    m_switchTimer->setInterval(MultiplexSwitchMs);
    connect(m_switchTimer, &QTimer::timeout, this, &VideoGrabber::switchInput);
    m_reloadTimer = new QTimer(this);
    m_reloadTimer->setSingleShot(true);
    connect(m_reloadTimer, &QTimer::timeout, this, &VideoGrabber::reloadStill);
    RefreshDevices();
}

VideoGrabber::~VideoGrabber()
{
    StopPreview();
}

void VideoGrabber::RefreshDevices()
{
    m_devices = VideoDevices::List();
}

QStringList VideoGrabber::VideoDevices() const
{
    QStringList names;
    for (const VideoDeviceInfo &info : m_devices)
        names << info.Name;
    return names;
}

const VideoDeviceInfo *VideoGrabber::Device() const
{
    return m_device >= 0 && m_device < m_devices.size() ? &m_devices.at(m_device) : nullptr;
}

void VideoGrabber::SetVideoDevice(int index)
{
    if (index < -1 || index >= m_devices.size())
        index = -1;
    const bool changed = index != m_device;
    m_device = index;
    if (changed) {
        const VideoDeviceInfo *device = Device();
        m_standard = device && !device->Standards.isEmpty() ? 0 : -1;
        m_input = device && !device->Inputs.isEmpty() ? 0 : -1;
        m_size = device && !device->Sizes.isEmpty() ? 0 : -1;
        emit deviceChanged();
    }
}

QStringList VideoGrabber::VideoSizes() const
{
    QStringList sizes;
    if (const VideoDeviceInfo *device = Device())
        for (const QSize &s : device->Sizes)
            sizes << QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
    return sizes;
}

void VideoGrabber::SetIPCameraCredentials(const QString &login, const QString &password)
{
    m_login = login;
    m_password = password;
}

QString VideoGrabber::masked(const QString &text) const
{
    return VideoDevices::Masked(text, m_password);
}

bool VideoGrabber::SetSaturation(int value)
{
    if (!m_balance || !GST_IS_COLOR_BALANCE(m_balance))
        return false;
    GstColorBalance *balance = GST_COLOR_BALANCE(m_balance);
    for (const GList *l = gst_color_balance_list_channels(balance); l; l = l->next) {
        auto *channel = GST_COLOR_BALANCE_CHANNEL(l->data);
        if (QString::fromUtf8(channel->label).contains(QLatin1String("saturation"), Qt::CaseInsensitive)) {
            gst_color_balance_set_value(balance, channel, qBound(channel->min_value, value, channel->max_value));
            return true;
        }
    }
    return false;
}

bool VideoGrabber::buildPipeline()
{
    QString error;
    if (!VideoDevices::Available(&error)) {
        m_error = error;
        return false;
    }
    GstElement *pipeline = gst_pipeline_new(nullptr);
    auto *stream = new VideoGrabberPrivate;
    g_object_set_data_full(G_OBJECT(pipeline), "tarvalo-stream", stream, &VideoGrabberPrivate::release);
    stream->q = this;
    GstElement *source = nullptr;
    GstElement *typefind = nullptr;
    bool http = false;
    GstElement *convertIn = make("videoconvert", error);
    GstElement *scale = make("videoscale", error);
    GstElement *sizeCaps = make("capsfilter", error);
    GstElement *rate = nullptr;
    GstElement *rateCaps = nullptr;
    GstElement *flip = make("videoflip", error);
    GstElement *convertOut = make("videoconvert", error);
    GstElement *sink = make("appsink", error);
    QSize size;
    int fps = m_fps;
    m_stillImages = false;
    m_balance = nullptr;
    m_sourceElement = nullptr;

    if (m_source == SourceCaptureDevice) {
        stream->copyPictures = true;
        const VideoDeviceInfo *device = Device();
        if (!device) {
            error = tr("No video device is chosen.");
        } else if (device->IsTestPattern) {
            source = make("videotestsrc", error);
            if (source) {
                static const int patterns[] = {0, 18, 1};
                g_object_set(source, "is-live", TRUE, "pattern", patterns[qBound(0, m_input, 2)], nullptr);
                m_sourceElement = source;
            }
        } else {
            source = make("v4l2src", error);
            if (source) {
                g_object_set(source, "device", device->Id.toUtf8().constData(), nullptr);
                if (m_standard >= 0 && m_standard < device->Standards.size())
                    gst_util_set_object_arg(G_OBJECT(source), "norm", device->Standards.at(m_standard).toUtf8().constData());
                if (m_input >= 0 && m_input < device->Inputs.size()) {
                    // The input is a state of the device: chosen before the stream opens it.
                    const int fd = ::open(device->Id.toUtf8().constData(), O_RDWR | O_NONBLOCK);
                    if (fd >= 0) {
                        int input = m_input;
                        xioctl(fd, VIDIOC_S_INPUT, &input);
                        ::close(fd);
                    }
                }
                m_balance = source;
                m_sourceElement = source;
            }
        }
        if (device && m_size >= 0 && m_size < device->Sizes.size())
            size = device->Sizes.at(m_size);
    } else {
        QStringList parts = m_url.split(QLatin1Char('>'));
        const QString url = parts.takeFirst().trimmed();
        for (const QString &option : std::as_const(parts)) {
            const QString key = option.section(QLatin1Char('='), 0, 0).trimmed().toLower();
            const QString value = option.section(QLatin1Char('='), 1).trimmed().toLower();
            if (key == QLatin1String("rtsp_transport")) {
                if (value == QLatin1String("udp"))
                    stream->transport = QStringLiteral("udp");
                else if (value == QLatin1String("tcp"))
                    stream->transport = QStringLiteral("tcp");
                else if (value == QLatin1String("http"))
                    stream->transport = QStringLiteral("tcp+http");
                else if (value == QLatin1String("udp_multicast"))
                    stream->transport = QStringLiteral("udp-mcast");
            } else if (key == QLatin1String("maxframerate") && fps <= 0) {
                fps = value.toInt();
            }
        }
        const QUrl parsed(url);
        if (url.isEmpty() || !parsed.isValid() || parsed.scheme().isEmpty()) {
            error = tr("The camera URL is not valid: %1").arg(masked(url));
        } else {
            // An HTTP camera sends JPEG pictures, as a motion-JPEG stream or one picture a
            // request: read by a chain of our own, which reads and splits them in one thread
            // as fast as they come. Other URLs (RTSP) go through the decoding bin.
            http = parsed.scheme().toLower().startsWith(QLatin1String("http"));
            if (http) {
                source = make("souphttpsrc", error);
                typefind = make("typefind", error);
            } else {
                source = make("uridecodebin", error);
            }
            stream->jpegQueue = make("queue", error);
            stream->jpegDecoder = make("jpegdec", error);
            if (error.isEmpty()) {
                g_object_set(stream->jpegQueue, "max-size-buffers", guint(1), "max-size-bytes", guint(0),
                             "max-size-time", guint64(0), nullptr);
                gst_util_set_object_arg(G_OBJECT(stream->jpegQueue), "leaky", "downstream");
                stream->login = m_login;
                stream->password = m_password;
                stream->tcpTimeoutUs = m_connectionTimeout > 0 ? guint64(m_connectionTimeout) * 1000 : 0;
                stream->udpTimeoutUs = m_receiveTimeout > 0 ? guint64(m_receiveTimeout) * 1000 : 0;
                stream->httpTimeoutS = m_connectionTimeout > 0 ? qMax(1, m_connectionTimeout / 1000) : 0;
                if (http) {
                    g_object_set(source, "location", url.toUtf8().constData(), nullptr);
                    // A picture in a few large pieces rather than hundreds of small ones.
                    g_object_set(source, "blocksize", guint(256 * 1024), nullptr);
                    VideoGrabberPrivate::sourceSetup(nullptr, source, stream);
                    g_signal_connect(typefind, "have-type", G_CALLBACK(&VideoGrabberPrivate::typeFound), stream);
                } else {
                    g_object_set(source, "uri", url.toUtf8().constData(), nullptr);
                    // JPEG pictures (RTSP's JPEG) come out of the decoding bin undecoded, to
                    // be decoded past the one-place queue.
                    GstCaps *untilJpeg = gst_caps_from_string("video/x-raw(ANY); audio/x-raw(ANY); text/x-raw(ANY); "
                                                              "subpicture/x-dvd; subpicture/x-dvb; subpicture/x-pgs; "
                                                              "image/jpeg");
                    g_object_set(source, "caps", untilJpeg, nullptr);
                    gst_caps_unref(untilJpeg);
                    g_signal_connect(source, "source-setup", G_CALLBACK(&VideoGrabberPrivate::sourceSetup), stream);
                    g_signal_connect(source, "pad-added", G_CALLBACK(&VideoGrabberPrivate::padAdded), stream);
                }
                // A single JPEG behind an HTTP URL ends after one picture: it is fetched again.
                m_stillImages = http;
            }
        }
        if (m_ipSize.width() > 0 && m_ipSize.height() > 0)
            size = m_ipSize;
    }
    if (fps > 0 && m_stillImages) {
        // The pictures of an HTTP camera carry no time stamps, by which the rate element
        // would go (it passes none of them): the pictures are thinned out before decoding.
        stream->frameIntervalNs = 1000000000 / fps;
    } else if (fps > 0) {
        rate = make("videorate", error);
        rateCaps = make("capsfilter", error);
    }

    if (!error.isEmpty()) {
        for (GstElement *e : {source, typefind, stream->jpegQueue, stream->jpegDecoder, convertIn, scale, sizeCaps,
                              rate, rateCaps, flip, convertOut, sink})
            if (e)
                gst_object_unref(e);
        gst_object_unref(pipeline);
        m_error = error;
        return false;
    }

    if (size.isValid() && !size.isEmpty()) {
        GstCaps *caps = gst_caps_new_simple("video/x-raw", "width", G_TYPE_INT, size.width(), "height", G_TYPE_INT,
                                            size.height(), nullptr);
        g_object_set(sizeCaps, "caps", caps, nullptr);
        gst_caps_unref(caps);
    }
    if (rateCaps) {
        GstCaps *caps = gst_caps_new_simple("video/x-raw", "framerate", GST_TYPE_FRACTION, fps, 1, nullptr);
        g_object_set(rateCaps, "caps", caps, nullptr);
        gst_caps_unref(caps);
        g_object_set(rate, "drop-only", TRUE, nullptr);
    }
    gst_util_set_object_arg(G_OBJECT(flip), "method", flipMethod(m_rotation));
    GstCaps *outCaps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", nullptr);
    g_object_set(sink, "caps", outCaps, "max-buffers", guint(1), "drop", TRUE, "sync", FALSE, "enable-last-sample",
                 FALSE, nullptr);
    gst_caps_unref(outCaps);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = &VideoGrabberPrivate::newSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, stream, nullptr);

    QList<GstElement *> chain = {convertIn, scale, sizeCaps};
    if (rate)
        chain << rate << rateCaps;
    chain << flip << convertOut << sink;
    gst_bin_add(GST_BIN(pipeline), source);
    for (GstElement *e : chain)
        gst_bin_add(GST_BIN(pipeline), e);
    bool linked = true;
    for (int i = 0; i + 1 < chain.size(); ++i)
        linked = linked && gst_element_link(chain.at(i), chain.at(i + 1));
    stream->convertIn = convertIn;
    if (stream->jpegQueue) {
        // Linked to the rest once the source shows a JPEG stream; an HTTP camera's is one.
        gst_bin_add(GST_BIN(pipeline), stream->jpegQueue);
        gst_bin_add(GST_BIN(pipeline), stream->jpegDecoder);
        linked = linked && gst_element_link(stream->jpegQueue, stream->jpegDecoder);
        if (typefind) {
            gst_bin_add(GST_BIN(pipeline), typefind);
            linked = linked && gst_element_link(source, typefind)
                     && gst_element_link(stream->jpegDecoder, convertIn);
        }
        // Only whole pictures of a size a camera sends reach the queue, so that it keeps a
        // picture, not a piece of one, and nothing too large is ever decoded.
        GstPad *queueSink = gst_element_get_static_pad(stream->jpegQueue, "sink");
        gst_pad_add_probe(queueSink,
                          GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST
                                          | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
                          &VideoGrabberPrivate::pictureProbe, new JpegPictures, &VideoGrabberPrivate::deletePictures);
        gst_object_unref(queueSink);
        GstPad *queueSource = gst_element_get_static_pad(stream->jpegQueue, "src");
        gst_pad_add_probe(queueSource, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
                          &VideoGrabberPrivate::decodingProbe, stream, nullptr);
        gst_object_unref(queueSource);
    }
    if (m_source == SourceCaptureDevice)
        linked = linked && gst_element_link(source, convertIn);
    if (!linked) {
        gst_object_unref(pipeline);
        m_error = tr("The video pipeline could not be linked.");
        return false;
    }
    m_pipeline = pipeline;
    d = stream;
    return true;
}

bool VideoGrabber::StartPreview()
{
    StopPreview();
    m_failed = false;
    m_error.clear();
    {
        QMutexLocker lock(&m_lock);
        m_frame = QImage();
        m_frames = 0;
    }
    m_wanted = true;
    return startStream();
}

bool VideoGrabber::startStream()
{
    stopStream();
    m_streamHadFrame = false;
    m_watchTimer->start();
    if (m_role == MultiplexSlave) {
        // The pictures come from the master.
        m_slaveRunning = true;
        m_startTimer->start(DefaultStartTimeoutMs);
        return true;
    }
    if (!openStream())
        return false;
    if (m_role == MultiplexMaster && !m_slaves.isEmpty()) {
        m_routeInput = m_input;
        m_switchTimer->start();
    }
    m_startTimer->start(m_source == SourceIPCamera && m_connectionTimeout > 0 ? m_connectionTimeout
                                                                              : DefaultStartTimeoutMs);
    return true;
}

bool VideoGrabber::openStream()
{
    if (!buildPipeline()) {
        m_balance = nullptr;
        m_sourceElement = nullptr;
        fail(m_error);
        return false;
    }
    if (gst_element_set_state(GST_ELEMENT(m_pipeline), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        pollBus(); // the bus says why
        if (m_pipeline)
            fail(tr("The camera could not be opened."));
        return false;
    }
    m_busTimer->start();
    return true;
}

void VideoGrabber::reloadStill()
{
    if (!m_pipeline)
        return;
    // The next still picture is a new request: a stream of its own, while the ended one
    // is freed elsewhere. The camera is still the one that delivered a moment ago.
    releaseStream();
    openStream();
}

void VideoGrabber::StopPreview()
{
    m_wanted = false;
    m_slaveRunning = false;
    m_restartTimer->stop();
    m_watchTimer->stop();
    stopStream();
}

void VideoGrabber::stopStream()
{
    m_switchTimer->stop();
    m_startTimer->stop();
    releaseStream();
    // After the stream is let go: pictures that it queued before are not noted.
    ++m_generation;
    QMutexLocker lock(&m_lock);
    m_incoming = QImage();
}

void VideoGrabber::releaseStream()
{
    m_busTimer->stop();
    m_reloadTimer->stop();
    if (!m_pipeline)
        return;
    // No picture of it reaches this grabber from now on; stopping it may take its time
    // (a picture being decoded, a network that does not answer) and is not waited for.
    d->detach();
    d = nullptr;
    StreamReaper::instance().bury(GST_ELEMENT(m_pipeline));
    m_pipeline = nullptr;
    m_balance = nullptr;
    m_sourceElement = nullptr;
}

void VideoGrabber::pollBus()
{
    if (!m_pipeline)
        return;
    GstBus *bus = gst_element_get_bus(GST_ELEMENT(m_pipeline));
    while (GstMessage *message = gst_bus_pop_filtered(bus, GstMessageType(GST_MESSAGE_ERROR | GST_MESSAGE_EOS))) {
        if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
            GError *err = nullptr;
            gchar *debug = nullptr;
            gst_message_parse_error(message, &err, &debug);
            const QString text = err ? QString::fromUtf8(err->message) : tr("Video error.");
            if (err)
                g_error_free(err);
            g_free(debug);
            gst_message_unref(message);
            gst_object_unref(bus);
            fail(text);
            return;
        }
        gst_message_unref(message);
        if (m_stillImages) {
            m_reloadTimer->start(m_fps > 0 ? 1000 / m_fps : 1000);
        } else {
            gst_object_unref(bus);
            fail(tr("The camera ended its stream."));
            return;
        }
    }
    gst_object_unref(bus);
}

void VideoGrabber::fail(const QString &message)
{
    // A slave keeps taking its master's pictures: they come again when the master does.
    stopStream();
    m_watchTimer->stop();
    const bool first = !m_failed;
    m_failed = true;
    update();
    if (m_wanted)
        m_restartTimer->start(RestartDelayMs);
    // Reported once per outage; the attempts to open the stream again are quiet.
    if (first) {
        m_error = masked(message);
        emit failed(m_error);
    }
}

void VideoGrabber::watchFrames()
{
    if (m_streamHadFrame && !IsDelivering())
        fail(tr("No picture from the camera for %1 s.")
                 .arg((Clock::msecsSinceStart() - m_lastFrameTicks) / 1000));
}

bool VideoGrabber::IsDelivering() const
{
    return m_wanted && !m_failed && m_streamHadFrame
           && Clock::msecsSinceStart() - m_lastFrameTicks <= StaleFrameMs;
}

void VideoGrabber::noteFrame()
{
    {
        QMutexLocker lock(&m_lock);
        ++m_frames;
    }
    m_lastFrameTicks = Clock::msecsSinceStart();
    m_streamHadFrame = true;
    if (m_failed) {
        m_failed = false;
        m_error.clear();
        m_restartTimer->stop();
        m_watchTimer->start();
        emit resumed();
    }
}

void VideoGrabber::offerFrame(QImage image, qint64 arrivalMsecs)
{
    // Streaming thread. One place per camera: a picture the GUI thread has not taken yet
    // gives way to the newer one, so neither pictures nor calls pile up for it.
    bool post = false;
    {
        QMutexLocker lock(&m_lock);
        m_incoming = std::move(image);
        m_incomingArrival = arrivalMsecs;
        m_incomingGeneration = m_generation;
        post = !std::exchange(m_incomingPosted, true);
    }
    if (post)
        QMetaObject::invokeMethod(this, &VideoGrabber::takeIncoming, Qt::QueuedConnection);
}

void VideoGrabber::takeIncoming()
{
    QImage image;
    qint64 arrival = 0;
    int generation = 0;
    {
        QMutexLocker lock(&m_lock);
        image = std::exchange(m_incoming, QImage());
        arrival = m_incomingArrival;
        generation = m_incomingGeneration;
        m_incomingPosted = false;
    }
    // A picture of a stream let go meanwhile is dropped.
    if (image.isNull() || generation != m_generation)
        return;
    takeFrame(image, arrival);
}

void VideoGrabber::takeFrame(const QImage &image, qint64 arrivalMsecs)
{
    {
        QMutexLocker lock(&m_lock);
        m_frame = image;
        m_frameArrival = arrivalMsecs;
    }
    noteFrame();
    if (m_role == MultiplexMaster && !m_slaves.isEmpty()) {
        // The first pictures after a switch may still show the old input.
        int input = m_routeInput;
        if (input >= 0 && m_skipFrames > 0) {
            --m_skipFrames;
            input = -1;
        }
        if (input >= 0)
            routeFrame(image, input, arrivalMsecs);
        return;
    }
    update();
    emit frameReady();
}

void VideoGrabber::AttachToMaster(VideoGrabber *master, int input)
{
    m_role = MultiplexSlave;
    m_slaveInput = input;
    if (master) {
        master->m_role = MultiplexMaster;
        master->m_slaves.append({QPointer<VideoGrabber>(this), input});
    }
}

void VideoGrabber::routeFrame(const QImage &image, int input, qint64 arrivalMsecs)
{
    for (const auto &slave : std::as_const(m_slaves))
        if (slave.first && slave.second == input && slave.first->m_slaveRunning)
            slave.first->takeFrame(slave.first->localEffects(image), arrivalMsecs);
}

void VideoGrabber::switchInput()
{
    QList<int> inputs;
    for (const auto &slave : std::as_const(m_slaves))
        if (slave.first && !inputs.contains(slave.second))
            inputs << slave.second;
    if (inputs.isEmpty() || (inputs.size() == 1 && inputs.first() == m_input))
        return;
    const int next = inputs.at((inputs.indexOf(m_input) + 1) % inputs.size());
    selectInput(next);
}

void VideoGrabber::selectInput(int input)
{
    m_routeInput = -1;
    m_input = input;
    if (const VideoDeviceInfo *device = Device()) {
        if (device->IsTestPattern) {
            static const int patterns[] = {0, 18, 1};
            if (m_sourceElement)
                g_object_set(m_sourceElement, "pattern", patterns[qBound(0, input, 2)], nullptr);
        } else {
            const int fd = ::open(device->Id.toUtf8().constData(), O_RDWR | O_NONBLOCK);
            if (fd >= 0) {
                int value = input;
                xioctl(fd, VIDIOC_S_INPUT, &value);
                ::close(fd);
            }
        }
    }
    m_skipFrames = 2;
    m_routeInput = input;
}

QImage VideoGrabber::localEffects(const QImage &image) const
{
    // A slave's own rotation: the master's stream carries none.
    QImage result = image;
    const int turn = m_rotation % 4;
    if (turn)
        result = result.transformed(QTransform().rotate(90 * turn));
    if (m_rotation >= 4)
        result = result.mirrored(true, false);
    return result;
}

int VideoGrabber::FramesReceived() const
{
    QMutexLocker lock(&m_lock);
    return m_frames;
}

QImage VideoGrabber::CurrentFrame() const
{
    QMutexLocker lock(&m_lock);
    return m_frame;
}

VideoGrabber::Snapshot VideoGrabber::TakeSnapshot() const
{
    Snapshot snapshot;
    if (!IsDelivering())
        return snapshot;
    {
        QMutexLocker lock(&m_lock);
        snapshot.Frame = m_frame;
        snapshot.Arrival = m_frameArrival;
    }
    snapshot.TimeFormat = m_overlay.toUtf8();
    snapshot.Quality = m_jpegQuality >= 1 && m_jpegQuality <= 100 ? m_jpegQuality : -1;
    return snapshot;
}

bool VideoGrabber::WriteSnapshot(const Snapshot &snapshot, const QString &fileName)
{
    if (snapshot.Frame.isNull())
        return false;
    QImage photo = snapshot.Frame.convertToFormat(QImage::Format_RGB32);
    if (!snapshot.TimeFormat.isEmpty()) {
        // The picture is shared with the preview, which draws its time itself: the photo
        // gets a copy of its own with the time drawn in.
        if (photo.constBits() == snapshot.Frame.constBits())
            photo = photo.copy();
        QPainter painter(&photo);
        drawTime(painter, photo.width(), snapshot.TimeFormat, snapshot.Arrival);
    }
    return photo.save(fileName, "JPG", snapshot.Quality);
}

bool VideoGrabber::SaveFrameToJpeg(const QString &fileName) const
{
    return WriteSnapshot(TakeSnapshot(), fileName);
}

void VideoGrabber::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_failed) {
        // Not the last picture: it would pass for the scene of now.
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, m_failureText);
        return;
    }
    QImage frame;
    qint64 arrival = 0;
    {
        QMutexLocker lock(&m_lock);
        frame = m_frame;
        arrival = m_frameArrival;
    }
    if (frame.isNull())
        return;
    painter.drawImage(rect(), frame);
    drawTime(painter, width(), m_overlay.toUtf8(), arrival);
}

void VideoGrabber::contextMenuEvent(QContextMenuEvent *event)
{
    if (m_popup)
        m_popup->exec(event->globalPos());
}
