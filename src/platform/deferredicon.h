#pragma once

#include <QIcon>
#include <QProxyStyle>

#include <functional>

// An icon that is made when it is first painted or measured. Making some icons reads and
// parses files (an SVG drawing; for a PNG, every image-format plugin is loaded to find its
// reader): the icons of entries and bars that are not on screen must not cost the start.
// The icon counts as not null from the outset: give only icons that exist.
QIcon DeferredIcon(std::function<QIcon()> make);

// The program's style: the platform's own, except that a tool bar's overflow button gets
// its picture only when the bar overflows.
class ProgramStyle : public QProxyStyle
{
    Q_OBJECT
public:
    ProgramStyle();
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};
